/*
 * Keeps two replaceable callbacks behind one mutex. Showing text copies the callback under the
 * lock and calls it after release, so a sink may itself show messages or swap sinks without
 * deadlock.
 */
#include "core/messages.h"

#include <iostream>
#include <mutex>
#include <utility>

namespace core {
namespace {

std::mutex sinkMutex;
MessageSink currentSink;
DialogSink currentDialogSink;

}  // namespace

MessageSink SetMessageSink(MessageSink sink)
{
    std::lock_guard lock(sinkMutex);
    return std::exchange(currentSink, std::move(sink));
}

void ShowMessage(const std::string& text)
{
    MessageSink sink;
    {
        std::lock_guard lock(sinkMutex);
        sink = currentSink;
    }
    if (sink)
        sink(text);
    else
        std::cerr << text << '\n';
}

DialogSink SetDialogSink(DialogSink sink)
{
    std::lock_guard lock(sinkMutex);
    return std::exchange(currentDialogSink, std::move(sink));
}

DialogButton ShowMessageDialog(const std::string& text, DialogType type, const DialogButtons& buttons)
{
    DialogSink sink;
    {
        std::lock_guard lock(sinkMutex);
        sink = currentDialogSink;
    }
    if (sink)
        return sink(text, type, buttons);
    // Without a dialog sink nobody is asked: buttons {Yes, No} answer Yes at once.
    ShowMessage(text);
    return buttons.empty() ? DialogButton::OK : buttons.front();
}

}  // namespace core
