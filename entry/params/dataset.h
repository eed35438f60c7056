#pragma once
// One row of the first sheet of a job's workbook as KorvaneEntry holds it in
// memory: the texts of columns 1..100 (columns 1..83 are read and written)
// and the values derived from them.

#include <array>
#include <cstdint>
#include <string>

namespace entry {

inline constexpr int RowCells = 100;

struct DATASET {
    // Cell[i] is the text of column i; Cell[0] is not used.
    std::array<std::string, RowCells + 1> Cell{};
    std::uint32_t RunningNumber = 0;  // column 35 as a number
    std::string MainType;             // copy of column 4
    std::string SubType;              // copy of column 5
    std::string FindUnitKey;          // column 29 followed by column 30

    bool operator==(const DATASET&) const = default;
};

}  // namespace entry
