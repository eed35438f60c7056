// The browser's demo as scripts/run-browser prepares it: scripts/demo-setup
// with the programs' folder gives the settings that folder as ProgPath and
// the demo job records stored by KorvaneEntry's save, each naming a picture
// in the tree; KorvaneEntryBrowser started on it opens the job's workbook
// (holding its lock) and ends cleanly when asked to.

#include "browser/images/image_row_list.h"
#include "browser/workbook/xls_form_korvane.h"

#include "browser/demo/tests/demo_programs.h"

#include "core/tests/test_support.h"
#include "entry/images/image_index.h"
#include "platform/workbook_lock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;
using testing_support::Exists;
using testing_support::ReadFile;

using testing_support::StartProgram;
using testing_support::WaitForProgram;

class BrowserDemo : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string failure = testing_support::SetUpDemo(programs, demo, dir / "setup.txt");
        ASSERT_TRUE(failure.empty()) << failure;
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
    const pid_t browser = StartProgram({programs + "/KorvaneEntryBrowser"},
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
    EXPECT_EQ(WaitForProgram(browser), 0) << ReadFile(dir / "browser.txt");
    EXPECT_EQ(entryLock.Acquire(Workbook(), "KorvaneEntry"), platform::WorkbookLockResult::Locked);
}

}  // namespace
