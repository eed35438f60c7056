#pragma once
// Windows laid out for desktop screens can be taller than a laptop's
// screen: a window is given its designed size only where the available
// area of its screen (without panels and docks) holds it, frame included.

#include <QRect>
#include <QSize>

class QWidget;

namespace platform {

// Room for a window manager's title bar and borders around a window.
inline constexpr QSize kWindowFrameAllowance(16, 40);

// The size wanted, made smaller where it does not fit into available with
// the frame allowance around it.
QSize FitIntoScreen(QSize wanted, const QRect& available);

// Resizes the top-level window to the size wanted, fitted into the
// available area of its screen.
void ResizeWithinScreen(QWidget& window, QSize wanted);

}  // namespace platform
