/*
 * Puts a filtering proxy over a read-only file system model and turns edits into signals instead
 * of disk changes. Painting an entry starts the lookup of its icon and type; when the answer or a
 * thumbnail arrives, dataChanged makes the views ask data() again, which then serves it. The
 * folders-only variant also decides which folders can be expanded, with a small cache of disk
 * looks. Paths are cleaned before they are compared, and indexes go through mapToSource before
 * files_ sees them.
 */
#include "platform/shell/shell_model.h"

#include "platform/shell/icon_lookup.h"
#include "platform/shell/shell_transfer.h"
#include "platform/shell/thumbnail_cache.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIcon>
#include <QLineEdit>
#include <QMimeData>

namespace platform::shell {

namespace {

// The file system model's column of the entry's type.
constexpr int kTypeColumn = 2;

}  // namespace

void ShellItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Looking up here and not in data() limits the work to rows that are really drawn. The answer
    // comes back through LookedUp, which has the row painted once more.
    if (const auto* model = qobject_cast<const ShellItemModel*>(index.model()))
        model->Icons()->LookUp(model->FileInfo(index));
    QStyledItemDelegate::paint(painter, option, index);
}

void ShellItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // The views refill an open editor whenever its entry changes, and the
    // entry changes when its thumbnail or icon arrives; what the user typed
    // stays.
    if (const auto* line = qobject_cast<const QLineEdit*>(editor); line != nullptr && line->isModified())
        return;
    QStyledItemDelegate::setEditorData(editor, index);
}

bool IsSameOrBelow(const QString& path, const QString& folder)
{
    const QString p = QDir::cleanPath(path);
    const QString f = QDir::cleanPath(folder);
    if (p == f)
        return true;
    // The slash keeps siblings apart: "/a/bc" is not below "/a/b", since it does not start with
    // "/a/b/". The root "/" already ends in one, and a second would match nothing.
    return p.startsWith(f.endsWith('/') ? f : f + '/');
}

ShellItemModel::ShellItemModel(Content content, QObject* parent)
    : QSortFilterProxyModel(parent),
      content_(content),
      files_(new QFileSystemModel(this)),
      icons_(new IconLookup(this))
{
    files_->setIconProvider(icons_->PlainProvider());
    connect(icons_, &IconLookup::lookedUp, this, &ShellItemModel::LookedUp);
    // This takes editing and dropping away from the entries; flags() gives them back for the
    // views, which turn them into requests.
    files_->setReadOnly(true);
    files_->setFilter(content == Content::Folders ? QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives
                                                  : QDir::AllEntries | QDir::NoDotAndDotDot | QDir::AllDirs |
                                                        QDir::Drives | QDir::System);
    // Names starting with "." stay out, as in a file manager.
    setSourceModel(files_);
    setDynamicSortFilter(true);
}

QString ShellItemModel::FilePath(const QModelIndex& index) const
{
    return index.isValid() ? files_->filePath(mapToSource(index)) : QString();
}

QFileInfo ShellItemModel::FileInfo(const QModelIndex& index) const
{
    return files_->fileInfo(mapToSource(index));
}

bool ShellItemModel::IsFolder(const QModelIndex& index) const
{
    return index.isValid() && files_->isDir(mapToSource(index));
}

QModelIndex ShellItemModel::IndexOf(const QString& path) const
{
    if (path.isEmpty())
        return {};
    const QModelIndex source = files_->index(QDir::cleanPath(path));
    // An entry known to the file system model but filtered out by the proxy maps to an invalid
    // index, so callers need only one check.
    return source.isValid() ? mapFromSource(source) : QModelIndex();
}

void ShellItemModel::SetRootFilter(const QString& root)
{
    root_ = root.isEmpty() ? QString() : QDir::cleanPath(root);
    invalidateFilter();
}

void ShellItemModel::SetThumbnails(ThumbnailCache* cache)
{
    // ShellList calls this at every change of style, so an unchanged cache must not cause a
    // repaint.
    if (thumbnails_ == cache)
        return;
    // Without this, a cache no longer in use would go on triggering repaints.
    if (thumbnails_)
        disconnect(thumbnails_, nullptr, this, nullptr);
    thumbnails_ = cache;
    if (cache)
        connect(cache, &ThumbnailCache::thumbnailReady, this, &ShellItemModel::ThumbnailReady);
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::DecorationRole});
}

void ShellItemModel::ThumbnailReady(const QString& path)
{
    // The entry may have gone or been filtered out by the time its thumbnail is ready; then there
    // is nothing to repaint.
    const QModelIndex changed = IndexOf(path);
    if (changed.isValid())
        emit dataChanged(changed, changed, {Qt::DecorationRole});
}

void ShellItemModel::LookedUp(const QString& path)
{
    const QModelIndex changed = IndexOf(path);
    // The lookup yields the icon in column 0 and the type in column 2, so the whole row is
    // reported, not just its first cell.
    if (changed.isValid())
        emit dataChanged(changed, changed.siblingAtColumn(columnCount(changed.parent()) - 1),
                         {Qt::DecorationRole, Qt::DisplayRole});
}

bool ShellItemModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (root_.isEmpty())
        return true;
    // With the root "/srv/data", "/srv/data/x" passes the first test, "/srv" passes the second as
    // a step on the way down, and "/etc" fails both. Without the second test the tree could never
    // reach the root.
    const QString path = files_->filePath(files_->index(sourceRow, 0, sourceParent));
    return IsSameOrBelow(path, root_) || IsSameOrBelow(root_, path);
}

bool ShellItemModel::hasChildren(const QModelIndex& parent) const
{
    if (content_ == Content::Folders && parent.isValid() && parent.column() == 0) {
        const QModelIndex source = mapToSource(parent);
        // canFetchMore is true as long as the folder has not been read. After that the base class
        // answers from the rows that passed the filter.
        if (files_->isDir(source) && files_->canFetchMore(source))
            return HoldsFolder(files_->filePath(source));
    }
    return QSortFilterProxyModel::hasChildren(parent);
}

// Whether folder holds a folder that the model would show (names starting
// with "." stay out, as in the model).
bool ShellItemModel::HoldsFolder(const QString& folder) const
{
    // The time is read before the scan, so a change during the scan is not recorded under its own
    // newer time and the next call looks again.
    const QDateTime modified = QFileInfo(folder).lastModified();
    const auto known = looked_.constFind(folder);
    if (known != looked_.constEnd() && known->modified == modified)
        return known->holdsFolder;
    QDirIterator entries(folder, QDir::Dirs | QDir::NoDotAndDotDot);
    // One entry settles the question, so the scan stops there however large the folder is.
    const bool holds = entries.hasNext();
    looked_.insert(folder, FolderLook{modified, holds});
    return holds;
}

Qt::ItemFlags ShellItemModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QSortFilterProxyModel::flags(index);
    if (!index.isValid())
        return flags;
    // Without this flag the views would refuse to open an editor, and ShellList::EditName would do
    // nothing.
    if (index.column() == 0)
        flags |= Qt::ItemIsEditable;
    if (IsFolder(index))
        flags |= Qt::ItemIsDropEnabled;
    return flags;
}

QVariant ShellItemModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::DecorationRole && index.column() == 0 && thumbnails_) {
        // A null pixmap falls through to the icon below; ThumbnailReady brings the view back here
        // later.
        const QPixmap thumbnail = thumbnails_->Thumbnail(FileInfo(index));
        if (!thumbnail.isNull())
            return QIcon(thumbnail);
    }
    if (role == Qt::DecorationRole && index.column() == 0)
        return icons_->Icon(FileInfo(index));
    if (role == Qt::DisplayRole && index.column() == kTypeColumn)
        return icons_->Type(FileInfo(index));
    return QSortFilterProxyModel::data(index, role);
}

bool ShellItemModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // The file system is changed by the operation handler, not here; the
    // model shows the new name once the file has it.
    if (role == Qt::EditRole && index.isValid() && index.column() == 0) {
        const QString name = value.toString();
        // Closing the editor with the name unchanged sends no request. The result is false even
        // after a request, since the model itself has not changed.
        if (name != index.data(Qt::EditRole).toString())
            emit renameRequested(FilePath(index), name);
    }
    return false;
}

QMimeData* ShellItemModel::mimeData(const QModelIndexList& indexes) const
{
    QMimeData* data = QSortFilterProxyModel::mimeData(indexes);
    if (data != nullptr)
        MarkAsOwnDrag(data);
    return data;
}

bool ShellItemModel::dropMimeData(const QMimeData*, Qt::DropAction, int, int, const QModelIndex&)
{
    return false;  // the views turn drops into requests
}

Qt::DropActions ShellItemModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

Qt::DropActions ShellItemModel::supportedDragActions() const
{
    // A view removes the dragged rows itself when a drag ends as a move; offering only a copy
    // rules that out. Whether a drop inside this program moves the files is decided by
    // RequestForDrop.
    return Qt::CopyAction;
}

}  // namespace platform::shell
