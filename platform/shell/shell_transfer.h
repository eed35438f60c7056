#pragma once
// The file lists the shell views hand over by clipboard and drag and drop:
// text/uri-list, as every file manager reads it.
//
// Other programs are only ever offered copies. A cut is kept inside the
// program (a mark only this process knows): another program pasting it makes
// a copy, so no other program moves a picture away behind its workbook row.
// A drag out of the views offers a copy only, for the same reason. A cut
// made by another program (x-special/gnome-copied-files "cut") is pasted as a
// move, which this program then does itself.

#include "platform/shell/operation_handler.h"

#include <QStringList>
#include <Qt>
#include <functional>
#include <optional>

class QAbstractItemView;
class QDrag;
class QMimeData;

namespace platform::shell {

// Clipboard contents for paths: text/uri-list, the paths as plain text, and
// x-special/gnome-copied-files, always as a copy; a cut adds this process's
// mark.
QMimeData* ClipboardData(const QStringList& paths, bool cut);

// The files on the clipboard and whether pasting them moves (a cut of this
// process, or another program's cut) or copies them. Invalid-UTF-8 names are
// left out, as in a drop.
struct ClipboardFiles {
    QStringList paths;
    bool cut = false;
};
ClipboardFiles FilesOnClipboard(const QMimeData* data);

// Marks drag data as coming from this process's shell views.
void MarkAsOwnDrag(QMimeData* data);

// What a drop of `data` onto `folder` asks for, or nothing when there is
// nothing to do: no local files, no folder, a folder dropped onto itself, or
// items moved to the folder they are in. A drag from this process's views
// moves, or copies with Ctrl held; a drag from another program copies.
struct DropRequest {
    Operation operation = Operation::Copy;
    QStringList sources;
    QString folder;
    QStringList refused;  // names that are not valid UTF-8, shown as \xNN
};
std::optional<DropRequest> RequestForDrop(const QMimeData* data, Qt::KeyboardModifiers modifiers,
                                          const QString& folder);

// Starts a drag of the view's selected items that offers a copy only.
void StartCopyOnlyDrag(QAbstractItemView* view);

// Runs the drags the views start: QDrag::exec with the actions offered,
// unless replaced, as a test does where a drag cannot run (its loop waits for
// a drop that never comes). An empty runner restores QDrag::exec.
using DragRunner = std::function<Qt::DropAction(QDrag& drag, Qt::DropActions actions, Qt::DropAction defaultAction)>;
void SetDragRunner(DragRunner runner);

}  // namespace platform::shell
