#pragma once
// The colour and font tables of the suite's plotting module, read at start-up
// from three small parameter files found through the redirection table.
// Nothing in KorvaneEntryBrowser draws with them.
//
// The colour files "ARCHPLOT.RGB.CSV" and "ARCHPLOT.CMYK.CSV": two header
// lines, then one entry per line that is not empty after its leading blanks,
// of ";"-separated fields; field 1 is not used, fields 2 to 4 (RGB) or 2 to 5
// (CMYK) are kept as texts. At most 161 entries; more are logged once and not
// read.
//
// The font file "ARCHPLOT.FNT": two header lines, then records of four
// integers separated by blanks or line ends: the entry number 0..15 and the
// entry's three values, in any order. At most 16 records are read (more are
// logged once); a record numbered outside 0..15, holding a text that is no
// integer, or cut short by the end of the file is logged and skipped.
//
// A file that is not found is logged with its name; its table stays as it was.
//
// GUI thread only.

#include <array>
#include <cstdint>
#include <string>

namespace browser {

// The names of the three files; set by ArchPlotDefaults.
inline std::string RgbTableName;
inline std::string CmykTableName;
inline std::string FontTableName;

inline constexpr int kMaxColourEntries = 161;  // entries 0..160
inline constexpr int kMaxFontEntries = 16;     // entries 0..15

// Red, green, blue as written in the file.
inline std::array<std::array<std::string, 3>, kMaxColourEntries> RgbTable;
inline std::int32_t RgbHighest = -1;  // the highest entry read, -1 for none
// Cyan, magenta, yellow, black as written in the file.
inline std::array<std::array<std::string, 4>, kMaxColourEntries> CmykTable;
inline std::int32_t CmykHighest = -1;
inline std::array<std::array<std::int32_t, 3>, kMaxFontEntries> FontTable{};

// "ARCHPLOT.RGB.CSV", "ARCHPLOT.CMYK.CSV", "ARCHPLOT.FNT".
void ArchPlotDefaults();

void ReadRgbTable();
void ReadCmykTable();
void ReadFontTable();

// Empties the tables and the names (tests).
void ResetPlotTables();

}  // namespace browser
