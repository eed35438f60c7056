#pragma once
// The site list of a project: the known sites with their code and region,
// read from and written to the project's site-names file
// <parameter folder>/<project>/<project>.Names.CSV. New sites entered in the
// mask are added to it and written back.

#include <array>
#include <string>
#include <vector>

namespace entry {

inline constexpr const char* SiteNamesHeader = "FuO1;FuO2;FuO3;FuO4";

// Slot[1] code, Slot[2] region, Slot[3] site, Slot[4] a fourth field; slots 0
// and 5 stay empty.
struct SiteRow {
    std::array<std::string, 6> Slot{};
    bool operator==(const SiteRow&) const = default;
};

inline constexpr int SiteCodeSlot = 1;
inline constexpr int SiteRegionSlot = 2;
inline constexpr int SiteNameSlot = 3;
inline constexpr int SiteFourthSlot = 4;

struct SiteList {
    std::vector<SiteRow> Sites;
    // The project's site-names file exists but could not be read: writing the
    // list would replace the sites it holds, so WriteSiteNames refuses.
    bool Unread = false;
    int SiteCount() const { return static_cast<int>(Sites.size()); }
};

// paramsPath + "/" + project + "/" + project + ".Names.CSV".
std::string SiteNamesPath(const std::string& paramsPath, const std::string& project);

// Empties the list, then reads the project's site-names file when it exists:
// the header line is skipped, every further line gives one site row (fields
// 1..4 in slots 1..4, empty fields keeping their place). A project name that
// is not a single folder name reads nothing; a file that cannot be read is
// reported and marks the list Unread. Always true.
bool ReadSiteNames(const std::string& paramsPath, const std::string& project, SiteList& list);

// Writes the list to the project's site-names file: the header, then code,
// region, site and fourth field of every row, each followed by ";" (an empty
// field as one blank). The project folder is created when missing and the
// file is replaced atomically. A project name that is not a single folder
// name, or a list whose file could not be read (Unread), is refused; every
// failure is reported with the file's name and the reason and answers false.
bool WriteSiteNames(const std::string& paramsPath, const std::string& project, const SiteList& list);

// A text as it can be stored in the ";"-separated file: ";" becomes "," and
// line breaks become blanks.
std::string SiteFieldText(const std::string& text);

// Appends the row (its fields made storable by SiteFieldText) when the list
// has no row with the same site (slot 3, case-sensitive) and the site is not
// empty. True when appended.
bool AddSiteName(SiteList& list, const SiteRow& row);

// Sorts the rows by site in byte order, case-sensitive (quicksort with a
// final insertion sort). Always true.
bool SortSiteNames(SiteList& list);

}  // namespace entry
