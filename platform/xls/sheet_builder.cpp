/*
 * Turns records that arrive in any order into a sheet whose rows and cells are sorted, as the
 * binary searches by row and column need them. RowAt finds or appends a row through position_,
 * NewCell collects the open row's cells in gathered_, and Flush appends them to that row when
 * another one opens. Until Finish has run, a row may lack its gathered cells and the order is not
 * settled. Finish comes last, after the formulas are stored, because it also discards formulas
 * that no formula cell uses.
 */
#include "platform/xls/sheet_builder.h"

#include "platform/xls/sheet_cells.h"

#include <algorithm>

namespace platform::xls {

SheetBuilder::SheetBuilder(SheetData& sheet) : sheet_(sheet), position_(kMaxRows, kNoRow)
{
    if (sheet_.cellMemory == nullptr && sheet_.rows.empty())
        sheet_.cellMemory = std::make_unique<CellMemory>();
}

SheetBuilder::~SheetBuilder()
{
    if (sheet_.cellMemory != nullptr)
        sheet_.cellMemory->EndOfRead();
}

void SheetBuilder::ExpectRows(std::uint32_t count)
{
    sheet_.rows.reserve(count);
    unsorted_.reserve(count);
}

Row& SheetBuilder::RowAt(std::uint32_t index)
{
    // `index` has to be below kMaxRows, as position_ is not range-checked. A place stays valid
    // until Finish sorts the rows; a Row reference may end when the next row is appended.
    std::uint32_t& place = position_[index];
    if (place == kNoRow) {
        place = static_cast<std::uint32_t>(sheet_.rows.size());
        sheet_.rows.emplace_back(sheet_.cellMemory.get()).index = index;
        unsorted_.push_back(false);
    }
    return sheet_.rows[place];
}

Cell& SheetBuilder::NewCell(std::uint32_t row, std::uint32_t col, std::uint16_t xf)
{
    const Row& r = RowAt(row);
    const std::uint32_t place = position_[row];
    if (place != open_) {
        Flush();
        open_ = place;
    }
    // When a row is opened again, its previous cell is already in the row and not in the buffer.
    // An equal column also marks the row, so that Finish merges the duplicates.
    const Cell* previous = !gathered_.empty() ? &gathered_.back() : !r.cells.empty() ? &r.cells.back() : nullptr;
    if (previous != nullptr && previous->col >= col)
        unsorted_[place] = true;
    Cell& cell = gathered_.emplace_back();
    cell.col = static_cast<std::uint8_t>(col);
    cell.xf = xf;
    // Flush appends, so this position holds before and after it: with 4 cells in the row and 3
    // gathered, the new cell is number 6 in both cases.
    last_ = Place{place, r.cells.size() + gathered_.size() - 1};
    return cell;
}

Cell& SheetBuilder::CellAt(Place place)
{
    auto& cells = sheet_.rows[place.row].cells;
    if (place.row == open_ && place.cell >= cells.size())
        return gathered_[place.cell - cells.size()];
    return cells[place.cell];
}

void SheetBuilder::Flush()
{
    if (open_ == kNoRow || gathered_.empty())
        return;
    auto& cells = sheet_.rows[open_].cells;
    // A row whose cells come in more than one run grows as vectors do.
    if (cells.empty())
        cells.assign(gathered_.begin(), gathered_.end());
    else
        cells.insert(cells.end(), gathered_.begin(), gathered_.end());
    gathered_.clear();
}

void SheetBuilder::Finish()
{
    Flush();
    open_ = kNoRow;
    for (std::size_t i = 0; i < sheet_.rows.size(); ++i) {
        if (!unsorted_[i])
            continue;
        Row& row = sheet_.rows[i];
        // The sort must be stable: among cells of one column the later one in the list has to be
        // the one read later.
        std::stable_sort(row.cells.begin(), row.cells.end(), [](const Cell& a, const Cell& b) { return a.col < b.col; });
        std::pmr::vector<Cell> kept(row.cells.get_allocator());
        kept.reserve(row.cells.size());
        for (const Cell& cell : row.cells) {
            if (kept.empty() || kept.back().col != cell.col)
                kept.push_back(cell);
            else if (cell.holdsValue() || !kept.back().holdsValue())
                kept.back() = cell;
            else
                kept.back().xf = cell.xf;  // a blank record formats the value read before it
        }
        row.cells = std::move(kept);
    }
    std::sort(sheet_.rows.begin(), sheet_.rows.end(), [](const Row& a, const Row& b) { return a.index < b.index; });
    // Formula records whose cell was replaced by a later record go.
    for (auto it = sheet_.formulas.begin(); it != sheet_.formulas.end();) {
        // The key holds the row above the low 8 bits and the column in them: 0x0305 is row 3,
        // column 5.
        const std::uint32_t row = it->first >> 8;
        const std::uint32_t col = it->first & 0xFF;
        const auto r = std::lower_bound(sheet_.rows.begin(), sheet_.rows.end(), row,
                                        [](const Row& x, std::uint32_t index) { return x.index < index; });
        bool used = false;
        if (r != sheet_.rows.end() && r->index == row) {
            const auto c = std::lower_bound(r->cells.begin(), r->cells.end(), col,
                                            [](const Cell& x, std::uint32_t column) { return x.col < column; });
            used = c != r->cells.end() && c->col == col && c->isFormula();
        }
        it = used ? std::next(it) : sheet_.formulas.erase(it);
    }
    RecountLastValueColumn(sheet_);
}

}  // namespace platform::xls
