#pragma once
// Makes a whole window a drop target for files and folders dragged from the
// desktop's file manager (text/uri-list). A drop reports the local paths in
// the order given (folders as entries, not their contents; URLs that are not
// local files are left out) and brings the window to the front. The window's
// child widgets must not accept drops themselves, so every drop reaches it.
//
// A drop is always taken as a copy (or, where the source offers no copy, as a
// link), never as a move: after a move some file managers delete the sources.
// Paths are taken as bytes from the URI, percent-decoded; a path whose bytes
// are not valid UTF-8 cannot be shown or edited as text without changing it,
// so it is not reported as a path but as refused.

#include <QObject>
#include <QStringList>

class QMimeData;
class QWidget;

namespace platform {

struct DroppedEntries {
    QStringList paths;    // local paths, in order, without a trailing "/"
    QStringList refused;  // paths that are not valid UTF-8, invalid bytes shown as \xNN
};

class FileDropTarget : public QObject {
    Q_OBJECT
public:
    explicit FileDropTarget(QWidget* window);

    // The local files and folders named in the text/uri-list of `mime`.
    static DroppedEntries LocalEntries(const QMimeData* mime);

signals:
    void filesDropped(const QStringList& paths);
    // Emitted before filesDropped, when the drop held refused entries.
    void entriesRefused(const QStringList& names);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
};

// `bytes` as text, each byte that is not part of valid UTF-8 written as \xNN.
QString ShowBytes(const QByteArray& bytes);

}  // namespace platform
