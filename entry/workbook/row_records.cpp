// The row records of the first sheet: reading and writing whole rows, the
// duplicate search, the sort orders' positions and the navigation.

#include "entry/params/field_mapping.h"
#include "entry/params/pad_zeros.h"
#include "entry/params/bilingual_message.h"
#include "entry/workbook/workbook_errors.h"
#include "entry/workbook/xls_form.h"

#include "core/errors.h"
#include "core/string_routines.h"
#include "core/text_encoding.h"
#include "core/utf16.h"

#include <algorithm>
#include <utility>

namespace entry {

using workbook_detail::Guarded;

namespace {

// The longest text of a cell, in UTF-16 units.
constexpr std::size_t kMaxCellText = 32767;

// Only the space character is trimmed, no tabs or line breaks. "AB  " has its last other character
// at index 1 and is cut from index 2; text made only of spaces becomes empty.
void TrimTrailingBlanks(std::string& text)
{
    const std::size_t end = text.find_last_not_of(' ');
    text.erase(end == std::string::npos ? 0 : end + 1);
}

// Only a lower-case "y" at the start of the flag marks a key column; an empty flag or "Y" does
// not.
bool IsKeyColumn(const FieldMapping& mapping, int column)
{
    return mapping.KeyFlag[static_cast<std::size_t>(column)].starts_with('y');
}

// Items 1..count of the order, with the rows beyond its computed length
// (appended since) covered by themselves up to rows.
std::vector<std::uint32_t> ExtendedOrder(const core::HugeCardArray& order, std::uint32_t rows)
{
    std::vector<std::uint32_t> items;
    // Slot 0 of Items is a filler, so positions count from 1 and the range ends at HighWater + 1.
    // Items must therefore hold more than HighWater entries unless it is empty.
    if (!order.Items.empty())
        items.assign(order.Items.begin() + 1, order.Items.begin() + order.HighWater + 1);
    // With the order 2, 3, 1 and five rows the result is 2, 3, 1, 4, 5, the same rows that
    // SortedRow gives for positions past the order's length.
    for (auto position = static_cast<std::uint32_t>(items.size()) + 1; position <= rows; ++position)
        items.push_back(position);
    return items;
}

// Puts the filler back at slot 0 and sets Capacity and HighWater to the number of items. An empty
// list leaves Capacity at 0, which the remapping and GoFirstRow take for an order that has not
// been computed.
void StoreOrder(core::HugeCardArray& order, const std::vector<std::uint32_t>& items)
{
    order.Items.assign(1, 0);
    order.Items.insert(order.Items.end(), items.begin(), items.end());
    order.Capacity = static_cast<std::uint32_t>(items.size());
    order.HighWater = order.Capacity;
}

}  // namespace

// NormalisedCell asks for the width of whatever column it reads, while WorksheetToRow pads a fixed
// list of five. A column added here must be added to that list too, or the duplicate search would
// compare another text than the row shows.
int ReadingPadWidth(int column)
{
    switch (column) {
    case FindUnitNumberColumn: return 4;
    case PlateColumn: return 3;
    case 40:
    case 43:
    case BatchColumn: return 2;
    default: return 0;
    }
}

// Gives one cell the same trimming and padding as WorksheetToRow, so that single cells can be
// compared with a row read whole. The sheet counts columns from 0, the mapping from 1; the row
// number is passed on as it is, row 0 being the header.
std::string TXLSForm::NormalisedCell(const platform::Worksheet& sheet, int column, std::uint32_t row) const
{
    std::string text = sheet.CellText(static_cast<std::uint32_t>(column - 1), row);
    TrimTrailingBlanks(text);
    PadAsRead(text, ReadingPadWidth(column));
    return text;
}

// text is assigned only after the cell has been read, so a failed read leaves the caller's text as
// it was.
bool TXLSForm::CellAsRead(std::uint32_t row, int column, std::string& text)
{
    return Guarded("A cell of the workbook could not be read.", "Eine Zelle der Arbeitsmappe konnte nicht gelesen werden.",
                   [&] { text = NormalisedCell(std::as_const(book_).Sheet(0), column, row); });
}

bool TXLSForm::WorksheetToRow(std::uint32_t row, DATASET& rec)
{
    return Guarded("A row of the workbook could not be read.",
                   "Eine Zeile der Arbeitsmappe konnte nicht gelesen werden.", [&] {
                       const platform::Worksheet sheet = std::as_const(book_).Sheet(0);
                       // The row is built in a copy and moved into rec at the end, so an exception
                       // halfway leaves rec whole. Starting from rec also keeps the members that
                       // are not filled from the sheet here.
                       DATASET read = rec;
                       for (int i = 1; i <= MappedColumns; ++i) {
                           std::string text = sheet.CellText(static_cast<std::uint32_t>(i - 1), row);
                           TrimTrailingBlanks(text);
                           read.Cell[static_cast<std::size_t>(i)] = std::move(text);
                       }
                       read.MainType = read.Cell[4];
                       read.SubType = read.Cell[5];
                       bool ok = false;
                       // The flag is not looked at, so a running number that is no number does not
                       // by itself make the row unreadable.
                       read.RunningNumber = core::StrToCardinalOk(read.Cell[RunningNumberColumn], 10, ok);
                       // Joined before the padding below, so the key holds the unit number as it
                       // stands in the sheet, while the cell itself is padded afterwards. Moving
                       // this line below the loop would change the key.
                       read.FindUnitKey = read.Cell[FindUnitNumberColumn] + read.Cell[FindUnitLetterColumn];
                       for (int column : {FindUnitNumberColumn, 40, 43, PlateColumn, BatchColumn})
                           PadAsRead(read.Cell[static_cast<std::size_t>(column)], ReadingPadWidth(column));
                       rec = std::move(read);
                   });
}

namespace {

// Throws before anything is written when a cell of the row would not fit
// the sheet, so that a row is written whole or not at all.
void CheckRowFits(std::uint32_t row, const DATASET& rec)
{
    if (row > MaxWorkbookRows)
        throw core::RangeError("Row " + std::to_string(row) + " lies beyond the last row of an Excel 97 sheet (" +
                               std::to_string(MaxWorkbookRows) + ")");
    for (int i = 1; i <= MappedColumns; ++i) {
        const std::string& text = rec.Cell[static_cast<std::size_t>(i)];
        // UTF-8 never needs fewer bytes than UTF-16 needs units, so text of up to 32767 bytes fits
        // without being converted. Longer text may still fit: 20000 letters "ä" are 40000 bytes
        // but only 20000 units.
        if (text.size() <= kMaxCellText)
            continue;
        // The converted text is measured in bytes, two to a unit, hence the division. Long text
        // that is not valid UTF-8 cannot be measured this way and is refused.
        if (!core::IsValidUtf8(text) || core::Utf8ToUtf16Le(text).size() / 2 > kMaxCellText)
            throw core::RangeError("The text of column " + std::to_string(i) + " is longer than a cell holds (" +
                                   std::to_string(kMaxCellText) + " characters)");
    }
}

}  // namespace

void TXLSForm::WriteRow(platform::Worksheet sheet, std::uint32_t row, const DATASET& rec) const
{
    // All cells are checked before the first is written. A cell write can still throw later, which
    // is why InsertRowAt takes its new row out again.
    CheckRowFits(row, rec);
    const FieldMapping& mapping = defs_.fieldMapping;
    for (int i = 1; i <= MappedColumns; ++i) {
        const std::string& type = mapping.CellType[static_cast<std::size_t>(i)];
        std::string text = rec.Cell[static_cast<std::size_t>(i)];
        // A row with neither unit number nor letter gets the fixed sign for no letter. Only the
        // local copy is changed, so the caller's rec does not show what the sheet now holds.
        if (i == FindUnitLetterColumn && text.empty() && rec.Cell[FindUnitNumberColumn].empty())
            text = NoFindUnitLetter;
        WriteTypedCell(sheet, i, row, text, type);
    }
}

bool TXLSForm::RowToWorksheet(std::uint32_t row, const DATASET& rec)
{
    // Row 0 holds the headings and is refused before the workbook is touched; CheckRowFits tests
    // only the upper limit.
    if (row == 0)
        return RefuseHeaderRow();
    return Guarded("The row " + std::to_string(row) + " could not be written into the workbook.",
                   "Die Zeile " + std::to_string(row) + " konnte nicht in die Arbeitsmappe geschrieben werden.",
                   [&] { WriteRow(book_.Sheet(0), row, rec); });
}

// An empty cell of the template puts no condition on its column, so a template without a filled
// key column equals every row. The comparison is exact: row must hold its cells trimmed and padded
// as WorksheetToRow leaves them.
bool TXLSForm::RowsEqualOnKeys(const DATASET& templ, const DATASET& row) const
{
    for (int i = 1; i <= MappedColumns; ++i) {
        const std::string& key = templ.Cell[static_cast<std::size_t>(i)];
        if (!key.empty() && IsKeyColumn(defs_.fieldMapping, i) && key != row.Cell[static_cast<std::size_t>(i)])
            return false;
    }
    return true;
}

std::uint32_t TXLSForm::FindDuplicateRow(const DATASET& templ)
{
    // The filled key columns are gathered once, so the search reads only those cells of each row
    // and not all columns.
    std::vector<int> keys;
    for (int i = 1; i <= MappedColumns; ++i) {
        if (!templ.Cell[static_cast<std::size_t>(i)].empty() && IsKeyColumn(defs_.fieldMapping, i))
            keys.push_back(i);
    }
    std::uint32_t found = 0;
    const bool searched = Guarded("The workbook could not be searched.",
                                  "Die Arbeitsmappe konnte nicht durchsucht werden.", [&] {
                                      const platform::Worksheet sheet = std::as_const(book_).Sheet(0);
                                      for (std::uint32_t k = 1; k <= WorkbookRows && found == 0; ++k) {
                                          // The first differing key ends the look at a row, and
                                          // the first matching row ends the search. With no filled
                                          // key nothing can differ, and row 1 is reported if the
                                          // workbook has rows.
                                          const bool equal = std::all_of(keys.begin(), keys.end(), [&](int i) {
                                              return NormalisedCell(sheet, i, k) ==
                                                     templ.Cell[static_cast<std::size_t>(i)];
                                          });
                                          if (equal)
                                              found = k;
                                      }
                                  });
    if (!searched || found == 0)
        return 0;
    // CurrentRow is replaced only when the found row could be read whole. A result of 0 stands
    // both for no duplicate and for a failed search or read, and leaves CurrentRow alone.
    DATASET match = CurrentRow;
    if (!WorksheetToRow(found, match))
        return 0;
    CurrentRow = std::move(match);
    return found;
}

// An index outside these four has no array and gives nullptr, which SortedRow takes as plain sheet
// order.
core::HugeCardArray* TXLSForm::OrderOf(std::uint8_t order)
{
    switch (order) {
    case CoWorkerOrderIndex: return &CoWorkerOrder;
    case ComplexOrderIndex: return &ComplexOrder;
    case DateTimeOrderIndex: return &DateTimeOrder;
    case QuotationOrderIndex: return &QuotationOrder;
    default: return nullptr;
    }
}

const core::HugeCardArray* TXLSForm::OrderOf(std::uint8_t order) const
{
    // Casting const away lets both versions share one switch; the pointer goes back as const, and
    // nothing is changed through it.
    return const_cast<TXLSForm*>(this)->OrderOf(order);
}

std::uint32_t TXLSForm::SortedRow(std::uint32_t position) const
{
    const core::HugeCardArray* order = OrderOf(ActiveOrder);
    // Position 0 comes back as 0, which DeleteRowAt refuses and NavigationTail turns into 1. Rows
    // past the end of the order stand for themselves: with the order 2, 3, 1, position 1 gives row
    // 2 and position 4 gives row 4.
    if (order == nullptr || position == 0 || position > order->HighWater || position >= order->Items.size())
        return position;
    return order->Items[position];
}

bool TXLSForm::ReadRowAt(std::uint32_t row, DATASET& rec)
{
    if (!WorksheetToRow(row, rec))
        return false;
    // ReadBackRow keeps the row as last read through here; a failed read leaves the older one in
    // place.
    ReadBackRow = rec;
    return true;
}

bool TXLSForm::WriteRowAt(std::uint32_t row, const DATASET& rec) { return RowToWorksheet(row, rec); }

bool TXLSForm::DeleteRowAt(std::uint32_t position)
{
    // The argument is a position in the active order, not a sheet row: with the order 2, 3, 1,
    // position 1 deletes row 2. SheetRow is set even when the deletion is then refused or fails.
    SheetRow = SortedRow(position);
    if (SheetRow == 0)
        return RefuseHeaderRow();
    if (SheetRow > WorkbookRows) {
        ShowBilingualError("The workbook has no row " + std::to_string(SheetRow) + ": nothing was deleted.",
                           "Die Arbeitsmappe hat keine Zeile " + std::to_string(SheetRow) +
                               ": es wurde nichts gelöscht.");
        return false;
    }
    if (!DeleteRowFromExcel(SheetRow))
        return false;
    // The orders hold sheet rows, so they follow only after the row is really gone; remapping
    // after a failure would make them point at wrong rows.
    RemapOrdersAfterDelete(SheetRow);
    return true;
}

bool TXLSForm::InsertRowAt(std::uint32_t row, const DATASET& rec)
{
    if (row == 0)
        return RefuseHeaderRow();
    const bool inserted = Guarded(
        "No row could be inserted into the workbook; nothing was changed.",
        "In die Arbeitsmappe konnte keine Zeile eingefügt werden; es wurde nichts geändert.", [&] {
            platform::Worksheet sheet = book_.Sheet(0);
            sheet.InsertRows(row, 1);
            // Inserting has already moved the later rows down. If the new row cannot be written,
            // it is deleted again so that they move back, and the exception goes on to Guarded,
            // which makes the result false.
            try {
                WriteRow(sheet, row, rec);
            } catch (...) {
                sheet.DeleteRows(row, row);
                throw;
            }
        });
    if (inserted)
        RemapOrdersAfterInsert(row);
    return inserted;
}

void TXLSForm::RemapOrdersAfterDelete(std::uint32_t row)
{
    for (std::uint8_t index = CoWorkerOrderIndex; index <= QuotationOrderIndex; ++index) {
        // The loop relies on the four order indexes being consecutive, because OrderOf gives
        // nullptr for any other and the result is used unchecked.
        core::HugeCardArray& order = *OrderOf(index);
        if (order.Capacity == 0)
            continue;
        std::vector<std::uint32_t> items = ExtendedOrder(order, WorkbookRows);
        // The row has to go before the others are renumbered, or the row after it would take its
        // number and be erased too. Deleting row 2 turns 3, 1, 4, 2 into 3, 1, 4 and then into 2,
        // 1, 3.
        std::erase(items, row);
        for (std::uint32_t& item : items) {
            if (item > row)
                --item;
        }
        StoreOrder(order, items);
    }
}

void TXLSForm::RemapOrdersAfterInsert(std::uint32_t row)
{
    for (std::uint8_t index = CoWorkerOrderIndex; index <= QuotationOrderIndex; ++index) {
        core::HugeCardArray& order = *OrderOf(index);
        if (order.Capacity == 0)
            continue;
        std::vector<std::uint32_t> items = ExtendedOrder(order, WorkbookRows);
        for (std::uint32_t& item : items) {
            // The row that stood at the insertion point moves down as well, hence >= here where
            // the deletion uses >. Inserting at row 2 turns 2, 3, 1 into 3, 4, 1.
            if (item >= row)
                ++item;
        }
        // The new row goes to the end of each order and is not sorted in: the example becomes 3,
        // 4, 1, 2.
        items.push_back(row);
        StoreOrder(order, items);
    }
}

// Common end of the navigation methods, which only set RowPosition: finds the sheet row for it in
// the active order, reads it and shows it. When the read fails the mask keeps its old record, but
// RowPosition and SheetRow have already moved.
bool TXLSForm::NavigationTail(DATASET& rec)
{
    SheetRow = SortedRow(RowPosition);
    if (SheetRow == 0)
        SheetRow = 1;
    if (!ReadRowAt(SheetRow, rec))
        return false;
    ShowInMask(rec);
    return true;
}

bool TXLSForm::GoFirstRow(DATASET& rec)
{
    RowPosition = 1;
    // Without a computed complex order, going to the first row also returns to plain sheet order;
    // otherwise the active order stays and position 1 is its first item.
    if (ComplexOrder.Capacity == 0)
        ActiveOrder = RowOrderIndex;
    return NavigationTail(rec);
}

bool TXLSForm::GoBackRow(DATASET& rec)
{
    if (RowPosition > 1)
        --RowPosition;
    return NavigationTail(rec);
}

bool TXLSForm::GoForeRow(DATASET& rec)
{
    // Stops at the last row; a further call reads and shows that row again, as GoBackRow does at
    // position 1.
    if (RowPosition < WorkbookRows)
        ++RowPosition;
    return NavigationTail(rec);
}

bool TXLSForm::GoLastRow(DATASET& rec)
{
    // An empty workbook still gets position 1, so positions do not fall to 0, the header row.
    RowPosition = WorkbookRows == 0 ? 1 : WorkbookRows;
    return NavigationTail(rec);
}

}  // namespace entry
