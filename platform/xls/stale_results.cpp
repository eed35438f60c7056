/*
 * Starting from formulas and names reported as changed, finds the formula results that may depend
 * on them and marks these as unknown. MarkStaleResults turns each formula and name into a Reader
 * that holds what it reads, then goes over them again and again until a pass finds nothing new.
 * UnknownCells answers whether an area holds an unknown cell, and ExternSheets says which sheets
 * an area means. Cells are marked only after the search has ended. Where a sheet reference or
 * tokens are unclear, the search assumes the wider reading, so a result may be marked without
 * need.
 */
#include "platform/xls/stale_results.h"

#include "platform/xls/byte_order.h"
#include "platform/xls/cell_records.h"
#include "platform/xls/formula_refs.h"
#include "platform/xls/record_ids.h"
#include "platform/xls/sheet_cells.h"

#include <algorithm>
#include <optional>
#include <set>
#include <utility>

namespace platform::xls {

namespace {

using SheetRange = std::pair<std::size_t, std::size_t>;

// The sheets the EXTERNSHEET entries name.
class ExternSheets {
public:
    explicit ExternSheets(const WorkbookData& book)
        : sheetCount_(book.sheets.size()), entries_(ReadExternSheets(book))
    {
    }

    // The sheets of this workbook that entry `ixti` names: nothing for
    // another workbook or an add-in, every sheet when that is not clear.
    std::optional<SheetRange> Sheets(std::uint16_t ixti) const
    {
        // An index outside the table is unclear, not foreign, so it means every sheet.
        if (ixti >= entries_.size())
            return All();
        const ExternSheetEntry& e = entries_[ixti];
        if (!e.ours)
            return std::nullopt;
        // In a book of 3 sheets, an entry for sheets 1 to 3 fails this test and widens to 0 to 2.
        if (e.first > e.last || e.last >= sheetCount_)
            return All();  // the workbook itself (0xFFFE), a deleted sheet (0xFFFF), damage
        return SheetRange{e.first, e.last};
    }
    std::optional<SheetRange> All() const
    {
        // Without this, the subtraction below would wrap around.
        if (sheetCount_ == 0)
            return std::nullopt;
        return SheetRange{0, sheetCount_ - 1};
    }

private:
    std::size_t sheetCount_;
    std::vector<ExternSheetEntry> entries_;
};

// The cells whose results are unknown, per sheet and column.
class UnknownCells {
public:
    explicit UnknownCells(std::size_t sheets) : columns_(sheets) {}

    // A key is row * 256 + column: 0x000503 is row 5, column 3. A sheet gets its column sets only
    // with its first unknown cell.
    void Add(std::size_t sheet, std::uint32_t key)
    {
        auto& columns = columns_[sheet];
        if (columns.empty())
            columns.resize(kMaxColumns);
        columns[key & 0xFF].insert(key >> 8);
        any_ = true;
    }
    bool Any() const { return any_; }
    bool Meets(std::size_t sheet, const CellArea& area) const
    {
        if (sheet >= columns_.size() || columns_[sheet].empty())
            return false;
        const auto& columns = columns_[sheet];
        // The corners of an area may come in either order.
        const auto [firstRow, lastRow] = std::minmax(area.firstRow, area.lastRow);
        const auto [firstCol, lastCol] = std::minmax(area.firstCol, area.lastCol);
        for (std::uint32_t col = firstCol; col <= lastCol && col < kMaxColumns; ++col) {
            // Finds the first unknown row at or below the top of the area. With rows 2 and 9
            // unknown, an area of rows 3 to 8 finds 9, which is too far down. The cost does not
            // grow with the area's height.
            const auto it = columns[col].lower_bound(firstRow);
            if (it != columns[col].end() && *it <= lastRow)
                return true;
        }
        return false;
    }

private:
    std::vector<std::vector<std::set<std::uint32_t>>> columns_;
    bool any_ = false;
};

// A formula or a name: what it reads and whether its result is unknown.
struct Reader {
    std::optional<FormulaInputs> inputs;  // nothing: its tokens cannot be read
    std::optional<std::size_t> sheet;     // its own sheet; none for a workbook-wide name
    std::uint32_t key = 0;                // a formula's cell
    bool unknown = false;
};

// What the formula of cell `key` reads: its own tokens, or those of the
// shared or array formula it is a cell of.
std::optional<FormulaInputs> FormulaInputsOf(const SheetData& sheet, std::uint32_t key,
                                             const std::vector<RawRecord>& records)
{
    if (records.empty() || !HasFormulaTokens(records.front()))
        return std::nullopt;
    // A cell of a shared or array formula holds only a pointer to the cell where the real tokens
    // are kept.
    const std::optional<std::uint32_t> target = ExpTarget(records.front());
    if (!target)
        return ReadFormulaInputs(FormulaTokens(records.front()));
    const auto anchor = sheet.formulas.find(*target);
    if (anchor == sheet.formulas.end())
        return std::nullopt;
    const std::uint32_t row = key >> 8;
    const std::uint32_t col = key & 0xFF;
    for (const RawRecord& r : anchor->second) {
        // The header takes 10 bytes, with the token length at offset 8; the tokens must fit in the
        // record.
        if (r.id == rid::kShrFmla && r.data.size() >= 10 && 10u + LoadU16(r.data.data() + 8) <= r.data.size()) {
            // A cell outside the shared range cannot take its tokens from there, so its inputs
            // count as unreadable.
            if (row < LoadU16(r.data.data()) || row > LoadU16(r.data.data() + 2) ||
                col < static_cast<std::uint8_t>(r.data[4]) || col > static_cast<std::uint8_t>(r.data[5]))
                return std::nullopt;
            // Shared tokens hold references relative to the cell, so they are worked out for this
            // row and column first.
            const std::optional<std::string> tokens =
                ExpandSharedTokens(r.data.substr(10, LoadU16(r.data.data() + 8)), row, col);
            return tokens ? ReadFormulaInputs(*tokens) : std::nullopt;
        }
        // Array tokens are the same for all cells of the array and need no expansion.
        if (r.id == rid::kArray && r.data.size() >= 14 && 14u + LoadU16(r.data.data() + 12) <= r.data.size())
            return ReadFormulaInputs(r.data.substr(14, LoadU16(r.data.data() + 12)));
    }
    return std::nullopt;
}

// The NAME records of the globals in order (a tName counts them from 1).
std::vector<Reader> NameReaders(const WorkbookData& book)
{
    std::vector<Reader> names;
    for (const GlobalsEntry& entry : book.globals) {
        const RawRecord& r = entry.record;
        if (entry.slot != GlobalsSlot::Record || r.id != rid::kName)
            continue;
        Reader name;
        if (r.data.size() >= 15) {
            const std::size_t chars = static_cast<std::uint8_t>(r.data[3]);
            // Tokens follow the name's characters, one or two bytes each: a name of 3 characters
            // puts them at 18 or 21.
            const std::size_t tokensAt = 15 + chars * ((static_cast<std::uint8_t>(r.data[14]) & 0x01) != 0 ? 2 : 1);
            const std::size_t size = LoadU16(r.data.data() + 4);
            if (tokensAt + size <= r.data.size())
                name.inputs = ReadFormulaInputs(r.data.substr(tokensAt, size));
            // Counted from 1; 0 means a workbook-wide name and leaves `sheet` empty.
            if (const std::uint16_t itab = LoadU16(r.data.data() + 8); itab > 0)
                name.sheet = itab - 1u;
        }
        // A damaged NAME is added too, without inputs, since dropping it would shift the numbers
        // of all names after it.
        names.push_back(std::move(name));
    }
    return names;
}

}  // namespace

void MarkStaleResults(WorkbookData& book, const ChangedInputs& changed)
{
    const ExternSheets externSheets(book);
    std::vector<Reader> names = NameReaders(book);
    std::vector<Reader> formulas;
    for (std::size_t s = 0; s < book.sheets.size(); ++s) {
        if (!book.sheets[s].worksheet)
            continue;
        const SheetData& sheet = *book.sheets[s].worksheet;
        std::vector<std::uint32_t> seeds;
        // The list of changes may be shorter than the list of sheets; sheets beyond it have no
        // seeds.
        if (s < changed.formulas.size())
            seeds = changed.formulas[s];
        std::sort(seeds.begin(), seeds.end());
        for (const auto& [key, records] : sheet.formulas) {
            const bool seed = std::binary_search(seeds.begin(), seeds.end(), key);
            formulas.push_back(Reader{FormulaInputsOf(sheet, key, records), s, key, seed});
        }
    }
    // In the order of the cells, so that a formula that reads cells above
    // it is decided in the same pass as they are.
    std::sort(formulas.begin(), formulas.end(),
              [](const Reader& a, const Reader& b) { return std::pair(*a.sheet, a.key) < std::pair(*b.sheet, b.key); });

    UnknownCells cells(book.sheets.size());
    bool anyName = false;
    // Seeds must be in `cells` before the first pass, or their readers would not be found.
    for (const Reader& formula : formulas) {
        if (formula.unknown)
            cells.Add(*formula.sheet, formula.key);
    }
    for (const std::uint16_t n : changed.names) {
        if (n >= 1 && n <= names.size())
            names[n - 1].unknown = anyName = true;
    }

    auto reads = [&](const Reader& reader) {
        // Unreadable inputs could be anything, so one unknown cell or name anywhere is enough.
        if (!reader.inputs)
            return cells.Any() || anyName;
        const FormulaInputs& inputs = *reader.inputs;
        // Such a formula counts as affected even when nothing it names has changed.
        if (inputs.positional)
            return true;
        for (const std::uint16_t n : inputs.names) {
            if (n >= 1 && n <= names.size() && names[n - 1].unknown)
                return true;
        }
        for (const CellArea& area : inputs.areas) {
            // A reference without a sheet in a workbook-wide name: any sheet.
            const std::optional<SheetRange> range =
                area.ixti     ? externSheets.Sheets(*area.ixti)
                : reader.sheet ? SheetRange{*reader.sheet, *reader.sheet}
                               : externSheets.All();
            // Another workbook or an add-in: no cell here can be meant.
            if (!range)
                continue;
            for (std::size_t s = range->first; s <= range->second; ++s) {
                if (cells.Meets(s, area))
                    return true;
            }
        }
        return false;
    };
    // Ends because `unknown` is never taken back. If A1 is a seed, C1 reads D5 and D5 reads A1,
    // the first pass marks D5, the second C1, and the third finds nothing.
    for (bool grew = true; grew;) {
        grew = false;
        for (Reader& name : names) {
            if (!name.unknown && reads(name))
                name.unknown = anyName = grew = true;
        }
        for (Reader& formula : formulas) {
            if (!formula.unknown && reads(formula)) {
                formula.unknown = grew = true;
                cells.Add(*formula.sheet, formula.key);
            }
        }
    }

    for (const Reader& formula : formulas) {
        if (!formula.unknown)
            continue;
        SheetData& sheet = *book.sheets[*formula.sheet].worksheet;
        Row* row = FindRow(sheet, formula.key >> 8);
        Cell* cell = row != nullptr ? FindCell(*row, formula.key & 0xFF) : nullptr;
        // The key came from this map, so the look-up adds no entry. A formula without a matching
        // formula cell is passed over.
        if (cell != nullptr && cell->isFormula())
            MarkResultUnknown(sheet.formulas[formula.key], *cell);
    }
}

}  // namespace platform::xls
