/*
 * Prepares the process-wide suite state once, before a session takes core::ProjectPara as its row
 * layout. The program's name picks the way: the suite's own two programs get fixed defaults, and
 * others go through redirection, registry, project list and project file.
 */
#include "browser/startup/suite_setup.h"

#include "browser/suite/html_contents.h"
#include "browser/suite/plot_tables.h"
#include "browser/suite/project_file.h"
#include "browser/suite/project_list.h"
#include "browser/suite/redirected_files.h"
#include "browser/suite/suite_arrays.h"
#include "browser/suite/suite_file_names.h"
#include "browser/suite/suite_messages.h"
#include "browser/suite/suite_log.h"
#include "browser/suite/suite_registry.h"
#include "browser/suite/suite_templates.h"
#include "core/current_folder.h"
#include "core/fio.h"
#include "core/redirection.h"
#include "core/suite_records.h"
#include "platform/program_name.h"

#include <filesystem>

namespace browser {

namespace {

bool setUp = false;

void RunSuiteMode(platform::Registry& registry)
{
    // An already loaded table is kept; ResetSuiteSetup clears the flag, so that the next set-up
    // loads it again.
    if (!RedirectionTableLoaded) {
        LoadRedirection(SuiteRedirectionFile, 1);
        RedirectionTableLoaded = true;
    }
    core::UseRedirection = true;
    ReadSuiteRegistry(registry);
    // Needs ProgDir, so the suite registry has to be read first.
    core::SetCurrentFolder(core::SuiteSettings.ProgDir + "/Programm");
    ReadProjectList(registry);
    const std::int32_t read = ReadProjectFile(core::ProjectNames.projectName + ".SPRO");
    // Only these two results bring in the defaults; with other results the parameters stay as the
    // read left them.
    if (read == kProjectFileNotOpened || read == kProjectHeadMissing) {
        // Without project parameters the rows would be read with no type
        // levels, every field 20 columns away from where KorvaneEntry keeps
        // it: the program's own layout stands in, and the log says so.
        SetProjectDefaults();
        LogWrite("No project file could be read; the workbook rows are read in the program's own layout (" +
                 std::to_string(core::ProjectPara.PathLevelCount) + " type levels).");
        LogLn();
    }
    BuildSuiteFileNames();
    MessagesLoaded = false;
    RunSuiteTemplatesAndTables();
}

}  // namespace

ProgramMode ProgramModeOf(const std::string& argv0)
{
    return platform::IsProgramName(argv0, "KorvaneEntry") || platform::IsProgramName(argv0, "KorvaneEntryBrowser")
               ? ProgramMode::Own
               : ProgramMode::Suite;
}

bool RunSuiteSetup(const std::string& argv0, platform::Registry& registry)
{
    // Later calls do nothing and return false, even with another program name.
    if (setUp)
        return false;
    // Set before the work starts, so a call made during the set-up returns at once too.
    setUp = true;
    core::FioInit();
    SetPageFinisher(FinishHtmlPages);
    ArchPlotDefaults();
    // Keeps the last path part only: "/opt/bin/KorvaneEntryBrowser" gives "KorvaneEntryBrowser".
    ProgramFileName = std::filesystem::path(argv0).filename().string();
    // This way returns without using the registry or loading a redirection table.
    if (ProgramModeOf(argv0) == ProgramMode::Own) {
        SetProjectDefaults();
        core::ProjectNames.projectName = "Standard";
        return true;
    }
    RunSuiteMode(registry);
    return true;
}

void ResetSuiteSetup()
{
    setUp = false;
    RedirectionTableLoaded = false;
}

}  // namespace browser
