/*
 * Shrinks a window's wanted size to what its screen can hold, or keeps it where there is room.
 */
#include "platform/widgets/window_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace platform {

QSize FitIntoScreen(QSize wanted, const QRect& available)
{
    // 1366x768 available caps it at 1350x728; never below 1x1.
    return wanted.boundedTo((available.size() - kWindowFrameAllowance).expandedTo(QSize(1, 1)));
}

void ResizeWithinScreen(QWidget& window, QSize wanted)
{
    const QScreen* screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
    window.resize(screen != nullptr ? FitIntoScreen(wanted, screen->availableGeometry()) : wanted);
}

}  // namespace platform
