#pragma once
// The browser program's side of the named arrays and the string hash index:
// range errors reported to the suite's message log with "Error 58", the
// suite's stop after an error, the progress display of data-set work, and
// the loader of the individual find data.

#include "core/huge_arrays.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace browser {

// The suite's run-in-progress flag; nothing in this program sets it.
inline bool RunInProgress = false;

// The reporter InstallSuiteModes installs: the prefix and the array's name,
// then "Index:", the index 6 wide, ">" and the limit 6 wide, each as a log
// row, then ReportHugeArrayError("Error 58").
void ReportRangeError(const core::HugeArrayRangeError& error);
// Logs message 1 of group 16 followed by code; when the suite setting
// KillOnError is clear ("On"), StopOnError.
void ReportHugeArrayError(const std::string& code);

// Ends a running page run quietly, shows message 16 of group 24 in the main
// status bar, closes every redirected file (RedCloseAll). Answers false. A
// stop reached again while stopping (an error of the page finisher) does
// nothing more.
bool StopOnError();

// The step is 1, total / 10 above 100 and total / 100 above 10000. When
// current is a multiple of the step: the percentage on the progress bar of
// status bar 1..4 (a remembered 100 or more is then reset to 0) and the
// panels 3 "DataSet", 4 current and 6 total (five digits) and 8 text. A total
// of 0 or less shows nothing. Answers true.
bool ShowDataSetProgress(int bar, std::int32_t current, std::int32_t total, const std::string& text);
// The percentage remembered for bar 1..4.
inline std::array<std::int32_t, 5> DataSetProgress{};

// One line of the individual find data.
struct IndividualFind {
    std::string S1, S2, S3, S4, S5, S6;
    bool operator==(const IndividualFind&) const = default;
};
inline constexpr std::uint32_t kIndividualFindCapacity = 10000;
inline constexpr std::uint32_t kMaxIndividualFindLines = 9999;
inline std::vector<IndividualFind> IndividualFinds;                // index = data line 1..9999
inline core::HugeStringArray IndividualFindVector;                 // the key of each line
inline core::HugeCardArray HashPointer2IndividualFindVector;       // the hash index over the keys

// Loads the individual-data file (SuiteFileNames.IndividualData, found through
// the table) after its header line: per line the site levels (as many as
// core::ProjectPara.SitePathMode, at most 3), find number, find letter, a
// skipped field, S2 ("$" when empty), S3, S1, S5, S6, S4; the key is the
// levels each followed by ".", the number padded to 4 with "0" and the
// letter. Each line is kept at its number in the data file (the first line
// after the header is 1); empty lines are skipped but counted, and lines
// after the 9999th are logged and dropped. A missing file sets
// core::ProjectPara.IndividualDataMissing, a loaded one clears it. Answers 0.
std::int32_t LoadIndividualFindVector();

}  // namespace browser
