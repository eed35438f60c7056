/*
 * Looks up, creates and measures the cells of a sheet in memory, and rebuilds the text pool they
 * point into. Rows are kept sorted by index and cells by column, without duplicates; the lookups,
 * the insertions and the extents all depend on that order. A lookup first tries the position equal
 * to the index, which hits when there are no gaps, and falls back to a binary search. Creating a
 * row or cell may move its neighbours in memory, so references taken earlier must not be used
 * afterwards.
 */
#include "platform/xls/sheet_cells.h"

#include "platform/xls/byte_order.h"
#include "platform/xls/record_ids.h"
#include "platform/xls/xls_error.h"

#include <algorithm>

namespace platform::xls {

namespace {

template <typename Rows>
auto FindRowIn(Rows& rows, std::uint32_t row) -> decltype(&rows[0])
{
    // Dense sheets keep row i at position i.
    if (row < rows.size() && rows[row].index == row)
        return &rows[row];
    // With gaps the position is lower than the index: in rows 0, 1, 5 the row 5 is at position 2,
    // so the direct try fails and the search finds it.
    const auto it = std::lower_bound(rows.begin(), rows.end(), row,
                                     [](const Row& r, std::uint32_t index) { return r.index < index; });
    return it != rows.end() && it->index == row ? &*it : nullptr;
}

bool RowHoldsValues(const Row& row)
{
    return std::any_of(row.cells.begin(), row.cells.end(), [](const Cell& c) { return c.holdsValue(); });
}

}  // namespace

Row* FindRow(SheetData& sheet, std::uint32_t row) { return FindRowIn(sheet.rows, row); }

const Row* FindRow(const SheetData& sheet, std::uint32_t row) { return FindRowIn(sheet.rows, row); }

Row& EnsureRow(SheetData& sheet, std::uint32_t row)
{
    auto& rows = sheet.rows;
    // Rows created from top to bottom are appended here without a search. After this test the list
    // is not empty and its last index is at least `row`.
    if (rows.empty() || rows.back().index < row) {
        rows.emplace_back().index = row;
        return rows.back();
    }
    if (Row* found = FindRow(sheet, row))
        return *found;
    const auto it = std::lower_bound(rows.begin(), rows.end(), row,
                                     [](const Row& r, std::uint32_t index) { return r.index < index; });
    Row fresh;
    fresh.index = row;
    return *rows.insert(it, std::move(fresh));
}

const Cell* FindCell(const Row& row, std::uint32_t col)
{
    const auto& cells = row.cells;
    if (col < cells.size() && cells[col].col == col)
        return &cells[col];
    // Returns the first cell at or right of `col`, which may be a different column, hence the
    // comparison below.
    const auto it = std::lower_bound(cells.begin(), cells.end(), col,
                                     [](const Cell& c, std::uint32_t column) { return c.col < column; });
    return it != cells.end() && it->col == col ? &*it : nullptr;
}

Cell* FindCell(Row& row, std::uint32_t col)
{
    // Casting const away is sound because the row passed in is not const.
    return const_cast<Cell*>(FindCell(static_cast<const Row&>(row), col));
}

Cell& EnsureCell(Row& row, std::uint32_t col, std::uint16_t xf)
{
    auto& cells = row.cells;
    // Room is made before it is known whether the cell exists, so even a call that finds its cell
    // can move the row's cells. From an empty row the capacity goes 8, 12, 18, 27, 40, 60, 90. As
    // nothing reallocates later in the call, the search result below stays valid for the insert.
    if (cells.size() == cells.capacity()) {
        // Rows hold up to 256 cells; growing by half (not doubling) keeps
        // a sheet of 83-column rows from carrying 45 unused cells per row.
        cells.reserve(std::max<std::size_t>(8, cells.size() + cells.size() / 2));
    }
    if (cells.empty() || cells.back().col < col) {
        Cell& cell = cells.emplace_back();
        cell.col = static_cast<std::uint8_t>(col);
        cell.xf = xf;
        return cell;
    }
    // A cell that exists keeps its own format; `xf` is used for new cells alone.
    if (col < cells.size() && cells[col].col == col)
        return cells[col];
    const auto it = std::lower_bound(cells.begin(), cells.end(), col,
                                     [](const Cell& c, std::uint32_t column) { return c.col < column; });
    if (it != cells.end() && it->col == col)
        return *it;
    Cell fresh;
    fresh.col = static_cast<std::uint8_t>(col);
    fresh.xf = xf;
    return *cells.insert(it, fresh);
}

Extent ValueExtent(const SheetData& sheet)
{
    Extent e;
    for (const Row& row : sheet.rows) {
        for (const Cell& cell : row.cells) {
            if (!cell.holdsValue())
                continue;
            if (e.empty) {
                // Rows come in ascending order, so the first value found fixes firstRow for good,
                // and lastRow simply follows the current row. The columns need a real minimum and
                // maximum.
                e = Extent{false, row.index, row.index, cell.col, cell.col};
                continue;
            }
            e.lastRow = row.index;
            e.firstCol = std::min<std::uint32_t>(e.firstCol, cell.col);
            e.lastCol = std::max<std::uint32_t>(e.lastCol, cell.col);
        }
    }
    return e;
}

std::uint32_t LastValueRow(const SheetData& sheet)
{
    for (auto it = sheet.rows.rbegin(); it != sheet.rows.rend(); ++it) {
        if (RowHoldsValues(*it))
            return it->index;
    }
    // The result 0 stands for a sheet without values as well as for one whose last value is in row
    // 0.
    return 0;
}

Extent CellExtent(const SheetData& sheet)
{
    Extent e;
    for (const Row& row : sheet.rows) {
        if (row.cells.empty())
            continue;
        // The cells are sorted, so the first and last give the row's whole column span.
        const std::uint32_t first = row.cells.front().col;
        const std::uint32_t last = row.cells.back().col;
        if (e.empty) {
            e = Extent{false, row.index, row.index, first, last};
            continue;
        }
        e.lastRow = row.index;
        e.firstCol = std::min(e.firstCol, first);
        e.lastCol = std::max(e.lastCol, last);
    }
    return e;
}

std::uint16_t NewCellXf(SheetData& sheet, const Row* row, std::uint32_t col, std::uint16_t fallback)
{
    // ROW option bit 7 (fGhostDirty): the row has its own format.
    if (row != nullptr && row->hasRecord && (row->options & 0x80) != 0)
        return static_cast<std::uint16_t>((row->options >> 16) & 0x0FFF);
    // The column formats are worked out once and kept in the sheet, with the `fallback` of that
    // first call for columns without a COLINFO. A later change of the COLINFO records shows only
    // after columnXf has been emptied.
    if (sheet.columnXf.empty()) {
        sheet.columnXf.assign(kMaxColumns, fallback);
        for (const RawRecord& record : sheet.head) {
            if (record.id != rid::kColInfo || record.data.size() < 8)
                continue;
            const std::uint32_t first = LoadU16(record.data.data());
            // The last column is cut to the final sheet column so that the loop stays inside
            // columnXf. Where records overlap, the later one wins.
            const std::uint32_t last = std::min<std::uint32_t>(LoadU16(record.data.data() + 2), kMaxColumns - 1);
            for (std::uint32_t c = first; c <= last; ++c)
                sheet.columnXf[c] = LoadU16(record.data.data() + 6);
        }
    }
    return col < kMaxColumns ? sheet.columnXf[col] : fallback;
}

void RecountLastValueColumn(SheetData& sheet)
{
    std::uint32_t last = 0;
    for (const Row& row : sheet.rows) {
        for (auto it = row.cells.rbegin(); it != row.cells.rend(); ++it) {
            if (it->holdsValue()) {
                last = std::max<std::uint32_t>(last, it->col);
                break;
            }
        }
    }
    sheet.lastValueColumn = last;
}

void CompactStrings(WorkbookData& book)
{
    constexpr std::uint32_t kUnmapped = 0xFFFFFFFF;
    StringPool fresh;
    TextIndex index(book.strings.Size(), fresh);
    // Maps old text numbers to new ones, given out in order of first use: cells using three
    // different texts 7, 2, 7 become 0, 1, 0.
    std::vector<std::uint32_t> map(book.strings.Size(), kUnmapped);
    for (SheetEntry& entry : book.sheets) {
        if (!entry.worksheet)
            continue;
        for (Row& row : entry.worksheet->rows) {
            for (Cell& cell : row.cells) {
                if (cell.kind() != CellKind::Text)
                    continue;
                std::uint32_t& mapped = map[cell.aux];
                if (mapped == kUnmapped) {
                    const std::string_view text = book.strings.Get(cell.aux);
                    const auto next = static_cast<std::uint32_t>(fresh.Size());
                    // Texts with formatting runs are not entered in the index, so a plain text is
                    // not merged with a formatted one that reads the same.
                    if (const std::string* runs = book.strings.Runs(cell.aux)) {
                        mapped = fresh.AddRich(text, *runs);
                    } else if (const std::uint32_t equal = index.FindOrAdd(text, next); equal != TextIndex::kNone) {
                        mapped = equal;
                    } else {
                        mapped = fresh.Add(text);
                    }
                }
                cell.aux = mapped;
            }
        }
    }
    // The old pool must stay until here, as the loop reads the texts from it.
    book.strings = std::move(fresh);
}

const std::vector<RawRecord>* KeptFormula(const SheetData& sheet, std::uint32_t row, const Cell& cell)
{
    if (!cell.isFormula())
        return nullptr;
    const auto it = sheet.formulas.find(FormulaKey(row, cell.col));
    // The pointer handed out leads into sheet.formulas and ends when that entry is erased.
    if (it == sheet.formulas.end() || it->second.empty() || it->second.front().id != rid::kFormula)
        return nullptr;
    return &it->second;
}

}  // namespace platform::xls
