/*
 * Shows one folder through two stacked views, an icon view and a details view, that share one
 * model and one selection, so switching between them keeps what is selected. SetPath moves both
 * views to the new folder and then emits pathChanged; the style and thumbnail setters meet in
 * ShowStyle, which picks the view and sets up its layout. Opening, dropping and renaming change
 * nothing here and leave as signals. A name to be edited waits in pendingEdit_ until its row
 * exists.
 */
#include "platform/shell/shell_list.h"

#include "platform/shell/shell_drag_view.h"
#include "platform/shell/shell_model.h"
#include "platform/shell/thumbnail_cache.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QListView>
#include <QSet>
#include <QStackedLayout>
#include <QTreeView>
#include <algorithm>

namespace platform::shell {

namespace {

constexpr int kThumbnailSize = 160;

using IconView = ShellDragView<QListView>;
using DetailsView = ShellDragView<QTreeView>;

}  // namespace

ShellList::ShellList(QWidget* parent)
    : QWidget(parent),
      model_(new ShellItemModel(ShellItemModel::Content::FoldersAndFiles, this)),
      cache_(new ThumbnailCache(QSize(kThumbnailSize, kThumbnailSize), this)),
      icons_(new IconView(this)),
      details_(new DetailsView(this)),
      stack_(new QStackedLayout(this)),
      selection_(new QItemSelectionModel(model_, this))
{
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->addWidget(icons_);
    stack_->addWidget(details_);
    for (QAbstractItemView* view : ItemViews()) {
        // setModel gives the view a new selection model and setSelectionModel puts selection_ in
        // its place, but neither deletes the one before. Both are therefore deleted by hand, each
        // only after the view has let go of it.
        QItemSelectionModel* own = view->selectionModel();
        view->setModel(model_);
        view->setItemDelegate(new ShellItemDelegate(view));
        delete own;
        QItemSelectionModel* made = view->selectionModel();
        view->setSelectionModel(selection_);
        delete made;
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        view->setEditTriggers(QAbstractItemView::EditKeyPressed);
        connect(view, &QAbstractItemView::activated, this, &ShellList::Activated);
    }
    icons_->setWordWrap(true);
    details_->setRootIsDecorated(false);
    details_->setItemsExpandable(false);
    details_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Column 0 exists in the header only once the model is set, so this has to come after the
    // loop.
    details_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    details_->header()->setStretchLastSection(false);

    // Each view gets its own closure because a drop position only makes sense in the view it fell
    // on.
    static_cast<IconView*>(icons_)->SetDropHandling(
        [this](const QPoint& pos) { return FolderAt(icons_, pos); },
        [this](const DropRequest& r) { emit dropRequested(r.operation, r.sources, r.folder); });
    static_cast<DetailsView*>(details_)->SetDropHandling(
        [this](const QPoint& pos) { return FolderAt(details_, pos); },
        [this](const DropRequest& r) { emit dropRequested(r.operation, r.sources, r.folder); });

    // The signal's own arguments hold only what changed, so the total is counted afresh.
    connect(selection_, &QItemSelectionModel::selectionChanged, this,
            [this] { emit selectionCountChanged(SelectedCount()); });
    connect(selection_, &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { emit currentPathChanged(model_->FilePath(current)); });
    connect(model_, &ShellItemModel::renameRequested, this, &ShellList::renameRequested);
    // Queued, so that the editor opens after the views have taken in the new rows and not in the
    // middle of the insertion.
    connect(model_, &QAbstractItemModel::rowsInserted, this, &ShellList::EditPending, Qt::QueuedConnection);
    ShowStyle();
}

QList<QAbstractItemView*> ShellList::ItemViews() const
{
    return {icons_, details_};
}

QAbstractItemView* ShellList::ItemView() const
{
    return style_ == ViewStyle::Details && !thumbnails_ ? static_cast<QAbstractItemView*>(details_) : icons_;
}

bool ShellList::HasFocus() const
{
    return icons_->hasFocus() || details_->hasFocus();
}

bool ShellList::SetPath(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isDir())
        return false;
    const QString folder = QDir::cleanPath(info.absoluteFilePath());
    // The same folder again counts as success but emits nothing and keeps the selection and a
    // pending edit.
    if (folder == path_)
        return true;
    // path_ changes first, so whoever hears the signals below already reads the new folder from
    // Path(). An edit still waiting belonged to the folder being left and is dropped.
    path_ = folder;
    pendingEdit_.clear();
    selection_->clear();
    // The file system model returns an index of its own; the views show the proxy, so it has to be
    // mapped.
    const QModelIndex root = model_->mapFromSource(model_->FileSystem()->setRootPath(folder));
    icons_->setRootIndex(root);
    details_->setRootIndex(root);
    emit pathChanged(path_);
    return true;
}

void ShellList::SetViewStyle(ViewStyle style)
{
    style_ = style;
    // Choosing a style ends the thumbnails, while SetThumbnails leaves style_ alone, so switching
    // them off returns to the style chosen last.
    thumbnails_ = false;
    ShowStyle();
}

void ShellList::SetThumbnails(bool on)
{
    thumbnails_ = on;
    ShowStyle();
}

void ShellList::ShowStyle()
{
    // Asked before the stack switches, because hiding the focused view takes the focus from it.
    const bool hadFocus = HasFocus();
    model_->SetThumbnails(thumbnails_ ? cache_ : nullptr);
    if (style_ == ViewStyle::Details && !thumbnails_) {
        stack_->setCurrentWidget(details_);
    } else {
        if (thumbnails_ || style_ == ViewStyle::LargeIcons) {
            icons_->setViewMode(QListView::IconMode);
            // The grid leaves room around the icon for the name: 48 gives cells of 88 by 96, a
            // thumbnail of 160 cells of 200 by 208.
            const int icon = thumbnails_ ? kThumbnailSize : 48;
            icons_->setIconSize(QSize(icon, icon));
            icons_->setGridSize(QSize(icon + 40, icon + 48));
        } else {
            icons_->setViewMode(QListView::ListMode);
            icons_->setIconSize(QSize(16, 16));
            // An empty size switches the grid of the icon modes off again.
            icons_->setGridSize(QSize());
            // Small icons run in rows, the list in columns.
            icons_->setFlow(style_ == ViewStyle::SmallIcons ? QListView::LeftToRight : QListView::TopToBottom);
        }
        icons_->setMovement(QListView::Static);
        icons_->setWrapping(true);
        icons_->setResizeMode(QListView::Adjust);
        // The view mode and a static movement switch drag and drop off; the
        // items stay in place, but drags and drops are taken (as requests).
        icons_->setDragEnabled(true);
        icons_->viewport()->setAcceptDrops(true);
        stack_->setCurrentWidget(icons_);
    }
    if (hadFocus)
        ItemView()->setFocus();
}

QStringList ShellList::SelectedPaths() const
{
    QList<int> rows;
    for (const QModelIndex& index : selection_->selectedIndexes()) {
        // A row selected in the details has one index per column, so a file with four columns
        // comes up four times and must count once. Both views have the same root, so asking icons_
        // serves for either.
        if (index.parent() == icons_->rootIndex() && !rows.contains(index.row()))
            rows.append(index.row());
    }
    // Puts the paths in the order shown, not the order in which they were selected.
    std::sort(rows.begin(), rows.end());
    QStringList paths;
    for (const int row : rows)
        paths.append(model_->FilePath(model_->index(row, 0, icons_->rootIndex())));
    return paths;
}

int ShellList::SelectedCount() const
{
    return static_cast<int>(SelectedPaths().size());
}

QString ShellList::CurrentPath() const
{
    return model_->FilePath(selection_->currentIndex());
}

void ShellList::EditName(const QString& path)
{
    // Stored first and tried at once; if the item has no row yet, each later rowsInserted tries
    // again.
    pendingEdit_ = QDir::cleanPath(path);
    EditPending();
}

// A new item is in the model only once the model has read it; its editing
// starts then.
void ShellList::EditPending()
{
    // A path not yet in the model, or in another folder than the one shown, stays pending.
    const QModelIndex index = model_->IndexOf(pendingEdit_);
    if (pendingEdit_.isEmpty() || !index.isValid() || index.parent() != icons_->rootIndex())
        return;
    // Cleared before the editor opens, or the next inserted row would start the edit again.
    pendingEdit_.clear();
    QAbstractItemView* view = ItemView();
    selection_->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->scrollTo(index);
    view->edit(index);
}

void ShellList::Activated(const QModelIndex& index)
{
    // Activating a file is ignored here; only folders are reported.
    if (model_->IsFolder(index))
        emit folderActivated(model_->FilePath(index));
}

QString ShellList::FolderAt(QAbstractItemView* view, const QPoint& pos) const
{
    // Over a file or empty space the drop goes to the folder shown. The path is read from column
    // 0, whichever column the mouse is over.
    const QModelIndex index = view->indexAt(pos);
    if (index.isValid() && model_->IsFolder(index))
        return model_->FilePath(index.siblingAtColumn(0));
    return path_;
}

}  // namespace platform::shell
