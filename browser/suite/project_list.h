#pragma once
// The suite's list of active projects (the first is the current project) and
// the current project's names, from which the suite's file names are built.

#include "core/suite_records.h"
#include "platform/registry.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace browser {

inline constexpr std::uint32_t kMaxProjects = 100;

inline std::array<std::string, kMaxProjects + 1> ProjectList;  // entries 1..ProjectCount
inline std::uint32_t ProjectCount = 0;
// A copy of data set 1 of the project file last read.
inline core::DATASETPARA CurrentDataSet;

// The file that receives the key path when the project count cannot be read.
inline constexpr const char* kProjectListDiagnosticName = "KorvaneEntryBrowser.Projects.txt";

// Reads "activeProjects" and "Project001".. of SuiteProjectsKey (never
// creating the key) into ProjectList, at most 100 entries, compacts the list
// and sets core::ProjectNames.projectName to entry 1 ("" when empty). A count
// that is missing, empty, no number or negative reads no entry; the key path
// is then written (atomically) to kProjectListDiagnosticName in the folder
// that diagnosticFolder gives (by default platform::CreateUserDataFolder()).
void ReadProjectList(platform::Registry& registry, const std::function<std::string()>& diagnosticFolder = {});

// Removes the empty entries of ProjectList[1..ProjectCount], keeping the order.
void CompactProjectList();

// core::ProjectNames := names (all but otherName), then BuildSuiteFileNames.
void SetProjectNames(const core::NAMES& names);

}  // namespace browser
