#pragma once
// The records of the job benchmarks: row r of a job workbook of realistic
// record text (83 columns), as KorvaneEntry writes it (numbers as integer
// cells, the rest as text).

#include "entry/params/field_mapping.h"
#include "platform/workbook.h"

#include <cstdint>
#include <string>

namespace job_records {

inline const char* const kCultures[] = {"Awaren", "Keszthely", "Slavs", "Merowinger"};
inline const char* const kSiteTypes[] = {"Cemetery", "Single grave", "Mounds", "Settlement", "Hoard"};
inline const char* const kTypes[] = {"Gefäß", "Scherbe", "Beil", "Klinge", "Nadel", "Fibel", "Perle", "Spinnwirtel"};

inline std::string Pad(std::uint32_t value, std::size_t width)
{
    std::string text = std::to_string(value);
    return text.size() < width ? std::string(width - text.size(), '0') + text : text;
}

// Row r of the job workbook, as the program writes it (numbers as integer
// cells, the rest as text).
inline void WriteRecord(platform::Worksheet sheet, std::uint32_t r)
{
    auto text = [&](int column, const std::string& value) {
        sheet.SetText(static_cast<std::uint32_t>(column - 1), r, value);
    };
    auto number = [&](int column, std::uint32_t value) {
        sheet.SetInteger(static_cast<std::uint32_t>(column - 1), r, value);
    };
    const std::uint32_t site = (r * 7919) % 3000;
    text(1, kCultures[r % 4]);
    text(4, kTypes[r % 8]);
    text(5, std::string(kTypes[(r / 8) % 8]) + " " + std::to_string(r % 13));
    text(25, kSiteTypes[site % 5]);
    text(26, "Fundort " + std::to_string(site));
    text(28, "Flur " + std::to_string(site % 400));
    number(29, 1 + r % 200);
    text(30, std::string(1, static_cast<char>('a' + r % 6)));
    text(31, r % 2 == 0 ? "m" : "w");
    number(35, r % 5 == 0 ? r + 3 : r);  // out of step: renumbered at the open
    text(36, "1");
    number(37, 1 + r % 300);
    text(39, "P");
    number(40, 1 + r % 40);
    text(45, r % 3 == 0 ? "Bronze" : "Eisen");
    text(53, "Autor " + std::to_string(r % 500) + " " + std::to_string(1950 + r % 70));
    text(54, "Bearbeiter " + std::to_string(r % 20));
    number(55, r % 100);
    text(56, Pad(1 + r % 28, 2) + "." + Pad(1 + r % 12, 2) + "." + std::to_string(1995 + r % 30));
    text(57, Pad(r % 24, 2) + ":" + Pad(r % 60, 2) + ":" + Pad((r * 7) % 60, 2));
    text(61, "Bemerkung " + std::to_string(r) + " Taf. " + std::to_string(r % 300));
    // The other columns: type levels near the top, then values and remarks,
    // many of them distinct per row.
    for (int column = 6; column < 6 + static_cast<int>(r % 7); ++column)
        text(column, std::string(kTypes[(r + static_cast<std::uint32_t>(column)) % 8]) + " " + std::to_string(column));
    for (int column : {2, 3, 27, 32, 33, 34, 38, 41, 42, 43, 44, 46, 47, 48, 49, 50, 51, 52, 60})
        text(column, "Wert " + std::to_string((r * static_cast<std::uint32_t>(column)) % 1000));
    number(58, r * 3);
    number(59, r % 977);
    for (int column = 62; column <= entry::MappedColumns; ++column)
        text(column, "Notiz " + std::to_string(column) + "/" + std::to_string(r));
}

}  // namespace job_records
