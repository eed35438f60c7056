/*
 * Translates between lists of paths and the data that clipboard and drags carry, and decides what
 * a drop means. Data from this process bears a mark that is compared when it comes back: on the
 * clipboard it makes a paste a move, in a drag it makes a drop a move. Drags themselves are
 * offered as copies only, so the move is never left to the view or to the other program.
 */
#include "platform/shell/shell_transfer.h"

#include "platform/widgets/file_drop_target.h"

#include <QAbstractItemView>
#include <QDir>
#include <QDrag>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QUrl>
#include <QUuid>

namespace platform::shell {

namespace {

const char kUriList[] = "text/uri-list";
const char kGnomeFiles[] = "x-special/gnome-copied-files";
const char kOwnCut[] = "application/x-korvane-shell-cut";
const char kOwnDrag[] = "application/x-korvane-shell-drag";

// Known only to this process: another program cannot pass its data off as
// ours.
const QByteArray& ProcessMark()
{
    // Made at first use and kept until the process ends. After a restart an earlier cut no longer
    // matches and is pasted as a copy.
    static const QByteArray mark = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    return mark;
}

QByteArray UriLines(const QStringList& paths)
{
    QByteArray lines;
    // toEncoded escapes line breaks inside a name, so each path stays on one line.
    for (const QString& path : paths)
        lines += QUrl::fromLocalFile(path).toEncoded() + "\r\n";
    return lines;
}

QString Cleaned(const QString& path)
{
    return QDir::cleanPath(path);
}

QString FolderOf(const QString& path)
{
    // Cleaned first because of a trailing slash: "/a/b/" would otherwise give "/a/b" as its folder
    // and not "/a".
    return Cleaned(QFileInfo(Cleaned(path)).path());
}

DragRunner& Runner()
{
    static DragRunner runner;
    return runner;
}

}  // namespace

QMimeData* ClipboardData(const QStringList& paths, bool cut)
{
    auto* data = new QMimeData;
    data->setData(QLatin1String(kUriList), UriLines(paths));
    data->setText(paths.join('\n'));
    QByteArray gnome = "copy";
    for (const QString& path : paths)
        gnome += "\n" + QUrl::fromLocalFile(path).toEncoded();
    data->setData(QLatin1String(kGnomeFiles), gnome);
    if (cut)
        data->setData(QLatin1String(kOwnCut), ProcessMark());
    return data;
}

ClipboardFiles FilesOnClipboard(const QMimeData* data)
{
    ClipboardFiles files;
    if (data == nullptr)
        return files;
    if (data->hasFormat(QLatin1String(kUriList))) {
        files.paths = FileDropTarget::LocalEntries(data).paths;
    } else if (data->hasFormat(QLatin1String(kGnomeFiles))) {
        QList<QByteArray> lines = data->data(QLatin1String(kGnomeFiles)).split('\n');
        // Drops the verb line; the rest are URLs, rejoined as a URI list so that the same parser
        // can read them. split returns at least one element, so there is always one to remove.
        lines.removeFirst();
        QMimeData uris;
        uris.setData(QLatin1String(kUriList), lines.join("\r\n"));
        files.paths = FileDropTarget::LocalEntries(&uris).paths;
    }
    // A missing format reads as an empty array, which never equals the mark.
    const bool ownCut = data->data(QLatin1String(kOwnCut)) == ProcessMark();
    const bool othersCut = data->data(QLatin1String(kGnomeFiles)).split('\n').value(0).trimmed() == "cut";
    files.cut = ownCut || othersCut;
    return files;
}

void MarkAsOwnDrag(QMimeData* data)
{
    data->setData(QLatin1String(kOwnDrag), ProcessMark());
}

std::optional<DropRequest> RequestForDrop(const QMimeData* data, Qt::KeyboardModifiers modifiers,
                                          const QString& folder)
{
    if (data == nullptr || folder.isEmpty())
        return std::nullopt;
    const DroppedEntries entries = FileDropTarget::LocalEntries(data);
    // A drop with nothing but refused entries still becomes a request, so the caller learns of
    // them.
    if (entries.paths.isEmpty() && entries.refused.isEmpty())
        return std::nullopt;
    DropRequest request;
    request.folder = Cleaned(folder);
    request.sources = entries.paths;
    request.refused = entries.refused;
    const bool own = data->data(QLatin1String(kOwnDrag)) == ProcessMark();
    // Only a drag from this process without Ctrl moves; anything from outside is copied.
    request.operation = own && !(modifiers & Qt::ControlModifier) ? Operation::Move : Operation::Copy;
    bool allThere = true;
    for (const QString& source : request.sources) {
        // A folder dropped on itself cancels the whole drop, even if other sources came with it.
        if (Cleaned(source) == request.folder)
            return std::nullopt;
        allThere = allThere && FolderOf(source) == request.folder;
    }
    // Moving files to where they all are already would change nothing, while a copy there goes
    // ahead. allThere starts out true, so the last test lets a request with only refused entries
    // through.
    if (request.operation == Operation::Move && allThere && !request.sources.isEmpty())
        return std::nullopt;
    return request;
}

void StartCopyOnlyDrag(QAbstractItemView* view)
{
    QModelIndexList names;
    for (const QModelIndex& index : view->selectionModel()->selectedIndexes()) {
        // In the details each selected row has an index per column; one per row is enough.
        if (index.column() == 0)
            names.append(index);
    }
    if (names.isEmpty())
        return;
    QMimeData* data = view->model()->mimeData(names);
    if (data == nullptr)
        return;
    auto* drag = new QDrag(view);
    // The drag takes ownership of the data.
    drag->setMimeData(data);
    if (Runner()) {
        Runner()(*drag, Qt::CopyAction, Qt::CopyAction);
        drag->deleteLater();  // as exec does
    } else {
        drag->exec(Qt::CopyAction, Qt::CopyAction);
    }
}

void SetDragRunner(DragRunner runner)
{
    // An empty runner brings back the normal exec.
    Runner() = std::move(runner);
}

}  // namespace platform::shell
