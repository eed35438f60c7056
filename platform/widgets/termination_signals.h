#pragma once
// SIGTERM and SIGINT (logout, shutdown, Ctrl+C in a terminal) end a program
// as its Exit does, in whatever state it is: at start-up, with a message, a
// question or a file chooser open, inside a dialog or with no window at all.
// The signal reaches the program as a call on the GUI thread instead of
// killing the process, so nothing is lost or left half-written.

#include "platform/program_ending.h"  // Terminating()

#include <QCoreApplication>

#include <functional>

namespace platform {

// Connects SIGTERM and SIGINT (once). Their handler never blocks, however
// many arrive. From the first of them on, Terminating() is true (so a wait
// for another program ends, see run_program.h), and on the GUI thread as soon
// as an event loop runs (the main loop or a dialog's):
//  - a question answers its first (safe) button without being shown, and a
//    message goes to standard error;
//  - leave is called (a later call replaces it): what the program does while
//    its dialogs are still open, such as leaving data entry as Exit does;
//  - every dialog, message box and file chooser open is closed as by its
//    close box, and so is every one shown later, by leave or by RunMainLoop's
//    end too (one that refuses, while it waits for its work, is asked again
//    until it closes);
//  - once no dialog's loop runs any longer, the main loop (RunMainLoop) ends.
void HandleTerminationSignals(QCoreApplication& app, std::function<void()> leave = {});

// Runs the main event loop and answers its exit code. When the loop has
// ended because the program is ending, or the program was ending before the
// loop could start (the loop then does not run), end is called: it does
// what the program's Exit does (closes the main window, which saves).
int RunMainLoop(const std::function<void()>& end);

}  // namespace platform
