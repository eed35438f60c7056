#pragma once
// The running program's file name. The executables are KorvaneEntry,
// KorvaneEntryBrowser and Ostrabel; a program started under its name with
// ".exe" (a link "KorvaneEntry.exe") is still itself, so comparisons with a
// program file name drop an optional ".exe".

#include <string>

namespace platform {

// Full path of the running executable ("" when it cannot be found).
std::string RunningProgramPath();

// Folder holding the running executable, without a trailing "/".
std::string RunningProgramFolder();

// True when the base name of `path` equals `programName`, ignoring ASCII case
// and an optional ".exe" on either side ("KorvaneEntry.exe" matches
// "/usr/bin/KorvaneEntry").
bool IsProgramName(const std::string& path, const std::string& programName);

}  // namespace platform
