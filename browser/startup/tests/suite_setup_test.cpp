// The suite set-up by the program's name: its own names take the default
// project parameters and the project "Standard", any other name runs the
// suite's steps, which must not hang or fail when the suite's files are
// missing; the set-up runs once.

#include "browser/startup/suite_setup.h"

#include "browser/startup/tests/session_fixture.h"
#include "browser/suite/tests/suite_test_support.h"
#include "core/current_folder.h"
#include "core/redirection.h"
#include "core/suite_records.h"
#include "core/tests/test_support.h"
#include "platform/settings_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace browser {
namespace {

using testing_support::TempDir;

struct ModeCase {
    const char* argv0;
    ProgramMode mode;
    friend void PrintTo(const ModeCase& c, std::ostream* out) { *out << '"' << c.argv0 << '"'; }
};

class ModeTable : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ModeTable, TheProgramsNameDecidesTheMode) { EXPECT_EQ(ProgramModeOf(GetParam().argv0), GetParam().mode); }

INSTANTIATE_TEST_SUITE_P(Names, ModeTable,
                         ::testing::Values(ModeCase{"KorvaneEntryBrowser", ProgramMode::Own},
                                           ModeCase{"/opt/korvane/bin/KorvaneEntryBrowser", ProgramMode::Own},
                                           ModeCase{"KorvaneEntryBrowser.exe", ProgramMode::Own},
                                           ModeCase{"./KorvaneEntry", ProgramMode::Own},
                                           ModeCase{"KorvaneEntry.exe", ProgramMode::Own},
                                           ModeCase{"korvaneentrybrowser", ProgramMode::Own},
                                           ModeCase{"KORVANEENTRY.EXE", ProgramMode::Own},
                                           ModeCase{"Vantrel", ProgramMode::Suite},
                                           ModeCase{"/usr/bin/KorvaneEntryBrowser2", ProgramMode::Suite},
                                           ModeCase{"KorvaneEntryBrowser.bin", ProgramMode::Suite},
                                           ModeCase{"/KorvaneEntryBrowser/other", ProgramMode::Suite},
                                           ModeCase{"", ProgramMode::Suite}));

class SuiteSetup : public suite_testing::SuiteTest {
protected:
    SuiteSetup()
    {
        ResetSuiteSetup();
        core::ProjectPara = {};
        core::ProjectNames = {};
    }
    ~SuiteSetup() override { ResetSuiteSetup(); }
    platform::Registry Store()
    {
        return platform::Registry(
            std::make_shared<platform::SettingsStore>(platform::RootKey::HKEY_CURRENT_USER, dir / "user.reg", true));
    }
};

TEST_F(SuiteSetup, ItsOwnNameTakesTheDefaultsAndTheProjectStandardOnce)
{
    platform::Registry registry = Store();
    EXPECT_TRUE(RunSuiteSetup("/opt/korvane/KorvaneEntryBrowser", registry));
    EXPECT_EQ(ProgramFileName, "KorvaneEntryBrowser");
    EXPECT_EQ(core::ProjectPara.PathLevelCount, 20);
    EXPECT_EQ(core::ProjectPara.SitePathMode, 2);
    EXPECT_EQ(core::ProjectNames.projectName, "Standard");
    // The settings store was not read or written.
    EXPECT_FALSE(testing_support::Exists(dir / "user.reg"));

    core::ProjectNames.projectName = "changed";
    EXPECT_FALSE(RunSuiteSetup("/opt/korvane/KorvaneEntryBrowser", registry));
    EXPECT_EQ(core::ProjectNames.projectName, "changed");
}

// Under another name the suite's steps run from the suite's settings; with
// none of the suite's files there the start-up ends all the same.
TEST_F(SuiteSetup, AnotherNameRunsTheSuiteStepsAndEndsWithoutItsFiles)
{
    {
        platform::Registry registry = Store();
        ASSERT_TRUE(registry.OpenKey("Software\\Vantrel Ltd\\Vantrel\\Params", true));
        ASSERT_TRUE(registry.WriteString("ProgDir", dir.path()));
        registry.CloseKey();
    }
    platform::Registry registry = Store();
    EXPECT_TRUE(RunSuiteSetup("/usr/local/bin/vantrel", registry));
    EXPECT_EQ(ProgramFileName, "vantrel");
    EXPECT_EQ(core::SuiteSettings.ProgDir, dir.path());
    EXPECT_EQ(core::CurrentFolder(), dir.path() + "/Programm");
    EXPECT_TRUE(core::UseRedirection);
    EXPECT_TRUE(RedirectionTableLoaded);
}

// Without a project file the suite mode reads KorvaneEntry's rows in the
// program's own layout and says so in its log, so that a rename below the
// images folder keeps the row naming the renamed picture.
TEST_F(SuiteSetup, WithoutAProjectFileTheRowsKeepTheirLayoutAndFollowARename)
{
    {
        platform::Registry registry = Store();
        ASSERT_TRUE(registry.OpenKey("Software\\Vantrel Ltd\\Vantrel\\Params", true));
        ASSERT_TRUE(registry.WriteString("ProgDir", dir.path()));
        registry.CloseKey();
    }
    platform::Registry registry = Store();
    ASSERT_TRUE(RunSuiteSetup("/usr/local/bin/vantrel", registry));
    EXPECT_EQ(core::ProjectPara.PathLevelCount, 20);
    const auto texts = log->Texts();
    EXPECT_NE(std::find_if(texts.begin(), texts.end(),
                           [](const std::string& text) {
                               return text.find("No project file could be read") != std::string::npos;
                           }),
              texts.end());

    browser_testing::BrowserJob job;
    job.WriteSettings();
    platform::Registry user{job.UserStore()};
    platform::Registry machine{std::make_shared<platform::SettingsStore>(platform::RootKey::HKEY_LOCAL_MACHINE,
                                                                         job.dir / "machine.reg", false)};
    entry_testing::FolderTrash trash{job.dir / "trash"};
    BrowserSession session(user, machine, trash, core::ProjectPara);
    session.ReadSettings({"vantrel"});
    ASSERT_TRUE(session.OpenExcel({}));
    const entry::KeepOutcome outcome =
        session.Keep({entry::KeepOperation::Rename, {job.Picture("05")}, job.Picture("08")});
    ASSERT_EQ(outcome.items.size(), 1u);
    EXPECT_EQ(outcome.items[0].result, entry::KeptResult::Done);
    EXPECT_EQ(outcome.items[0].rowsRewritten, 1u);
    EXPECT_EQ(browser_testing::CellOnDisk(job.Workbook(), 40, 1), "8");
    EXPECT_TRUE(testing_support::Exists(job.Picture("08")));
}

}  // namespace
}  // namespace browser
