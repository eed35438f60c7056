#pragma once
// Keeps the shell browser's parts on one folder and one selection: the
// folder selected in the tree is the list's folder and the combo box's; a
// folder opened in the list or chosen in the combo box is selected in the
// tree (or, outside the tree's root, shown in the list and the combo box
// alone); the preview shows the list's current item while it is selected,
// and nothing once no item is (after a Delete too).

#include <QObject>

namespace platform::shell {

class FolderCombo;
class ShellList;
class ShellTree;
class ThumbnailPreview;

class ShellLink : public QObject {
    Q_OBJECT
public:
    // Any part but the list may be nullptr.
    ShellLink(ShellTree* tree, ShellList* list, FolderCombo* combo, ThumbnailPreview* preview,
              QObject* parent = nullptr);

    // Shows the folder at path in every part.
    void Browse(const QString& path);

private:
    void ListMoved(const QString& path);
    void ShowSelected();

    ShellTree* tree_;
    ShellList* list_;
    FolderCombo* combo_;
    ThumbnailPreview* preview_;
};

}  // namespace platform::shell
