#pragma once
// The Temp-folder watcher: a thread that looks at the Temp folder every
// 300 ms while the input mask is in input mode. It hands the oldest GIF over,
// or the one the window keeps (by the file it is) while that is there, and
// passes over the pictures it is told to leave alone; it hands a picture over
// only when it is whole: the file walks as a complete GIF and its
// stamp (size, modification time, identity) stayed the same between two
// looks, so a picture the graphics program is still writing is neither shown
// nor saved. Until then, and while there is no picture at all, it asks the
// window to clear its picture (which disables Save). The picture handed over
// stays watched: when the file changes it is cleared again and handed over
// anew once it is whole and steady; when it goes, the picture is cleared. A
// run ends when the exit flag is set.
//
// The thread touches nothing of the window: both requests go through hooks
// that post them to the GUI thread, each with the token of its run. The GUI
// thread alone owns what it shows and drops a request whose token is no
// longer current (IsCurrent), so a request posted before edit mode was
// entered cannot act after it.

#include "entry/images/temp_images.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace entry {

class TempWatcher {
public:
    struct Hooks {
        std::function<void(std::uint64_t token)> clearPicture;
        std::function<void(std::uint64_t token, const std::string& path)> showTempImage;
    };

    explicit TempWatcher(Hooks hooks, CreationTimeSource creationTime = FileCreationTime,
                         std::chrono::milliseconds pollInterval = std::chrono::milliseconds(300));
    // Ends a run and joins the thread.
    ~TempWatcher();
    TempWatcher(const TempWatcher&) = delete;
    TempWatcher& operator=(const TempWatcher&) = delete;

    // The folder the next look searches (its full path).
    void SetTempFolder(const std::string& tempFolder);

    // Starts a run, or lets the running one go on under a new token (the
    // picture it shows is handed over again): one run at most, and a start
    // that comes while a run is ending is honoured. Answers the run's token.
    std::uint64_t StartWatcher();

    // WatcherExitFlag. Setting it ends a run at its next look (a waiting run
    // wakes at once) and makes every request posted so far stale.
    void SetExitFlag(bool exit);
    bool ExitFlag() const { return exitFlag_.load(); }

    // Whether a request carrying token still belongs to the current run.
    bool IsCurrent(std::uint64_t token) const { return token == token_.load(); }

    // Whether a run is going on.
    bool Running() const;

    // The picture the window keeps, by its path and the file it is (none:
    // no picture kept): while that file is in the folder it is the one
    // watched and handed over, older ones notwithstanding; another file put
    // under its name is not it. A picture handed over is kept until another
    // is set.
    void Keep(std::optional<TempPicture> picture);
    // Pictures never handed over (those that waited in Temp before a picture
    // operation started); an empty list passes over none.
    void PassOver(std::vector<TempPicture> pictures);

private:
    // A picture as one look found it.
    struct Sighting {
        std::string path;
        FileStamp stamp;
        bool operator==(const Sighting&) const = default;
    };
    // What a run knows between its looks.
    struct RunState {
        // The first picture at the last look, and whether it was examined at
        // that stamp and found whole.
        Sighting seen;
        bool seenChecked = false;
        bool seenComplete = false;
        // The picture handed over, as it was then, and the token it went
        // under (0: none under the current token).
        Sighting shown;
        std::optional<std::uint64_t> shownDigest;  // of its bytes then
        std::uint64_t shownToken = 0;
    };

    void Work();
    // One look at folder: the requests for the window under token.
    void Look(RunState& run, std::uint64_t token, const std::string& folder);

    Hooks hooks_;
    CreationTimeSource creationTime_;
    std::chrono::milliseconds pollInterval_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::string tempFolder_;
    std::optional<TempPicture> kept_;
    std::vector<TempPicture> passedOver_;
    bool runRequested_ = false;
    bool active_ = false;
    bool shutdown_ = false;
    std::atomic<bool> exitFlag_{false};
    std::atomic<std::uint64_t> token_{0};
    std::thread thread_;
};

}  // namespace entry
