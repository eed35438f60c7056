#pragma once
// The suite's project file (project name + ".SPRO"): its data sets and site
// maps go to core::DataSetParas[1..] and core::SiteMapParas[1..], and two
// derived files are written for the redirection templates: project name +
// ".Structure" (the Structure of data set 1) and project name +
// ".SiteMap.Structure" (one line per site map, written when missing or older
// than the project file). The project name is core::ProjectNames.projectName.
// A derived file is never written through a symbolic link at its place.
//
// The format: the first non-blank line begins "[Project "; then sections
// "[DataSet =name]", "[DataSet* =name]" and "[SiteMap:name]", each followed by
// its key lines "key = value" in a fixed order (blank lines between them are
// skipped); other lines between sections are skipped. Numbers are read
// without regard to the locale; a value that is no number stores 0 and is
// logged, and never stops the reading. A line logged as unexpected shows its
// first 100 characters.

#include <cstdint>
#include <string>

namespace browser {

// Result codes of ReadProjectFile besides the key-line counters.
inline constexpr std::int32_t kProjectHeadMissing = 1;
inline constexpr std::int32_t kProjectFileNotOpened = -1;
inline constexpr std::int32_t kTooManyDataSets = -2;  // more than 100 "[DataSet" sections
inline constexpr std::int32_t kTooManySiteMaps = -3;  // more than 10 "[SiteMap" sections

// The counts of the project file last read whole: a read that fails leaves
// them as they were.
inline std::int32_t DataSetCount = 0;
inline std::int32_t SiteMapCount = 0;

// core::ProjectPara := core::BrowserProjectDefaults(). Answers 0.
std::int32_t SetProjectDefaults();

// Reads the project file fileName (opened through the redirection table) and
// answers 0, or: -1 when it cannot be opened, 1 when its head is wrong, the
// key-line counter of the first section that fails (a data-set head counts as
// line 1), -2 / -3 for too many sections. A failure is logged with the code
// right-aligned in two columns; the derived files and the names are then left
// as they were. On success CurrentDataSet := data set 1 and SetProjectNames
// with its names. The file is always closed.
std::int32_t ReadProjectFile(const std::string& fileName);

}  // namespace browser
