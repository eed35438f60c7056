#pragma once
// KorvaneEntry's settings as the browser program reads them, from the current
// user's key "Software\Vantrel Ltd\KorvaneEntry 5.0": the groups Config,
// Jobs, Modes and Params, each opened without creating it (the Params group
// is created, with empty values, when it is missing). Of them the browser
// uses the current job's workbook, the browser root derived from it, and
// ProgPath, the folder of the programs.

#include "entry/params/settings.h"
#include "platform/registry.h"

#include <array>
#include <string>

namespace browser {

// A stored job as the browser reads it: five texts.
struct BrowserJob {
    std::string ExcelFileName;
    std::string ScansDirectory;
    std::string ScansExtension;
    std::string SortMode;
    std::string InputMode;

    bool operator==(const BrowserJob&) const = default;
};

inline constexpr int MaxBrowserJobs = 100;

struct KorvaneRegistry {
    std::array<BrowserJob, MaxBrowserJobs + 1> JobList{};  // entries 1..JobCount
    int JobCount = 0;
    BrowserJob CurrentJob;
    std::string BrowserRoot;
    entry::Settings Settings;
    // Whether the last group could be opened.
    bool LastOpened = false;
};

// Config: the four program paths; a missing group changes nothing.
void ReadConfigGroup(platform::Registry& registry, KorvaneRegistry& state);
// Jobs: JobsNumber (no number gives 0, at most 100) jobs from Job001 on;
// then CurrentJob := entry 1, also when no job was read, and BrowserRoot :=
// BrowserRootOf(its workbook). A missing group changes nothing, so the
// current job keeps what it had (the command line's workbook).
void ReadJobsGroup(platform::Registry& registry, KorvaneRegistry& state);
// Modes: debugMode "On" sets the debug flag; a missing group changes nothing.
void ReadModesGroup(platform::Registry& registry, KorvaneRegistry& state);
// Params: the twelve values (ParamsPath, Charge, ProjectName,
// GraphicsProgrammPath, ImagePath, ExcelProgrammPath, ProgPath,
// EditorProgrammPath, Language, User, Quote, Prefix). A missing group is
// created with the values held (KorvaneEntry's writer) and nothing is read.
void ReadParamsGroup(platform::Registry& registry, KorvaneRegistry& state);
// The four in the browser's order: Config, Jobs, Modes, Params.
void ReadKorvaneRegistry(platform::Registry& registry, KorvaneRegistry& state);

// The folder above the folder that holds the workbook: the text from its
// last "/" on removed twice ("/base/jobs/job.xls" -> "/base"); a path
// without "/" stays as it is.
std::string BrowserRootOf(const std::string& workbook);

}  // namespace browser
