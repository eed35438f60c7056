#include "core/messages.h"

#include <iostream>
#include <mutex>
#include <utility>

namespace core {
namespace {

std::mutex sinkMutex;
MessageSink currentSink;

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

}  // namespace core
