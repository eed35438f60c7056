/*
 * Inserts and deletes rows of one worksheet and makes formulas, names and sheet objects follow.
 * InsertRows and DeleteRows check their arguments and hand a RowShift to MoveRows, which first
 * plans the new formulas, names and object records on copies and then puts them into the workbook,
 * so that a refusal while planning leaves it as it was. A formula that cannot follow is replaced
 * by its stored value, or stops the move if there is none. Formulas and names whose references now
 * stand for other cells are gathered for MarkStaleResults. ForgetFormula is a separate entry point
 * that drops a cell's formula. Formula keys hold the row above the low 8 bits and the column in
 * them.
 */
#include "platform/xls/row_moves.h"

#include "platform/xls/byte_order.h"
#include "platform/xls/cell_records.h"
#include "platform/xls/formula_refs.h"
#include "platform/xls/record_ids.h"
#include "platform/xls/sheet_cells.h"
#include "platform/xls/sheet_objects.h"
#include "platform/xls/stale_results.h"
#include "platform/xls/xls_error.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <utility>

namespace platform::xls {

namespace {

using FormulaMap = std::unordered_map<std::uint32_t, std::vector<RawRecord>>;

// FORMULA record: cell (row, column, XF), result, flags at 14, tokens
// (see kFormulaTokens).
constexpr std::uint16_t kSharedFlag = 0x0008;

std::string ColumnName(std::uint32_t col)
{
    // Columns count from 0, and two letters are enough for the 256 columns a key can hold: 27
    // gives AB and 255 gives IV.
    std::string name;
    if (col >= 26)
        name += static_cast<char>('A' + col / 26 - 1);
    name += static_cast<char>('A' + col % 26);
    return name;
}

std::string CellName(const std::string& sheetName, std::uint32_t row, std::uint32_t col)
{
    return "\"" + sheetName + "\"!" + ColumnName(col) + std::to_string(row + 1);
}

// The range of a SHRFMLA record, with rows and columns from 0 and both ends included, and the
// tokens from which ExpandSharedTokens makes those of a single cell.
struct SharedFormula {
    std::uint32_t firstRow = 0, lastRow = 0, firstCol = 0, lastCol = 0;
    std::string tokens;
    std::string extra;  // array constants after the tokens
};

// Gives every cell of a shared formula its own formula and removes the
// SHRFMLA record. A shared formula with tokens that cannot be read stays
// shared (its cells are not understood later).
void SplitSharedFormulas(FormulaMap& formulas)
{
    // Keyed by the range's first cell, because that is the cell the tExp tokens of the sharing
    // cells are matched against.
    std::map<std::uint32_t, SharedFormula> shared;
    // The cells' formulas take the tokens and array constants (and must
    // still fit into one record).
    auto readable = [](const RawRecord& r) {
        // The payload has the rows at 0 and 2, the columns at 4 and 5, the token size at 8 and the
        // tokens from 10 on. The length test must come before the size is loaded. The expansion
        // for cell 0, 0 is a trial whose result is thrown away.
        return r.id == rid::kShrFmla && r.data.size() >= 10 && 10u + LoadU16(r.data.data() + 8) <= r.data.size() &&
               r.data.size() - 10 + kFormulaTokens <= rid::kMaxPayload &&
               ExpandSharedTokens(r.data.substr(10, LoadU16(r.data.data() + 8)), 0, 0).has_value();
    };
    for (auto& [key, records] : formulas) {
        for (const RawRecord& r : records) {
            if (!readable(r))
                continue;
            const std::size_t size = LoadU16(r.data.data() + 8);
            SharedFormula f{LoadU16(r.data.data()), LoadU16(r.data.data() + 2), static_cast<std::uint8_t>(r.data[4]),
                            static_cast<std::uint8_t>(r.data[5]), r.data.substr(10, size), r.data.substr(10 + size)};
            shared.emplace(FormulaKey(f.firstRow, f.firstCol), std::move(f));
        }
        // The same test that collected the formulas removes their records, so a SHRFMLA that
        // failed it stays, along with the tExp tokens that point to it.
        records.erase(std::remove_if(records.begin(), records.end(), readable), records.end());
    }
    if (shared.empty())
        return;
    // This needs a second pass: the map has no order, so a sharing cell may come up before the
    // cell that holds the SHRFMLA record.
    for (auto& [key, records] : formulas) {
        if (records.empty())
            continue;
        const std::optional<std::uint32_t> target = ExpTarget(records.front());
        const auto it = target ? shared.find(*target) : shared.end();
        const std::uint32_t row = key >> 8;
        const std::uint32_t col = key & 0xFF;
        // A cell outside the formula's range keeps its tExp token, even if it points to the
        // range's first cell.
        if (it == shared.end() || row < it->second.firstRow || row > it->second.lastRow ||
            col < it->second.firstCol || col > it->second.lastCol)
            continue;
        // Taken without a test, relying on the trial expansion that a formula passed before it
        // came into `shared`.
        const std::string tokens = *ExpandSharedTokens(it->second.tokens, row, col);
        std::string& data = records.front().data;
        // The first 20 bytes keep cell, XF, result and flags. A new token size follows, then the
        // expanded tokens and the array constants. The 5 bytes left out of the old data are the
        // tExp token: its identifier, a row and a column.
        std::string rebuilt = data.substr(0, 20);
        StoreU16(rebuilt, 14, static_cast<std::uint16_t>(LoadU16(rebuilt.data() + 14) & ~kSharedFlag));
        PutU16(rebuilt, static_cast<std::uint16_t>(tokens.size()));
        rebuilt += tokens + it->second.extra + data.substr(kFormulaTokens + 5);
        data = std::move(rebuilt);
    }
}

// Which sheet the EXTERNSHEET entries name, seen from the moved sheet.
SheetOfRef ReferenceResolver(const WorkbookData& book, std::size_t movedSheet)
{
    // The entries are stored in the function itself, so it stays usable after this call returns
    // and does not follow later changes to the book.
    return [entries = ReadExternSheets(book), movedSheet](std::uint16_t ixti) {
        if (ixti >= entries.size())
            return RefSheet::Unknown;
        const auto& [ours, first, last] = entries[ixti];
        if (!ours)
            return RefSheet::Other;  // another workbook, an add-in
        if (first == movedSheet && last == movedSheet)
            return RefSheet::Moved;
        // With sheet 2 moved, an entry 2 to 2 is Moved, 1 to 3 is Unknown and 3 to 5 is Other. A
        // `last` of 0xFFFE or more does not count as a range over the moved sheet.
        if (first <= movedSheet && movedSheet <= last && last < 0xFFFE)
            return RefSheet::Unknown;  // over several sheets
        return RefSheet::Other;
    };
}

struct NameChange {
    // An index into book.globals, so no entry may be added or removed there between planning and
    // applying.
    std::size_t global = 0;
    std::uint16_t number = 0;  // among the NAME records, from 1
    std::string data;
    bool changed = false;      // `data` holds moved references
    bool filterGone = false;   // the sheet's autofilter range was deleted
    bool otherCells = false;   // its references now stand for other cells
};

// The NAME records whose references follow the moved rows or now stand for
// other cells.
std::vector<NameChange> MoveNames(const WorkbookData& book, std::size_t sheet, const RowShift& shift,
                                  const SheetOfRef& sheetOf)
{
    std::vector<NameChange> changes;
    std::uint16_t number = 0;
    for (std::size_t i = 0; i < book.globals.size(); ++i) {
        const RawRecord& r = book.globals[i].record;
        if (book.globals[i].slot != GlobalsSlot::Record || r.id != rid::kName)
            continue;
        // Counted before the checks below, so a NAME record that is skipped as too short still
        // uses up its number and the later ones keep theirs.
        ++number;
        if (r.data.size() < 15)
            continue;
        const std::size_t chars = static_cast<std::uint8_t>(r.data[3]);
        // The byte at 14 says whether the name has 16-bit characters. A name of 5 such characters
        // takes 10 bytes, and its tokens start at 25.
        const std::size_t nameBytes = chars * ((static_cast<std::uint8_t>(r.data[14]) & 0x01) != 0 ? 2 : 1);
        const std::size_t tokensAt = 15 + nameBytes;
        const std::size_t size = LoadU16(r.data.data() + 4);
        if (tokensAt + size > r.data.size())
            continue;
        std::string tokens = r.data.substr(tokensAt, size);
        bool otherCells = false;
        const TokenResult result = MoveRowReferences(tokens, FormulaUse::OtherPlace, shift, sheetOf, &otherCells);
        if (result != TokenResult::Changed && !otherCells)
            continue;
        NameChange change{i, number, r.data, result == TokenResult::Changed, false, otherCells};
        // The size field at 4 is not written again, so this counts on MoveRowReferences keeping
        // the length of the tokens.
        change.data.replace(tokensAt, size, tokens);
        // Matches the built-in name 0x0D, the autofilter's range, when it belongs to this sheet;
        // the record counts sheets from 1. Testing for one character first makes sure that there
        // is a byte at 15.
        const bool filterDatabase = (LoadU16(r.data.data()) & 0x0020) != 0 && chars == 1 &&
                                    static_cast<std::uint8_t>(r.data[15]) == 0x0D &&
                                    LoadU16(r.data.data() + 8) == sheet + 1;
        // The mask takes off the class bits of the token, so 0x3C, 0x5C and 0x7C all become 0x1C.
        const std::uint8_t kind = tokens.empty() ? 0 : static_cast<std::uint8_t>(tokens[0]) & 0x1F;
        // tRefErr3d, tAreaErr3d
        change.filterGone = change.changed && filterDatabase && (kind == 0x1C || kind == 0x1D);
        changes.push_back(std::move(change));
    }
    return changes;
}

struct FormulaPlan {
    FormulaMap formulas;                    // keyed by the rows after the move
    std::vector<std::uint32_t> toValues;    // keys (before the move) of cells that keep only their value
    std::vector<std::uint32_t> otherCells;  // keys (after the move) of formulas whose references now
                                            // stand for other cells
};

// Whether the formula cell (before the move) has a value to keep.
bool HasStoredValue(const SheetData& sheet, std::uint32_t key, const std::vector<RawRecord>& records)
{
    // The key must be one from before the move, as the rows still have their old numbers. A
    // missing cell, a blank and an unknown result count as no value.
    const Row* row = FindRow(sheet, key >> 8);
    const Cell* cell = row != nullptr ? FindCell(*row, key & 0xFF) : nullptr;
    if (cell == nullptr || cell->kind() == CellKind::Blank || cell->kind() == CellKind::Unknown)
        return false;
    // A cell marked as text is not enough: the text itself has to be there as a STRING record.
    if (cell->kind() == CellKind::Text)
        return std::any_of(records.begin(), records.end(), [](const RawRecord& r) { return r.id == rid::kString; });
    return true;
}

// An array formula (tExp to a cell whose records hold an ARRAY record) that
// lies above the moved rows and refers only to rows above them stays (or to
// every row: then `otherCells` is set).
bool ArrayUntouched(const FormulaMap& formulas, const std::vector<RawRecord>& records, const RowShift& shift,
                    const SheetOfRef& sheetOf, bool& otherCells)
{
    const std::optional<std::uint32_t> target = records.empty() ? std::nullopt : ExpTarget(records.front());
    const auto anchor = target ? formulas.find(*target) : formulas.end();
    if (anchor == formulas.end())
        return false;
    for (const RawRecord& r : anchor->second) {
        if (r.id != rid::kArray || r.data.size() < 14 || 14u + LoadU16(r.data.data() + 12) > r.data.size())
            continue;
        // A copy of the array's tokens, whose size is at 12 and which start at 14. The move is
        // tried on it and the record itself is left alone.
        std::string tokens = r.data.substr(14, LoadU16(r.data.data() + 12));
        return LoadU16(r.data.data() + 2) < shift.at &&
               MoveRowReferences(tokens, FormulaUse::MovedSheetCell, shift, sheetOf, &otherCells) ==
                   TokenResult::Unchanged;
    }
    return false;
}

FormulaPlan PlanFormulas(const SheetData& sheet, const std::string& sheetName, const RowShift& shift,
                         const SheetOfRef& sheetOf)
{
    FormulaPlan plan;
    // Work goes on in a copy, because the throw below may come after some formulas have already
    // been rewritten.
    FormulaMap work = sheet.formulas;
    SplitSharedFormulas(work);
    for (auto& [key, records] : work) {
        const std::optional<std::uint32_t> row = shift.Row(key >> 8);
        if (!row)
            continue;  // deleted with its row
        // The starting value covers cells without records or without tokens of their own, which
        // then need another way to stay or a stored value.
        TokenResult result = TokenResult::NotUnderstood;
        bool otherCells = false;
        if (!records.empty() && HasFormulaTokens(records.front())) {
            std::string tokens = FormulaTokens(records.front());
            result = MoveRowReferences(tokens, FormulaUse::MovedSheetCell, shift, sheetOf, &otherCells);
            // The new length also serves as the length to replace, which holds as long as moving
            // references does not change the number of token bytes.
            if (result == TokenResult::Changed)
                records.front().data.replace(kFormulaTokens, tokens.size(), tokens);
        }
        if (result == TokenResult::NotUnderstood && ArrayUntouched(work, records, shift, sheetOf, otherCells))
            result = TokenResult::Unchanged;
        if (result == TokenResult::NotUnderstood) {
            // Giving up the formula must not lose the result, so a cell with nothing stored stops
            // the whole move, and the error names the cell.
            if (!HasStoredValue(sheet, key, records))
                throw XlsError(XlsErrc::RowsCannotMove, "the formula in cell " + CellName(sheetName, key >> 8, key & 0xFF) +
                                                            " cannot follow the rows and has no stored value");
            plan.toValues.push_back(key);
            continue;
        }
        // The list cannot be empty here, since an empty one stays NotUnderstood and has left the
        // loop above. The record begins with its row, and the column does not change.
        StoreU16(records.front().data, 0, static_cast<std::uint16_t>(*row));
        if (otherCells)
            plan.otherCells.push_back(FormulaKey(*row, key & 0xFF));
        plan.formulas.emplace(FormulaKey(*row, key & 0xFF), std::move(records));
    }
    return plan;
}

// The cell keeps its result as a value (an unknown one: none). Answers
// whether the cell lost its value.
bool ClearFormulaFlag(SheetData& sheet, std::uint32_t key)
{
    if (Row* row = FindRow(sheet, key >> 8)) {
        if (Cell* cell = FindCell(*row, key & 0xFF)) {
            cell->kindBits &= static_cast<std::uint8_t>(~Cell::kFormulaFlag);
            // An unknown result leaves nothing to keep, so the cell becomes blank. The caller has
            // to recount the last value column when the answer is true.
            if (cell->kind() == CellKind::Unknown) {
                cell->Set(CellKind::Blank);
                return true;
            }
        }
    }
    return false;
}

void MoveRowsOfCells(SheetData& sheet, const RowShift& shift)
{
    auto& rows = sheet.rows;
    // The deleted rows must go before the others are renumbered. With at 4 and count -3, rows 4 to
    // 6 are erased and row 7 then becomes 4; in the other order it would be erased as well.
    if (shift.count < 0) {
        const std::uint32_t last = static_cast<std::uint32_t>(shift.at - shift.count - 1);
        rows.erase(std::remove_if(rows.begin(), rows.end(),
                                  [&](const Row& r) { return r.index >= shift.at && r.index <= last; }),
                   rows.end());
    }
    for (Row& r : rows) {
        if (r.index >= shift.at)
            r.index = static_cast<std::uint32_t>(r.index + shift.count);
    }
    // An insertion can push rows past the sheet's end. InsertRows has by then refused the move if
    // the last row with values would be among them.
    rows.erase(std::remove_if(rows.begin(), rows.end(), [](const Row& r) { return r.index >= kMaxRows; }), rows.end());
}

void MoveRows(WorkbookData& book, std::size_t sheetIndex, const RowShift& shift)
{
    SheetEntry& entry = book.sheets.at(sheetIndex);
    SheetData& sheet = *entry.worksheet;
    const SheetOfRef sheetOf = ReferenceResolver(book, sheetIndex);

    // Everything is worked out first; a refusal changes nothing.
    FormulaPlan plan = PlanFormulas(sheet, entry.name, shift, sheetOf);
    std::vector<NameChange> names = MoveNames(book, sheetIndex, shift, sheetOf);
    std::vector<RawRecord> head = sheet.head;
    std::vector<RawRecord> tail = sheet.tail;
    MoveSheetObjects(head, shift, sheetOf, entry.name);
    MoveSheetObjects(tail, shift, sheetOf, entry.name);
    // Once the filter's range is deleted, the sheet's autofilter records have no range to work on,
    // so they leave both copies.
    if (std::any_of(names.begin(), names.end(), [](const NameChange& c) { return c.filterGone; })) {
        RemoveAutoFilter(head, entry.name);
        RemoveAutoFilter(tail, entry.name);
    }

    // From here on the workbook changes. These keys are from before the move, so the flags must be
    // cleared while the rows still have their old numbers. The answers can be ignored because the
    // column is recounted below.
    for (std::uint32_t key : plan.toValues)
        ClearFormulaFlag(sheet, key);
    MoveRowsOfCells(sheet, shift);
    RecountLastValueColumn(sheet);
    sheet.formulas = std::move(plan.formulas);
    sheet.head = std::move(head);
    sheet.tail = std::move(tail);
    ChangedInputs changed;
    // One list for each sheet, in the order of book.sheets; the moved sheet's list holds keys from
    // after the move.
    changed.formulas.resize(book.sheets.size());
    changed.formulas[sheetIndex] = std::move(plan.otherCells);
    for (NameChange& change : names) {
        if (change.changed)
            book.globals[change.global].record.data = std::move(change.data);
        if (change.otherCells)
            changed.names.push_back(change.number);
    }
    // Formulas of the other sheets that name the moved sheet.
    for (std::size_t s = 0; s < book.sheets.size(); ++s) {
        if (s == sheetIndex || !book.sheets[s].worksheet)
            continue;
        // Rows on these sheets stay where they are, so the keys remain valid and just the tokens
        // are rewritten in place.
        for (auto& [key, records] : book.sheets[s].worksheet->formulas) {
            if (records.empty() || !HasFormulaTokens(records.front()))
                continue;
            std::string tokens = FormulaTokens(records.front());
            bool otherCells = false;
            if (MoveRowReferences(tokens, FormulaUse::OtherPlace, shift, sheetOf, &otherCells) == TokenResult::Changed)
                records.front().data.replace(kFormulaTokens, tokens.size(), tokens);
            if (otherCells)
                changed.formulas[s].push_back(key);
        }
    }
    // Without a formula engine, results that may have changed become unknown.
    MarkStaleResults(book, changed);
}

SheetData& WorksheetAt(WorkbookData& book, std::size_t sheet)
{
    // An entry without worksheet data is refused in the same way as an index past the end.
    if (sheet >= book.sheets.size() || !book.sheets[sheet].worksheet)
        throw XlsError(XlsErrc::NoSuchSheet, std::to_string(sheet));
    return *book.sheets[sheet].worksheet;
}

}  // namespace

void InsertRows(WorkbookData& book, std::size_t sheet, std::uint32_t row, std::uint32_t count)
{
    SheetData& data = WorksheetAt(book, sheet);
    if (row >= kMaxRows)
        throw XlsError(XlsErrc::RowOutOfRange, std::to_string(row + 1));
    if (count == 0)
        return;
    // Bounding the count here also keeps lastValue + count from wrapping in the test below.
    if (count >= kMaxRows)
        throw XlsError(XlsErrc::SheetFull);
    const std::uint32_t lastValue = LastValueRow(data);
    const bool hasValues = !ValueExtent(data).empty;
    // Values may end up in the last row but not beyond it: with the last value in row kMaxRows -
    // 3, counted from 0, inserting 2 rows works and inserting 3 throws. Values above `row` do not
    // move and so do not matter.
    if (hasValues && lastValue >= row && lastValue + count >= kMaxRows)
        throw XlsError(XlsErrc::SheetFull);
    MoveRows(book, sheet, RowShift{row, count});
}

void DeleteRows(WorkbookData& book, std::size_t sheet, std::uint32_t first, std::uint32_t last)
{
    // Called for its check alone; it throws if there is no such worksheet.
    WorksheetAt(book, sheet);
    if (first >= kMaxRows || last >= kMaxRows)
        throw XlsError(XlsErrc::RowOutOfRange, std::to_string(std::max(first, last) + 1));
    if (last < first)
        return;
    // The count is widened before it is negated, since an unsigned negation would wrap. Rows 4 to
    // 6 give a shift at 4 with count -3.
    MoveRows(book, sheet, RowShift{first, -static_cast<std::int64_t>(last - first + 1)});
}

void ForgetFormula(SheetData& sheet, std::uint32_t row, std::uint32_t col)
{
    const std::uint32_t key = FormulaKey(row, col);
    const auto it = sheet.formulas.find(key);
    if (it == sheet.formulas.end())
        return;
    std::vector<std::uint32_t> forget{key};
    if (!it->second.empty() && ExpTarget(it->second.front())) {
        // A cell of an array or table formula: the whole formula goes.
        SplitSharedFormulas(sheet.formulas);
        // After the split, a cell of a readable shared formula has its own tokens and is forgotten
        // alone. The entry and its first record still exist, as splitting takes SHRFMLA records
        // out of the lists but no keys out of the map.
        if (const std::optional<std::uint32_t> target = ExpTarget(sheet.formulas.at(key).front())) {
            const std::uint32_t anchor = *target;
            for (const auto& [other, records] : sheet.formulas) {
                // Keys are gathered first because erasing during this loop would invalidate its
                // iterator. The cell's own key may be added a second time, which does no harm: its
                // flag is already clear and erase finds nothing.
                if (other == anchor || (!records.empty() && ExpTarget(records.front()) == anchor))
                    forget.push_back(other);
            }
        }
    }
    bool valuesLost = false;
    for (std::uint32_t k : forget) {
        // The call stands before the || so that it runs for each key; the other way round, the
        // first lost value would keep the remaining flags from being cleared.
        valuesLost = ClearFormulaFlag(sheet, k) || valuesLost;
        sheet.formulas.erase(k);
    }
    if (valuesLost)
        RecountLastValueColumn(sheet);
}

}  // namespace platform::xls
