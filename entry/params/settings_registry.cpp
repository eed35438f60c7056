/*
 * Carries the settings and the job history between memory and the store, one routine per group and
 * direction. Each routine opens its group's key and moves the values by name; reads of several
 * values run in a read scope and writes of several in an update scope, so a group is handled as a
 * unit. Startup reads all groups under one outer scope, while exit writes Params, Modes and Jobs.
 * The program paths in Config are written one by one through their own routines, and the
 * administrator flag is derived on reading and never stored.
 */
#include "entry/params/settings_registry.h"

#include "core/number_padding.h"

namespace entry {
namespace {

std::string GroupKey(std::string_view group) { return std::string(KorvaneEntryKey) + "\\" + std::string(group); }

// Groups the writes of one routine into one transaction of the store.
class UpdateScope {
public:
    explicit UpdateScope(platform::Registry& registry) : registry_(registry) { registry_.BeginUpdate(); }
    // Ending the update in the destructor covers the early returns too, such as when a key cannot
    // be opened.
    ~UpdateScope() { registry_.EndUpdate(); }
    // A copy would end the same update a second time.
    UpdateScope(const UpdateScope&) = delete;
    UpdateScope& operator=(const UpdateScope&) = delete;

private:
    platform::Registry& registry_;
};

// Touches one value only, so the other Config values, Benutzer among them, stay as stored.
void WriteConfigValue(platform::Registry& registry, std::string_view name, const std::string& value)
{
    if (registry.OpenKey(GroupKey("Config"), true))
        registry.WriteString(name, value);
    registry.CloseKey();
}

}  // namespace

void ReadParamsRegistry(platform::Registry& registry, Settings& settings)
{
    platform::RegistryReadScope scope(registry);
    if (!registry.OpenKey(GroupKey("Params"), false)) {
        // With no group yet, the settings in memory become the stored ones and stay unchanged in
        // memory. ImagePath, Language and ProgPath are not among the values created.
        WriteParamsRegistry(registry, settings);
        return;
    }
    // From here every field is replaced: a value missing in an existing group empties its field
    // and does not keep the earlier text.
    settings.ParamsPath = registry.ReadString("ParamsPath");
    settings.ProjectName = registry.ReadString("ProjectName");
    settings.Charge = registry.ReadString("Charge");
    settings.User = registry.ReadString("User");
    settings.Quote = registry.ReadString("Quote");
    settings.Prefix = registry.ReadString("Prefix");
    settings.ImagePath = registry.ReadString("ImagePath");
    settings.Language = registry.ReadString("Language");
    settings.ProgPath = registry.ReadString("ProgPath");
    registry.CloseKey();
}

void WriteParamsRegistry(platform::Registry& registry, const Settings& settings)
{
    UpdateScope update(registry);
    if (!registry.OpenKey(GroupKey("Params"), true))
        return;
    registry.WriteString("ParamsPath", settings.ParamsPath);
    // An empty name is skipped so that the project stored last survives a run in which none was
    // chosen.
    if (!settings.ProjectName.empty())
        registry.WriteString("ProjectName", settings.ProjectName);
    registry.WriteString("Charge", settings.Charge);
    registry.WriteString("User", settings.User);
    registry.WriteString("Quote", settings.Quote);
    registry.WriteString("Prefix", settings.Prefix);
    registry.CloseKey();
}

void ReadModesRegistry(platform::Registry& registry, Settings& settings)
{
    if (!registry.OpenKey(GroupKey("Modes"), false))
        return;
    // The comparison is exact: "on" or a missing value, which reads as empty, switches debug mode
    // off.
    settings.DebugMode = registry.ReadString("debugMode") == "On";
    registry.CloseKey();
}

void WriteModesRegistry(platform::Registry& registry, const Settings& settings)
{
    if (registry.OpenKey(GroupKey("Modes"), true))
        registry.WriteString("debugMode", settings.DebugMode ? "On" : "Off");
    registry.CloseKey();
}

void ReadConfigRegistry(platform::Registry& registry, platform::Registry& machine, Settings& settings)
{
    platform::RegistryReadScope scope(registry);
    // Returning here also leaves IsAdministrator as it was, since the flag is computed only after
    // Benutzer has been read.
    if (!registry.OpenKey(GroupKey("Config"), false))
        return;
    settings.BrowserProgrammPath = registry.ReadString("BrowserProgrammPath");
    settings.EditorProgrammPath = registry.ReadString("EditorProgrammPath");
    settings.GraphicsProgrammPath = registry.ReadString("GraphicsProgrammPath");
    settings.ExcelProgrammPath = registry.ReadString("ExcelProgrammPath");
    settings.Benutzer = registry.ReadString("Benutzer");
    registry.CloseKey();
    // Benutzer comes from the user's root and the access value from the machine's root, so the
    // flag needs both stores.
    settings.IsAdministrator = IsAdministratorValue(settings.Benutzer, ReadAdministratorValue(machine));
}

void WriteGraphicsProgramPath(platform::Registry& registry, const Settings& settings)
{
    WriteConfigValue(registry, "GraphicsProgrammPath", settings.GraphicsProgrammPath);
}

void WriteEditorProgramPath(platform::Registry& registry, const Settings& settings)
{
    WriteConfigValue(registry, "EditorProgrammPath", settings.EditorProgrammPath);
}

void WriteBrowserProgramPath(platform::Registry& registry, const Settings& settings)
{
    WriteConfigValue(registry, "BrowserProgrammPath", settings.BrowserProgrammPath);
}

void WriteExcelProgramPath(platform::Registry& registry, const Settings& settings)
{
    WriteConfigValue(registry, "ExcelProgrammPath", settings.ExcelProgrammPath);
}

std::string ReadAdministratorValue(platform::Registry& machine)
{
    // A missing key gives the same empty text as a missing value, and IsAdministratorValue answers
    // false for both.
    if (!machine.OpenKey(GroupKey("Config"), false))
        return {};
    std::string value = machine.ReadString(AdminValueName);
    machine.CloseKey();
    return value;
}

bool IsAdministratorValue(const std::string& benutzer, const std::string& accessValue)
{
    // Without the test for empty, a user with no Benutzer value would match an installation with
    // no access value and become administrator.
    return !accessValue.empty() && benutzer == accessValue;
}

// Reading and writing both build the subkey name here, so they agree on the padding: job 7 is
// "Job007", job 12 is "Job012".
std::string JobKeyName(int job)
{
    std::string number;
    core::IntToZeroStr(job, 3, number);
    return "Job" + number;
}

void ReadJobsRegistry(platform::Registry& registry, JobHistoryTable& jobs)
{
    // The count and every job come from one version of the settings file.
    platform::RegistryReadScope scope(registry);
    const std::string jobsKey = GroupKey("Jobs");
    if (!registry.OpenKey(jobsKey, false))
        return;
    // Read before the loop, because the loop opens the job subkeys in place of the Jobs key. A
    // stored "250" gives 99 and "abc" gives 0.
    jobs.JobCount = JobCountFromText(registry.ReadString("JobsNumber"));
    for (int i = 1; i <= jobs.JobCount; ++i) {
        JobHistory& job = jobs.JobList[static_cast<std::size_t>(i)];
        if (!registry.OpenKey(jobsKey + "\\" + JobKeyName(i), false)) {
            // A job whose subkey is missing keeps its place with empty texts, so the later jobs
            // keep their numbers: without Job002, Job003 still lands in entry 3.
            job.ExcelFileName.clear();
            job.ScansDirectory.clear();
            job.ScansExtension.clear();
            continue;
        }
        job.ExcelFileName = registry.ReadString("ExcelFileName");
        job.ScansDirectory = registry.ReadString("ScansDirectory");
        job.ScansExtension = registry.ReadString("ScansExtension");
        if (const auto mode = SortModeFromWord(registry.ReadString("SortMode")))
            job.SortMode = *mode;
        if (const auto mode = CountModeFromWord(registry.ReadString("CountMode")))
            job.CountMode = *mode;
    }
    registry.CloseKey();
    // With a count of 0 the loop has read nothing, and CurrentJob takes entry 1 as the table
    // already held it.
    jobs.CurrentJob = jobs.JobList[1];
}

void WriteJobsRegistry(platform::Registry& registry, JobHistoryTable& jobs)
{
    // Edits to the current job live in CurrentJob alone until this copy, so it must come before
    // the loop. With JobCount 0 the copy stays in memory and no job is written.
    jobs.JobList[1] = jobs.CurrentJob;
    UpdateScope update(registry);
    const std::string jobsKey = GroupKey("Jobs");
    if (!registry.OpenKey(jobsKey, true))
        return;
    registry.WriteString("JobsNumber", std::to_string(jobs.JobCount));
    for (int i = 1; i <= jobs.JobCount; ++i) {
        if (!registry.OpenKey(jobsKey + "\\" + JobKeyName(i), true))
            continue;
        const JobHistory& job = jobs.JobList[static_cast<std::size_t>(i)];
        registry.WriteString("ExcelFileName", job.ExcelFileName);
        registry.WriteString("ScansDirectory", job.ScansDirectory);
        registry.WriteString("ScansExtension", job.ScansExtension);
        // An empty word means the mode has no stored form; nothing is written then, and a value
        // already in the subkey stays.
        if (const auto word = SortModeWord(job.SortMode); !word.empty())
            registry.WriteString("SortMode", std::string(word));
        if (const auto word = CountModeWord(job.CountMode); !word.empty())
            registry.WriteString("CountMode", std::string(word));
    }
    registry.CloseKey();
}

void ReadStartupRegistry(platform::Registry& registry, platform::Registry& machine, Settings& settings,
                         JobHistoryTable& jobs)
{
    // Held across all four reads, whose own scopes nest inside it; without it another program
    // could write between two groups.
    platform::RegistryReadScope scope(registry);
    ReadParamsRegistry(registry, settings);
    ReadModesRegistry(registry, settings);
    ReadJobsRegistry(registry, jobs);
    ReadConfigRegistry(registry, machine, settings);
    // Cleared last, since the table now matches what was just read.
    jobs.JobsChanged = false;
}

void WriteExitRegistry(platform::Registry& registry, const Settings& settings, JobHistoryTable& jobs)
{
    // Params and Jobs each run in their own update, so the exit write is not one transaction.
    // JobsChanged is not consulted: the jobs are written on every call.
    WriteParamsRegistry(registry, settings);
    WriteModesRegistry(registry, settings);
    WriteJobsRegistry(registry, jobs);
}

}  // namespace entry
