/*
 * Checks the writes made to the settings store when a session ends. WritesAfterLoop and
 * WritesOnClose turn the session's state into a list of named writes, and RunExitWrites carries
 * them out. The fixture runs both on a store kept in a temporary folder and reads the keys back.
 * The tests without the fixture run lists with a write that throws, to see what is reported and
 * what still happens.
 */
#include "entry/session/exit_writes.h"
#include "platform/translation.h"

#include "core/tests/test_support.h"
#include "entry/params/settings_registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

using platform::Registry;
using platform::RootKey;
using platform::SettingsStore;

namespace {

const std::string Key = std::string(entry::KorvaneEntryKey);

class ExitWritesTest : public testing::Test {
protected:
    // Builds the store from dir_, so dir_ has to stay declared before store_: members are
    // initialized in the order of their declaration.
    ExitWritesTest() : store_(std::make_shared<SettingsStore>(RootKey::HKEY_CURRENT_USER, dir_ / "user.reg", true))
    {
        std::filesystem::create_directories(dir_ / "Params/Awaren");
        defs_.settings.ParamsPath = dir_ / "Params";
        defs_.settings.User = "Demo";
        defs_.settings.DebugMode = true;
        // Only CurrentJob is filled, not the list of jobs; the tests that expect Job001 therefore
        // show that the first entry comes from CurrentJob.
        defs_.jobs.CurrentJob = {dir_ / "a.xls", "/scans", ".tif", 1, 0};
        defs_.jobs.JobCount = 1;
    }
    bool KeyExists(const std::string& group) const { return Registry(store_).KeyExists(Key + "\\" + group); }
    std::string Read(const std::string& group, const std::string& name) const
    {
        Registry registry(store_);
        // A key that cannot be opened reads as "<missing>", so a failed comparison tells an absent
        // key from a wrong value.
        return registry.OpenKey(Key + "\\" + group, false) ? registry.ReadString(name) : "<missing>";
    }

    testing_support::TempDir dir_;
    std::shared_ptr<SettingsStore> store_;
    entry::EnterKorvaneDefs defs_;
};

TEST_F(ExitWritesTest, AfterTheLoopWithoutChangesOnlyParamsAndModesAreWritten)
{
    Registry registry(store_);
    EXPECT_TRUE(entry::RunExitWrites(entry::WritesAfterLoop(defs_, registry)));
    EXPECT_EQ(Read("Params", "User"), "Demo");
    EXPECT_EQ(Read("Modes", "debugMode"), "On");
    // The whole key must be absent, not just empty, as JobsChanged was left unset.
    EXPECT_FALSE(KeyExists("Jobs"));
}

TEST_F(ExitWritesTest, AfterTheLoopAChangedHistoryIsWritten)
{
    defs_.jobs.JobsChanged = true;
    Registry registry(store_);
    EXPECT_TRUE(entry::RunExitWrites(entry::WritesAfterLoop(defs_, registry)));
    EXPECT_EQ(Read("Jobs", "JobsNumber"), "1");
    EXPECT_EQ(Read("Jobs\\Job001", "ExcelFileName"), dir_ / "a.xls");
}

TEST_F(ExitWritesTest, ClosingTheWindowWritesParamsModesAndJobs)
{
    Registry registry(store_);
    EXPECT_TRUE(entry::RunExitWrites(entry::WritesOnClose(defs_, registry)));
    EXPECT_EQ(Read("Params", "ParamsPath"), dir_ / "Params");
    EXPECT_EQ(Read("Modes", "debugMode"), "On");
    EXPECT_EQ(Read("Jobs\\Job001", "ScansDirectory"), "/scans");
}

TEST_F(ExitWritesTest, ChangedSitesAreWrittenAfterTheLoop)
{
    defs_.SitesChanged = true;
    Registry registry(store_);
    const auto writes = entry::WritesAfterLoop(defs_, registry);
    // Asserted, not expected, because the next line indexes the third element.
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_EQ(writes[2].what, "The site names");
}

TEST(RunExitWrites, AFailedWriteIsReportedAndTheOthersStillHappen)
{
    testing_support::MessageRecorder messages;
    std::vector<std::string> done;
    // The failing write stands in the middle, so the test sees both that earlier work is kept and
    // that later work is still reached.
    const std::vector<entry::ExitWrite> writes{
        {"The settings (Params)", [&] { done.push_back("params"); }},
        {"The site names", [] { throw std::runtime_error("disk full"); }},
        {"The job history", [&] { done.push_back("jobs"); }},
    };
    // One failure is enough to make the result false.
    EXPECT_FALSE(entry::RunExitWrites(writes));
    EXPECT_EQ(done, (std::vector<std::string>{"params", "jobs"}));
    EXPECT_EQ(messages.messages(), std::vector<std::string>{"The site names could not be written: disk full"});
}

// With German chosen as the interface language, the report is German.
TEST(RunExitWrites, TheReportFollowsTheInterfaceLanguage)
{
    entry::EnterKorvaneDefs defs;
    defs.SitesChanged = true;
    platform::Registry registry(platform::RootKey::HKEY_CURRENT_USER);
    std::vector<entry::ExitWrite> writes = entry::WritesAfterLoop(defs, registry);
    ASSERT_EQ(writes.size(), 3u);
    writes[2].write = [] { throw std::runtime_error("Datenträger voll"); };
    // Leaves just the replaced write, so the real ones never run against this registry.
    writes.erase(writes.begin(), writes.begin() + 2);
    testing_support::MessageRecorder messages;
    // The list was built before the language changed, so the name must be translated when the
    // report is made.
    platform::SetActiveLanguage(platform::kGerman);
    EXPECT_FALSE(entry::RunExitWrites(writes));
    // The language is shared state; this puts English back for later tests and lets the same list
    // report a second time.
    platform::SetActiveLanguage(platform::kEnglish);
    EXPECT_FALSE(entry::RunExitWrites(writes));
    EXPECT_EQ(messages.messages(),
              (std::vector<std::string>{"Die Fundortnamen konnten nicht geschrieben werden: Datenträger voll",
                                        "The site names could not be written: Datenträger voll"}));
}

}  // namespace
