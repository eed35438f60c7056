#pragma once
// The one place through which the shell views' requests reach the operation
// handler, and from which everyone who needs to know hears what happened
// (operationPerformed, after the handler is done). It also keeps the
// clipboard of files (see shell_transfer.h).

#include "platform/shell/operation_handler.h"
#include "platform/shell/shell_transfer.h"

#include <QMetaType>
#include <QObject>
#include <QStringList>

namespace platform::shell {

class ShellOperations : public QObject {
    Q_OBJECT
public:
    // The handler is not owned and must outlive its use here.
    explicit ShellOperations(OperationHandler* handler, QObject* parent = nullptr);

    OperationHandler* Handler() const { return handler_; }
    void SetHandler(OperationHandler* handler) { handler_ = handler; }

    // Hands the request to the handler, then reports it.
    OperationOutcome Perform(const OperationRequest& request);

    // Puts the paths on the clipboard; a cut is pasted as a move by this
    // program only.
    void PutOnClipboard(const QStringList& paths, bool cut);
    ClipboardFiles OnClipboard() const;
    // Pastes the clipboard's files into folder: a move after a cut (the
    // clipboard is emptied once the cut files moved), else a copy.
    OperationOutcome Paste(const QString& folder);

signals:
    void operationPerformed(const platform::shell::OperationRequest& request,
                            const platform::shell::OperationOutcome& outcome);

private:
    OperationHandler* handler_;
};

// The request for paths as the handler takes them (UTF-8).
std::vector<std::string> ToPaths(const QStringList& paths);

}  // namespace platform::shell

Q_DECLARE_METATYPE(platform::shell::OperationRequest)
Q_DECLARE_METATYPE(platform::shell::OperationOutcome)
