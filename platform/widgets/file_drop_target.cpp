/*
 * Turns drags of a text/uri-list over one window into lists of local paths. The event filter sees
 * the window's drag and drop events first and runs the same LocalEntries and SafeAction checks at
 * each stage, so a drag is accepted on the same terms as the drop that follows. LocalEntries sends
 * each line through LocalFilePath and sorts the result by whether its bytes are valid UTF-8.
 * Nothing is kept between events; the signals are emitted only on the drop.
 */
#include "platform/widgets/file_drop_target.h"

#include "core/text_encoding.h"

#include <QDropEvent>
#include <QSysInfo>
#include <QMimeData>
#include <QWidget>
#include <optional>

namespace platform {

namespace {

const char kUriList[] = "text/uri-list";

// The path of a file URI ("file:///a/b", "file://localhost/a/b", "file:/a/b"),
// percent-decoded; nothing for other URIs, other hosts, a query or fragment,
// or a path that a file name cannot carry (not absolute, a NUL byte).
std::optional<QByteArray> LocalFilePath(QByteArray uri)
{
    // Trimming also removes the CR that splitting at LF leaves at the end of a line.
    uri = uri.trimmed();
    if (!uri.toLower().startsWith("file:"))
        return std::nullopt;
    QByteArray rest = uri.mid(5);
    if (rest.startsWith("//")) {
        // In "//localhost/a/b" the slash is at 11, so the host is the 9 bytes from 2 on and rest
        // becomes "/a/b". In "///a/b" it is at 2 and the host is empty, which means this machine.
        // Without a slash rest becomes empty and fails the test for an absolute path below.
        const qsizetype slash = rest.indexOf('/', 2);
        const QByteArray host = QByteArray::fromPercentEncoding(rest.mid(2, slash < 0 ? -1 : slash - 2)).toLower();
        if (!host.isEmpty() && host != "localhost" && host != QSysInfo::machineHostName().toUtf8().toLower())
            return std::nullopt;
        rest = slash < 0 ? QByteArray() : rest.mid(slash);
    }
    // Tested before decoding, since only a bare "?" or "#" starts a query or fragment. A file name
    // carries them encoded: "/a%23b" passes here and becomes "/a#b".
    if (rest.contains('?') || rest.contains('#'))
        return std::nullopt;
    QByteArray path = QByteArray::fromPercentEncoding(rest);
    if (!path.startsWith('/') || path.contains('\0'))
        return std::nullopt;
    // The size test keeps the root folder "/" from becoming empty.
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

// Copy where the source offers it, else link; never move.
std::optional<Qt::DropAction> SafeAction(Qt::DropActions possible)
{
    if (possible & Qt::CopyAction)
        return Qt::CopyAction;
    if (possible & Qt::LinkAction)
        return Qt::LinkAction;
    return std::nullopt;
}

}  // namespace

QString ShowBytes(const QByteArray& bytes)
{
    const std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    std::string shown;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const char32_t cp = core::NextCodePoint(text, i);
        // U+FFFD after a single byte marks a byte that could not be decoded. A real U+FFFD in the
        // text takes three bytes and is copied as it is.
        if (cp == 0xFFFD && i - start == 1) {
            static const char kHex[] = "0123456789ABCDEF";
            const auto b = static_cast<unsigned char>(text[start]);
            shown += "\\x";
            // The high half of the byte, then the low one: 0xE9 gives 14 and 9, so the text reads
            // \xE9.
            shown += kHex[b >> 4];
            shown += kHex[b & 15];
        } else {
            shown.append(text.substr(start, i - start));
        }
    }
    return QString::fromStdString(shown);
}

// The window is also the QObject parent, so this object is deleted with it. It must not be null,
// as it is used at once.
FileDropTarget::FileDropTarget(QWidget* window) : QObject(window), window_(window)
{
    window_->setAcceptDrops(true);
    window_->installEventFilter(this);
}

DroppedEntries FileDropTarget::LocalEntries(const QMimeData* mime)
{
    DroppedEntries entries;
    if (!mime || !mime->hasFormat(QLatin1String(kUriList)))
        return entries;
    // One URI a line (CRLF, LF tolerated); lines starting with "#" are comments.
    for (const QByteArray& line : mime->data(QLatin1String(kUriList)).split('\n')) {
        if (line.trimmed().isEmpty() || line.startsWith('#'))
            continue;
        const std::optional<QByteArray> path = LocalFilePath(line);
        if (!path)
            continue;
        if (core::IsValidUtf8(std::string_view(path->constData(), static_cast<std::size_t>(path->size()))))
            entries.paths.append(QString::fromUtf8(*path));
        else
            entries.refused.append(ShowBytes(*path));
    }
    return entries;
}

bool FileDropTarget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != window_)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        const DroppedEntries entries = LocalEntries(drag->mimeData());
        const std::optional<Qt::DropAction> action = SafeAction(drag->possibleActions());
        // Refused entries alone are enough to accept the drag; otherwise the drop would never
        // arrive and the user would not be told about them.
        if (action && !(entries.paths.isEmpty() && entries.refused.isEmpty())) {
            drag->setDropAction(*action);
            drag->accept();
        } else {
            drag->ignore();
        }
        // True ends the handling here, so the window's own drag handlers do not see the event and
        // cannot change the answer.
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const DroppedEntries entries = LocalEntries(drop->mimeData());
        const std::optional<Qt::DropAction> action = SafeAction(drop->possibleActions());
        if (!action || (entries.paths.isEmpty() && entries.refused.isEmpty())) {
            drop->ignore();
            return true;
        }
        // The action is set explicitly because the one the source proposes may be a move.
        drop->setDropAction(*action);
        drop->accept();
        window_->raise();
        window_->activateWindow();
        if (!entries.refused.isEmpty())
            emit entriesRefused(entries.refused);
        if (!entries.paths.isEmpty())
            emit filesDropped(entries.paths);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

}  // namespace platform
