#pragma once
// The file list of the shell browser: the folders and files of one folder
// (its Path) in one of four view styles (large icons, small icons, list,
// details) or as thumbnails of its pictures, made in the background. It
// tells how many items are selected, which file is the current one, and
// which folder the user opened in it; drops and names edited in place become
// requests (see shell_drag_view.h and shell_model.h).

#include "platform/shell/operation_handler.h"

#include <QStringList>
#include <QWidget>

class QAbstractItemView;
class QItemSelectionModel;
class QListView;
class QStackedLayout;
class QTreeView;

namespace platform::shell {

class ShellItemModel;
class ThumbnailCache;

class ShellList : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString path READ Path WRITE SetPath NOTIFY pathChanged)
public:
    enum class ViewStyle { LargeIcons, SmallIcons, List, Details };

    explicit ShellList(QWidget* parent = nullptr);

    QString Path() const { return path_; }
    // Shows the folder at path; false (and the list unchanged) when it is no
    // folder.
    bool SetPath(const QString& path);

    ViewStyle Style() const { return style_; }
    // Shows the items in that style, by their icons.
    void SetViewStyle(ViewStyle style);
    bool Thumbnails() const { return thumbnails_; }
    // Shows the items as thumbnails (large icons, pictures by their
    // thumbnails) or, switched off, back in the view style.
    void SetThumbnails(bool on);
    ThumbnailCache* Cache() const { return cache_; }

    QStringList SelectedPaths() const;
    int SelectedCount() const;
    // The current item's path ("" when there is none).
    QString CurrentPath() const;
    // Selects the item at path and starts editing its name (a new item: as
    // soon as the list shows it).
    void EditName(const QString& path);

    // The view showing the items now (a list view, or a tree view for the
    // details).
    QAbstractItemView* ItemView() const;
    // Both views, for the menus and shortcuts that serve either.
    QList<QAbstractItemView*> ItemViews() const;
    bool HasFocus() const;
    ShellItemModel* Model() const { return model_; }

signals:
    void pathChanged(const QString& path);
    void selectionCountChanged(int count);
    void currentPathChanged(const QString& path);
    // A folder opened in the list (double click or Enter).
    void folderActivated(const QString& path);
    void dropRequested(platform::shell::Operation operation, const QStringList& sources, const QString& folder);
    // A name edited in place: the item at path is to be called newName.
    void renameRequested(const QString& path, const QString& newName);

private:
    void ShowStyle();
    void Activated(const QModelIndex& index);
    void EditPending();
    QString FolderAt(QAbstractItemView* view, const QPoint& pos) const;

    ShellItemModel* model_;
    ThumbnailCache* cache_;
    QListView* icons_;
    QTreeView* details_;
    QStackedLayout* stack_;
    QItemSelectionModel* selection_;
    QString path_;
    QString pendingEdit_;
    ViewStyle style_ = ViewStyle::LargeIcons;
    bool thumbnails_ = false;
};

}  // namespace platform::shell
