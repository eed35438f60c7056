#include "platform/widgets/termination_signals.h"

#include "core/messages.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <exception>
#include <iostream>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int EndCheckMs = 20;

// Everything the ending keeps. The signal handler touches only the wake-up
// socket's write end (and the flag of program_ending.h); the rest belongs to
// the GUI thread.
struct EndingState {
    // A socket pair, both ends non-blocking: the handler writes one byte into
    // [1] at the first signal, which wakes the GUI thread's notifier on [0].
    int wakeUp[2] = {-1, -1};
    // What the program does first when asked to end (HandleTerminationSignals).
    std::function<void()> leave;
    // The ending has begun on the GUI thread: the sinks are the core's
    // defaults and the dialog closer is installed.
    bool begun = false;
    bool mainLoopRunning = false;
    // While ending: closes the dialogs again until the main loop can end.
    QTimer* endTimer = nullptr;
};

EndingState state;

// Only async-signal-safe work here; the GUI thread does the rest. Only the
// first signal writes, so the socket never fills however many follow, and the
// write end does not block in any case: the handler always returns at once.
void OnSignal(int)
{
    const int savedErrno = errno;
    if (!MarkTerminating()) {
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write(state.wakeUp[1], &byte, 1);
    }
    errno = savedErrno;
}

// As its close box would, and as Escape would when it has none (a message
// box without an escape button ignores the close box).
void CloseDialog(QDialog* dialog)
{
    const QPointer<QDialog> guard(dialog);
    dialog->close();
    if (guard != nullptr && guard->isVisible())
        guard->reject();
}

// Every dialog shown and the open pop-up menu, whose loops keep the main
// loop from ending.
void CloseOpenDialogs()
{
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    QList<QPointer<QDialog>> dialogs;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog != nullptr && dialog->isVisible())
            dialogs.append(dialog);
    }
    for (const QPointer<QDialog>& dialog : dialogs) {
        if (dialog != nullptr && dialog->isVisible())
            CloseDialog(dialog);
    }
}

// A dialog shown while the program ends closes again as soon as its loop runs.
class DialogCloser : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto* dialog = qobject_cast<QDialog*>(watched); dialog != nullptr && dialog->isWindow())
                QTimer::singleShot(0, dialog, [dialog] {
                    if (dialog->isVisible())
                        CloseDialog(dialog);
                });
        }
        return false;
    }
};

void BeginEnding()
{
    if (state.begun)
        return;
    state.begun = true;
    // The core's defaults: the text to standard error, the first button.
    core::SetDialogSink({});
    core::SetMessageSink({});
    qApp->installEventFilter(new DialogCloser(qApp));
}

// Ends the main loop once no dialog's loop runs above it.
void EndWhenOnlyTheMainLoopRuns()
{
    CloseOpenDialogs();
    if (!state.mainLoopRunning || QThread::currentThread()->loopLevel() > 1)
        return;
    state.endTimer->stop();
    QCoreApplication::exit(0);
}

void OnTerminationSignal()
{
    char bytes[16];
    while (::read(state.wakeUp[0], bytes, sizeof bytes) > 0) {
    }
    BeginEnding();
    if (state.leave) {
        try {
            state.leave();
        } catch (const std::exception& error) {
            std::cerr << error.what() << '\n';
        }
    }
    state.endTimer->start();
    EndWhenOnlyTheMainLoopRuns();
}

}  // namespace

void HandleTerminationSignals(QCoreApplication& app, std::function<void()> leave)
{
    state.leave = std::move(leave);
    if (state.wakeUp[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, state.wakeUp) != 0)
        return;
    state.endTimer = new QTimer(&app);
    state.endTimer->setInterval(EndCheckMs);
    QObject::connect(state.endTimer, &QTimer::timeout, &app, EndWhenOnlyTheMainLoopRuns);
    auto* notifier = new QSocketNotifier(state.wakeUp[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, OnTerminationSignal);
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

int RunMainLoop(const std::function<void()>& end)
{
    int code = 0;
    if (!Terminating()) {
        state.mainLoopRunning = true;
        code = QCoreApplication::exec();
        state.mainLoopRunning = false;
    }
    if (!Terminating())
        return code;
    BeginEnding();
    if (state.endTimer != nullptr)
        state.endTimer->stop();
    if (end)
        end();
    return code;
}

}  // namespace platform
