#include "entry/params/ages_countries.h"

#include "entry/params/parameter_files.h"

namespace entry {
namespace {

// The lines of an optional parameter file; false (and no message) when it
// does not exist, false with a message when it exists but cannot be read.
bool ReadOptionalFile(const std::string& path, std::vector<std::string>& lines)
{
    lines.clear();
    if (!ParameterFileExists(path))
        return false;
    std::string reason;
    if (ReadParameterLines(path, lines, reason))
        return true;
    ReportParameterFile(path, reason);
    return false;
}

std::vector<AgeGroup> ReadAgeTable(const std::string& path)
{
    std::vector<AgeGroup> ages;
    std::vector<std::string> lines;
    if (!ReadOptionalFile(path, lines))
        return ages;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string line = WithoutTrailingBlanks(lines[i]);
        if (line.empty())
            continue;
        auto fields = SplitParameterLine(line, 3);
        ages.push_back({std::move(fields[0]), std::move(fields[1]), std::move(fields[2])});
    }
    return ages;
}

std::vector<Country> ReadCountries(const std::string& path)
{
    std::vector<Country> countries;
    std::vector<std::string> lines;
    if (!ReadOptionalFile(path, lines))
        return countries;
    for (const auto& line : lines) {
        // Only a truly empty line ends the list: one of blanks is an entry,
        // and nothing after it is lost.
        if (line.empty())
            break;
        auto fields = SplitParameterLine(line, 2);
        countries.push_back({std::move(fields[0]), std::move(fields[1])});
    }
    return countries;
}

}  // namespace

bool ReadAgeAndCountries(const std::string& parameterFiles, AgeAndCountryTables& tables)
{
    tables.Ages = ReadAgeTable(parameterFiles + AgeFileName);
    tables.Countries = ReadCountries(parameterFiles + CountryFileName);
    return true;
}

bool LookupAgeGroup(const AgeAndCountryTables& tables, const std::string& lowerAge, const std::string& upperAge,
                    std::string& group)
{
    for (const auto& age : tables.Ages) {
        if (age.LowerAge == lowerAge && age.UpperAge == upperAge) {
            group = age.Group;
            return true;
        }
    }
    return false;
}

}  // namespace entry
