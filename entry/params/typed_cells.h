#pragma once
// Cells written with the type the field mapping gives their column: the one
// routine through which KorvaneEntry's rows and the image rows of both
// programs write a mapped cell, so that a column holds one type whichever
// program wrote it.

#include "platform/workbook.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace entry {

// While text has two or more characters and begins with "0", the first is
// removed: "007" -> "7", "00" -> "0", "0" and "" stay.
void TrimLeadingZeros(std::string& text);

// Writes text into the cell (column from 1) as the mapping's cell type asks:
// "#" (NumberCellType) and "Int" (IntegerCellType) take the text without its
// leading zeros; "" becomes an empty text cell, decimal digits that fit an
// integer cell (with "Int" also after a "-") an integer cell, and anything
// else (" ", "b", letters, a sign in a "#" column) is written unchanged as a
// text cell. Every other type writes the text unchanged as a text cell.
// Throws what the sheet throws, and core::RangeError for column 0.
void WriteTypedCell(platform::Worksheet sheet, int column, std::uint32_t row, const std::string& text,
                    std::string_view cellType);

}  // namespace entry
