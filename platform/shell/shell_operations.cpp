/*
 * Passes requests to the handler and announces each outcome, and builds copy, cut and paste on top
 * of that. Paste reads the clipboard and goes through Perform like any other request, so listeners
 * hear of it the same way. Paths change from QString to UTF-8 strings on the way to the handler.
 */
#include "platform/shell/shell_operations.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace platform::shell {

std::vector<std::string> ToPaths(const QStringList& paths)
{
    std::vector<std::string> converted;
    converted.reserve(static_cast<std::size_t>(paths.size()));
    for (const QString& path : paths)
        converted.push_back(path.toStdString());
    return converted;
}

ShellOperations::ShellOperations(OperationHandler* handler, QObject* parent) : QObject(parent), handler_(handler)
{
}

OperationOutcome ShellOperations::Perform(const OperationRequest& request)
{
    // Without a handler the caller gets a default outcome and nobody is notified.
    if (handler_ == nullptr)
        return {};
    const OperationOutcome outcome = handler_->Perform(request);
    // Sent whatever the outcome, so listeners have to look at it. In a paste after a cut, directly
    // connected ones run while the files are still on the clipboard.
    emit operationPerformed(request, outcome);
    return outcome;
}

void ShellOperations::PutOnClipboard(const QStringList& paths, bool cut)
{
    // An empty selection leaves the clipboard as it was.
    if (!paths.isEmpty())
        QGuiApplication::clipboard()->setMimeData(ClipboardData(paths, cut));
}

ClipboardFiles ShellOperations::OnClipboard() const
{
    return FilesOnClipboard(QGuiApplication::clipboard()->mimeData());
}

OperationOutcome ShellOperations::Paste(const QString& folder)
{
    const ClipboardFiles files = OnClipboard();
    if (files.paths.isEmpty() || folder.isEmpty())
        return {};
    const OperationOutcome outcome =
        Perform({files.cut ? Operation::Move : Operation::Copy, ToPaths(files.paths), folder.toStdString()});
    // The cut files are in their new place: pasting them again would find
    // nothing where they were.
    if (files.cut && outcome.AnyDone())
        QGuiApplication::clipboard()->clear();
    return outcome;
}

}  // namespace platform::shell
