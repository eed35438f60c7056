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
    const auto it = std::lower_bound(rows.begin(), rows.end(), row,
                                     [](const Row& r, std::uint32_t index) { return r.index < index; });
    return it != rows.end() && it->index == row ? &*it : nullptr;
}

bool RowHoldsValues(const Row& row)
{
    return std::any_of(row.cells.begin(), row.cells.end(), [](const Cell& c) { return c.holdsValue(); });
}

// Moves the row numbers of merged areas when rows are inserted (count > 0
// at `at`) or deleted (rows at..at-count-1 when count < 0).
void ShiftMergedCells(SheetData& sheet, std::uint32_t at, std::int64_t count)
{
    auto shift = [&](std::vector<RawRecord>& records) {
        for (RawRecord& record : records) {
            if (record.id != rid::kMergedCells || record.data.size() < 2)
                continue;
            const std::size_t n = std::min<std::size_t>(LoadU16(record.data.data()), (record.data.size() - 2) / 8);
            std::string out;
            PutU16(out, 0);
            std::uint16_t kept = 0;
            for (std::size_t i = 0; i < n; ++i) {
                const char* p = record.data.data() + 2 + 8 * i;
                std::int64_t first = LoadU16(p);
                std::int64_t last = LoadU16(p + 2);
                if (count > 0) {
                    if (first >= at)
                        first += count;
                    if (last >= at)
                        last += count;
                } else {
                    const std::int64_t delFirst = at;
                    const std::int64_t delLast = at - count - 1;
                    auto map = [&](std::int64_t r, bool isFirst) {
                        if (r < delFirst)
                            return r;
                        if (r > delLast)
                            return r + count;
                        return isFirst ? delFirst : delFirst - 1;
                    };
                    first = map(first, true);
                    last = map(last, false);
                }
                if (last < first || first >= kMaxRows)
                    continue;
                last = std::min<std::int64_t>(last, kMaxRows - 1);
                const std::uint16_t firstCol = LoadU16(p + 4);
                const std::uint16_t lastCol = LoadU16(p + 6);
                if (first == last && firstCol == lastCol)
                    continue;
                PutU16(out, static_cast<std::uint16_t>(first));
                PutU16(out, static_cast<std::uint16_t>(last));
                PutU16(out, firstCol);
                PutU16(out, lastCol);
                ++kept;
            }
            StoreU16(out, 0, kept);
            record.data = std::move(out);
        }
        records.erase(std::remove_if(records.begin(), records.end(),
                                     [](const RawRecord& r) {
                                         return r.id == rid::kMergedCells && r.data.size() >= 2 &&
                                                LoadU16(r.data.data()) == 0;
                                     }),
                      records.end());
    };
    shift(sheet.head);
    shift(sheet.tail);
}

}  // namespace

Row* FindRow(SheetData& sheet, std::uint32_t row) { return FindRowIn(sheet.rows, row); }

const Row* FindRow(const SheetData& sheet, std::uint32_t row) { return FindRowIn(sheet.rows, row); }

Row& EnsureRow(SheetData& sheet, std::uint32_t row)
{
    auto& rows = sheet.rows;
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
    const auto it = std::lower_bound(cells.begin(), cells.end(), col,
                                     [](const Cell& c, std::uint32_t column) { return c.col < column; });
    return it != cells.end() && it->col == col ? &*it : nullptr;
}

Cell* FindCell(Row& row, std::uint32_t col)
{
    return const_cast<Cell*>(FindCell(static_cast<const Row&>(row), col));
}

Cell& EnsureCell(Row& row, std::uint32_t col, std::uint16_t xf)
{
    auto& cells = row.cells;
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
    return 0;
}

Extent CellExtent(const SheetData& sheet)
{
    Extent e;
    for (const Row& row : sheet.rows) {
        if (row.cells.empty())
            continue;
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
    if (sheet.columnXf.empty()) {
        sheet.columnXf.assign(kMaxColumns, fallback);
        for (const RawRecord& record : sheet.head) {
            if (record.id != rid::kColInfo || record.data.size() < 8)
                continue;
            const std::uint32_t first = LoadU16(record.data.data());
            const std::uint32_t last = std::min<std::uint32_t>(LoadU16(record.data.data() + 2), kMaxColumns - 1);
            for (std::uint32_t c = first; c <= last; ++c)
                sheet.columnXf[c] = LoadU16(record.data.data() + 6);
        }
    }
    return col < kMaxColumns ? sheet.columnXf[col] : fallback;
}

std::uint32_t LastValueColumn(const SheetData& sheet)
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
    return last;
}

void CompactStrings(WorkbookData& book)
{
    constexpr std::uint32_t kUnmapped = 0xFFFFFFFF;
    StringPool fresh;
    TextIndex index(book.strings.Size(), fresh);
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
    book.strings = std::move(fresh);
}

void InsertRows(SheetData& sheet, std::uint32_t row, std::uint32_t count)
{
    if (row >= kMaxRows)
        throw XlsError(XlsErrc::RowOutOfRange, std::to_string(row + 1));
    if (count == 0)
        return;
    if (count >= kMaxRows)
        throw XlsError(XlsErrc::SheetFull);
    const std::uint32_t lastValue = LastValueRow(sheet);
    const bool hasValues = ValueExtent(sheet).empty == false;
    if (hasValues && lastValue >= row && lastValue + count >= kMaxRows)
        throw XlsError(XlsErrc::SheetFull);
    DropFormulas(sheet);
    auto& rows = sheet.rows;
    for (Row& r : rows) {
        if (r.index >= row)
            r.index += count;
    }
    rows.erase(std::remove_if(rows.begin(), rows.end(), [](const Row& r) { return r.index >= kMaxRows; }),
               rows.end());
    ShiftMergedCells(sheet, row, count);
}

void DeleteRows(SheetData& sheet, std::uint32_t first, std::uint32_t last)
{
    if (first >= kMaxRows || last >= kMaxRows)
        throw XlsError(XlsErrc::RowOutOfRange, std::to_string(std::max(first, last) + 1));
    if (last < first)
        return;
    DropFormulas(sheet);
    auto& rows = sheet.rows;
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&](const Row& r) { return r.index >= first && r.index <= last; }),
               rows.end());
    const std::uint32_t count = last - first + 1;
    for (Row& r : rows) {
        if (r.index > last)
            r.index -= count;
    }
    ShiftMergedCells(sheet, first, -static_cast<std::int64_t>(count));
}

const std::vector<RawRecord>* KeptFormula(const SheetData& sheet, std::uint32_t row, const Cell& cell)
{
    if (!cell.isFormula())
        return nullptr;
    const auto it = sheet.formulas.find(FormulaKey(row, cell.col));
    if (it == sheet.formulas.end() || it->second.empty() || it->second.front().id != rid::kFormula)
        return nullptr;
    return &it->second;
}

void DropFormulas(SheetData& sheet)
{
    if (sheet.formulas.empty())
        return;
    for (Row& row : sheet.rows) {
        for (Cell& cell : row.cells)
            cell.kindBits &= static_cast<std::uint8_t>(~Cell::kFormulaFlag);
    }
    sheet.formulas.clear();
}

}  // namespace platform::xls
