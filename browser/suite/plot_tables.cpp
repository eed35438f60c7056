/*
 * Loads the plot tables from parameter files. ArchPlotDefaults has to run first, since the readers
 * take the file names from the variables it sets. ReadDataLines finds a file and drops its header
 * lines; ReadColourTable then fills a table line by line, while ReadFontTable cuts the lines into
 * words and takes them in groups of four. A file that cannot be read leaves its table unchanged.
 */
#include "browser/suite/plot_tables.h"

#include "browser/suite/redirect_templates.h"
#include "browser/suite/redirected_files.h"
#include "browser/suite/suite_log.h"
#include "browser/suite/suite_messages.h"
#include "core/csv_fields.h"
#include "core/redirection.h"
#include "core/string_routines.h"

#include <limits>
#include <vector>

namespace browser {
namespace {

inline constexpr std::size_t kHeaderLines = 2;
inline constexpr std::size_t kFontRecordNumbers = 4;

void Log(const std::string& text)
{
    LogWrite(text);
    LogLn();
}

// The lines after the two header lines; false (logged with message number of
// group 19) when the file is not found, or when it cannot be read.
bool ReadDataLines(const std::string& name, int message, std::vector<std::string>& data)
{
    std::string plain = name;
    RedCleanName(plain);
    if (!core::FindRedirected(plain)) {
        Log(LookupMessage(19, message) + plain + " not found");
        return false;
    }
    const std::vector<std::string> lines = ReadRedirectedLines(plain, std::numeric_limits<std::size_t>::max());
    if (lines.empty())
        return false;
    // A file of one line gives no data but still counts as read, so the colour readers then set
    // their highest entry to -1.
    data.assign(lines.begin() + static_cast<std::ptrdiff_t>(std::min(kHeaderLines, lines.size())), lines.end());
    return true;
}

// Entries are filled from 0 in file order; those beyond the last one read keep their earlier
// texts, so highest tells which entries belong to this file.
template <std::size_t Fields>
void ReadColourTable(const std::string& name, int message,
                     std::array<std::array<std::string, Fields>, kMaxColourEntries>& table, std::int32_t& highest)
{
    std::vector<std::string> lines;
    if (!ReadDataLines(name, message, lines))
        return;
    std::int32_t count = 0;
    for (std::string line : lines) {
        core::TrimLeftBlanks(line);
        if (line.empty())
            continue;
        // Tested after the blank lines are passed over, so blank lines behind the last allowed
        // entry cause no message.
        if (count == kMaxColourEntries) {
            Log(name + ": more than " + std::to_string(kMaxColourEntries) + " colours, the others ignored");
            break;
        }
        core::NormaliseLine(line);
        auto& entry = table[static_cast<std::size_t>(count++)];
        // Field numbers count from 1 and the first field is left out, so a line "a;255;128;0"
        // would store "255", "128" and "0".
        for (std::size_t field = 0; field < Fields; ++field)
            core::GetNthField(entry[field], static_cast<int>(field) + 2, line);
    }
    highest = count - 1;
}

// The numbers of the font file, separated by blanks or line ends.
std::vector<std::string> Words(const std::vector<std::string>& lines)
{
    std::vector<std::string> words;
    for (const std::string& line : lines) {
        std::size_t i = 0;
        while (i < line.size()) {
            // The cast matters: with a signed char, bytes from 0x80 up would be negative and count
            // as blanks.
            while (i < line.size() && static_cast<unsigned char>(line[i]) <= ' ')
                ++i;
            const std::size_t start = i;
            while (i < line.size() && static_cast<unsigned char>(line[i]) > ' ')
                ++i;
            if (i > start)
                words.push_back(line.substr(start, i - start));
        }
    }
    return words;
}

}  // namespace

void ArchPlotDefaults()
{
    RgbTableName = "ARCHPLOT.RGB.CSV";
    CmykTableName = "ARCHPLOT.CMYK.CSV";
    FontTableName = "ARCHPLOT.FNT";
}

void ReadRgbTable()
{
    ReadColourTable(RgbTableName, 14, RgbTable, RgbHighest);
}

void ReadCmykTable()
{
    ReadColourTable(CmykTableName, 15, CmykTable, CmykHighest);
}

void ReadFontTable()
{
    std::vector<std::string> lines;
    if (!ReadDataLines(FontTableName, 16, lines))
        return;
    const std::vector<std::string> words = Words(lines);
    std::size_t next = 0;
    // record counts the skipped records too, so a bad one uses up one of the 16 places.
    for (int record = 0; next < words.size(); ++record) {
        if (record == kMaxFontEntries) {
            Log(FontTableName + ": more than " + std::to_string(kMaxFontEntries) + " font records, the others ignored");
            return;
        }
        const std::size_t end = std::min(next + kFontRecordNumbers, words.size());
        std::string text;
        for (std::size_t i = next; i < end; ++i)
            text += (i > next ? " " : "") + words[i];
        const auto skipped = [&](const std::string& why) {
            Log(FontTableName + ": font record \"" + text + "\" skipped, " + why);
        };
        if (end - next < kFontRecordNumbers) {
            skipped("the file ends within it");
            return;
        }
        std::array<std::int32_t, kFontRecordNumbers> numbers{};
        bool allNumbers = true;
        for (std::size_t i = 0; i < kFontRecordNumbers; ++i)
            allNumbers = core::TryConvertInteger(words[next + i], numbers[i]) && allNumbers;
        // Moved on before the checks, or a skipped record would be read again in the next round.
        next = end;
        if (!allNumbers) {
            skipped("it holds a text that is no integer");
            continue;
        }
        if (numbers[0] < 0 || numbers[0] >= kMaxFontEntries) {
            skipped("its entry number is not 0 to 15");
            continue;
        }
        // With the same number twice, the later record wins.
        FontTable[static_cast<std::size_t>(numbers[0])] = {numbers[1], numbers[2], numbers[3]};
    }
}

// After this the readers need ArchPlotDefaults again, as the file names are empty.
void ResetPlotTables()
{
    RgbTableName.clear();
    CmykTableName.clear();
    FontTableName.clear();
    RgbTable.fill({});
    RgbHighest = -1;
    CmykTable.fill({});
    CmykHighest = -1;
    FontTable.fill({});
}

}  // namespace browser
