#include "entry/images/temp_watcher.h"

namespace entry {

TempWatcher::TempWatcher(Hooks hooks, CreationTimeSource creationTime, std::chrono::milliseconds pollInterval)
    : hooks_(std::move(hooks)), creationTime_(std::move(creationTime)), pollInterval_(pollInterval)
{
}

TempWatcher::~TempWatcher()
{
    {
        std::lock_guard lock(mutex_);
        shutdown_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void TempWatcher::SetTempFolder(const std::string& tempFolder)
{
    std::lock_guard lock(mutex_);
    tempFolder_ = tempFolder;
}

std::uint64_t TempWatcher::StartWatcher()
{
    std::uint64_t token = 0;
    {
        std::lock_guard lock(mutex_);
        token = token_.fetch_add(1) + 1;
        runRequested_ = true;
        if (!thread_.joinable())
            thread_ = std::thread([this] { Work(); });
    }
    wake_.notify_all();
    return token;
}

void TempWatcher::SetExitFlag(bool exit)
{
    {
        std::lock_guard lock(mutex_);
        exitFlag_.store(exit);
        if (exit)
            token_.fetch_add(1);
    }
    wake_.notify_all();
}

bool TempWatcher::Running() const
{
    std::lock_guard lock(mutex_);
    return active_ || runRequested_;
}

void TempWatcher::Work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return shutdown_ || runRequested_; });
        if (shutdown_)
            return;
        runRequested_ = false;
        active_ = true;
        for (;;) {
            const std::uint64_t token = token_.load();
            const std::string folder = tempFolder_;
            const bool exitSet = exitFlag_.load();
            lock.unlock();
            const auto images = ListTempImages(folder, creationTime_);
            if (!images.empty())
                hooks_.showTempImage(token, images.front().path);
            else if (!exitSet)
                hooks_.clearPicture(token);
            lock.lock();
            if (shutdown_)
                return;
            if (runRequested_) {
                // Started again during this look: go on under the new token.
                runRequested_ = false;
                continue;
            }
            if (!images.empty() || exitFlag_.load()) {
                active_ = false;
                break;
            }
            wake_.wait_for(lock, pollInterval_, [this] { return shutdown_ || runRequested_ || exitFlag_.load(); });
            if (shutdown_)
                return;
            runRequested_ = false;
        }
    }
}

}  // namespace entry
