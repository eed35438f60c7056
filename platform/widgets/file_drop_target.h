#pragma once
// Makes a whole window a drop target for files and folders dragged from the
// desktop's file manager (text/uri-list). A drop reports the local paths in
// the order given (folders as entries, not their contents; URLs that are not
// local files are left out) and brings the window to the front. The window's
// child widgets must not accept drops themselves, so every drop reaches it.

#include <QObject>
#include <QStringList>

class QMimeData;
class QWidget;

namespace platform {

class FileDropTarget : public QObject {
    Q_OBJECT
public:
    explicit FileDropTarget(QWidget* window);

    // The local paths in `mime`, in order, without a trailing "/".
    static QStringList LocalPaths(const QMimeData* mime);

signals:
    void filesDropped(const QStringList& paths);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
};

}  // namespace platform
