#pragma once
// KorvaneEntry's settings and job history in the settings store, under the
// current user's key "Software\Vantrel Ltd\KorvaneEntry 5.0" with the groups
// Params, Modes, Config and Jobs (one subkey Job001..Job099 per job). Every
// value is a string; a missing value reads as an empty text. Failures of the
// store are reported by the store itself; these routines skip a key that
// cannot be opened. Each read routine reads its group from one version of
// the settings file, so a group that another program writes meanwhile is
// found whole, old or new, never mixed.
//
// The administrator's access value is a setting of the installation:
// Config\AdminValue under the machine root's KorvaneEntry key. Where it is
// absent or empty nobody is administrator.

#include "entry/params/job_history.h"
#include "entry/params/settings.h"
#include "platform/registry.h"

#include <string>
#include <string_view>

namespace entry {

inline constexpr std::string_view KorvaneEntryKey = "Software\\Vantrel Ltd\\KorvaneEntry 5.0";
inline constexpr std::string_view AdminValueName = "AdminValue";

// Params: the nine values. When the group is missing it is created with the
// current settings (WriteParamsRegistry) and nothing is read.
void ReadParamsRegistry(platform::Registry& registry, Settings& settings);
// Params: ParamsPath, ProjectName (only when not empty), Charge, User, Quote,
// Prefix; the group is created when missing.
void WriteParamsRegistry(platform::Registry& registry, const Settings& settings);

// Modes: debugMode "On" sets the debug flag, any other text clears it; written
// as "On" or "Off". Reading a missing group changes nothing.
void ReadModesRegistry(platform::Registry& registry, Settings& settings);
void WriteModesRegistry(platform::Registry& registry, const Settings& settings);

// Config: the four program paths and Benutzer, and the administrator flag
// (Benutzer equals the machine's access value, exactly). A missing group
// changes nothing.
void ReadConfigRegistry(platform::Registry& registry, platform::Registry& machine, Settings& settings);

// Each writes its one Config value (creating the group).
void WriteGraphicsProgramPath(platform::Registry& registry, const Settings& settings);
void WriteEditorProgramPath(platform::Registry& registry, const Settings& settings);
void WriteBrowserProgramPath(platform::Registry& registry, const Settings& settings);
void WriteExcelProgramPath(platform::Registry& registry, const Settings& settings);

// The installation's administrator access value; empty when none is set.
std::string ReadAdministratorValue(platform::Registry& machine);
// True only for a non-empty access value that benutzer equals exactly.
bool IsAdministratorValue(const std::string& benutzer, const std::string& accessValue);

// Jobs: JobsNumber jobs (at most 99) from Job001 on; CurrentJob := entry 1. A
// missing group leaves the history empty. A mode word not in its table leaves
// the job's mode as it was.
void ReadJobsRegistry(platform::Registry& registry, JobHistoryTable& jobs);
// Entry 1 := CurrentJob, then JobsNumber and the jobs 1..JobCount (a mode
// outside its table writes no value). Subkeys of jobs above JobCount stay.
void WriteJobsRegistry(platform::Registry& registry, JobHistoryTable& jobs);

// The groups read when the main window is created, all from one version of
// the settings file: Params, Modes, Jobs and Config; JobsChanged := false.
void ReadStartupRegistry(platform::Registry& registry, platform::Registry& machine, Settings& settings,
                         JobHistoryTable& jobs);
// The groups written when the main window is closed: Params, Modes and Jobs.
void WriteExitRegistry(platform::Registry& registry, const Settings& settings, JobHistoryTable& jobs);

// "Job" + the job number padded to three digits.
std::string JobKeyName(int job);

}  // namespace entry
