#include "platform/program_ending.h"

#include <atomic>

namespace platform {

namespace {

// Written by a signal handler: it must never wait for a lock.
static_assert(std::atomic<bool>::is_always_lock_free);
std::atomic<bool> terminating{false};

}  // namespace

bool Terminating() noexcept
{
    return terminating.load();
}

bool MarkTerminating() noexcept
{
    return terminating.exchange(true);
}

}  // namespace platform
