/*
 * Shows folders as a tree over a filtered file system model and keeps a history of the folders
 * made current. A selection goes through setCurrentIndex, whose signal runs CurrentChanged; that
 * records the folder, unless Step is walking the history, and then tells the listeners. The model
 * may read folders later than they are asked for, so full expansion and name editing leave a note
 * (fullExpand_, pendingEdit_) that is taken up again when rows arrive. SetRoot drops both notes
 * and the history.
 */
#include "platform/shell/shell_tree.h"

#include "platform/shell/shell_model.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>

namespace platform::shell {

ShellTree::ShellTree(QWidget* parent)
    : ShellDragView<QTreeView>(parent), model_(new ShellItemModel(ShellItemModel::Content::Folders, this))
{
    setModel(model_);
    setItemDelegate(new ShellItemDelegate(this));
    for (int column = 1; column < model_->columnCount(); ++column)
        hideColumn(column);
    header()->hide();
    setRootIsDecorated(true);
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The selection model comes with setModel, so this connection has to follow it.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { CurrentChanged(current); });
    connect(model_, &QAbstractItemModel::rowsInserted, this, &ShellTree::RowsInserted);
    // Queued, so that the editor opens from the event loop, after the direct handlers of the
    // insertion have run.
    connect(model_, &QAbstractItemModel::rowsInserted, this, &ShellTree::EditPending, Qt::QueuedConnection);
    connect(model_, &ShellItemModel::renameRequested, this, &ShellTree::renameRequested);
    SetDropHandling(
        [this](const QPoint& pos) {
            const QModelIndex index = indexAt(pos);
            return model_->IsFolder(index) ? model_->FilePath(index) : QString();
        },
        [this](const DropRequest& request) { emit dropRequested(request.operation, request.sources, request.folder); });
}

void ShellTree::SetRoot(const QString& folder)
{
    // SelectFolder compares cleaned absolute paths with root_, so it is brought to the same form:
    // "/a/../b/" becomes "/b".
    root_ = folder.isEmpty() ? QStringLiteral("/") : QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    fullExpand_ = QPersistentModelIndex();
    pendingEdit_.clear();
    history_.clear();
    position_ = -1;
    model_->SetRootFilter(root_);
    const QModelIndex source = model_->FileSystem()->setRootPath(root_);
    // The root's parent is the view's root, so the root folder is the one
    // node at the top.
    setRootIndex(model_->mapFromSource(source.parent()));
    const QModelIndex top = model_->IndexOf(root_);
    expand(top);
    setCurrentIndex(top);
    // An unchanged current index sends no signal, which would leave the cleared history empty.
    if (position_ < 0)  // the same folder as before, or none
        CurrentChanged(currentIndex());
}

QString ShellTree::SelectedFolder() const
{
    return model_->FilePath(currentIndex());
}

bool ShellTree::SelectFolder(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return false;
    const QString cleaned = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (!IsSameOrBelow(cleaned, root_))
        return false;
    const QModelIndex index = model_->IndexOf(cleaned);
    if (!index.isValid())
        return false;
    setCurrentIndex(index);
    // In a QTreeView this also expands the collapsed parents of the folder.
    scrollTo(index);
    return true;
}

int ShellTree::Level() const
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return -1;
    int level = 0;
    // With the root "/data" and "/data/a/b" selected, the parents "a" and "data" are counted and
    // "/" is the view's root, so the level is 2.
    for (QModelIndex up = current.parent(); up.isValid() && up != rootIndex(); up = up.parent())
        ++level;
    return level;
}

void ShellTree::SelectParent()
{
    // The level is -1 without a selection and 0 at the root, so the selection never leaves the
    // root this way.
    if (Level() > 0)
        setCurrentIndex(currentIndex().parent());
}

void ShellTree::GoBack()
{
    if (CanGoBack())
        Step(position_ - 1);
}

void ShellTree::GoForward()
{
    if (CanGoForward())
        Step(position_ + 1);
}

// Selects the folder at that place of the history. A folder that is gone is
// left out of the history, and the step goes on in the same direction.
void ShellTree::Step(qsizetype position)
{
    // Back from C in [A, B, C] with B gone: B is removed, position_ drops from 2 to 1 to stay on
    // C, and A is tried next. Going forward, the removal itself brings the next folder to the same
    // position.
    const qsizetype direction = position < position_ ? -1 : 1;
    while (position >= 0 && position < history_.size()) {
        const QModelIndex index = model_->IndexOf(history_[position]);
        if (QFileInfo(history_[position]).isDir() && index.isValid()) {
            position_ = position;
            // Keeps CurrentChanged from cutting off the folders ahead; position_ is set first
            // because folderChanged is sent during setCurrentIndex.
            stepping_ = true;
            setCurrentIndex(index);
            scrollTo(index);
            stepping_ = false;
            return;
        }
        history_.removeAt(position);
        if (position < position_)
            --position_;
        if (direction > 0)
            continue;
        --position;
    }
}

void ShellTree::CurrentChanged(const QModelIndex& current)
{
    const QString folder = model_->FilePath(current);
    // A new choice drops what lay ahead: at A in [A, B, C], selecting D gives [A, D].
    if (!stepping_ && !folder.isEmpty() && (position_ < 0 || history_[position_] != folder)) {
        history_.resize(position_ + 1);
        history_.append(folder);
        position_ = history_.size() - 1;
    }
    emit folderChanged(folder);
}

void ShellTree::FullExpand()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    // Set before ExpandBelow, which expands a link only when it is this starting folder.
    fullExpand_ = current;
    ExpandBelow(current);
}

void ShellTree::FullCollapse()
{
    const QModelIndex current = currentIndex();
    // Rows read from now on must not open the folders again.
    fullExpand_ = QPersistentModelIndex();
    if (current.isValid())
        CollapseBelow(current);
}

void ShellTree::CollapseBelow(const QModelIndex& index)
{
    for (int row = 0; row < model_->rowCount(index); ++row) {
        const QModelIndex child = model_->index(row, 0, index);
        if (isExpanded(child))
            CollapseBelow(child);
    }
    collapse(index);
}

bool ShellTree::InFullExpand(const QModelIndex& index) const
{
    if (!fullExpand_.isValid())
        return false;
    for (QModelIndex up = index; up.isValid(); up = up.parent()) {
        if (up == fullExpand_)
            return true;
    }
    return false;
}

// Expands index and the folders below it that are read already; the others
// follow as the model reads them (RowsInserted).
void ShellTree::ExpandBelow(const QModelIndex& index)
{
    if (model_->FileInfo(index).isSymLink() && index != fullExpand_)
        return;
    expand(index);
    if (model_->canFetchMore(index))
        model_->fetchMore(index);
    for (int row = 0; row < model_->rowCount(index); ++row)
        ExpandBelow(model_->index(row, 0, index));
}

void ShellTree::RowsInserted(const QModelIndex& parent, int first, int last)
{
    // A folder collapsed by hand during a full expansion stays closed.
    if (!InFullExpand(parent) || !isExpanded(parent))
        return;
    for (int row = first; row <= last; ++row)
        ExpandBelow(model_->index(row, 0, parent));
}

void ShellTree::EditName(const QString& path)
{
    pendingEdit_ = QDir::cleanPath(path);
    EditPending();
}

// A new folder is in the model only once the model has read it; its editing
// starts then.
void ShellTree::EditPending()
{
    const QModelIndex index = model_->IndexOf(pendingEdit_);
    if (pendingEdit_.isEmpty() || !index.isValid())
        return;
    // Cleared first, so that later insertions do not start the editing again.
    pendingEdit_.clear();
    setCurrentIndex(index);
    scrollTo(index);
    edit(index);
}

}  // namespace platform::shell
