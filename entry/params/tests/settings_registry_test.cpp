/*
 * Checks how settings and the job list are read from and written to the registry. Stores gives
 * each test a user store and a machine store on files of a temporary folder; the functions under
 * test work through Registry objects on these stores, while Set and Get reach the same stores
 * directly to prepare or inspect single values. The groups Params, Modes, Config and Jobs are
 * subkeys of one program key, with a further subkey for each job. The job tests also use
 * JobHistoryTable's own push and removal, since their results are what gets written.
 */
#include "entry/params/settings_registry.h"

#include "core/tests/test_support.h"

#include <gtest/gtest.h>
#include <memory>

using namespace entry;
using platform::Registry;
using platform::RootKey;
using platform::SettingsStore;

namespace {

const std::string Key = std::string(KorvaneEntryKey);

// A user store and a machine store on files of a temporary folder.
class Stores {
public:
    // Both files lie in dir_, so dir_ has to be declared before the stores: members are
    // initialized in the order of their declaration. They are destroyed in reverse order, so the
    // folder goes last.
    Stores()
        : user_(std::make_shared<SettingsStore>(RootKey::HKEY_CURRENT_USER, dir_ / "user.reg", true)),
          machine_(std::make_shared<SettingsStore>(RootKey::HKEY_LOCAL_MACHINE, dir_ / "machine.reg", true))
    {
    }
    std::shared_ptr<SettingsStore> user() const { return user_; }
    std::shared_ptr<SettingsStore> machine() const { return machine_; }

    // The key need not exist beforehand, as the tests call this on new stores. The ASSERT macros
    // need a function returning void, and a failure leaves just this function, not the calling
    // test.
    void Set(const std::shared_ptr<SettingsStore>& store, const std::string& group, const std::string& name,
             const std::string& value) const
    {
        Registry registry(store);
        ASSERT_TRUE(registry.OpenKey(Key + "\\" + group, true));
        ASSERT_TRUE(registry.WriteString(name, value));
    }
    // The value, or "<missing>" when the key or the value does not exist.
    std::string Get(const std::string& group, const std::string& name) const
    {
        // Looks in the user store only. The text "<missing>" keeps an absent value apart from one
        // that exists but is empty, which the first-run test relies on.
        Registry registry(user_);
        if (!registry.OpenKey(Key + "\\" + group, false) || !registry.ValueExists(name))
            return "<missing>";
        return registry.ReadString(name);
    }
    bool KeyExists(const std::string& group) const
    {
        Registry registry(user_);
        return registry.KeyExists(Key + "\\" + group);
    }

private:
    testing_support::TempDir dir_;
    std::shared_ptr<SettingsStore> user_;
    std::shared_ptr<SettingsStore> machine_;
};

JobHistory Job(const std::string& name, std::uint8_t sort, std::uint8_t count)
{
    return {"/work/" + name + ".xls", "/scans/" + name, ".tif", sort, count};
}

}  // namespace

TEST(SettingsRegistry, FirstRunOnAnEmptyStore)
{
    Stores stores;
    testing_support::MessageRecorder messages;
    Registry user(stores.user());
    Registry machine(stores.machine());
    Settings settings;
    JobHistoryTable jobs;
    // On an empty store the startup read also writes: it creates Params with five empty values.
    // ProjectName isn't among them, and no Jobs key is created.
    ReadStartupRegistry(user, machine, settings, jobs);

    EXPECT_TRUE(stores.KeyExists("Params"));
    for (const char* name : {"ParamsPath", "Charge", "User", "Quote", "Prefix"})
        EXPECT_EQ(stores.Get("Params", name), "") << name;
    EXPECT_EQ(stores.Get("Params", "ProjectName"), "<missing>");
    EXPECT_EQ(jobs.JobCount, 0);
    EXPECT_FALSE(settings.DebugMode);
    EXPECT_FALSE(settings.IsAdministrator);
    EXPECT_FALSE(stores.KeyExists("Jobs"));
    EXPECT_TRUE(messages.messages().empty());
}

TEST(SettingsRegistry, ParamsAndModesRoundTrip)
{
    Stores stores;
    Registry user(stores.user());
    Settings written;
    written.ParamsPath = "/data/korvane/Params";
    written.ProjectName = "Awaren";
    written.Charge = "03";
    written.User = "W1";
    written.Quote = "Bona1995";
    written.Prefix = "T";
    written.DebugMode = true;
    WriteParamsRegistry(user, written);
    WriteModesRegistry(user, written);
    // These two values are put into the store directly, so reading them is checked without relying
    // on the write functions. The open Registry sees them because it works on the same store.
    stores.Set(stores.user(), "Params", "Language", "Deutsch");
    stores.Set(stores.user(), "Params", "ImagePath", "/data/korvane/Images");

    Settings read;
    ReadParamsRegistry(user, read);
    ReadModesRegistry(user, read);
    EXPECT_EQ(read.ParamsPath, written.ParamsPath);
    EXPECT_EQ(read.ProjectName, "Awaren");
    EXPECT_EQ(read.Charge, "03");
    EXPECT_EQ(read.User, "W1");
    EXPECT_EQ(read.Quote, "Bona1995");
    EXPECT_EQ(read.Prefix, "T");
    EXPECT_EQ(read.Language, "Deutsch");
    EXPECT_EQ(read.ImagePath, "/data/korvane/Images");
    EXPECT_TRUE(read.DebugMode);
    EXPECT_EQ(stores.Get("Modes", "debugMode"), "On");

    written.DebugMode = false;
    written.ProjectName.clear();  // an empty project name is not written: the last one stays
    // Written a second time over the existing values: debugMode changes to "Off", while
    // ProjectName still holds the text from the first write.
    WriteModesRegistry(user, written);
    WriteParamsRegistry(user, written);
    EXPECT_EQ(stores.Get("Modes", "debugMode"), "Off");
    EXPECT_EQ(stores.Get("Params", "ProjectName"), "Awaren");
}

TEST(SettingsRegistry, DebugModeIsOnOnlyForExactlyOn)
{
    for (const auto& [text, on] : {std::pair{"On", true}, {"on", false}, {"Off", false}, {"", false}, {"1", false}}) {
        Stores stores;
        stores.Set(stores.user(), "Modes", "debugMode", text);
        Registry user(stores.user());
        Settings settings;
        // Starts from the opposite value, so the test fails if the read leaves the setting
        // untouched instead of assigning it.
        settings.DebugMode = !on;
        ReadModesRegistry(user, settings);
        EXPECT_EQ(settings.DebugMode, on) << text;
    }
}

TEST(SettingsRegistry, AdministratorOnlyWhenBenutzerEqualsTheMachinesAccessValue)
{
    // The user's Benutzer value is compared with a value in the machine store. They must agree
    // exactly, including case and trailing blanks, and two empty texts don't count as a match.
    const struct {
        const char* benutzer;   // nullptr: no value
        const char* adminValue; // nullptr: no value
        bool administrator;
    } cases[] = {
        {"Oberverwalter", "Oberverwalter", true},
        {"oberverwalter", "Oberverwalter", false},
        {"Oberverwalter ", "Oberverwalter", false},
        {"Oberverwalter", nullptr, false},  // no access value configured: nobody
        {"", "", false},
        {nullptr, "Oberverwalter", false},
        {"Secret-2024", "Secret-2024", true},
    };
    for (const auto& c : cases) {
        Stores stores;
        if (c.benutzer != nullptr)
            stores.Set(stores.user(), "Config", "Benutzer", c.benutzer);
        else
            stores.Set(stores.user(), "Config", "EditorProgrammPath", "/usr/bin/gedit");
        if (c.adminValue != nullptr)
            stores.Set(stores.machine(), "Config", std::string(AdminValueName), c.adminValue);
        Registry user(stores.user());
        Registry machine(stores.machine());
        Settings settings;
        ReadConfigRegistry(user, machine, settings);
        EXPECT_EQ(settings.IsAdministrator, c.administrator)
            << (c.benutzer ? c.benutzer : "<none>") << " / " << (c.adminValue ? c.adminValue : "<none>");
    }
}

TEST(SettingsRegistry, ProgramPathsAreWrittenOneByOneAndReadBack)
{
    Stores stores;
    Registry user(stores.user());
    Registry machine(stores.machine());
    Settings settings;
    settings.GraphicsProgrammPath = "/usr/bin/gimp";
    settings.EditorProgrammPath = "/usr/bin/gedit";
    settings.BrowserProgrammPath = "/usr/bin/gthumb";
    settings.ExcelProgrammPath = "/usr/bin/localc";
    // After this first write the editor path must still be missing, which shows that the function
    // doesn't store the other paths along with its own.
    WriteGraphicsProgramPath(user, settings);
    EXPECT_EQ(stores.Get("Config", "EditorProgrammPath"), "<missing>");
    WriteEditorProgramPath(user, settings);
    WriteBrowserProgramPath(user, settings);
    WriteExcelProgramPath(user, settings);

    Settings read;
    ReadConfigRegistry(user, machine, read);
    EXPECT_EQ(read.GraphicsProgrammPath, "/usr/bin/gimp");
    EXPECT_EQ(read.EditorProgrammPath, "/usr/bin/gedit");
    EXPECT_EQ(read.BrowserProgrammPath, "/usr/bin/gthumb");
    EXPECT_EQ(read.ExcelProgrammPath, "/usr/bin/localc");
}

TEST(SettingsRegistry, JobsRoundTripWithPaddedKeysAndModeWords)
{
    Stores stores;
    Registry user(stores.user());
    JobHistoryTable jobs;
    // Entry 1 is left empty on purpose: WriteJobsRegistry puts CurrentJob there before it writes,
    // as the first check after the call shows. Whatever entry 1 held before is replaced.
    jobs.JobList[2] = Job("second", ByDateTime, NormalCount);
    jobs.JobList[3] = Job("third", Unsorted, ComplexCount);
    jobs.JobCount = 3;
    jobs.CurrentJob = Job("current", ByComplex, PlateCount);
    WriteJobsRegistry(user, jobs);

    EXPECT_EQ(jobs.JobList[1], Job("current", ByComplex, PlateCount));
    EXPECT_EQ(stores.Get("Jobs", "JobsNumber"), "3");
    EXPECT_EQ(stores.Get("Jobs\\Job001", "SortMode"), "ByComplex");
    EXPECT_EQ(stores.Get("Jobs\\Job001", "CountMode"), "PlateCount");
    EXPECT_EQ(stores.Get("Jobs\\Job002", "SortMode"), "ByDateTime");
    EXPECT_EQ(stores.Get("Jobs\\Job003", "ScansExtension"), ".tif");

    JobHistoryTable read;
    // Reading restores the entries up to JobsNumber and then takes entry 1 as the current job.
    ReadJobsRegistry(user, read);
    EXPECT_EQ(read.JobCount, 3);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(read.JobList[static_cast<std::size_t>(i)], jobs.JobList[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(read.CurrentJob, Job("current", ByComplex, PlateCount));
}

TEST(SettingsRegistry, StaleJobKeysAboveTheCountAreIgnored)
{
    Stores stores;
    Registry user(stores.user());
    JobHistoryTable jobs;
    for (int i = 1; i <= 3; ++i)
        jobs.JobList[static_cast<std::size_t>(i)] = Job("job" + std::to_string(i), ByQuote, NormalCount);
    jobs.JobCount = 3;
    // Needed because writing replaces entry 1 with CurrentJob; without this line job1 would be
    // lost to an empty job.
    jobs.CurrentJob = jobs.JobList[1];
    WriteJobsRegistry(user, jobs);
    // The count drops to 2, but the second write doesn't delete the subkey Job003. JobsNumber
    // alone decides how many jobs are read, so entry 3 keeps its default.
    jobs.RemoveJob(3);
    WriteJobsRegistry(user, jobs);

    EXPECT_EQ(stores.Get("Jobs\\Job003", "ExcelFileName"), "/work/job3.xls");  // stays in the store
    JobHistoryTable read;
    ReadJobsRegistry(user, read);
    EXPECT_EQ(read.JobCount, 2);
    EXPECT_EQ(read.JobList[3], JobHistory{});
}

TEST(SettingsRegistry, ModeWordsInOtherCaseKeepModeZeroAndWriteNoValue)
{
    Stores stores;
    stores.Set(stores.user(), "Jobs", "JobsNumber", "1");
    stores.Set(stores.user(), "Jobs\\Job001", "ExcelFileName", "/work/a.xls");
    // Both words differ from the known ones in case alone. They are not recognized, and the modes
    // stay 0.
    stores.Set(stores.user(), "Jobs\\Job001", "SortMode", "byquote");
    stores.Set(stores.user(), "Jobs\\Job001", "CountMode", "PLATECOUNT");
    Registry user(stores.user());
    JobHistoryTable jobs;
    ReadJobsRegistry(user, jobs);
    ASSERT_EQ(jobs.JobCount, 1);
    EXPECT_EQ(jobs.CurrentJob.SortMode, 0);
    EXPECT_EQ(jobs.CurrentJob.CountMode, 0);

    Stores fresh;
    Registry freshUser(fresh.user());
    // Mode 0 is written differently for the two: as a sort mode it has no word, so no value is
    // written, while as a count mode it is ComplexCount. The unrecognized "PLATECOUNT" therefore
    // comes out as "ComplexCount".
    WriteJobsRegistry(freshUser, jobs);
    EXPECT_EQ(fresh.Get("Jobs\\Job001", "SortMode"), "<missing>");
    EXPECT_EQ(fresh.Get("Jobs\\Job001", "CountMode"), "ComplexCount");  // 0 is a count mode
    EXPECT_EQ(fresh.Get("Jobs\\Job001", "ExcelFileName"), "/work/a.xls");
}

TEST(SettingsRegistry, JobsNumberIsClampedAndNonNumbersReadAsNoJobs)
{
    // Just Job001 exists in the store, so with a count of 2 or 99 the reader meets numbers without
    // a subkey. Their entries stay empty and the count isn't lowered.
    for (const auto& [text, count] : {std::pair{"abc", 0}, {"500", 99}, {"100", 99}, {"2", 2}}) {
        Stores stores;
        stores.Set(stores.user(), "Jobs", "JobsNumber", text);
        stores.Set(stores.user(), "Jobs\\Job001", "ExcelFileName", "/work/first.xls");
        Registry user(stores.user());
        JobHistoryTable jobs;
        ReadJobsRegistry(user, jobs);
        EXPECT_EQ(jobs.JobCount, count) << text;
        if (count > 0) {
            EXPECT_EQ(jobs.CurrentJob.ExcelFileName, "/work/first.xls");
            EXPECT_EQ(jobs.JobList[2].ExcelFileName, "");  // no subkey: empty entry
        }
        jobs.CurrentJob = Job("new", ByQuote, NormalCount);
        // A push right after reading must keep to the limit: from a clamped count of 99 it stays
        // at 99, where an unclamped 500 would have led far outside the table.
        jobs.PushCurrentJob();
        EXPECT_LE(jobs.JobCount, MaxJobCount);
    }
}

TEST(JobKeyName, PadsTheJobNumberToThreeDigits)
{
    // Numbers are padded with zeros, so 42 gives "Job042"; 100 already has three digits and stays
    // as it is. The names must stay stable, because stored jobs are found by them.
    EXPECT_EQ(JobKeyName(1), "Job001");
    EXPECT_EQ(JobKeyName(42), "Job042");
    EXPECT_EQ(JobKeyName(100), "Job100");
}
