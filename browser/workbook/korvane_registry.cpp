/*
 * Fills one KorvaneRegistry from four groups of settings below a common key. Each reader opens its
 * group, notes the result in LastOpened, copies the values and closes the key, so after a full
 * read LastOpened speaks of Params alone. The order matters: Jobs replaces a current job the
 * caller set beforehand, and Params, read last, overwrites program paths that Config gave.
 */
#include "browser/workbook/korvane_registry.h"

#include "core/string_routines.h"
#include "entry/params/settings_registry.h"

#include <algorithm>

namespace browser {

namespace {

std::string GroupKey(std::string_view group) { return std::string(entry::KorvaneEntryKey) + "\\" + std::string(group); }

void CutFromLastSeparator(std::string& path)
{
    const std::size_t last = path.rfind('/');
    if (last != std::string::npos)
        path.erase(last);
}

}  // namespace

// "jobs/job.xls" becomes "jobs" at the first cut; the second finds no separator and leaves it.
// "/job.xls" ends up empty.
std::string BrowserRootOf(const std::string& workbook)
{
    std::string root = workbook;
    CutFromLastSeparator(root);
    CutFromLastSeparator(root);
    return root;
}

void ReadConfigGroup(platform::Registry& registry, KorvaneRegistry& state)
{
    state.LastOpened = registry.OpenKey(GroupKey("Config"), false);
    if (!state.LastOpened)
        return;
    entry::Settings& settings = state.Settings;
    settings.GraphicsProgrammPath = registry.ReadString("GraphicsProgrammPath");
    settings.ExcelProgrammPath = registry.ReadString("ExcelProgrammPath");
    settings.EditorProgrammPath = registry.ReadString("EditorProgrammPath");
    settings.BrowserProgrammPath = registry.ReadString("BrowserProgrammPath");
    registry.CloseKey();
}

void ReadJobsGroup(platform::Registry& registry, KorvaneRegistry& state)
{
    platform::RegistryReadScope scope(registry);
    state.LastOpened = registry.OpenKey(GroupKey("Jobs"), false);
    if (!state.LastOpened)
        return;
    bool ok = false;
    const std::int32_t count = core::StrToIntOk(registry.ReadString("JobsNumber"), 10, ok, core::NoInteger::Zero);
    registry.CloseKey();
    // Keeps the index inside JobList, whose slot 0 is not used: 250 becomes 100 and a negative
    // number 0.
    state.JobCount = std::clamp<std::int32_t>(count, 0, MaxBrowserJobs);
    for (int i = 1; i <= state.JobCount; ++i) {
        // A new job for each number, so a missing job key gives an empty entry and not the values
        // of the job before it.
        BrowserJob job;
        if (registry.OpenKey(GroupKey("Jobs") + "\\" + entry::JobKeyName(i), false)) {
            job.ExcelFileName = registry.ReadString("ExcelFileName");
            job.ScansDirectory = registry.ReadString("ScansDirectory");
            job.ScansExtension = registry.ReadString("ScansExtension");
            job.SortMode = registry.ReadString("SortMode");
            job.InputMode = registry.ReadString("InputMode");
            registry.CloseKey();
        }
        state.JobList[static_cast<std::size_t>(i)] = std::move(job);
    }
    // Entries above JobCount are not cleared, so the count is checked before JobList[1] is taken.
    // With a count of 0 the current job is emptied, even one set by the caller.
    state.CurrentJob = state.JobCount >= 1 ? state.JobList[1] : BrowserJob{};
    state.BrowserRoot = BrowserRootOf(state.CurrentJob.ExcelFileName);
}

void ReadModesGroup(platform::Registry& registry, KorvaneRegistry& state)
{
    state.LastOpened = registry.OpenKey(GroupKey("Modes"), false);
    if (!state.LastOpened)
        return;
    // Only the exact text "On" sets the flag; any other text clears it.
    state.Settings.DebugMode = registry.ReadString("debugMode") == "On";
    registry.CloseKey();
}

void ReadParamsGroup(platform::Registry& registry, KorvaneRegistry& state)
{
    state.LastOpened = registry.OpenKey(GroupKey("Params"), false);
    // LastOpened stays false in this case, although the group exists after the write.
    if (!state.LastOpened) {
        entry::WriteParamsRegistry(registry, state.Settings);
        return;
    }
    entry::Settings& settings = state.Settings;
    settings.ParamsPath = registry.ReadString("ParamsPath");
    settings.Charge = registry.ReadString("Charge");
    settings.ProjectName = registry.ReadString("ProjectName");
    // This path and those for Excel and the editor replace what Config gave, even by an empty
    // text. BrowserProgrammPath is not read here and keeps Config's value.
    settings.GraphicsProgrammPath = registry.ReadString("GraphicsProgrammPath");
    settings.ImagePath = registry.ReadString("ImagePath");
    settings.ExcelProgrammPath = registry.ReadString("ExcelProgrammPath");
    settings.ProgPath = registry.ReadString("ProgPath");
    settings.EditorProgrammPath = registry.ReadString("EditorProgrammPath");
    settings.Language = registry.ReadString("Language");
    settings.User = registry.ReadString("User");
    settings.Quote = registry.ReadString("Quote");
    settings.Prefix = registry.ReadString("Prefix");
    registry.CloseKey();
}

void ReadKorvaneRegistry(platform::Registry& registry, KorvaneRegistry& state)
{
    ReadConfigGroup(registry, state);
    ReadJobsGroup(registry, state);
    ReadModesGroup(registry, state);
    ReadParamsGroup(registry, state);
}

}  // namespace browser
