#pragma once
// Reading a culture's thesaurus and sex table.
//
// Thesaurus file: a section name on a line of its own ("Typologie", "ArchSex",
// "AnthSex", "Prefix", "SiteType"), then its entries indented by levels of two
// characters whose first is a blank. In "Typologie" one level gives the main
// type, two the subtype and three a material, which makes one typology entry
// (main type, subtype, material); four or more levels are ignored. In the list
// sections each line whose first character is a blank loses one level and its
// trailing blanks and becomes an entry (a line of blanks an empty one). The
// first line without a leading blank (an empty line too) ends a section; in
// "Typologie" a line of blanks ends it as well (it has no level once its
// trailing blanks are gone). A line that names no section is passed over.
//
// Sex-table file: a header line, then type;subtype;archaeological sex per line.

#include "entry/params/culture_mapping.h"
#include "entry/params/culture_tables.h"

#include <string>
#include <vector>

namespace entry {

inline constexpr const char* ThesaurusFileName = "KorvaneEntry.Thesaurus";
inline constexpr const char* SexTableFileName = "KorvaneEntry.ArchSex.CSV";

// The site-path mode that reading a thesaurus selects: the second site level
// (the region) is left out of image paths.
inline constexpr int SitePathModeWithoutRegion = 2;

// Fills the thesaurus tables of tables from the lines of a thesaurus file.
void ParseThesaurus(const std::vector<std::string>& lines, CultureTables& tables);

// Fills the sex table and its hash index from the lines of a sex-table file.
void ParseSexTable(const std::vector<std::string>& lines, CultureTables& tables);

// Reads the culture's sex table (parameterFiles + culture.SexTable +
// "/KorvaneEntry.ArchSex.CSV", when it exists) and its thesaurus
// (parameterFiles + culture.Thesaurus + "/KorvaneEntry.Thesaurus"), and sets
// sitePathMode to 2. A thesaurus that is missing or cannot be read is reported
// with its name and the reason and answers false, with the culture's
// thesaurus lists empty; a sex table that exists but cannot be read is
// reported too (its table stays empty).
bool ReadThesaurus(const std::string& parameterFiles, const Culture& culture, CultureTables& tables,
                   int& sitePathMode);

// sex := the archaeological sex of the sex-table row with this type and
// subtype, found through the hash index; empty when there is none. True when found.
bool LookupArchSex(const CultureTables& tables, const std::string& type, const std::string& subType,
                   std::string& sex);

}  // namespace entry
