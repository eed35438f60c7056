#pragma once
// The folder tree of the shell browser: the folders below a root folder, the
// root itself the one top node (level 0). It keeps a history of the folders
// selected, to step back and forward in, selects a folder's parent, and
// expands or collapses a folder with all the folders below it. Symbolic links
// to folders are shown but never expanded on their own (a link to a folder
// above would never end).

#include "platform/shell/operation_handler.h"
#include "platform/shell/shell_drag_view.h"

#include <QPersistentModelIndex>
#include <QStringList>
#include <QTreeView>

namespace platform::shell {

class ShellItemModel;

class ShellTree : public ShellDragView<QTreeView> {
    Q_OBJECT
public:
    explicit ShellTree(QWidget* parent = nullptr);

    // Roots the tree at folder ("" roots it at "/") and selects it; the
    // history starts again there.
    void SetRoot(const QString& folder);
    QString Root() const { return root_; }

    // The selected folder, "" when none is.
    QString SelectedFolder() const;
    // Selects the folder at path (shown, its parents expanded); false when it
    // is no folder at or below the root.
    bool SelectFolder(const QString& path);
    // The level of the selected folder below the root (the root 0); -1 when
    // none is selected.
    int Level() const;
    void SelectParent();

    bool CanGoBack() const { return position_ > 0; }
    bool CanGoForward() const { return position_ + 1 < history_.size(); }
    void GoBack();
    void GoForward();

    // The selected folder with all folders below it, also those still being
    // read.
    void FullExpand();
    void FullCollapse();

    // Selects the folder at path and starts editing its name (a new folder:
    // as soon as the tree shows it).
    void EditName(const QString& path);

    ShellItemModel* Model() const { return model_; }

signals:
    // The selected folder changed (the history is up to date by then).
    void folderChanged(const QString& folder);
    void dropRequested(platform::shell::Operation operation, const QStringList& sources, const QString& folder);
    // A name edited in place: the folder at path is to be called newName.
    void renameRequested(const QString& path, const QString& newName);

private:
    void CurrentChanged(const QModelIndex& current);
    void Step(qsizetype position);
    void RowsInserted(const QModelIndex& parent, int first, int last);
    void ExpandBelow(const QModelIndex& index);
    void CollapseBelow(const QModelIndex& index);
    void EditPending();
    bool InFullExpand(const QModelIndex& index) const;

    ShellItemModel* model_;
    QString root_;
    QStringList history_;
    qsizetype position_ = -1;
    bool stepping_ = false;
    QPersistentModelIndex fullExpand_;
    QString pendingEdit_;
};

}  // namespace platform::shell
