// Ostrabel: renames or moves many files at once.

#include "platform/widgets/message_dialogs.h"
#include "platform/widgets/termination_signals.h"
#include "platform/widgets/window_trace.h"
#include "renamer/rename_window.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ostrabel"));
    // SIGTERM and SIGINT end the program as closing its window does,
    // whatever is open.
    platform::HandleTerminationSignals(app);
    platform::TraceWindowsWhenAsked(app);
    const platform::MessageDialogs dialogs(QStringLiteral("Ostrabel"));
    renamer::TRename window;
    window.show();
    return platform::RunMainLoop([&window] { window.close(); });
}
