#include "entry/images/temp_watcher.h"

#include "core/tests/test_support.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <vector>

namespace entry {
namespace {

using namespace std::chrono_literals;
using testing_support::TempDir;
using testing_support::WriteFile;

// What the watcher asked for, as the GUI thread would receive it.
class Requests {
public:
    TempWatcher::Hooks Hooks()
    {
        return {[this](std::uint64_t token) {
                    std::lock_guard lock(mutex_);
                    clears_.push_back(token);
                    changed_.notify_all();
                },
                [this](std::uint64_t token, const std::string& path) {
                    std::lock_guard lock(mutex_);
                    shown_.emplace_back(token, path);
                    changed_.notify_all();
                }};
    }
    bool WaitForShown(std::size_t count, std::chrono::milliseconds timeout = 3s)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return shown_.size() >= count; });
    }
    bool WaitForClears(std::size_t count)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 3s, [&] { return clears_.size() >= count; });
    }
    std::vector<std::pair<std::uint64_t, std::string>> Shown()
    {
        std::lock_guard lock(mutex_);
        return shown_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::uint64_t> clears_;
    std::vector<std::pair<std::uint64_t, std::string>> shown_;
};

TEST(TempWatcher, ClearsThePictureUntilAGifArrivesThenHandsItOver)
{
    TempDir dir;
    Requests requests;
    TempWatcher watcher(requests.Hooks(), FileCreationTime, 20ms);
    watcher.SetTempFolder(dir.path());
    const auto token = watcher.StartWatcher();

    ASSERT_TRUE(requests.WaitForClears(2));
    EXPECT_TRUE(requests.Shown().empty());
    WriteFile(dir / "cut.GIF", "x");
    ASSERT_TRUE(requests.WaitForShown(1));
    EXPECT_EQ(requests.Shown()[0], std::make_pair(token, dir / "cut.GIF"));
    EXPECT_TRUE(watcher.IsCurrent(token));
    // The run ends with the hand-over.
    for (int i = 0; i < 100 && watcher.Running(); ++i)
        std::this_thread::sleep_for(5ms);
    EXPECT_FALSE(watcher.Running());
}

TEST(TempWatcher, HandsOverTheOldestGif)
{
    TempDir dir;
    WriteFile(dir / "a.gif", "x");
    WriteFile(dir / "b.gif", "x");
    Requests requests;
    TempWatcher watcher(requests.Hooks(), [&](const std::string& path) { return path == dir / "b.gif" ? 1 : 2; });
    watcher.SetTempFolder(dir.path());
    watcher.StartWatcher();
    ASSERT_TRUE(requests.WaitForShown(1));
    EXPECT_EQ(requests.Shown()[0].second, dir / "b.gif");
}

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
    while (watcher.Running() && std::chrono::steady_clock::now() - before < 5s)
        std::this_thread::sleep_for(1ms);
    EXPECT_FALSE(watcher.Running());
    EXPECT_LT(std::chrono::steady_clock::now() - before, 2s);
    EXPECT_FALSE(watcher.IsCurrent(token));
}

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
    WriteFile(dir / "cut.gif", "x");
    ASSERT_TRUE(requests.WaitForShown(1));
    std::this_thread::sleep_for(100ms);
    const auto shown = requests.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, second);
}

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
    WriteFile(dir / "cut.gif", "x");
    ASSERT_TRUE(requests.WaitForShown(1));
    EXPECT_EQ(requests.Shown().back().first, token);
}

TEST(TempWatcher, StopsAndJoinsWhileARunWaits)
{
    TempDir dir;
    Requests requests;
    const auto before = std::chrono::steady_clock::now();
    {
        TempWatcher watcher(requests.Hooks(), FileCreationTime, 10s);
        watcher.SetTempFolder(dir.path());
        watcher.StartWatcher();
        ASSERT_TRUE(requests.WaitForClears(1));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - before, 2s);
}

}  // namespace
}  // namespace entry
