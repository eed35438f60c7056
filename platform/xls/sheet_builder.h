#pragma once
// Collects the rows and cells of a worksheet while its records are read.
// Records may come in any order (and name a cell twice); collecting first
// and sorting once at the end keeps reading linear in the number of
// records, where inserting each cell at its place would not be.

#include "platform/xls/model.h"

#include <cstdint>
#include <vector>

namespace platform::xls {

class SheetBuilder {
public:
    explicit SheetBuilder(SheetData& sheet);

    Row& RowAt(std::uint32_t index);
    // A new cell at the end of its row, blank with XF `xf`. The reference
    // holds until the next call.
    Cell& NewCell(std::uint32_t row, std::uint32_t col, std::uint16_t xf);
    // Where the last new cell is, to find it again later (formula texts).
    struct Place {
        std::size_t row = 0;
        std::size_t cell = 0;
    };
    Place LastPlace() const { return last_; }
    Cell& CellAt(Place place) { return sheet_.rows[place.row].cells[place.cell]; }

    // Sorts rows and cells; of cells named twice the one read last stays
    // (and a formula it replaced is forgotten).
    void Finish();

    SheetData& Sheet() { return sheet_; }

private:
    SheetData& sheet_;
    std::vector<std::uint32_t> position_;  // row index -> place in sheet_.rows
    std::vector<bool> unsorted_;           // per place in sheet_.rows
    Place last_;
};

}  // namespace platform::xls
