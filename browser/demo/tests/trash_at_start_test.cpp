// KorvaneEntry and KorvaneEntryBrowser, started, first tidy what a killed
// move to the desktop's trash left there: the info without its file goes,
// with a line in the picture log, before the first window shows, and the
// picture stays where it is. A note of gigabytes beside it, which no move
// writes, is left with a line in the log and stops nothing.

#include "browser/demo/tests/demo_programs.h"

#include "core/desktop_trash.h"
#include "core/safe_files.h"
#include "core/tests/test_support.h"
#include "core/tests/trash_move_killed.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

using testing_support::Exists;
using testing_support::ReadFile;
using testing_support::WriteFile;

struct StartCase {
    const char* name;
    const char* program;
    const char* window;  // the trace line of its first window
};

void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }

// Whether the program's output shows the line within a minute.
bool Shows(const std::string& output, const std::string& line)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        if (ReadFile(output).find(line) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

class TrashAtStart : public testing::TestWithParam<StartCase> {};

TEST_P(TrashAtStart, TheInfoAKilledMoveLeftGoesBeforeTheFirstWindow)
{
    const StartCase& c = GetParam();
    testing_support::TempDir dir;
    const std::string data = dir / "data";
    const std::string notes = data + "/korvane/trash-moves";
    std::filesystem::create_directories(dir / "Images");
    std::filesystem::create_directories(data + "/korvane");
    std::filesystem::create_directories(dir / "registry");
    const std::string picture = dir / "Images/a.gif";
    WriteFile(picture, "picture");

    // A move noted as the programs note it, killed between its info and the
    // picture's move.
    ASSERT_TRUE(testing_support::TrashMoveKilledAfterItsInfo(picture, notes,
                                                             {{"HOME", dir.path()}, {"XDG_DATA_HOME", data}}));
    const std::string info = data + "/Trash/info/a.gif.trashinfo";
    ASSERT_TRUE(Exists(info));
    ASSERT_FALSE(std::filesystem::is_empty(notes));
    const std::string huge = notes + "/huge";
    const int fd = ::open(huge.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::ftruncate(fd, off_t{3} << 30), 0);
    ::close(fd);

    std::filesystem::create_directory(dir / "run");
    std::filesystem::permissions(dir / "run", std::filesystem::perms::owner_all);
    const std::string output = dir / "output.txt";
    const std::string program = std::string(c.program) == "KorvaneEntry" ? KORVANE_ENTRY_PROGRAM
                                                                          : KORVANE_BROWSER_PROGRAM;
    const pid_t pid = testing_support::StartProgram(
        {program},
        {"HOME=" + dir.path(), "XDG_DATA_HOME=" + data, "KORVANE_REGISTRY_DIR=" + (dir / "registry"),
         "KORVANE_WINDOW_TRACE=1", "QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + (dir / "run")},
        output);
    ASSERT_GT(pid, 0);
    const bool shown = Shows(output, c.window);
    ::kill(pid, SIGTERM);
    if (!testing_support::WaitForProgram(pid, std::chrono::seconds(20))) {
        ::kill(pid, SIGKILL);
        testing_support::WaitForProgram(pid);
    }
    ASSERT_TRUE(shown) << ReadFile(output);

    EXPECT_FALSE(Exists(info));
    EXPECT_EQ(ReadFile(picture), "picture");
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(notes))
        left.push_back(entry.path().string());
    EXPECT_EQ(left, std::vector<std::string>{huge});
    const std::string log = data + "/korvane/KorvaneEntry-pictures.log";
    ASSERT_TRUE(Exists(log));
    EXPECT_NE(ReadFile(log).find("; entry cut short removed; " + info), std::string::npos);
    EXPECT_NE(ReadFile(log).find("Trash; left as it is ("), std::string::npos);
    EXPECT_NE(ReadFile(log).find("; " + huge + "; "), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Programs, TrashAtStart,
                         testing::Values(StartCase{"KorvaneEntry", "KorvaneEntry",
                                                   "shown QMainWindow WinVantrel, KorvaneEntry: Version"},
                                         StartCase{"KorvaneEntryBrowser", "KorvaneEntryBrowser",
                                                   "shown QFileDialog"}),
                         [](const testing::TestParamInfo<StartCase>& param) { return std::string(param.param.name); });

}  // namespace
