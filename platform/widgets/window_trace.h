#pragma once
// A program's windows as seen from outside, for the tests that start the
// real programs (and for looking into a session): with the environment
// variable KORVANE_WINDOW_TRACE set, every window the program shows is
// written to standard error as a line "shown <class> <title>", and a line
// "press <name>" on standard input clicks the button or triggers the menu
// command whose object name or text (without "&") is name. Without the
// variable nothing changes.

#include <QCoreApplication>

namespace platform {

void TraceWindowsWhenAsked(QCoreApplication& app);

}  // namespace platform
