#include "platform/widgets/termination_signals.h"

#include "core/messages.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <csignal>
#include <exception>
#include <iostream>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

int signalPipe[2] = {-1, -1};
volatile std::sig_atomic_t signalled = 0;
std::function<void()> leaveHandler;
bool ending = false;
bool mainLoopRunning = false;
// While ending: closes the dialogs again until the main loop can end.
QTimer* endTimer = nullptr;
constexpr int EndCheckMs = 20;

// Only async-signal-safe work here; the GUI thread does the rest.
void WakeEventLoop(int)
{
    signalled = 1;
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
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
    if (ending)
        return;
    ending = true;
    // The core's defaults: the text to standard error, the first button.
    core::SetDialogSink({});
    core::SetMessageSink({});
    qApp->installEventFilter(new DialogCloser(qApp));
}

// Ends the main loop once no dialog's loop runs above it.
void EndWhenOnlyTheMainLoopRuns()
{
    CloseOpenDialogs();
    if (!mainLoopRunning || QThread::currentThread()->loopLevel() > 1)
        return;
    endTimer->stop();
    QCoreApplication::exit(0);
}

void OnTerminationSignal()
{
    char bytes[16];
    [[maybe_unused]] const auto read = ::read(signalPipe[0], bytes, sizeof bytes);
    BeginEnding();
    if (leaveHandler) {
        try {
            leaveHandler();
        } catch (const std::exception& error) {
            std::cerr << error.what() << '\n';
        }
    }
    endTimer->start();
    EndWhenOnlyTheMainLoopRuns();
}

}  // namespace

bool Terminating()
{
    return signalled != 0;
}

void HandleTerminationSignals(QCoreApplication& app, std::function<void()> leave)
{
    leaveHandler = std::move(leave);
    if (signalPipe[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return;
    endTimer = new QTimer(&app);
    endTimer->setInterval(EndCheckMs);
    QObject::connect(endTimer, &QTimer::timeout, &app, EndWhenOnlyTheMainLoopRuns);
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, OnTerminationSignal);
    struct sigaction action {};
    action.sa_handler = WakeEventLoop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

int RunMainLoop(const std::function<void()>& end)
{
    int code = 0;
    if (!Terminating()) {
        mainLoopRunning = true;
        code = QCoreApplication::exec();
        mainLoopRunning = false;
    }
    if (!Terminating())
        return code;
    BeginEnding();
    if (endTimer != nullptr)
        endTimer->stop();
    if (end)
        end();
    return code;
}

}  // namespace platform
