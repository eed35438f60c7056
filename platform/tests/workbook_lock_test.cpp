#include "platform/workbook_lock.h"

#include "core/tests/test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using platform::WorkbookLock;
using platform::WorkbookLockResult;
using testing_support::TempDir;

TEST(WorkbookLockTest, ASecondLockIsRefusedAndToldTheHolderUntilTheFirstIsReleased)
{
    const TempDir dir;
    const std::string workbook = dir / "job.xls";
    WorkbookLock first;
    WorkbookLock second;
    ASSERT_EQ(first.Acquire(workbook, "KorvaneEntry"), WorkbookLockResult::Locked);
    EXPECT_TRUE(first.Holds(workbook));

    // Two descriptors of one process refuse each other as two processes do.
    EXPECT_EQ(second.Acquire(workbook, "KorvaneEntryBrowser"), WorkbookLockResult::InUse);
    EXPECT_FALSE(second.Holds(workbook));
    EXPECT_EQ(second.Holder().program, "KorvaneEntry");
    EXPECT_EQ(second.Holder().process, std::to_string(::getpid()));
    EXPECT_FALSE(second.Holder().user.empty());

    // Taking the lock again keeps it.
    EXPECT_EQ(first.Acquire(workbook, "KorvaneEntry"), WorkbookLockResult::Locked);
    first.Release();
    EXPECT_FALSE(first.Holds(workbook));
    ASSERT_EQ(second.Acquire(workbook, "KorvaneEntryBrowser"), WorkbookLockResult::Locked);
    // The companion file stays and names the holder; the workbook is not touched.
    EXPECT_NE(testing_support::ReadFile(workbook + ".lock").find("program=KorvaneEntryBrowser\n"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(workbook));
}

TEST(WorkbookLockTest, EverySpellingOfOneWorkbookSharesItsLock)
{
    const TempDir dir;
    std::filesystem::create_directory(dir / "jobs");
    std::filesystem::create_directory_symlink(dir / "jobs", dir / "link");
    testing_support::WriteFile(dir / "jobs/job.xls", "book");
    std::filesystem::create_symlink(dir / "jobs/job.xls", dir / "jobs/alias.xls");
    WorkbookLock first;
    ASSERT_EQ(first.Acquire(dir / "jobs/job.xls", "KorvaneEntry"), WorkbookLockResult::Locked);
    for (const std::string& other : {dir / "link/job.xls", dir / "jobs/../jobs/job.xls", dir / "jobs/alias.xls"}) {
        WorkbookLock second;
        EXPECT_EQ(second.Acquire(other, "KorvaneEntry"), WorkbookLockResult::InUse) << other;
        EXPECT_TRUE(first.Holds(other)) << other;
    }
    // Another workbook of the folder is free.
    WorkbookLock third;
    EXPECT_EQ(third.Acquire(dir / "jobs/other.xls", "KorvaneEntry"), WorkbookLockResult::Locked);
}

TEST(WorkbookLockTest, ALinkAtTheLocksNameIsNotFollowed)
{
    const TempDir dir;
    testing_support::WriteFile(dir / "precious", "keep me");
    std::filesystem::create_symlink(dir / "precious", dir / "job.xls.lock");
    WorkbookLock lock;
    EXPECT_EQ(lock.Acquire(dir / "job.xls", "KorvaneEntry"), WorkbookLockResult::Failed);
    EXPECT_TRUE(lock.Error());
    EXPECT_EQ(testing_support::ReadFile(dir / "precious"), "keep me");
}

// A child process takes the lock and waits; the parent is refused and names
// it, and takes the lock once the child is killed.
TEST(WorkbookLockTest, AnotherProcessIsRefusedUntilItEndsHoweverItEnds)
{
    const TempDir dir;
    const std::string workbook = dir / "job.xls";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        WorkbookLock lock;
        const char answer = lock.Acquire(workbook, "KorvaneEntry") == WorkbookLockResult::Locked ? '1' : '0';
        [[maybe_unused]] const auto written = ::write(ready[1], &answer, 1);
        for (;;)
            ::pause();
    }
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    ASSERT_EQ(answer, '1');

    WorkbookLock lock;
    EXPECT_EQ(lock.Acquire(workbook, "KorvaneEntry"), WorkbookLockResult::InUse);
    EXPECT_EQ(lock.Holder().program, "KorvaneEntry");
    EXPECT_EQ(lock.Holder().process, std::to_string(child));

    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(lock.Acquire(workbook, "KorvaneEntry"), WorkbookLockResult::Locked);
    EXPECT_EQ(lock.Holder().program, "");
}

// A program started by the holder (the graphics program) does not inherit
// the lock: once the holder lets go, the workbook is free although the
// program still runs. The program (cat) echoes a byte before the lock is let
// go: the parent of a spawn goes on as soon as the child's exec has replaced
// its memory, which is before the exec closes the child's close-on-exec
// descriptors, so only an answer of the running program shows they are shut.
TEST(WorkbookLockTest, AProgramStartedByTheHolderDoesNotKeepTheLock)
{
    const TempDir dir;
    const std::string workbook = dir / "job.xls";
    WorkbookLock holder;
    ASSERT_EQ(holder.Acquire(workbook, "KorvaneEntry"), WorkbookLockResult::Locked);
    int input[2];
    int output[2];
    ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(output, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    ASSERT_EQ(::posix_spawn_file_actions_init(&actions), 0);
    ::posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    pid_t program = 0;
    char catName[] = "cat";
    char* argv[] = {catName, nullptr};
    const int spawned = ::posix_spawnp(&program, "cat", &actions, nullptr, argv, environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    ::close(output[1]);
    ASSERT_EQ(spawned, 0);
    char echo = 'x';
    ASSERT_EQ(::write(input[1], &echo, 1), 1);
    echo = 0;
    ASSERT_EQ(::read(output[0], &echo, 1), 1);
    ASSERT_EQ(echo, 'x');

    holder.Release();
    WorkbookLock other;
    EXPECT_EQ(other.Acquire(workbook, "KorvaneEntry"), WorkbookLockResult::Locked);

    ::close(input[1]);  // the end of its input ends the program
    ::close(output[0]);
    int status = 0;
    EXPECT_EQ(::waitpid(program, &status, 0), program);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
