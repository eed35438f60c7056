// A program ended by SIGTERM whose leave step or end step opens a dialog, a
// message box or a file chooser of its own (not through the message sink),
// where the end timer does not reach it: the leave step runs before the
// timer starts, the end step after it stopped. Writes "ready" once its main
// loop runs, then "<what> closed" when the dialog has returned, and "ended".
// Usage: termination_probe leave|end dialog|message|chooser

#include "platform/widgets/termination_signals.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <functional>
#include <string>

namespace {

void Say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

std::function<void()> OpenDialog(const std::string& what)
{
    return [what] {
        if (what == "dialog") {
            QDialog dialog;
            dialog.exec();
        } else if (what == "message") {
            // Without an escape button: its close box alone does not close it.
            QMessageBox box(QMessageBox::Question, QStringLiteral("Probe"), QStringLiteral("Go on?"));
            box.addButton(QStringLiteral("Go on"), QMessageBox::AcceptRole);
            box.addButton(QStringLiteral("Yes"), QMessageBox::YesRole);
            box.exec();
        } else {
            QFileDialog chooser;
            chooser.setOption(QFileDialog::DontUseNativeDialog);
            chooser.exec();
        }
        Say(what + " closed");
    };
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const std::string step = argv[1];
    const std::function<void()> open = OpenDialog(argv[2]);
    platform::HandleTerminationSignals(app, step == "leave" ? open : std::function<void()>());
    QWidget window;
    window.show();
    QTimer::singleShot(0, &app, [] { Say("ready"); });
    const int code = platform::RunMainLoop([&] {
        window.close();
        if (step == "end")
            open();
    });
    Say("ended");
    return code;
}
