#pragma once
// The suite set-up of KorvaneEntryBrowser, run once per process before the
// first form is created. Under its own name (KorvaneEntry or
// KorvaneEntryBrowser, see platform::IsProgramName) the program takes the
// default project parameters and the project "Standard". Under any other
// name it runs as a member of the wider analysis suite: redirection, the
// suite's settings, project list and project file, the suite's file names,
// the project's redirection file, the individual find data and the plot
// tables. A project file that cannot be read (missing, or without its
// "[Project " head) leaves the default project parameters, as under the
// program's own name, with a line in the message log.

#include "platform/registry.h"

#include <string>

namespace browser {

enum class ProgramMode { Own, Suite };

// Own for the base name of argv0, with an optional ".exe" and in any case,
// equal to "KorvaneEntry" or "KorvaneEntryBrowser"; Suite otherwise.
ProgramMode ProgramModeOf(const std::string& argv0);

// The base name of the program as started (argv[0]), set by RunSuiteSetup.
inline std::string ProgramFileName;
// The redirection table of the suite ("VANTREL.RED") was loaded.
inline bool RedirectionTableLoaded = false;
inline constexpr const char* SuiteRedirectionFile = "VANTREL.RED";

// The set-up; it runs once, later calls do nothing and answer false. In
// suite mode the current folder becomes ProgDir + "/Programm" (the core's
// own current folder; the process's is never changed).
bool RunSuiteSetup(const std::string& argv0, platform::Registry& registry);

// For tests: the next RunSuiteSetup runs again.
void ResetSuiteSetup();

}  // namespace browser
