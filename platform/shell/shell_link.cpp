/*
 * Ties the browser's parts together with the list as the hub: a folder asked for in the tree, the
 * combo box or the list ends in ShellList::SetPath, and the pathChanged that follows updates the
 * other parts. The circle of signals ends because SetPath stays silent for the folder it already
 * shows and ListMoved leaves a tree alone that is already there.
 */
#include "platform/shell/shell_link.h"

#include "platform/shell/folder_combo.h"
#include "platform/shell/shell_list.h"
#include "platform/shell/shell_tree.h"
#include "platform/shell/thumbnail_preview.h"

#include <QFileInfo>

namespace platform::shell {

ShellLink::ShellLink(ShellTree* tree, ShellList* list, FolderCombo* combo, ThumbnailPreview* preview,
                     QObject* parent)
    : QObject(parent), tree_(tree), list_(list), combo_(combo), preview_(preview)
{
    if (tree_) {
        connect(tree_, &ShellTree::folderChanged, this, [this](const QString& folder) {
            if (!folder.isEmpty())
                list_->SetPath(folder);
        });
    }
    connect(list_, &ShellList::pathChanged, this, &ShellLink::ListMoved);
    connect(list_, &ShellList::folderActivated, this, &ShellLink::Browse);
    if (combo_)
        connect(combo_, &FolderCombo::folderActivated, this, &ShellLink::Browse);
    if (preview_) {
        connect(list_, &ShellList::currentPathChanged, this, &ShellLink::ShowSelected);
        connect(list_, &ShellList::selectionCountChanged, this, &ShellLink::ShowSelected);
    }
}

void ShellLink::ShowSelected()
{
    // Runs for both signals, as current item and selection change one after the other; the File()
    // comparison avoids showing the same file twice.
    const QString current = list_->CurrentPath();
    if (current.isEmpty() || !list_->SelectedPaths().contains(current) || !QFileInfo(current).isFile())
        preview_->Clear();
    else if (preview_->File() != current)
        preview_->ShowFile(current);
}

void ShellLink::Browse(const QString& path)
{
    // The list is set directly only when there is no tree or the tree returns false.
    if (!(tree_ && tree_->SelectFolder(path)))
        list_->SetPath(path);
}

void ShellLink::ListMoved(const QString& path)
{
    if (combo_)
        combo_->SetFolder(path);
    if (preview_)
        preview_->Clear();
    if (tree_ && tree_->SelectedFolder() != path)
        tree_->SelectFolder(path);
}

}  // namespace platform::shell
