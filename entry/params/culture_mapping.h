#pragma once
// The culture mapping: the entries (projects) the user picks in the mask's
// culture list, with the folders of their thesaurus, frequency file and sex
// table. Rows that share a thesaurus folder (field 3) share one culture
// number; the per-culture tables are indexed by that number.

#include <array>
#include <string>
#include <vector>

namespace entry {

inline constexpr const char* CultureMappingFileName = "KorvaneEntry.Culture_Mappings.CSV";

struct CultureMappingRow {
    // Field[1..5]: 1 the entry and project name (it names the project's
    // site-names file), 2 a description (not used), 3 the thesaurus folder
    // below "Params", 4 the frequency-file folder below the parameter folder,
    // 5 the sex-table folder below "Params". Field[0] is not used.
    std::array<std::string, 6> Field{};
    int Culture = 0;  // culture number, 1..CultureCount()
};

struct Culture {
    std::string Thesaurus;    // field 3 of the first row of the culture
    std::string Frequencies;  // field 4
    std::string SexTable;     // field 5
};

struct CultureMapping {
    // Rows[1..CultureRowCount()]; Rows[0] is the empty row 0.
    std::vector<CultureMappingRow> Rows{1};
    // Cultures[1..CultureCount()]; Cultures[0] is not used.
    std::vector<Culture> Cultures{1};
    int CurrentCultureRow = 0;
    int CurrentCulture = 0;

    int CultureRowCount() const { return static_cast<int>(Rows.size()) - 1; }
    int CultureCount() const { return static_cast<int>(Cultures.size()) - 1; }

    // The texts of row 0..CultureRowCount() and CurrentCulture := its culture
    // number (0 for row 0). Any other row gives empty texts, culture 0 and false.
    bool GetCultureRow(int row, std::string& field1, std::string& field3, std::string& field4,
                       std::string& field5);

    // The first row 1..CultureRowCount() whose field 1 equals key (case-
    // sensitive): its fields 3 to 5, CurrentCultureRow := that row and
    // CurrentCulture := its culture number. False leaves everything unchanged.
    bool FindCulture(const std::string& key, std::string& field3, std::string& field4, std::string& field5);

    // Field 1 of the current culture-mapping row: the project whose site list
    // is in use. Empty when no row is current.
    std::string CurrentProject() const;
};

// Reads parameterFiles + "KorvaneEntry.Culture_Mappings.CSV": line 1 is a
// header, each further non-blank line one row of five ";"-separated fields.
// Cultures are numbered in order of first appearance of field 3 (case-
// sensitive). A line whose field 1, 3, 4 or 5 is not empty and not one folder
// name (see IsSingleFolderName) is left out; the lines left out are named in
// one message. A file that cannot be read is reported with its name and the
// reason; the mapping is left empty and the answer is false.
bool ReadCultureMapping(const std::string& parameterFiles, CultureMapping& mapping);

}  // namespace entry
