/*
 * Turns a culture's two text files, the thesaurus with its indented sections and the sex table,
 * into the lists and the hash index of a CultureTables. ReadThesaurus loads both and hands their
 * lines to ParseSexTable and ParseThesaurus, each of which replaces its own part of the tables.
 * ParseThesaurus gives each known section to a helper that answers the index of the line that
 * ended it, and goes on from that line. LookupArchSex uses the keys and hash table built by
 * ParseSexTable, whose positions count from 1.
 */
#include "entry/params/thesaurus.h"

#include "core/hashing.h"
#include "entry/params/parameter_files.h"

#include <algorithm>
#include <string_view>

namespace entry {
namespace {

// HashInit and HashBuild share the factor, HashBuild and HashLookup the power; a change has to
// reach both calls of a pair.
constexpr std::uint32_t HashFactor = 30;
constexpr int HashPower = 5;

// Removes whole indentation levels from the front of line (two characters
// each, the first a blank; the second is dropped whatever it is) and answers
// how many there were.
int RemoveLevels(std::string& line, int maxLevels)
{
    int levels = 0;
    std::size_t pos = 0;
    // For "    Flat" pos goes from 0 to 2 to 4, where "F" stops the loop with two levels. A line "
    // " counts as one level and leaves pos at 2, past its end, so the cut below is limited to the
    // length.
    while (levels < maxLevels && pos < line.size() && line[pos] == ' ') {
        pos += 2;
        ++levels;
    }
    line.erase(0, std::min(pos, line.size()));
    return levels;
}

bool IsIndented(const std::string& line) { return !line.empty() && line.front() == ' '; }

// Section "Typologie": from lines[i] on; answers the index of the line that
// ended the section (lines.size() at the end of the file).
std::size_t ReadTypologySection(const std::vector<std::string>& lines, std::size_t i, CultureTables& tables)
{
    // Both outlive the single line: a new main type leaves the old subtype standing, and a
    // third-level line before any head gets empty strings.
    std::string mainType;
    std::string subType;
    for (; i < lines.size(); ++i) {
        // Cutting the blanks first makes a line of nothing but blanks empty, so here it ends the
        // section, unlike in the lists.
        std::string rest = WithoutTrailingBlanks(lines[i]);
        // The limit is 4 and not 3 so that deeper lines can be told apart; with 3, "
        // deeper" would be stored as the material "  deeper".
        const int levels = RemoveLevels(rest, 4);
        if (levels == 0)
            return i;
        if (levels == 1)
            mainType = rest;
        else if (levels == 2)
            subType = rest;
        else if (levels == 3)
            tables.Typology.push_back({mainType, subType, rest});
    }
    return i;
}

// A list section ("ArchSex", "AnthSex", "Prefix", "SiteType").
std::size_t ReadIndentedList(const std::vector<std::string>& lines, std::size_t i, std::vector<std::string>& list)
{
    for (; i < lines.size(); ++i) {
        // A line whose first character is a blank is an entry, also when it
        // holds nothing but blanks (an empty entry); only a line without a
        // leading blank, an empty one included, ends the section.
        if (!IsIndented(lines[i]))
            return i;
        std::string rest = WithoutTrailingBlanks(lines[i]);
        RemoveLevels(rest, 1);
        list.push_back(std::move(rest));
    }
    return i;
}

}  // namespace

void ParseThesaurus(const std::vector<std::string>& lines, CultureTables& tables)
{
    // The sex table and its index are left alone, because ReadThesaurus fills them before it calls
    // this.
    tables.Typology.clear();
    tables.ArchSex.clear();
    tables.AnthSex.clear();
    tables.Prefix.clear();
    tables.SiteType.clear();

    std::size_t i = 0;
    // The helpers start at i + 1 and never answer less, so the loop always moves on. A section
    // name that occurs twice adds to the same list.
    while (i < lines.size()) {
        const std::string name = WithoutTrailingBlanks(lines[i]);
        if (name == "Typologie")
            i = ReadTypologySection(lines, i + 1, tables);
        else if (name == "ArchSex")
            i = ReadIndentedList(lines, i + 1, tables.ArchSex);
        else if (name == "AnthSex")
            i = ReadIndentedList(lines, i + 1, tables.AnthSex);
        else if (name == "Prefix")
            i = ReadIndentedList(lines, i + 1, tables.Prefix);
        else if (name == "SiteType")
            i = ReadIndentedList(lines, i + 1, tables.SiteType);
        else
            ++i;
    }
}

void ParseSexTable(const std::vector<std::string>& lines, CultureTables& tables)
{
    tables.SexTable.clear();
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string line = WithoutTrailingBlanks(lines[i]);
        if (line.empty())
            continue;
        // The fields are used without a check of their number, so three have to come back even for
        // a shorter row.
        auto fields = SplitParameterLine(line, 3);
        tables.SexTable.push_back({std::move(fields[0]), std::move(fields[1]), std::move(fields[2])});
    }

    const auto count = static_cast<std::uint32_t>(tables.SexTable.size());
    core::InitArray("ArchSexString", tables.ArchSexString, count, 4);
    // Position p stands for SexTable[p - 1]. A row without a subtype keeps the separator, so
    // "Bead" gets the key "Bead;".
    for (std::uint32_t position = 1; position <= count; ++position) {
        const auto& row = tables.SexTable[position - 1];
        core::PutItem(tables.ArchSexString, position, row.Type + ";" + row.SubType);
    }
    core::HashInit("HashPointer2ArchSex", tables.HashPointer2ArchSex, HashFactor, count);
    // Comes last because it works on the keys, which have to be in the array by then.
    core::HashBuild(tables.ArchSexString, tables.HashPointer2ArchSex, HashFactor, count, HashPower);
}

bool ReadThesaurus(const std::string& parameterFiles, const Culture& culture, CultureTables& tables,
                   int& sitePathMode)
{
    std::vector<std::string> lines;
    std::string reason;

    const std::string sexPath = parameterFiles + culture.SexTable + "/" + SexTableFileName;
    // A missing sex table is accepted silently; one that exists but cannot be read is reported,
    // and the thesaurus is still read.
    if (ParameterFileExists(sexPath)) {
        if (!ReadParameterLines(sexPath, lines, reason)) {
            ReportParameterFile(sexPath, reason);
            lines.clear();
        }
    } else {
        lines.clear();
    }
    // Called even without lines, so that the rows of the culture read before disappear.
    ParseSexTable(lines, tables);

    // Set before the thesaurus is read, so the caller gets this value on failure too.
    sitePathMode = SitePathModeWithoutRegion;
    const std::string thesaurusPath = parameterFiles + culture.Thesaurus + "/" + ThesaurusFileName;
    if (!ReadParameterLines(thesaurusPath, lines, reason)) {
        // Parsing no lines empties the five lists, while the sex table just read stays.
        ParseThesaurus({}, tables);
        ReportParameterFile(thesaurusPath, reason);
        return false;
    }
    ParseThesaurus(lines, tables);
    return true;
}

bool LookupArchSex(const CultureTables& tables, const std::string& type, const std::string& subType,
                   std::string& sex)
{
    // Every false answer thus leaves sex empty. It must not be the same string as type or subType,
    // which are needed for the key afterwards.
    sex.clear();
    if (tables.SexTable.empty())
        return false;
    std::uint32_t position = 0;
    if (!core::HashLookup(tables.ArchSexString, tables.HashPointer2ArchSex, type + ";" + subType, position,
                          HashPower) ||
        position < 1 || position > tables.SexTable.size())
        return false;
    // The range check above keeps position at 1 or more, so the subtraction cannot wrap around.
    sex = tables.SexTable[position - 1].ArchSex;
    return true;
}

}  // namespace entry
