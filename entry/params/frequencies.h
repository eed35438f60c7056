#pragma once
// The frequency file of a culture: the usual subtype and material of a main
// type (block 1) and the usual material of a main type and subtype (block 2),
// which the mask presets. The file starts with the row counts of block 1 and
// block 2 as two integers, followed by the rows of block 1 and then those of
// block 2, each main type;subtype;material;count.

#include "core/fio.h"
#include "entry/params/culture_mapping.h"
#include "entry/params/culture_tables.h"

#include <string>

namespace entry {

inline constexpr const char* FrequencyFileName = "KorvaneEntry.Frequencies";

// Reads both blocks from an open frequency file into tables (the caller opens
// and closes it). Empty fields keep their place and a count may be followed
// by blanks, in both blocks. A block ends early at the end of the file. Throws
// core::IoError when a row count is not an integer.
bool ReadFrequencies(core::FileM2& file, CultureTables& tables);

// The frequency file of a culture: paramsPath + "/" + culture.Frequencies +
// "/KorvaneEntry.Frequencies".
std::string FrequencyFilePath(const std::string& paramsPath, const Culture& culture);

// Reads the culture's frequency file when it exists; a missing file leaves
// both blocks empty without a message, a file that cannot be read or whose
// row counts are not numbers is reported and leaves them empty. True when the
// file was read.
bool ReadFrequencyFile(const std::string& paramsPath, const Culture& culture, CultureTables& tables);

}  // namespace entry
