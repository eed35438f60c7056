#pragma once
// The one channel through which core routines show a message to the user
// (for example "ExistsDirectory called with empty string"). The programs
// connect it to a Qt message box; tests connect a recorder.
//
// A second hook carries dialogs that have a type and a choice of buttons and
// answer the button the user pressed (ShowMessageDialog). The programs show
// them as message boxes; tests record them and script the answer. Without a
// dialog sink a dialog goes to the plain message sink and answers its first
// button.

#include <functional>
#include <string>
#include <vector>

namespace core {

using MessageSink = std::function<void(const std::string& text)>;

// Replaces the sink and answers the previous one. An empty sink restores the
// default, which writes the text to standard error.
MessageSink SetMessageSink(MessageSink sink);

// Shows text through the current sink.
void ShowMessage(const std::string& text);

// Installs a sink for the lifetime of the object and restores the previous one.
class ScopedMessageSink {
public:
    explicit ScopedMessageSink(MessageSink sink) : previous_(SetMessageSink(std::move(sink))) {}
    ~ScopedMessageSink() { SetMessageSink(std::move(previous_)); }
    ScopedMessageSink(const ScopedMessageSink&) = delete;
    ScopedMessageSink& operator=(const ScopedMessageSink&) = delete;

private:
    MessageSink previous_;
};

// The kind of a dialog; it decides the icon and caption of the message box.
enum class DialogType { Warning, Error, Information, Confirmation, Custom };

// The buttons a dialog can offer, in the order a message box shows them.
enum class DialogButton { Yes, No, OK, Cancel, Abort, Retry, Ignore, All, NoToAll, YesToAll, Help };

using DialogButtons = std::vector<DialogButton>;

// Shows text as a dialog of the given type with the given buttons and answers
// the button pressed.
using DialogSink =
    std::function<DialogButton(const std::string& text, DialogType type, const DialogButtons& buttons)>;

// Replaces the dialog sink and answers the previous one. An empty sink
// restores the default (the text goes to ShowMessage, the answer is the first
// button, OK when there is none).
DialogSink SetDialogSink(DialogSink sink);

// Shows a dialog through the current dialog sink and answers the button pressed.
DialogButton ShowMessageDialog(const std::string& text, DialogType type, const DialogButtons& buttons);

// Installs a dialog sink for the lifetime of the object and restores the previous one.
class ScopedDialogSink {
public:
    explicit ScopedDialogSink(DialogSink sink) : previous_(SetDialogSink(std::move(sink))) {}
    ~ScopedDialogSink() { SetDialogSink(std::move(previous_)); }
    ScopedDialogSink(const ScopedDialogSink&) = delete;
    ScopedDialogSink& operator=(const ScopedDialogSink&) = delete;

private:
    DialogSink previous_;
};

}  // namespace core
