#pragma once
// The age groups and the countries offered by the input mask. Both files are
// optional: a missing file leaves its table empty without a message.

#include <string>
#include <vector>

namespace entry {

inline constexpr const char* AgeFileName = "KorvaneEntry.Age.CSV";
inline constexpr const char* CountryFileName = "KorvaneEntry.Countries.CSV";

struct AgeGroup {
    std::string Group;
    std::string LowerAge;
    std::string UpperAge;
};

struct Country {
    std::string Code;  // the code a site carries
    std::string Name;
};

struct AgeAndCountryTables {
    std::vector<AgeGroup> Ages;        // in file order
    std::vector<Country> Countries;    // entry 0 is the file's first line

    int AgeCount() const { return static_cast<int>(Ages.size()); }
    // The number of countries actually read.
    int CountryCount() const { return static_cast<int>(Countries.size()); }
};

// Reads the age table (line 1 a header, then group;lower age;upper age per
// line) and the country table (no header, code;name per line, ended by an
// empty line or the end of the file; a line of blanks is an entry) from
// parameterFiles. A missing file gives an empty table; a file that exists but
// cannot be read is reported. Blank lines in the age file are passed over.
// Always true.
bool ReadAgeAndCountries(const std::string& parameterFiles, AgeAndCountryTables& tables);

// The first age group whose lower and upper ages equal both texts (case-
// sensitive): group := its name and true; false leaves group unchanged.
bool LookupAgeGroup(const AgeAndCountryTables& tables, const std::string& lowerAge, const std::string& upperAge,
                    std::string& group);

}  // namespace entry
