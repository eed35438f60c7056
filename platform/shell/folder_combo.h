#pragma once
// The folder combo box of the shell browser: the current folder and the
// folders above it, up to "/", each indented by its depth. Choosing one
// announces it; a folder that is gone meanwhile is named in a message and
// the combo box stays on the current folder.

#include <QComboBox>

namespace platform::shell {

class FolderCombo : public QComboBox {
    Q_OBJECT
public:
    explicit FolderCombo(QWidget* parent = nullptr);

    QString Folder() const { return folder_; }
    void SetFolder(const QString& folder);

signals:
    void folderActivated(const QString& folder);

private:
    void Chosen(int index);

    QString folder_;
};

}  // namespace platform::shell
