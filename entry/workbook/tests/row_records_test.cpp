/*
 * Exercises the moves of one data row between the sheet and a DATASET, and the mapping from
 * positions in a sort order to sheet rows. Most tests write a small job workbook through OpenWith,
 * call the form, and then look at the sheet, the DATASET or the order arrays. Sheet row 0 holds
 * the headers and data starts at row 1. DATASET cells count from 1 while Worksheet columns count
 * from 0, so Cell[29] lies in sheet column 28. Where a call must be refused, a DialogRecorder
 * counts the messages it raises.
 */
#include "entry/workbook/tests/workbook_fixture.h"

using namespace entry;
using workbook_testing::RowTexts;
using workbook_testing::WorkbookFormTest;

namespace {

// An order of the given sheet rows at positions 1..n.
core::HugeCardArray Order(const std::vector<std::uint32_t>& rows)
{
    // Positions count from 1, so slot p + 1 takes rows[p]: Order({3, 1, 2}) answers 3 for position
    // 1 and 2 for position 3. Rows of the sheet that are not listed stand for rows appended after
    // the order was computed.
    core::HugeCardArray order;
    core::InitArray("Order", order, static_cast<std::uint32_t>(rows.size()), 4);
    for (std::size_t p = 0; p < rows.size(); ++p)
        core::PutItem(order, static_cast<std::uint32_t>(p + 1), rows[p]);
    return order;
}

std::vector<std::uint32_t> Items(const core::HugeCardArray& order)
{
    // Slot 0 is skipped because positions start at 1, and HighWater is the last position in use. A
    // HighWater of 0 gives an empty list, but the array must have been set up, since begin() + 1
    // needs slot 0 to exist.
    return {order.Items.begin() + 1, order.Items.begin() + order.HighWater + 1};
}

// Column 1 of every data row of the open workbook.
std::string Cultures(TXLSForm& form)
{
    const platform::Worksheet sheet = form.Book().Sheet(0);
    std::string text;
    // Every row adds its text and one blank, so an empty cell still shows as a lone blank. A sheet
    // with headers only has LastRow 0 and gives an empty string.
    for (std::uint32_t row = 1; row <= sheet.LastRow(); ++row)
        text += sheet.CellText(0, row) + " ";
    return text;
}

}  // namespace

TEST_F(WorkbookFormTest, ReadingTrimsAndPadsNumberColumns)
{
    // The padded width depends on the column: four digits for 29, three for 37, two for 40, 43 and
    // 55, none for 41. Empty text, a single "0", text with a letter and numbers already wider than
    // the column stay as they are. Trailing blanks go, leading ones stay.
    const struct {
        int column;
        const char* stored;
        const char* read;
    } cases[] = {
        {29, "12", "0012"}, {29, "", ""},       {29, "0", "0"},   {29, "7a", "7a"}, {29, "12345", "12345"},
        {29, "007", "0007"}, {37, "7", "007"},  {40, "5", "05"},  {43, "5", "05"},  {55, "3", "03"},
        {40, "00", "00"},   {41, "5", "5"},     {28, "Flur 3  ", "Flur 3"},        {28, "  x", "  x"},
    };
    std::vector<RowTexts> rows;
    // Each case gets a data row of its own, case i in row i + 1, so one open serves them all.
    for (const auto& c : cases)
        rows.push_back({{c.column, c.stored}});
    OpenWith(rows);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(std::to_string(cases[i].column) + " \"" + cases[i].stored + "\"");
        DATASET row;
        ASSERT_TRUE(form.WorksheetToRow(static_cast<std::uint32_t>(i + 1), row));
        EXPECT_EQ(row.Cell[static_cast<std::size_t>(cases[i].column)], cases[i].read);
    }
}

TEST_F(WorkbookFormTest, ReadingSetsTheDerivedFieldsBeforePadding)
{
    OpenWith({});
    platform::Worksheet sheet = form.Book().Sheet(0);
    // A real number cell, unlike the text cells that OpenWith writes. Cell[29] reads it as "0012",
    // yet FindUnitKey is "12b": the key joins the number before padding with the letter from
    // Cell[30].
    sheet.SetInteger(28, 1, 12);
    sheet.SetText(29, 1, "b");
    sheet.SetText(3, 1, "Fibel");
    sheet.SetText(4, 1, "Bügelfibel ");
    sheet.SetText(34, 1, "41");
    DATASET row;
    // Lies beyond the 83 mapped columns. Reading a row must leave such cells alone, so a DATASET
    // used again keeps what it held there.
    row.Cell[90] = "kept";
    ASSERT_TRUE(form.WorksheetToRow(1, row));
    EXPECT_EQ(row.Cell[29], "0012");
    EXPECT_EQ(row.FindUnitKey, "12b");
    EXPECT_EQ(row.MainType, "Fibel");
    EXPECT_EQ(row.SubType, "Bügelfibel");
    EXPECT_EQ(row.RunningNumber, 41u);
    EXPECT_EQ(row.Cell[90], "kept");
}

TEST_F(WorkbookFormTest, RowsAreWrittenTypedByTheFieldMapping)
{
    OpenWith({});
    defs.fieldMapping.CellType[60] = "int";  // case-sensitive: a text column
    DATASET rec;
    rec.Cell[1] = "Awaren";
    rec.Cell[35] = "-3";
    rec.Cell[37] = "007";
    rec.Cell[40] = "12a";  // a failed number check still writes the row
    rec.Cell[43] = "b";
    rec.Cell[53] = "Zitat äöü";
    rec.Cell[60] = "42";
    // Conversion may happen only on the way to the sheet. Cell[37] is stored as the number 7, but
    // the caller's record must still say "007".
    const DATASET before = rec;
    testing_support::DialogRecorder dialogs;
    ASSERT_TRUE(form.WriteRowAt(1, rec));
    EXPECT_TRUE(dialogs.dialogs().empty());
    EXPECT_EQ(rec, before);

    // The types are checked in the saved file and not in memory, so they must survive writing and
    // reading. The lambda saves first and then hands the file name to ReadBack.
    const platform::Workbook book = ReadBack([&] {
        form.SaveExcelFile();
        return JobFile();
    }());
    const platform::Worksheet sheet = book.Sheet(0);
    using platform::CellType;
    // A "#" or "Int" column gives a number cell only when its text is a number: "007" becomes 7
    // and "-3" passes in the "Int" column 35, while "12a" and "b" stay text. Column 30 is empty in
    // the record and gets "Strf".
    const struct {
        int column;
        CellType type;
        const char* text;
    } cells[] = {{1, CellType::Text, "Awaren"},  {35, CellType::Number, "-3"}, {37, CellType::Number, "7"},
                 {40, CellType::Text, "12a"},    {43, CellType::Text, "b"},    {53, CellType::Text, "Zitat äöü"},
                 {60, CellType::Text, "42"},     {30, CellType::Text, "Strf"}, {29, CellType::Text, ""}};
    for (const auto& c : cells) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(sheet.TypeOf(static_cast<std::uint32_t>(c.column - 1), 1), c.type);
        EXPECT_EQ(sheet.CellText(static_cast<std::uint32_t>(c.column - 1), 1), c.text);
    }
    EXPECT_EQ(rec.Cell[30], "");  // "Strf" only in the sheet

    // The default fills an empty Cell[30] only; a letter that is already there is written
    // unchanged.
    DATASET lettered = rec;
    lettered.Cell[30] = "c";
    form.WriteRowAt(2, lettered);
    EXPECT_EQ(form.Book().Sheet(0).CellText(29, 2), "c");
}

TEST_F(WorkbookFormTest, RowWritersRefuseTheHeaderRow)
{
    OpenWith({{{1, "a"}}});
    DATASET rec;
    rec.Cell[1] = "overwritten";
    testing_support::DialogRecorder dialogs;
    EXPECT_FALSE(form.WriteRowAt(0, rec));
    EXPECT_FALSE(form.RowToWorksheet(0, rec));
    EXPECT_FALSE(form.InsertRowAt(0, rec));
    // One message for each of the three refusals. The two checks below show that the header is
    // intact and that no row was inserted.
    EXPECT_EQ(dialogs.dialogs().size(), 3u);
    EXPECT_EQ(form.Book().Sheet(0).CellText(0, 0), "F1");
    EXPECT_EQ(Cultures(form), "a ");
}

TEST_F(WorkbookFormTest, KeysCompareColumnByColumn)
{
    DATASET templ;
    DATASET row;
    EXPECT_TRUE(form.RowsEqualOnKeys(templ, row));  // no key set: equal
    // Joined with ";", both records would read "x;y;z", which is why the keys have to be compared
    // one column at a time.
    templ.Cell[1] = "x";
    templ.Cell[28] = "y;z";
    row.Cell[1] = "x;y";
    row.Cell[28] = "z";
    EXPECT_FALSE(form.RowsEqualOnKeys(templ, row));  // equal when joined with ";"
    row.Cell[1] = "x";
    row.Cell[28] = "y;z";
    row.Cell[53] = "anything";  // empty in the template: matches
    row.Cell[54] = "other";
    templ.Cell[54] = "not a key";  // KeyFlag "n"
    templ.Cell[60] = "no flag";
    EXPECT_TRUE(form.RowsEqualOnKeys(templ, row));
    templ.Cell[53] = "Anything";
    EXPECT_FALSE(form.RowsEqualOnKeys(templ, row));  // case-sensitive
}

TEST_F(WorkbookFormTest, DuplicateSearchFindsTheFirstRowInSheetOrder)
{
    OpenWith({{{1, "a"}, {53, "Q2"}}, {{1, "b"}, {53, "Q1"}, {29, "7"}}, {{1, "c"}, {53, "Q1"}, {29, "7"}}});
    DATASET templ;
    templ.Cell[53] = "Q1";
    // Rows 2 and 3 both match. The answer is the sheet row of the first, and that row is also
    // loaded into CurrentRow.
    EXPECT_EQ(form.FindDuplicateRow(templ), 2u);
    EXPECT_EQ(form.CurrentRow.Cell[1], "b");

    templ.Cell[29] = "0007";  // compared as read: padded
    templ.Cell[54] = "not a key";
    EXPECT_EQ(form.FindDuplicateRow(templ), 2u);

    EXPECT_EQ(form.FindDuplicateRow(DATASET{}), 1u);  // no key column: the first row
    EXPECT_EQ(form.CurrentRow.Cell[1], "a");

    // A marker: a search without a hit must leave CurrentRow as it was, since it may hold what the
    // user sees.
    form.CurrentRow.Cell[1] = "shown";
    templ.Cell[53] = "Q9";
    EXPECT_EQ(form.FindDuplicateRow(templ), 0u);
    EXPECT_EQ(form.CurrentRow.Cell[1], "shown");  // not clobbered
}

TEST_F(WorkbookFormTest, DuplicateSearchOnAnEmptySheetReadsNothing)
{
    OpenWith({});
    form.CurrentRow.Cell[1] = "shown";
    // An empty template matches any row, so with one data row the answer would be 1. Here there is
    // no row to compare, and 0 means not found.
    EXPECT_EQ(form.FindDuplicateRow(DATASET{}), 0u);
    EXPECT_EQ(form.CurrentRow.Cell[1], "shown");
}

TEST_F(WorkbookFormTest, NavigationClampsAndShowsTheRow)
{
    OpenWith({{{1, "a"}}, {{1, "b"}}, {{1, "c"}}});
    // Opening shows the mask too, so the moves are counted from here.
    const int shownAfterOpen = observer.masksShown;
    DATASET rec;
    // The steps build on each other: each starts where the one before ended. The second is held at
    // position 1 and the fifth at position 3, and a move that is held still succeeds, reads the
    // row and shows the mask once.
    const struct {
        bool (TXLSForm::*move)(DATASET&);
        std::uint32_t position;
        const char* culture;
    } steps[] = {{&TXLSForm::GoFirstRow, 1, "a"}, {&TXLSForm::GoBackRow, 1, "a"}, {&TXLSForm::GoForeRow, 2, "b"},
                 {&TXLSForm::GoForeRow, 3, "c"},  {&TXLSForm::GoForeRow, 3, "c"}, {&TXLSForm::GoBackRow, 2, "b"},
                 {&TXLSForm::GoLastRow, 3, "c"}};
    for (const auto& step : steps) {
        ASSERT_TRUE((form.*step.move)(rec));
        EXPECT_EQ(form.RowPosition, step.position);
        EXPECT_EQ(form.SheetRow, step.position);  // row order: positions are sheet rows
        EXPECT_EQ(rec.Cell[1], step.culture);
        EXPECT_EQ(form.ReadBackRow, rec);
        EXPECT_EQ(defs.mask.Slot[1], step.culture);
    }
    EXPECT_EQ(observer.masksShown, shownAfterOpen + static_cast<int>(std::size(steps)));
}

TEST_F(WorkbookFormTest, NavigationOnAnEmptySheetReadsRowOne)
{
    OpenWith({});
    DATASET rec;
    // Must be overwritten: with no data rows the position is held at 1, and the blank row 1 is
    // read like any other.
    rec.Cell[1] = "old";
    EXPECT_TRUE(form.GoLastRow(rec));
    EXPECT_EQ(form.RowPosition, 1u);
    EXPECT_EQ(rec.Cell[1], "");
}

TEST_F(WorkbookFormTest, SortedPositionsBeyondTheOrderAreSheetRows)
{
    OpenWith({{{1, "a"}}, {{1, "b"}}, {{1, "c"}}, {{1, "d"}}});
    form.QuotationOrder = Order({3, 1, 2});
    form.ComplexOrder = Order({2, 3, 1});
    // SortedRow looks in the order that ActiveOrder names, so the values of ComplexOrder must not
    // show up in the checks below.
    form.ActiveOrder = QuotationOrderIndex;
    EXPECT_EQ(form.SortedRow(1), 3u);
    EXPECT_EQ(form.SortedRow(3), 2u);
    EXPECT_EQ(form.SortedRow(4), 4u);  // appended since the order was computed
    EXPECT_EQ(form.SortedRow(0), 0u);
    DATASET rec;
    form.GoFirstRow(rec);
    EXPECT_EQ(rec.Cell[1], "c");
    form.ActiveOrder = RowOrderIndex;
    EXPECT_EQ(form.SortedRow(2), 2u);

    // An order that was never set up falls back to row order on GoFirstRow.
    form.ComplexOrder = core::HugeCardArray{};
    // QuotationOrder still holds 3, 1, 2 and only ComplexOrder was emptied, yet the fallback is
    // expected: row order becomes active and position 1 is sheet row 1, "a".
    form.ActiveOrder = QuotationOrderIndex;
    form.GoFirstRow(rec);
    EXPECT_EQ(form.ActiveOrder, RowOrderIndex);
    EXPECT_EQ(rec.Cell[1], "a");
}

TEST_F(WorkbookFormTest, DeletingARowKeepsEveryOrderInStep)
{
    OpenWith({{{1, "a"}}, {{1, "b"}}, {{1, "c"}}, {{1, "d"}}, {{1, "e"}}});
    // The missing row 5 is appended first, giving 4, 2, 3, 1, 5. Then row 2 is taken out and each
    // number above 2 drops by one, which leaves 3, 2, 1, 4.
    form.ComplexOrder = Order({4, 2, 3, 1});  // row 5 appended since
    form.QuotationOrder = Order({5, 4, 3, 2, 1});
    form.ActiveOrder = ComplexOrderIndex;
    ASSERT_TRUE(form.DeleteRowAt(2));  // position 2: sheet row 2
    EXPECT_EQ(form.SheetRow, 2u);
    EXPECT_EQ(Cultures(form), "a c d e ");
    EXPECT_EQ(Items(form.ComplexOrder), (std::vector<std::uint32_t>{3, 2, 1, 4}));
    EXPECT_EQ(Items(form.QuotationOrder), (std::vector<std::uint32_t>{4, 3, 2, 1}));
    EXPECT_EQ(form.CoWorkerOrder.Capacity, 0u);  // never set up: stays so

    // Four rows are left, so position 5 is just past the end. Both refusals below raise a message
    // and leave the sheet alone.
    form.WorkbookRows = 4;
    testing_support::DialogRecorder dialogs;
    form.ActiveOrder = RowOrderIndex;
    EXPECT_FALSE(form.DeleteRowAt(5));
    EXPECT_FALSE(form.DeleteRowAt(0));
    EXPECT_EQ(dialogs.dialogs().size(), 2u);
    EXPECT_EQ(Cultures(form), "a c d e ");
}

TEST_F(WorkbookFormTest, InsertingARowKeepsEveryOrderInStep)
{
    OpenWith({{{1, "a"}}, {{1, "b"}}, {{1, "c"}}});
    // The missing row 3 is appended first, giving 2, 1, 3. Numbers from 2 up then move up by one
    // to 3, 1, 4, and the new sheet row 2 goes to the end.
    form.QuotationOrder = Order({2, 1});  // row 3 appended since
    DATASET rec;
    rec.Cell[1] = "new";
    ASSERT_TRUE(form.InsertRowAt(2, rec));
    EXPECT_EQ(Cultures(form), "a new b c ");
    EXPECT_EQ(Items(form.QuotationOrder), (std::vector<std::uint32_t>{3, 1, 4, 2}));
}

TEST_F(WorkbookFormTest, InsertIntoAFullSheetChangesNothing)
{
    OpenWith({{{1, "a"}}});
    // Text in the last permitted row makes the sheet full although nearly all rows are blank. An
    // insert would push this row out, so it must be refused before the sheet or an order changes.
    form.Book().Sheet(0).SetText(0, MaxWorkbookRows, "last");
    form.QuotationOrder = Order({1});
    DATASET rec;
    rec.Cell[1] = "new";
    testing_support::DialogRecorder dialogs;
    EXPECT_FALSE(form.InsertRowAt(1, rec));
    EXPECT_EQ(dialogs.dialogs().size(), 1u);
    EXPECT_EQ(form.Book().Sheet(0).CellText(0, 1), "a");
    EXPECT_EQ(form.Book().Sheet(0).CellText(0, MaxWorkbookRows), "last");
    EXPECT_EQ(Items(form.QuotationOrder), std::vector<std::uint32_t>{1});
    EXPECT_FALSE(form.WriteRowAt(MaxWorkbookRows + 1, rec));
}

TEST_F(WorkbookFormTest, RowThatDoesNotFitIsWrittenNotAtAll)
{
    // A cell takes at most 32,767 characters, counted as characters and not as bytes. The second
    // text has 32,770 bytes and still fits.
    const struct {
        std::string text;
        bool fits;
    } cases[] = {
        {std::string(32767, 'y'), true},
        {"äöü" + std::string(32764, 'x'), true},  // 32,767 characters in more bytes
        {std::string(32768, 'x'), false},
        {std::string(32768, '\xE4'), false},  // not UTF-8: a character per byte
    };
    // "old" in column 60 reveals a half-written row: if column 1 were written before the long text
    // was checked, the sheet would show "new" beside "old".
    OpenWith({{{1, "a"}, {60, "old"}}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.size());
        DATASET rec;
        rec.Cell[1] = "new";
        rec.Cell[60] = c.text;
        testing_support::DialogRecorder dialogs;
        // The length has to be checked before the row is inserted, or a refusal would leave a
        // blank row behind. When the text fits, the write after it fills the same row 1 again.
        EXPECT_EQ(form.InsertRowAt(1, rec), c.fits);
        EXPECT_EQ(form.WriteRowAt(1, rec), c.fits);
        EXPECT_EQ(dialogs.dialogs().size(), c.fits ? 0u : 2u);
        if (!c.fits) {
            EXPECT_EQ(Cultures(form), "a ");  // neither inserted nor half written
            EXPECT_EQ(form.Book().Sheet(0).CellText(59, 1), "old");
        } else {
            EXPECT_EQ(Cultures(form), "new a ");
            // Takes the inserted row out again, so the next case also starts with the single row
            // "a".
            form.DeleteRowFromExcel(1);
        }
    }
}
