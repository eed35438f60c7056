/*
 * Copies the cells of one row of the first sheet, each with its type, and writes them back later.
 * Take gathers them; PutBack and InsertAt first make an empty row and then leave the writing to
 * Fill.
 */
#include "entry/workbook/row_snapshot.h"

#include <utility>

namespace entry {

RowSnapshot RowSnapshot::Take(const platform::Workbook& book, std::uint32_t row)
{
    RowSnapshot snapshot;
    const platform::Worksheet sheet = book.Sheet(0);
    const std::uint32_t last = sheet.LastCol();
    for (std::uint32_t column = 0; column <= last; ++column) {
        const platform::CellType type = sheet.TypeOf(column, row);
        // A formula without a known result has no value to put back.
        if (type == platform::CellType::Empty || type == platform::CellType::Unknown)
            continue;
        snapshot.cells_.push_back({column, type, sheet.CellText(column, row),
                                   type == platform::CellType::Number ? sheet.NumberAt(column, row) : 0.0});
    }
    return snapshot;
}

void RowSnapshot::Fill(platform::Worksheet sheet, std::uint32_t row) const
{
    for (const Cell& cell : cells_) {
        // Only numbers go back as numbers; a cell of another recorded type is written as its text.
        if (cell.type == platform::CellType::Number)
            sheet.SetNumber(cell.column, row, cell.number);
        else
            sheet.SetText(cell.column, row, cell.text);
    }
}

void RowSnapshot::PutBack(platform::Workbook& book, std::uint32_t row) const
{
    platform::Worksheet sheet = book.Sheet(0);
    // Fill does not touch columns that were empty in the snapshot, so writing over the old row
    // would keep cells filled since then.
    sheet.DeleteRows(row, row);
    sheet.InsertRows(row, 1);
    Fill(sheet, row);
}

void RowSnapshot::InsertAt(platform::Workbook& book, std::uint32_t row) const
{
    platform::Worksheet sheet = book.Sheet(0);
    sheet.InsertRows(row, 1);
    Fill(sheet, row);
}

}  // namespace entry
