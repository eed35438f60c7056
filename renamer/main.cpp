// Ostrabel: renames or moves many files at once.

#include "platform/widgets/message_dialogs.h"
#include "platform/widgets/termination_signals.h"
#include "renamer/rename_window.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ostrabel"));
    // SIGTERM and SIGINT end the event loop normally (windows closed, state
    // released) instead of killing the process.
    platform::HandleTerminationSignals(app, [] { QApplication::quit(); });
    const platform::MessageDialogs dialogs(QStringLiteral("Ostrabel"));
    renamer::TRename window;
    window.show();
    return QApplication::exec();
}
