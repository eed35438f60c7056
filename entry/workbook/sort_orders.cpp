/*
 * Sorts the data rows of the first sheet by four key lists and writes each result as a column of
 * the second sheet. Each public sort hands its OrderKind to SortOne, which sizes the form's array,
 * fills it with a shuffled start order, reads the keys into a table and runs a heap sort. The sort
 * swaps only entries of the order; the key table stays in sheet order, so a comparison goes from a
 * position through the order to a row and its keys. Positions and data rows count from 1, as row 0
 * is the header.
 */
#include "entry/workbook/sort_orders.h"

#include "core/number_padding.h"
#include "core/sort_driver.h"
#include "core/string_routines.h"
#include "entry/header_template/header_template.h"
#include "entry/workbook/workbook_errors.h"
#include "entry/workbook/xls_form.h"
#include "platform/translation.h"

#include <random>
#include <utility>

namespace entry {

using workbook_detail::Guarded;

namespace {

constexpr platform::FormText kSortTexts[] = {
    {"IDS_0", "Row Sequence By Quotation", "Zeilenfolge nach Zitat"},
    {"IDS_1", "Row Sequence By Complex", "Zeilenfolge nach Komplex"},
    {"IDS_2", "Row Sequence By Date Time", "Zeilenfolge nach Datum und Zeit"},
    {"IDS_3", "Row Sequence By Worker", "Zeilenfolge nach Bearbeiter"},
    {"IDS_7", "Sorting...", "Sortiere..."},
    {"IDS_8", "Co-worker", "Bearbeiter"},
    {"IDS_9", "Image Path: ", "Bildpfad: "},
    {"IDS_11", "Quotation", "Zitat"},
    {"IDS_14", "Complex", "Komplex"},
    {"IDS_17", "Date/Time", "Datum/Zeit"},
};
const platform::FormTextsAtStart kSortTextsAtStart{"TXLSForm", kSortTexts};

std::string SortText(std::string_view id)
{
    return platform::Tr("TXLSForm", id);
}

// Column numbers count from 1, as in the key lists below; ReadSortKeys takes 1 off, so 56 is sheet
// column 55.
constexpr int DateColumn = 56, TimeColumn = 57;

SortKeyList Keys(std::initializer_list<std::pair<int, int>> keys)
{
    SortKeyList list;
    for (const auto& [column, width] : keys) {
        // Counted up before use, so the first key lands in slot 1 and slot 0 stays unused. A list
        // may hold at most MaxKeys (10) keys; the longest here, ComplexKeys, has nine.
        ++list.KeyCount;
        list.KeyColumn[static_cast<std::size_t>(list.KeyCount)] = column;
        list.PadWidth[static_cast<std::size_t>(list.KeyCount)] = width;
    }
    return list;
}

// One order: its array, translated array name, second-sheet column and
// header text.
struct OrderKind {
    // A pointer to member names the array without a form, so the kinds can be constants; SortOne
    // binds it to the form it is given.
    core::HugeCardArray TXLSForm::*array;
    const char* nameId;
    std::uint32_t sheetColumn;
    const char* headerId;
    SortKeyList (*keys)();
};

constexpr OrderKind kCoWorker{&TXLSForm::CoWorkerOrder, "IDS_3", 0, "IDS_8", CoWorkerKeys};
constexpr OrderKind kQuotation{&TXLSForm::QuotationOrder, "IDS_0", 1, "IDS_11", QuotationKeys};
constexpr OrderKind kComplex{&TXLSForm::ComplexOrder, "IDS_1", 2, "IDS_14", ComplexKeys};
constexpr OrderKind kDateTime{&TXLSForm::DateTimeOrder, "IDS_2", 3, "IDS_17", DateTimeKeys};

bool WriteOrderColumn(TXLSForm& form, const OrderKind& kind, const core::HugeCardArray& order, std::uint32_t n)
{
    return Guarded("The sort order could not be written to the second sheet of the workbook.",
                   "Die Sortierfolge konnte nicht auf das zweite Blatt der Arbeitsmappe geschrieben werden.", [&] {
                       platform::Workbook& book = form.Book();
                       // Sheets are added in order: a book without any gets the records sheet
                       // first, so that the sort orders still end up as sheet 1.
                       while (book.SheetCount() < 2)
                           book.AddSheet(book.SheetCount() == 0 ? RecordsSheetName : SortOrdersSheetName);
                       platform::Worksheet sheet = book.Sheet(1);
                       sheet.SetText(kind.sheetColumn, 0, SortText(kind.headerId));
                       // Position k goes to row k, below the header in row 0. The deletion after
                       // the loop takes whole rows, so the other orders' columns lose their
                       // surplus rows too; with n = 0 only the header row stays.
                       for (std::uint32_t k = 1; k <= n; ++k)
                           sheet.SetInteger(kind.sheetColumn, k, order.Items[k]);
                       // An earlier, longer computation leaves nothing behind.
                       if (sheet.LastRow() > n)
                           sheet.DeleteRows(n + 1, sheet.LastRow());
                   });
}

bool SortOne(TXLSForm& form, const OrderKind& kind, const std::string& baseFolder, const SortStatus& status)
{
    if (status)
        status(SortText("IDS_7"), "");
    SortKeyList keys = kind.keys();
    // With the header in row 0, the index of the last row is also the number of data rows. The
    // array size, the start order and the key table all depend on n, so it is set before them.
    keys.n = form.Book().SheetCount() > 0 ? std::as_const(form.Book()).Sheet(0).LastRow() : 0;
    core::HugeCardArray& order = form.*kind.array;
    core::InitArray(SortText(kind.nameId), order, keys.n, sizeof(std::uint32_t));
    RandomPermutation(order, keys.n);
    const SortKeyTable table = ReadSortKeys(form, keys);
    // A failed read gives an empty table, which differs from n and ends the sort before a
    // comparison could index into it. With n = 0 the empty table matches, and the column is still
    // written with its header alone.
    if (table.size() != keys.n)
        return false;
    const bool byDate = keys.DateColumn != 0;
    core::HeapSort(
        keys.n,
        [&](std::uint32_t i, std::uint32_t j, bool) {
            return byDate ? CompareRowsOnDateTime(order, table, i, j) : CompareRowsOnKeys(order, table, i, j);
        },
        [&](std::uint32_t i, std::uint32_t j) { SwapOrderEntries(order, i, j); });
    const bool written = WriteOrderColumn(form, kind, order, keys.n);
    if (status)
        status(SortText("IDS_9"), baseFolder);
    return written;
}

}  // namespace

SortKeyList CoWorkerKeys()
{
    // The padding makes digits of different length compare by value: in column 55 "7" becomes "07"
    // and so comes before "12", where unpadded it would come after.
    return Keys({{54, 0}, {55, 2}, {53, 0}, {39, 0}, {37, 3}, {38, 0}, {40, 2}, {41, 0}});
}

SortKeyList QuotationKeys()
{
    // The co-worker keys without their first two, so rows of one co-worker with the same column 55
    // follow the quotation order.
    return Keys({{53, 0}, {39, 0}, {37, 3}, {38, 0}, {40, 2}, {41, 0}});
}

SortKeyList ComplexKeys()
{
    return Keys({{26, 0}, {28, 0}, {29, 4}, {30, 0}, {39, 0}, {37, 3}, {38, 0}, {40, 2}, {41, 0}});
}

SortKeyList DateTimeKeys()
{
    SortKeyList list = Keys({{DateColumn, 0}, {TimeColumn, 0}});
    // Marks which key ReadSortKeys turns into year-first form, and makes SortOne choose the date
    // comparison. The time column is compared as it stands.
    list.DateColumn = DateColumn;
    return list;
}

void DateKey(std::string& text)
{
    const auto part = [&](std::size_t from, std::size_t count) {
        // substr throws when the start lies beyond the end of the text, so a missing part is given
        // as empty instead.
        return from < text.size() ? text.substr(from, count) : std::string();
    };
    // "01.03.2004" becomes "2004.03.01", which sorts by year, month and day when compared as text;
    // "01.03" becomes ".03.01". The right side is complete before text is overwritten, as the
    // parts are read from it.
    text = part(6, 4) + "." + part(3, 2) + "." + part(0, 2);
}

void RandomPermutation(core::HugeCardArray& order, std::uint32_t n)
{
    std::mt19937 generator(1);
    for (std::uint32_t k = 1; k <= n; ++k)
        core::PutItem(order, k, k);
    // Each position from n down to 2 is swapped with one drawn from 1 to k. The draw includes k
    // itself, so an entry may stay where it is. Swaps keep every row in the order exactly once; n
    // of 0 or 1 draws nothing.
    for (std::uint32_t k = n; k >= 2; --k) {
        std::uniform_int_distribution<std::uint32_t> draw(1, k);
        SwapOrderEntries(order, k, draw(generator));
    }
}

void SwapOrderEntries(core::HugeCardArray& order, std::uint32_t i, std::uint32_t j)
{
    std::swap(order.Items[i], order.Items[j]);
}

SortKeyTable ReadSortKeys(TXLSForm& form, const SortKeyList& keys)
{
    SortKeyTable table;
    if (keys.n == 0)
        return table;
    Guarded("The workbook could not be read for sorting.", "Die Arbeitsmappe konnte zum Sortieren nicht gelesen werden.",
            [&] {
                const platform::Worksheet sheet = std::as_const(form.Book()).Sheet(0);
                // Filled apart and moved to the result only after the last row, so a read that
                // breaks off leaves the table empty rather than half filled. SortOne tells a
                // failure by that.
                SortKeyTable read(keys.n);
                for (std::uint32_t row = 1; row <= keys.n; ++row) {
                    auto& rowKeys = read[row - 1];
                    for (int k = 1; k <= keys.KeyCount; ++k) {
                        const int column = keys.KeyColumn[static_cast<std::size_t>(k)];
                        const int width = keys.PadWidth[static_cast<std::size_t>(k)];
                        std::string text = sheet.CellText(static_cast<std::uint32_t>(column - 1), row);
                        // The text is passed as a copy because the same string receives the padded
                        // result.
                        if (width > 0)
                            core::ZeroPadLeft(std::string(text), width, text);
                        // Without a date key DateColumn is 0, which matches no column, as they
                        // count from 1.
                        if (column == keys.DateColumn)
                            DateKey(text);
                        rowKeys.push_back(std::move(text));
                    }
                }
                table = std::move(read);
            });
    return table;
}

bool CompareRowsOnKeys(const core::HugeCardArray& order, const SortKeyTable& keys, std::uint32_t i, std::uint32_t j)
{
    // The order holds rows from 1 and the table starts at 0: row 5 has its keys in entry 4.
    // Entries must therefore lie in 1..n.
    const auto& a = keys[order.Items[i] - 1];
    const auto& b = keys[order.Items[j] - 1];
    for (std::size_t k = 0; k < a.size(); ++k) {
        const int c = core::CompareStrSign(a[k], b[k]);
        if (c != 0)
            return c < 0;
    }
    return false;
}

bool CompareRowsOnDateTime(const core::HugeCardArray& order, const SortKeyTable& keys, std::uint32_t i,
                           std::uint32_t j)
{
    // Nothing about dates is left to do here, since ReadSortKeys has already turned the date key.
    return CompareRowsOnKeys(order, keys, i, j);
}

bool SortRowsByWorker(TXLSForm& form, const std::string& baseFolder, const SortStatus& status)
{
    return SortOne(form, kCoWorker, baseFolder, status);
}

bool SortRowsbyQuote(TXLSForm& form, const std::string& baseFolder, const SortStatus& status)
{
    return SortOne(form, kQuotation, baseFolder, status);
}

bool SortRowsbyComplex(TXLSForm& form, const std::string& baseFolder, const SortStatus& status)
{
    return SortOne(form, kComplex, baseFolder, status);
}

bool SortRowsbyDateTime(TXLSForm& form, const std::string& baseFolder, const SortStatus& status)
{
    return SortOne(form, kDateTime, baseFolder, status);
}

bool ComputeSortOrders(TXLSForm& form, const std::string& baseFolder, const SortStatus& status)
{
    // Each sort fills its own array; ActiveOrder only selects what the
    // navigation reads, and stays as it was.
    bool ok = SortRowsByWorker(form, baseFolder, status);
    // The call stands before "&& ok" so that this sort runs even when an earlier one failed; the
    // other way round it would be skipped.
    ok = SortRowsbyQuote(form, baseFolder, status) && ok;
    ok = SortRowsbyComplex(form, baseFolder, status) && ok;
    ok = SortRowsbyDateTime(form, baseFolder, status) && ok;
    return ok;
}

}  // namespace entry
