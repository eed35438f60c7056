#pragma once
// The one channel through which core routines show a message to the user
// (for example "ExistsDirectory called with empty string"). The programs
// connect it to a Qt message box; tests connect a recorder.

#include <functional>
#include <string>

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

}  // namespace core
