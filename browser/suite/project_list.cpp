/*
 * Reads the active projects from the registry into a table used from entry 1, closes the gaps in
 * it and makes the first remaining entry the current project name. SetProjectNames is the separate
 * step that stores a full set of names and has the suite's file names rebuilt from them.
 */
#include "browser/suite/project_list.h"

#include "browser/suite/suite_file_names.h"
#include "browser/suite/suite_registry.h"
#include "core/number_padding.h"
#include "core/safe_files.h"
#include "core/string_routines.h"
#include "platform/user_data_folder.h"

#include <algorithm>
#include <cstdio>

namespace browser {
namespace {

// An empty folder counts as a failure before any write, as the path would then lie at the
// file-system root.
void WriteDiagnostic(const std::function<std::string()>& diagnosticFolder)
{
    const std::string folder = diagnosticFolder ? diagnosticFolder() : platform::CreateUserDataFolder();
    const std::string path = folder + "/" + kProjectListDiagnosticName;
    if (folder.empty() || core::AtomicWriteFile(path, SuiteProjectsKey + "\n"))
        std::fprintf(stderr, "Cannot write %s: %s\n", path.c_str(), SuiteProjectsKey.c_str());
}

}  // namespace

void ReadProjectList(platform::Registry& registry, const std::function<std::string()>& diagnosticFolder)
{
    BuildSuiteKeys();
    registry.OpenKey(SuiteProjectsKey, false);
    const std::string countText = registry.ReadString("activeProjects");
    bool ok = false;  // stays false for "" and " "
    std::int32_t count = core::StrToIntOk(countText, 10, ok, core::NoInteger::Zero);
    if (!ok || count < 0) {
        count = 0;
        WriteDiagnostic(diagnosticFolder);
    }
    ProjectList.fill({});
    // count is not negative here, so the cast keeps it; 250 is cut to 100, the last entry of the
    // table.
    ProjectCount = std::min(static_cast<std::uint32_t>(count), kMaxProjects);
    for (std::uint32_t n = 1; n <= ProjectCount; ++n) {
        std::string number;
        core::IntToZeroStr(n, 3, number);
        ProjectList[n] = registry.ReadString("Project" + number);
    }
    registry.CloseKey();
    CompactProjectList();
    core::ProjectNames.projectName = ProjectCount > 0 ? ProjectList[1] : std::string();
}

void CompactProjectList()
{
    std::uint32_t kept = 0;
    for (std::uint32_t n = 1; n <= ProjectCount && n <= kMaxProjects; ++n) {
        // kept never passes n, so no unread entry is overwritten: "", "B", "", "D" becomes "B",
        // "D", and the loop below empties the rest.
        if (!ProjectList[n].empty())
            ProjectList[++kept] = ProjectList[n];
    }
    for (std::uint32_t n = kept + 1; n <= ProjectCount && n <= kMaxProjects; ++n)
        ProjectList[n].clear();
    ProjectCount = kept;
}

void SetProjectNames(const core::NAMES& names)
{
    // Saved first, since the assignment replaces the whole record.
    const std::string otherName = core::ProjectNames.otherName;
    core::ProjectNames = names;
    core::ProjectNames.otherName = otherName;
    BuildSuiteFileNames();
}

}  // namespace browser
