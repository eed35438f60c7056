/*
 * Runs one thread that sleeps until a run is requested, then looks at the folder at each poll
 * interval and reports through the hooks. Work holds the mutex except while Look examines files;
 * Look copies the shared picture choices under the mutex and calls the hooks without it. The token
 * ties the two sides together: a start or a set exit flag raises it, which outdates requests made
 * under the former one. What a run has seen lives in its RunState, while the kept and passed-over
 * pictures outlast it.
 */
#include "entry/images/temp_watcher.h"

#include "entry/images/gif_completeness.h"

#include <algorithm>
#include <optional>

namespace entry {

TempWatcher::TempWatcher(Hooks hooks, CreationTimeSource creationTime, std::chrono::milliseconds pollInterval)
    : hooks_(std::move(hooks)), creationTime_(std::move(creationTime)), pollInterval_(pollInterval)
{
}

TempWatcher::~TempWatcher()
{
    {
        // Set under the mutex, so the worker cannot miss it between testing its condition and
        // going to sleep.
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
        // fetch_add answers the old value, so the first token is 1 and 0 stays free to mean "none"
        // in RunState.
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
        // StartWatcher does not clear this flag, so it must be cleared before a new run is
        // started.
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
        RunState run;
        for (;;) {
            const std::uint64_t token = token_.load();
            const std::string folder = tempFolder_;
            const bool exitSet = exitFlag_.load();
            lock.unlock();
            if (!exitSet)
                Look(run, token, folder);
            lock.lock();
            if (shutdown_)
                return;
            // Tested before the exit flag, so a start that came during the look is not lost to an
            // earlier exit.
            if (runRequested_) {
                // Started again during this look: go on under the new token.
                runRequested_ = false;
                continue;
            }
            if (exitFlag_.load()) {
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

void TempWatcher::Keep(std::optional<TempPicture> picture)
{
    std::lock_guard lock(mutex_);
    kept_ = std::move(picture);
}

void TempWatcher::PassOver(std::vector<TempPicture> pictures)
{
    std::lock_guard lock(mutex_);
    passedOver_ = std::move(pictures);
}

void TempWatcher::Look(RunState& run, std::uint64_t token, const std::string& folder)
{
    std::optional<TempPicture> kept;
    std::vector<TempPicture> passedOver;
    {
        std::lock_guard lock(mutex_);
        kept = kept_;
        passedOver = passedOver_;
    }
    // The kept picture, otherwise the oldest one not passed over.
    std::optional<Sighting> chosen;
    for (const auto& image : ListTempImages(folder, creationTime_)) {
        const auto stamp = StampOf(image.path);
        if (!stamp)
            continue;
        const TempPicture picture{image.path, stamp->device, stamp->inode};
        if (std::find(passedOver.begin(), passedOver.end(), picture) != passedOver.end())
            continue;
        // The oldest candidate stands until the kept picture turns up and replaces it. A picture
        // both kept and passed over was already skipped above.
        if (!chosen || picture == kept)
            chosen = Sighting{image.path, *stamp};
        if (picture == kept)
            break;
    }
    if (!chosen) {
        run = {};
        hooks_.clearPicture(token);
        return;
    }
    const Sighting now = *chosen;
    // The window shows this picture as the file holds it now (a change of
    // its status alone, such as a link or new permissions, leaves it so).
    if (run.shownToken == token && run.shown.path == now.path &&
        SameContent(run.shown.stamp, run.shownDigest, now.stamp, now.path)) {
        // Taking over the new stamp spares the next look another digest of the same bytes.
        run.shown = now;
        return;
    }
    run.shownToken = 0;
    // A new stamp is only noted; the file is examined at the next look that finds it unchanged,
    // and not again until its stamp moves.
    if (run.seen != now) {
        run.seen = now;
        run.seenChecked = false;
        run.seenComplete = false;
    } else if (!run.seenChecked) {
        // Steady since the last look: examined once at this stamp.
        run.seenComplete = IsCompleteGifFile(now.path) && StampOf(now.path) == now.stamp;
        run.seenChecked = true;
    }
    if (run.seenComplete) {
        {
            std::lock_guard lock(mutex_);
            // If Keep was called since this look began, that newer choice stands.
            if (kept_ == kept)
                kept_ = TempPicture{now.path, now.stamp.device, now.stamp.inode};
        }
        std::optional<std::uint64_t> digest = PictureDigest(now.path);
        // A digest read while the file changed belongs to no stamp; without one, a later status
        // change counts as new content.
        if (StampOf(now.path) != now.stamp)
            digest.reset();
        hooks_.showTempImage(token, now.path);
        run.shown = now;
        run.shownDigest = digest;
        run.shownToken = token;
    } else {
        hooks_.clearPicture(token);
    }
}

}  // namespace entry
