// KorvaneEntry's settings as the browser reads them from a settings file of
// the test: which workbook the browser opens (the command line's or the first
// stored job's), the browser root, ProgPath, and the Params group created
// when it is missing.

#include "browser/workbook/korvane_registry.h"

#include "core/tests/test_support.h"
#include "platform/settings_store.h"

#include <gtest/gtest.h>

#include <memory>

namespace browser {
namespace {

using testing_support::TempDir;

// Spelled out here and not taken from the program's constant, so a change of the key there makes
// these tests fail.
const std::string kKey = "Software\\Vantrel Ltd\\KorvaneEntry 5.0";

class KorvaneRegistryTest : public ::testing::Test {
protected:
    // Each call gives a new registry on the same user.reg in the test's folder, so what Write
    // stores is found by the registry a test opens afterwards.
    platform::Registry Store()
    {
        return platform::Registry(
            std::make_shared<platform::SettingsStore>(platform::RootKey::HKEY_CURRENT_USER, dir / "user.reg", true));
    }
    // Creates the group when it is missing. ASSERT_TRUE needs a void function and leaves only this
    // helper when it fails.
    void Write(const std::string& group, const std::vector<std::pair<std::string, std::string>>& values)
    {
        platform::Registry registry = Store();
        ASSERT_TRUE(registry.OpenKey(kKey + "\\" + group, true));
        for (const auto& [name, text] : values)
            ASSERT_TRUE(registry.WriteString(name, text));
        registry.CloseKey();
    }

    // GoogleTest builds the fixture anew for each test, so every test starts without stored
    // settings.
    TempDir dir;
};

// Missing means that the group's key does not exist, Empty that it exists with JobsNumber 0,
// Filled that it holds two jobs.
enum class Jobs { Missing, Empty, Filled };

// argument is the workbook held before the read; workbook and root are what must be held after it.
// PrintTo makes a failure show the case's name instead of raw bytes.
struct JobCase {
    friend void PrintTo(const JobCase& c, std::ostream* out) { *out << c.name; }
    const char* name;
    const char* argument;
    Jobs jobs;
    const char* workbook;
    const char* root;
};

class CurrentJobChoice : public KorvaneRegistryTest, public ::testing::WithParamInterface<JobCase> {};

// The first stored job wins over the command line whenever the Jobs group is
// there, even when it holds no job.
TEST_P(CurrentJobChoice, TheJobsGroupDecidesTheWorkbook)
{
    const JobCase& c = GetParam();
    if (c.jobs != Jobs::Missing)
        Write("Jobs", {{"JobsNumber", c.jobs == Jobs::Filled ? "2" : "0"}});
    if (c.jobs == Jobs::Filled) {
        Write("Jobs\\Job001", {{"ExcelFileName", "/base/jobs/job.xls"}, {"ScansDirectory", "/scans"},
                               {"ScansExtension", ".jpg"}, {"SortMode", "Unsorted"}});
        Write("Jobs\\Job002", {{"ExcelFileName", "/other/jobs/old.xls"}});
    }
    KorvaneRegistry state;
    // The program puts the command line's workbook in the state before it reads the settings; the
    // test does the same.
    state.CurrentJob.ExcelFileName = c.argument;
    platform::Registry registry = Store();
    ReadKorvaneRegistry(registry, state);
    EXPECT_EQ(state.CurrentJob.ExcelFileName, c.workbook);
    EXPECT_EQ(state.BrowserRoot, c.root);
    if (c.jobs == Jobs::Filled) {
        EXPECT_EQ(state.JobCount, 2);
        // InputMode was not stored for Job001, so the fifth text is expected to be empty.
        EXPECT_EQ(state.CurrentJob, (BrowserJob{"/base/jobs/job.xls", "/scans", ".jpg", "Unsorted", ""}));
        EXPECT_EQ(state.JobList[2].ExcelFileName, "/other/jobs/old.xls");
    }
}

// With the Jobs group missing, the reader returns early: the argument stays, and no root is
// derived from it. With the group there but empty, the count of 0 resets the current job, so the
// argument is lost as well. With two jobs, "/base/jobs/job.xls" wins and gives the root "/base".
INSTANTIATE_TEST_SUITE_P(
    Table, CurrentJobChoice,
    ::testing::Values(JobCase{"NoArgumentJobsMissing", "", Jobs::Missing, "", ""},
                      JobCase{"ArgumentJobsMissing", "/arg/jobs/a.xls", Jobs::Missing, "/arg/jobs/a.xls", ""},
                      JobCase{"NoArgumentJobsEmpty", "", Jobs::Empty, "", ""},
                      JobCase{"ArgumentJobsEmpty", "/arg/jobs/a.xls", Jobs::Empty, "", ""},
                      JobCase{"NoArgumentJobsFilled", "", Jobs::Filled, "/base/jobs/job.xls", "/base"},
                      JobCase{"ArgumentJobsFilled", "/arg/jobs/a.xls", Jobs::Filled, "/base/jobs/job.xls", "/base"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Covers two cuts, then a path with a single separator where only the first cut works, then texts
// without any.
TEST(BrowserRoot, TwoTrailingPartsAreRemoved)
{
    EXPECT_EQ(BrowserRootOf("/base/jobs/job.xls"), "/base");
    EXPECT_EQ(BrowserRootOf("jobs/job.xls"), "jobs");
    EXPECT_EQ(BrowserRootOf("job.xls"), "job.xls");
    EXPECT_EQ(BrowserRootOf(""), "");
}

TEST_F(KorvaneRegistryTest, AJobCountBeyondTheTableReadsAHundredJobs)
{
    // 250 is cut to 100. Only Job100 is stored, so the 99 keys before it are missing; they must
    // not stop the loop before it reaches the last slot.
    Write("Jobs", {{"JobsNumber", "250"}});
    Write("Jobs\\Job100", {{"ExcelFileName", "/hundred.xls"}});
    KorvaneRegistry state;
    platform::Registry registry = Store();
    ReadJobsGroup(registry, state);
    EXPECT_EQ(state.JobCount, 100);
    EXPECT_EQ(state.JobList[100].ExcelFileName, "/hundred.xls");
}

TEST_F(KorvaneRegistryTest, ParamsGiveProgPathAndTheOtherGroupsTheirValues)
{
    // No program path is written to Params, while Config below gets one; the full read shows which
    // group has the last word.
    Write("Params", {{"ProgPath", "/opt/korvane/bin"}, {"ParamsPath", "/base/Params"}, {"ImagePath", "/base/Images"}});
    Write("Modes", {{"debugMode", "On"}});
    Write("Config", {{"GraphicsProgrammPath", "/usr/bin/gimp"}});
    KorvaneRegistry state;
    platform::Registry registry = Store();
    ReadKorvaneRegistry(registry, state);
    EXPECT_EQ(state.Settings.ProgPath, "/opt/korvane/bin");
    EXPECT_EQ(state.Settings.ParamsPath, "/base/Params");
    EXPECT_EQ(state.Settings.ImagePath, "/base/Images");
    EXPECT_TRUE(state.Settings.DebugMode);
    // Params' program paths (empty here) replace Config's.
    EXPECT_EQ(state.Settings.GraphicsProgrammPath, "");
    EXPECT_TRUE(state.LastOpened);
}

TEST_F(KorvaneRegistryTest, AMissingParamsGroupIsCreatedWithEmptyValuesAndNoProjectName)
{
    KorvaneRegistry state;
    {
        // The first registry ends with this block, so the checks below read through a new one what
        // was really stored.
        platform::Registry registry = Store();
        ReadKorvaneRegistry(registry, state);
    }
    // Params could not be opened when it was read; creating it afterwards does not change the
    // flag.
    EXPECT_FALSE(state.LastOpened);
    platform::Registry registry = Store();
    // Opened without creating, so this succeeds only if the read above made the group.
    ASSERT_TRUE(registry.OpenKey(kKey + "\\Params", false));
    EXPECT_TRUE(registry.ValueExists("ParamsPath"));
    EXPECT_EQ(registry.ReadString("ParamsPath"), "");
    EXPECT_TRUE(registry.ValueExists("User"));
    // The writer leaves ProjectName out, although the reader asks for it when the group exists.
    EXPECT_FALSE(registry.ValueExists("ProjectName"));
    // Nothing else was created.
    EXPECT_FALSE(registry.KeyExists(kKey + "\\Jobs"));
}

}  // namespace
}  // namespace browser
