#pragma once
// Collects the rows and cells of a worksheet while its records are read.
// Records may come in any order (and name a cell twice); collecting first
// and sorting once at the end keeps reading linear in the number of
// records, where inserting each cell at its place would not be. The cells
// of the row being read gather in one buffer and move into their row, at
// the size they need, when another row's cells begin (or at the end).

#include "platform/xls/model.h"

#include <cstdint>
#include <vector>

namespace platform::xls {

class SheetBuilder {
public:
    // The rows read get their cells from the sheet's CellMemory, which
    // hands out from the heap again once the builder is gone.
    explicit SheetBuilder(SheetData& sheet);
    ~SheetBuilder();
    SheetBuilder(const SheetBuilder&) = delete;
    SheetBuilder& operator=(const SheetBuilder&) = delete;

    // Room for `count` rows before they come.
    void ExpectRows(std::uint32_t count);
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
    Cell& CellAt(Place place);

    // Sorts rows and cells; of cells named twice the one read last stays
    // (and a formula it replaced is forgotten), except that a blank cell
    // read after a value only gives that value its format.
    void Finish();

    SheetData& Sheet() { return sheet_; }

private:
    static constexpr std::uint32_t kNoRow = 0xFFFFFFFF;
    // Moves the gathered cells into their row.
    void Flush();

    SheetData& sheet_;
    std::uint32_t open_ = kNoRow;          // place in sheet_.rows of the gathered cells
    std::vector<Cell> gathered_;
    std::vector<std::uint32_t> position_;  // row index -> place in sheet_.rows
    std::vector<bool> unsorted_;           // per place in sheet_.rows
    Place last_;
};

}  // namespace platform::xls
