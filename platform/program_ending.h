#pragma once
// Whether the program is asked to end (SIGTERM, SIGINT: logout, shutdown,
// Ctrl+C). The handler that platform/widgets/termination_signals.h installs
// sets it; code at every layer reads it: what goes on after a dialog or a
// message has returned, and a wait for another program, which ends at once.

namespace platform {

// True once SIGTERM or SIGINT has arrived: the program is ending. Code that
// goes on after a dialog or a message has returned checks it before it opens
// the next window or starts more work.
bool Terminating() noexcept;

// Marks the program as ending, from a signal handler too (lock-free, no
// errno touched); answers whether it was marked before.
bool MarkTerminating() noexcept;

}  // namespace platform
