#pragma once
// Connects the core's message and dialog sinks to Qt message boxes. Every
// program does this at start-up, before anything can ask a question: with no
// dialog sink a question answers its first button by itself.

#include "core/messages.h"

#include <QString>

namespace platform {

// Shows text as a modal message box of the type's icon with the buttons, in
// the order given, and answers the button pressed. The first button is the
// safe answer: Return presses it, and Escape or closing the box answers it.
// Paths and other long words wrap. A text too long for a message box (a
// crash report with its stack, a question about a list of items) shows its
// first paragraph as the message, the lines after it in a read-only area
// that scrolls and a closing paragraph (the question) below that area, in a
// box that fits the screen whatever the text's length.
core::DialogButton ShowMessageBox(const QString& caption, const std::string& text, core::DialogType type,
                                  const core::DialogButtons& buttons);

// Keeps both sinks connected to message boxes captioned with the program's
// name for its lifetime and restores the previous sinks afterwards.
class MessageDialogs {
public:
    explicit MessageDialogs(const QString& caption);
    MessageDialogs(const MessageDialogs&) = delete;
    MessageDialogs& operator=(const MessageDialogs&) = delete;

private:
    core::ScopedMessageSink messages_;
    core::ScopedDialogSink dialogs_;
};

}  // namespace platform
