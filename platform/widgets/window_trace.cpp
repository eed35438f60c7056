/*
 * Reports shown windows on standard error and presses buttons or menu commands named on standard
 * input. An event filter on the application sees the windows appear, while a socket notifier in
 * the same object gathers input into lines. A press is queued for the event loop, so reading input
 * goes on before the click takes effect.
 */
#include "platform/widgets/window_trace.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <unistd.h>

namespace platform {

namespace {

QString Plain(QString text)
{
    return text.remove(QLatin1Char('&'));
}

bool Named(const QObject& object, const QString& text, const QString& name)
{
    return object.objectName() == name || Plain(text) == name;
}

// Later, from the event loop: a click may open a dialog of its own.
void Press(const QString& name)
{
    QTimer::singleShot(0, qApp, [name] {
        // Visible buttons come before actions, and the first match ends the search, so one line
        // presses one thing.
        for (QWidget* widget : QApplication::allWidgets()) {
            auto* button = qobject_cast<QAbstractButton*>(widget);
            if (button != nullptr && button->isVisible() && Named(*button, button->text(), name)) {
                button->click();
                return;
            }
        }
        for (QWidget* window : QApplication::topLevelWidgets()) {
            for (QAction* action : window->findChildren<QAction*>()) {
                if (Named(*action, action->text(), name)) {
                    action->trigger();
                    return;
                }
            }
        }
        std::fprintf(stderr, "nothing to press: %s\n", qPrintable(name));
    });
}

class WindowTrace : public QObject {
public:
    explicit WindowTrace(QCoreApplication& app) : QObject(&app), input_(STDIN_FILENO, QSocketNotifier::Read, this)
    {
        connect(&input_, &QSocketNotifier::activated, this, [this] { ReadInput(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto* widget = qobject_cast<QWidget*>(watched); widget != nullptr && widget->isWindow()) {
                std::fprintf(stderr, "shown %s %s\n", widget->metaObject()->className(),
                             qPrintable(widget->windowTitle()));
                std::fflush(stderr);
            }
        }
        // False passes the event on to its receiver; true would swallow it.
        return false;
    }

private:
    void ReadInput()
    {
        char bytes[256];
        const auto count = ::read(STDIN_FILENO, bytes, sizeof bytes);
        if (count <= 0) {
            // At end of input the descriptor stays readable, so an enabled notifier would fire
            // without end.
            input_.setEnabled(false);
            return;
        }
        pending_.append(bytes, count);
        // A read may bring half a line or several: "press O" waits in pending_ until "K\n"
        // arrives, then gives the name "OK".
        for (qsizetype end = pending_.indexOf('\n'); end >= 0; end = pending_.indexOf('\n')) {
            const QString line = QString::fromUtf8(pending_.left(end)).trimmed();
            pending_.remove(0, end + 1);
            if (line.startsWith(QLatin1String("press ")))
                Press(line.mid(6));
        }
    }

    QSocketNotifier input_;
    QByteArray pending_;
};

}  // namespace

void TraceWindowsWhenAsked(QCoreApplication& app)
{
    // A variable set to an empty text counts as not set.
    if (qEnvironmentVariableIsEmpty("KORVANE_WINDOW_TRACE"))
        return;
    // The application is the parent and deletes the trace.
    app.installEventFilter(new WindowTrace(app));
}

}  // namespace platform
