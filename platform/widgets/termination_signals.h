#pragma once
// SIGTERM and SIGINT (logout, shutdown, Ctrl+C in a terminal) reach the
// program's event loop as a call on the GUI thread instead of killing the
// process, so a program can end as if the user had closed it and lose nothing.

#include <QCoreApplication>

#include <functional>

namespace platform {

// Calls handler on the GUI thread each time SIGTERM or SIGINT arrives. A
// later call replaces the handler; the signals are connected once.
void HandleTerminationSignals(QCoreApplication& app, std::function<void()> handler);

}  // namespace platform
