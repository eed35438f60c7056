/*
 * Runs TempWatcher on real temporary folders and checks which pictures it hands over, when, and
 * under which token. The watcher looks at the folder at an interval from a thread of its own and
 * calls two hooks, one to clear the picture and one to show a path. Requests records these calls
 * in order, and the tests block on its counts instead of guessing at timing. Most tests shorten
 * the interval to 20 ms; two use 10 s to prove that a waiting run can be interrupted.
 */
#include "entry/images/temp_watcher.h"

#include "core/tests/test_support.h"
#include "entry/images/tests/tiny_gif.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <vector>

namespace entry {
namespace {

using namespace std::chrono_literals;
using entry_testing::TinyGif;
using testing_support::TempDir;
using testing_support::WriteFile;

// What the watcher asked for, in order, as the GUI thread would receive it.
class Requests {
public:
    struct Request {
        std::uint64_t token;
        std::string shown;  // empty: clear the picture
        bool operator==(const Request&) const = default;
    };

    // Both hooks hold a pointer to this object, so it must outlive the watcher. The tests declare
    // it first, which makes the watcher go first at the end of the scope.
    TempWatcher::Hooks Hooks()
    {
        return {[this](std::uint64_t token) { Add({token, ""}); },
                [this](std::uint64_t token, const std::string& path) { Add({token, path}); }};
    }
    // Counts from the beginning of the recording, not from the call, so a request that arrived
    // earlier satisfies it at once. Answers false when the time runs out.
    bool WaitForShown(std::size_t count, std::chrono::milliseconds timeout = 3s)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return ShownCount() >= count; });
    }
    // Waits for count more clearing requests than there are now.
    bool WaitForMoreClears(std::size_t count)
    {
        std::unique_lock lock(mutex_);
        // The target is taken under the same lock the wait uses, so no request can slip in between
        // counting and waiting.
        const std::size_t target = ClearCount() + count;
        return changed_.wait_for(lock, 3s, [&] { return ClearCount() >= target; });
    }
    bool WaitForClears(std::size_t count)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 3s, [&] { return ClearCount() >= count; });
    }
    // Returns a copy, because the watcher may add requests while the test examines the result.
    std::vector<std::pair<std::uint64_t, std::string>> Shown()
    {
        std::lock_guard lock(mutex_);
        std::vector<std::pair<std::uint64_t, std::string>> shown;
        for (const auto& request : all_) {
            if (!request.shown.empty())
                shown.emplace_back(request.token, request.shown);
        }
        return shown;
    }
    std::vector<Request> All()
    {
        std::lock_guard lock(mutex_);
        return all_;
    }

private:
    // Called from the watcher's thread while the test may be waiting, hence the lock and the
    // wake-up after every request.
    void Add(Request request)
    {
        std::lock_guard lock(mutex_);
        all_.push_back(std::move(request));
        changed_.notify_all();
    }
    // The caller must hold mutex_. It cannot be locked in here, since the waits call this with the
    // lock already taken and the mutex is not recursive.
    std::size_t ShownCount() const
    {
        return static_cast<std::size_t>(
            std::count_if(all_.begin(), all_.end(), [](const Request& r) { return !r.shown.empty(); }));
    }
    std::size_t ClearCount() const { return all_.size() - ShownCount(); }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Request> all_;
};

// The temporary stream closes at the end of the statement, so the bytes are in the file when this
// returns.
void Append(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
}

TEST(TempWatcher, ClearsThePictureUntilAGifArrivesThenHandsItOverAndKeepsWatching)
{
    TempDir dir;
    Requests requests;
    TempWatcher watcher(requests.Hooks(), FileCreationTime, 20ms);
    watcher.SetTempFolder(dir.path());
    const auto token = watcher.StartWatcher();

    // Two clearing requests mean the watcher has looked at the empty folder more than once before
    // the file appears.
    ASSERT_TRUE(requests.WaitForClears(2));
    EXPECT_TRUE(requests.Shown().empty());
    WriteFile(dir / "cut.GIF", TinyGif());
    ASSERT_TRUE(requests.WaitForShown(1));
    EXPECT_EQ(requests.Shown()[0], std::make_pair(token, dir / "cut.GIF"));
    EXPECT_TRUE(watcher.IsCurrent(token));
    // An unchanged picture is handed over once; the run goes on watching it.
    const auto count = requests.All().size();
    // About seven intervals of 20 ms, enough for a repeated request to show up.
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(requests.All().size(), count);
    EXPECT_TRUE(watcher.Running());
}

// The first half lies unchanged for several looks, so a steady stamp alone would let it through;
// only a check of the content can hold it back. Once the rest is appended, the picture is handed
// over exactly once.
TEST(TempWatcher, AGifWrittenInTwoHalvesIsHandedOverOnlyWhenWhole)
{
    TempDir dir;
    Requests requests;
    TempWatcher watcher(requests.Hooks(), FileCreationTime, 20ms);
    watcher.SetTempFolder(dir.path());
    const std::string gif = TinyGif(40, 30);
    const std::string path = dir / "cut.gif";
    WriteFile(path, gif.substr(0, gif.size() / 2));
    watcher.StartWatcher();

    // Steady but cut: looked at again and again, never handed over.
    ASSERT_TRUE(requests.WaitForClears(6));
    EXPECT_TRUE(requests.Shown().empty());
    Append(path, gif.substr(gif.size() / 2));
    ASSERT_TRUE(requests.WaitForShown(1));
    EXPECT_EQ(requests.Shown().size(), 1u);
    EXPECT_EQ(requests.Shown()[0].second, path);
}

TEST(TempWatcher, AWholeGifIsHandedOverOnlyOnceItsStampHoldsStillBetweenTwoLooks)
{
    TempDir dir;
    const std::string path = dir / "cut.gif";
    WriteFile(path, TinyGif());
    // A writer that touches the whole file between every two looks (the
    // watcher asks to clear once per look), five times.
    Requests requests;
    auto hooks = requests.Hooks();
    int touches = 0;
    // The capture copies the old hook before the new one is assigned, so clear reaches the
    // recorder and does not call itself. The touch comes before the request is recorded, and a
    // whole second changes the stamp even where file times are coarse.
    hooks.clearPicture = [&, clear = hooks.clearPicture](std::uint64_t token) {
        if (touches < 5) {
            ++touches;
            std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + 1s);
        }
        clear(token);
    };
    TempWatcher watcher(hooks, FileCreationTime, 20ms);
    watcher.SetTempFolder(dir.path());
    watcher.StartWatcher();
    ASSERT_TRUE(requests.WaitForShown(1));
    // The first look, one for each touch, then the steady one.
    const auto all = requests.All();
    // Looks one to five each clear and touch the file, the sixth still sees the fifth touch and
    // clears, and the seventh finds the stamp unchanged and shows: six clears and one picture.
    ASSERT_GE(all.size(), 7u);
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_TRUE(all[i].shown.empty()) << i;
}

TEST(TempWatcher, APictureRewrittenAfterItWasShownIsClearedAndHandedOverAgain)
{
    TempDir dir;
    Requests requests;
    TempWatcher watcher(requests.Hooks(), FileCreationTime, 20ms);
    watcher.SetTempFolder(dir.path());
    const std::string path = dir / "cut.gif";
    WriteFile(path, TinyGif(3, 2));
    const auto token = watcher.StartWatcher();
    ASSERT_TRUE(requests.WaitForShown(1));

    // Rewritten in place, first only its first half: cleared, not shown.
    const std::string second = TinyGif(30, 20);
    WriteFile(path, second.substr(0, 500));
    // Several clears are awaited so that the cut file is also seen while it holds still, not only
    // at the moment it changes.
    ASSERT_TRUE(requests.WaitForMoreClears(4));
    EXPECT_EQ(requests.Shown().size(), 1u);
    Append(path, second.substr(500));
    ASSERT_TRUE(requests.WaitForShown(2));
    const auto all = requests.All();
    // Shown, cleared while it changed, shown again.
    const auto firstShown = std::find(all.begin(), all.end(), Requests::Request{token, path});
    ASSERT_NE(firstShown, all.end());
    // The request right after the first showing must be a clear under the same token, so the old
    // picture does not stay up while the file is being rewritten.
    EXPECT_EQ(*std::next(firstShown), (Requests::Request{token, ""}));
    EXPECT_EQ(all.back(), (Requests::Request{token, path}));
}

// The folder is empty after the removal, so one clear is expected and no second showing.
TEST(TempWatcher, APictureThatGoesAfterItWasShownIsCleared)
{
    TempDir dir;
    Requests requests;
    TempWatcher watcher(requests.Hooks(), FileCreationTime, 20ms);
    watcher.SetTempFolder(dir.path());
    WriteFile(dir / "cut.gif", TinyGif());
    watcher.StartWatcher();
    ASSERT_TRUE(requests.WaitForShown(1));
    std::filesystem::remove(dir / "cut.gif");
    ASSERT_TRUE(requests.WaitForMoreClears(1));
    EXPECT_EQ(requests.Shown().size(), 1u);
}

// A new start makes the old token stale, and with it the request already delivered. The unchanged
// picture must therefore be handed over again, although within one run it is shown only once.
TEST(TempWatcher, AStartUnderANewTokenHandsTheShownPictureOverAgain)
{
    TempDir dir;
    Requests requests;
    TempWatcher watcher(requests.Hooks(), FileCreationTime, 20ms);
    watcher.SetTempFolder(dir.path());
    WriteFile(dir / "cut.gif", TinyGif());
    watcher.StartWatcher();
    ASSERT_TRUE(requests.WaitForShown(1));
    const auto token = watcher.StartWatcher();
    ASSERT_TRUE(requests.WaitForShown(2));
    EXPECT_EQ(requests.Shown()[1], std::make_pair(token, dir / "cut.gif"));
}

// b.gif is given time 1 and a.gif time 2, so the expected picture is the one that sorting by name
// would put last.
TEST(TempWatcher, HandsOverTheOldestGif)
{
    TempDir dir;
    WriteFile(dir / "a.gif", TinyGif());
    WriteFile(dir / "b.gif", TinyGif());
    Requests requests;
    TempWatcher watcher(requests.Hooks(), [&](const std::string& path) { return path == dir / "b.gif" ? 1 : 2; });
    watcher.SetTempFolder(dir.path());
    watcher.StartWatcher();
    ASSERT_TRUE(requests.WaitForShown(1));
    EXPECT_EQ(requests.Shown()[0].second, dir / "b.gif");
}

// Not the oldest: the picture the window keeps, or the oldest one not
// passed over. Another file put under the kept one's name is not the kept
// picture.
TEST(TempWatcher, HandsOverTheKeptPictureOrTheOldestNotPassedOver)
{
    // An empty kept means that nothing is kept. The times below are 1, 2 and 3 for a, b and c. In
    // the third case c is both kept and passed over: passing over wins, and the choice falls back
    // to a, the oldest. In the last case b no longer counts as kept, so a is chosen again.
    const struct {
        const char* name;
        std::vector<std::string> passedOver;
        std::string kept;
        bool keptReplaced;
        std::string shown;
    } cases[] = {
        {"kept by the window", {}, "b.gif", false, "b.gif"},
        {"the oldest passed over", {"a.gif"}, "", false, "b.gif"},
        {"kept, yet passed over", {"c.gif"}, "c.gif", false, "a.gif"},
        {"kept, then another file put under its name", {}, "b.gif", true, "a.gif"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::map<std::string, std::int64_t> created = {
            {dir / "a.gif", 1}, {dir / "b.gif", 2}, {dir / "c.gif", 3}};
        for (const auto& [path, time] : created)
            WriteFile(path, TinyGif());
        Requests requests;
        TempWatcher watcher(requests.Hooks(), [&](const std::string& path) { return created.at(path); }, 20ms);
        watcher.SetTempFolder(dir.path());
        std::vector<TempPicture> passedOver;
        // TempPictureAt answers an optional, which is dereferenced unchecked; the files must have
        // been written before this loop.
        for (const auto& name : c.passedOver)
            passedOver.push_back(*TempPictureAt(dir / name));
        watcher.PassOver(passedOver);
        // The kept picture must be identified before the file is replaced below. Taken afterwards,
        // it would describe the new file, and the last case would test nothing.
        watcher.Keep(c.kept.empty() ? std::nullopt : TempPictureAt(dir / c.kept));
        if (c.keptReplaced) {
            WriteFile(dir / "other.tmp", TinyGif());
            // Another program writes over the kept picture under its name.
            std::filesystem::rename(dir / "other.tmp", dir / c.kept);
        }
        // Started only after the choices are set and the file is replaced, so the first look
        // already sees the final state.
        watcher.StartWatcher();
        ASSERT_TRUE(requests.WaitForShown(1));
        EXPECT_EQ(requests.Shown()[0].second, dir / c.shown);
    }
}

// A picture older than the one handed over that arrives later does not take
// its place: the handed-over one is kept.
TEST(TempWatcher, AnOlderPictureArrivingLaterLeavesTheShownOneKept)
{
    TempDir dir;
    std::map<std::string, std::int64_t> created = {{dir / "b.gif", 2}};
    // The map is read on the watcher's thread while the test adds an entry, so both sides take
    // this lock.
    std::mutex createdMutex;
    WriteFile(dir / "b.gif", TinyGif());
    Requests requests;
    TempWatcher watcher(
        requests.Hooks(),
        [&](const std::string& path) {
            std::lock_guard lock(createdMutex);
            const auto it = created.find(path);
            return it == created.end() ? std::int64_t{0} : it->second;
        },
        20ms);
    watcher.SetTempFolder(dir.path());
    watcher.StartWatcher();
    ASSERT_TRUE(requests.WaitForShown(1));
    {
        std::lock_guard lock(createdMutex);
        // The time is entered before the file is written, so the watcher cannot meet a.gif without
        // it. With time 1 against 2 for b.gif, a.gif would win if the oldest were chosen afresh.
        created[dir / "a.gif"] = 1;
    }
    WriteFile(dir / "a.gif", TinyGif());
    // Handed over again under a new token: still the kept one.
    const auto token = watcher.StartWatcher();
    ASSERT_TRUE(requests.WaitForShown(2));
    EXPECT_EQ(requests.Shown()[1], std::make_pair(token, dir / "b.gif"));
}

// With looks 10 s apart, an end within 2 s can only come from the flag waking the wait, not from
// the interval running out.
TEST(TempWatcher, TheExitFlagEndsAWaitingRunAtOnceAndMakesItsRequestsStale)
{
    TempDir dir;
    Requests requests;
    TempWatcher watcher(requests.Hooks(), FileCreationTime, 10s);
    watcher.SetTempFolder(dir.path());
    const auto token = watcher.StartWatcher();
    ASSERT_TRUE(requests.WaitForClears(1));

    const auto before = std::chrono::steady_clock::now();
    watcher.SetExitFlag(true);
    // Polled with a limit of 5 s, so a run that does not end fails the test instead of hanging it.
    while (watcher.Running() && std::chrono::steady_clock::now() - before < 5s)
        std::this_thread::sleep_for(1ms);
    EXPECT_FALSE(watcher.Running());
    EXPECT_LT(std::chrono::steady_clock::now() - before, 2s);
    EXPECT_FALSE(watcher.IsCurrent(token));
}

// The second start comes right after the first, before any picture exists, so the one request to
// show must carry the second token.
TEST(TempWatcher, AStartWhileRunningKeepsOneRunUnderTheNewToken)
{
    TempDir dir;
    Requests requests;
    TempWatcher watcher(requests.Hooks(), FileCreationTime, 20ms);
    watcher.SetTempFolder(dir.path());
    const auto first = watcher.StartWatcher();
    const auto second = watcher.StartWatcher();
    EXPECT_NE(first, second);
    EXPECT_FALSE(watcher.IsCurrent(first));
    WriteFile(dir / "cut.gif", TinyGif());
    ASSERT_TRUE(requests.WaitForShown(1));
    // About five intervals, in which a leftover first run would have handed the picture over as
    // well.
    std::this_thread::sleep_for(100ms);
    const auto shown = requests.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, second);
}

// The flag is set and cleared again so quickly that the old run may not have noticed it. The start
// that follows must still lead to a run under its own token, whichever state the old one is in.
TEST(TempWatcher, AStartRightAfterTheExitFlagIsHonoured)
{
    TempDir dir;
    Requests requests;
    TempWatcher watcher(requests.Hooks(), FileCreationTime, 20ms);
    watcher.SetTempFolder(dir.path());
    watcher.StartWatcher();
    watcher.SetExitFlag(true);
    watcher.SetExitFlag(false);
    const auto token = watcher.StartWatcher();
    WriteFile(dir / "cut.gif", TinyGif());
    ASSERT_TRUE(requests.WaitForShown(1));
    EXPECT_EQ(requests.Shown().back().first, token);
}

// Leaving the inner scope destroys the watcher while its run waits out a 10 s interval. The
// destructor has to wake and join that run, which the limit of 2 s proves.
TEST(TempWatcher, StopsAndJoinsWhileARunWaits)
{
    TempDir dir;
    Requests requests;
    const auto before = std::chrono::steady_clock::now();
    {
        TempWatcher watcher(requests.Hooks(), FileCreationTime, 10s);
        watcher.SetTempFolder(dir.path());
        watcher.StartWatcher();
        // Makes sure the run has made its first look before the watcher is destroyed.
        ASSERT_TRUE(requests.WaitForClears(1));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - before, 2s);
}

}  // namespace
}  // namespace entry
