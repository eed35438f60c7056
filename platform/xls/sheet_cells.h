#pragma once
// Finding, creating and moving rows and cells of a sheet held in memory.

#include "platform/xls/model.h"

#include <cstdint>

namespace platform::xls {

Row* FindRow(SheetData& sheet, std::uint32_t row);
const Row* FindRow(const SheetData& sheet, std::uint32_t row);
// The row, created (without a ROW record) when missing.
Row& EnsureRow(SheetData& sheet, std::uint32_t row);

const Cell* FindCell(const Row& row, std::uint32_t col);
Cell* FindCell(Row& row, std::uint32_t col);
// The cell at `col`, created as a blank cell with XF `xf` when missing.
Cell& EnsureCell(Row& row, std::uint32_t col, std::uint16_t xf);

struct Extent {
    bool empty = true;
    std::uint32_t firstRow = 0;
    std::uint32_t lastRow = 0;
    std::uint32_t firstCol = 0;
    std::uint32_t lastCol = 0;
};

// The cells that hold values (formatting-only blank cells left out).
Extent ValueExtent(const SheetData& sheet);
std::uint32_t LastValueRow(const SheetData& sheet);
// All cells, blank ones included (the DIMENSIONS record).
Extent CellExtent(const SheetData& sheet);

// The XF a new cell gets: the row's format when it has one, else the
// column's (COLINFO), else `fallback`.
std::uint16_t NewCellXf(SheetData& sheet, const Row* row, std::uint32_t col, std::uint16_t fallback);

// 0-based index of the last column holding a value in any row; 0 when none.
inline std::uint32_t LastValueColumn(const SheetData& sheet) { return sheet.lastValueColumn; }
// A cell of column `col` was given a value.
inline void NoteValueColumn(SheetData& sheet, std::uint32_t col)
{
    if (col > sheet.lastValueColumn)
        sheet.lastValueColumn = col;
}
// Works the last value column out again from every cell: after a sheet was
// read, after cells lost their values or rows went.
void RecountLastValueColumn(SheetData& sheet);

// Rebuilds the text pool with only the texts that cells still use, equal
// plain texts merged into one.
void CompactStrings(WorkbookData& book);

// The records of a formula cell that the writer puts out as they were read
// (FORMULA first), or nullptr when the cell is written as its value.
const std::vector<RawRecord>* KeptFormula(const SheetData& sheet, std::uint32_t row, const Cell& cell);

}  // namespace platform::xls
