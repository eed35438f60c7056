// The browser's demo as scripts/run-browser prepares it: scripts/demo-setup
// with the programs' folder gives the settings that folder as ProgPath and
// the demo job records stored by KorvaneEntry's save, each naming a picture
// in the tree; KorvaneEntryBrowser started on it opens the job's workbook
// (holding its lock) and ends cleanly when asked to.

#include "browser/images/image_row_list.h"
#include "browser/workbook/xls_form_korvane.h"

#include "core/tests/test_support.h"
#include "entry/images/image_index.h"
#include "platform/workbook_lock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using testing_support::Exists;
using testing_support::ReadFile;

pid_t Start(const std::vector<std::string>& args, const std::vector<std::string>& extraEnvironment,
            const std::string& output)
{
    std::vector<std::string> environment(extraEnvironment);
    for (char** e = environ; *e != nullptr; ++e)
        environment.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

int Wait(pid_t pid)
{
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class BrowserDemo : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(programs);
        for (const char* program : {KORVANE_ENTRY_PROGRAM, KORVANE_BROWSER_PROGRAM, KORVANE_MAKE_DEMO_JOB})
            fs::create_symlink(program, programs + "/" + fs::path(program).filename().string());
        const pid_t setup = Start({"/bin/bash", KORVANE_SOURCE_DIR "/scripts/demo-setup", demo},
                                  {"KORVANE_DEMO_BUILD=" KORVANE_BINARY_DIR, "KORVANE_DEMO_PROGRAMS=" + programs},
                                  dir / "setup.txt");
        ASSERT_GT(setup, 0);
        ASSERT_EQ(Wait(setup), 0) << ReadFile(dir / "setup.txt");
    }

    std::string Workbook() const { return demo + "/base/Images/Demo/Excel/Demo.xls"; }

    testing_support::TempDir dir;
    const std::string programs = dir / "programs";
    const std::string demo = dir / "demo";
};

TEST_F(BrowserDemo, TheDemoJobHasRecordsWhosePicturesAreInTheTree)
{
    EXPECT_NE(ReadFile(demo + "/registry/user.reg").find("\"ProgPath\"=\"" + programs + "\""), std::string::npos);
    browser::TXLSFormKorvane form;
    ASSERT_TRUE(form.OpenWorkbook(Workbook()));
    ASSERT_EQ(form.RowCount, 3u);
    browser::ImageRowList rows(form);
    rows.ReadAllImageRows(form.RowCount);
    entry::ImageIndex index(rows, demo + "/base/Images", 2);
    ASSERT_TRUE(index.Build());
    for (std::uint32_t row = 1; row <= 3; ++row) {
        entry::IMAGEDATASET rec;
        ASSERT_TRUE(rows.FetchImageRow(row, rec));
        const std::string key = index.KeyOf(rec).value_or("");
        ASSERT_FALSE(key.empty()) << row;
        EXPECT_TRUE(Exists(demo + "/base/Images/" + key)) << key;
    }
    // The two finds of KorvaneEntry's own demo still wait in Temp.
    EXPECT_TRUE(Exists(demo + "/base/Temp/Find1.gif"));
    EXPECT_TRUE(Exists(demo + "/base/Temp/Find2.gif"));
}

TEST_F(BrowserDemo, TheBrowserStartsOnTheJobsWorkbookAndEndsWhenAsked)
{
    const pid_t browser = Start({programs + "/KorvaneEntryBrowser"},
                                {"KORVANE_REGISTRY_DIR=" + demo + "/registry", "QT_QPA_PLATFORM=offscreen"},
                                dir / "browser.txt");
    ASSERT_GT(browser, 0);
    const std::string lock = Workbook() + ".lock";
    bool held = false;
    for (int i = 0; i < 600 && !held; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        held = Exists(lock) && ReadFile(lock).find("process=" + std::to_string(browser) + "\n") != std::string::npos;
    }
    EXPECT_TRUE(held) << ReadFile(dir / "browser.txt");
    EXPECT_NE(ReadFile(lock).find("program=KorvaneEntryBrowser\n"), std::string::npos);
    platform::WorkbookLock entryLock;
    EXPECT_EQ(entryLock.Acquire(Workbook(), "KorvaneEntry"), platform::WorkbookLockResult::InUse);
    ::kill(browser, SIGTERM);
    EXPECT_EQ(Wait(browser), 0) << ReadFile(dir / "browser.txt");
    EXPECT_EQ(entryLock.Acquire(Workbook(), "KorvaneEntry"), platform::WorkbookLockResult::Locked);
}

}  // namespace
