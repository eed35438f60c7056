// The workbook's cells in memory: reading and writing cells as text and
// numbers, last used row and column, inserting and deleting rows, limits.

#include "platform/workbook.h"
#include "platform/xls/xls_error.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using platform::CellType;
using platform::Workbook;
using platform::xls::XlsErrc;
using platform::xls::XlsError;

// Runs the action and returns the code of the XlsError it throws. If nothing is thrown, the test
// is marked as failed here, and WriteFailed only serves as a return value: no test below expects
// it, so the caller's comparison fails as well. Exceptions of other types pass through to the
// test.
XlsErrc CodeOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const XlsError& e) {
        return e.code();
    }
    ADD_FAILURE() << "no XlsError";
    return XlsErrc::WriteFailed;
}

TEST(WorkbookCells, CellTextFollowsTheCellsType)
{
    Workbook book;
    auto sheet = book.AddSheet("Daten");
    // Cells are addressed by column first, then row, both counted from 0: (0, 1) is the first
    // column of the second row.
    sheet.SetText(0, 1, "Grübchen");
    sheet.SetInteger(1, 1, 7);
    // Too large for 32 bits, so it shows that integers are neither cut nor written with an
    // exponent.
    sheet.SetInteger(2, 1, -123456789012);
    sheet.SetNumber(3, 1, 1.5);
    // This cell and the untouched (5, 1) both read as an empty string; only TypeOf tells them
    // apart.
    sheet.SetText(4, 1, "");
    EXPECT_EQ(sheet.CellText(0, 1), "Grübchen");
    EXPECT_EQ(sheet.CellText(1, 1), "7");
    EXPECT_EQ(sheet.CellText(2, 1), "-123456789012");
    EXPECT_EQ(sheet.CellText(3, 1), "1.5");
    EXPECT_EQ(sheet.CellText(4, 1), "");
    EXPECT_EQ(sheet.CellText(5, 1), "");
    EXPECT_EQ(sheet.CellText(0, 2), "");
    EXPECT_EQ(sheet.TypeOf(0, 1), CellType::Text);
    EXPECT_EQ(sheet.TypeOf(1, 1), CellType::Number);
    EXPECT_EQ(sheet.TypeOf(4, 1), CellType::Text);
    EXPECT_EQ(sheet.TypeOf(5, 1), CellType::Empty);
}

TEST(WorkbookCells, SettingACellReplacesItsValueAndType)
{
    Workbook book;
    auto sheet = book.AddSheet("Daten");
    sheet.SetInteger(3, 3, 42);
    // The leading zeros survive because the value is held as text; as a number it reads back as
    // 42.
    sheet.SetText(3, 3, "0042");
    EXPECT_EQ(sheet.CellText(3, 3), "0042");
    EXPECT_EQ(sheet.TypeOf(3, 3), CellType::Text);
    sheet.SetInteger(3, 3, 42);
    EXPECT_EQ(sheet.CellText(3, 3), "42");
    EXPECT_EQ(sheet.TypeOf(3, 3), CellType::Number);
}

TEST(WorkbookCells, TextThatIsNotUtf8IsReadAsWindows1252)
{
    Workbook book;
    auto sheet = book.AddSheet("Daten");
    // The byte FC before a "b" is not valid UTF-8, so the text is read as Windows-1252, where FC
    // is ü and 80 the euro sign. The literal is split because the hex escape would otherwise take
    // the "b" as a further digit.
    sheet.SetText(0, 0, "Gr\xFC" "bchen \x80");
    EXPECT_EQ(sheet.CellText(0, 0), "Grübchen €");
}

TEST(WorkbookCells, LastRowAndColumnCountOnlyCellsWithValues)
{
    Workbook book;
    auto sheet = book.AddSheet("Daten");
    // Zero is the index of the first row as well, so LastRow and LastCol alone do not tell an
    // empty sheet from one with a single value at (0, 0).
    EXPECT_EQ(sheet.LastRow(), 0u);
    EXPECT_EQ(sheet.LastCol(), 0u);
    sheet.SetText(82, 0, "Header");
    sheet.SetText(3, 17, "x");
    // The two answers come from different cells: row 17 from the text at (3, 17), column 82 from
    // the one at (82, 0).
    EXPECT_EQ(sheet.LastRow(), 17u);
    EXPECT_EQ(sheet.LastCol(), 82u);
    sheet.SetText(5, 20, "");  // an empty text is a value
    EXPECT_EQ(sheet.LastRow(), 20u);
}

struct LastColumnCase {
    const char* name;
    std::function<void(platform::Worksheet&)> change;
    std::uint32_t lastCol;
};

class WorkbookLastColumn : public testing::TestWithParam<LastColumnCase> {};

// Rows 0 to 3 hold values up to columns 2, 9, 4 and 6.
TEST_P(WorkbookLastColumn, FollowsEveryChangeOfTheCells)
{
    Workbook book;
    auto sheet = book.AddSheet("Daten");
    // Row 1 alone reaches column 9. Deleting it must bring the answer down to 6, the next widest
    // row, while deleting rows 2 and 3 leaves it at 9.
    const std::uint32_t lastColumns[] = {2, 9, 4, 6};
    for (std::uint32_t r = 0; r < 4; ++r) {
        for (std::uint32_t c = 0; c <= lastColumns[r]; ++c)
            sheet.SetInteger(c, r, r * 10 + c);
    }
    ASSERT_EQ(sheet.LastCol(), 9u);
    GetParam().change(sheet);
    EXPECT_EQ(sheet.LastCol(), GetParam().lastCol);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, WorkbookLastColumn,
    testing::Values(
        LastColumnCase{"TextBeyondTheLastColumn", [](platform::Worksheet& s) { s.SetText(40, 70, "x"); }, 40},
        LastColumnCase{"NumberWithinTheColumns", [](platform::Worksheet& s) { s.SetNumber(3, 2, 0.5); }, 9},
        LastColumnCase{"DeletingTheRowThatHeldIt", [](platform::Worksheet& s) { s.DeleteRows(1, 1); }, 6},
        LastColumnCase{"DeletingAllRowsButTheFirst", [](platform::Worksheet& s) { s.DeleteRows(1, 3); }, 2},
        LastColumnCase{"DeletingEveryRow", [](platform::Worksheet& s) { s.DeleteRows(0, 3); }, 0},
        LastColumnCase{"DeletingOtherRows", [](platform::Worksheet& s) { s.DeleteRows(2, 3); }, 9},
        LastColumnCase{"InsertingRows", [](platform::Worksheet& s) { s.InsertRows(1, 5); }, 9},
        LastColumnCase{"DeletingThenWriting",
                       [](platform::Worksheet& s) {
                           // Leaves 6 as the last column, so the write to column 7 must raise it
                           // to 7; a remembered 9 would show up here.
                           s.DeleteRows(1, 1);
                           s.SetText(7, 0, "y");
                       },
                       7}),
    [](const testing::TestParamInfo<LastColumnCase>& p) { return std::string(p.param.name); });

TEST(WorkbookRows, InsertMovesRowsAtAndBelowDown)
{
    Workbook book;
    auto sheet = book.AddSheet("Daten");
    for (std::uint32_t r = 0; r < 5; ++r)
        sheet.SetInteger(0, r, r);
    // The second argument is a count: one empty row appears at 2, old rows 2 to 4 become 3 to 5,
    // and rows 0 and 1 stay.
    sheet.InsertRows(2, 1);
    EXPECT_EQ(sheet.LastRow(), 5u);
    EXPECT_EQ(sheet.CellText(0, 1), "1");
    EXPECT_EQ(sheet.CellText(0, 2), "");
    EXPECT_EQ(sheet.CellText(0, 3), "2");
    EXPECT_EQ(sheet.CellText(0, 5), "4");
    sheet.InsertRows(100, 3);  // beyond the last row: nothing moves
    EXPECT_EQ(sheet.LastRow(), 5u);
}

TEST(WorkbookRows, DeleteMovesRowsBelowUp)
{
    Workbook book;
    auto sheet = book.AddSheet("Daten");
    for (std::uint32_t r = 0; r < 6; ++r)
        sheet.SetInteger(0, r, r);
    // Unlike InsertRows, this takes the first and the last row, both included: rows 1 and 2 go,
    // old row 3 becomes row 1, and the last row falls from 5 to 3.
    sheet.DeleteRows(1, 2);
    EXPECT_EQ(sheet.LastRow(), 3u);
    EXPECT_EQ(sheet.CellText(0, 0), "0");
    EXPECT_EQ(sheet.CellText(0, 1), "3");
    EXPECT_EQ(sheet.CellText(0, 3), "5");
    EXPECT_EQ(sheet.CellText(0, 4), "");
    sheet.DeleteRows(3, 3);
    EXPECT_EQ(sheet.LastRow(), 2u);
}

TEST(WorkbookRows, InsertIntoAFullSheetFailsAndChangesNothing)
{
    Workbook book;
    auto sheet = book.AddSheet("Daten");
    sheet.SetText(0, 10, "first");
    sheet.SetText(0, 65535, "last");
    // Row 65535 is the last one a sheet has, and the insertion would push it to 65536. The refusal
    // must come before any row moves, which is why both texts are looked up again at their old
    // places.
    EXPECT_EQ(CodeOf([&] { sheet.InsertRows(5, 1); }), XlsErrc::SheetFull);
    EXPECT_EQ(sheet.CellText(0, 10), "first");
    EXPECT_EQ(sheet.CellText(0, 65535), "last");
    // Below the last row nothing has to move, so it works.
    sheet.DeleteRows(65535, 65535);
    // With the bottom row free, one insertion fits: this text moves from 65534 to 65535. The sheet
    // is then full again, and the next insertion is refused.
    sheet.SetText(0, 65534, "last");
    sheet.InsertRows(20, 1);
    EXPECT_EQ(sheet.CellText(0, 65535), "last");
    EXPECT_EQ(CodeOf([&] { sheet.InsertRows(0, 1); }), XlsErrc::SheetFull);
}

TEST(WorkbookLimits, CellsOutsideTheSheetAreRefused)
{
    Workbook book;
    auto sheet = book.AddSheet("Daten");
    // A sheet has columns 0 to 255 and rows 0 to 65535, so 256 and 65536 are the first values
    // outside. Reading is checked like writing, and InsertRows refuses a row outside the sheet
    // even though nothing would have to move.
    EXPECT_EQ(CodeOf([&] { sheet.SetText(256, 0, "x"); }), XlsErrc::ColumnOutOfRange);
    EXPECT_EQ(CodeOf([&] { sheet.SetText(0, 65536, "x"); }), XlsErrc::RowOutOfRange);
    EXPECT_EQ(CodeOf([&] { sheet.CellText(300, 0); }), XlsErrc::ColumnOutOfRange);
    EXPECT_EQ(CodeOf([&] { sheet.InsertRows(65536, 1); }), XlsErrc::RowOutOfRange);
    sheet.SetText(255, 65535, "corner");
    EXPECT_EQ(sheet.CellText(255, 65535), "corner");
}

TEST(WorkbookLimits, TextsUpTo32767CharactersFit)
{
    Workbook book;
    auto sheet = book.AddSheet("Daten");
    sheet.SetText(0, 0, std::string(32767, 'a'));
    EXPECT_EQ(sheet.CellText(0, 0).size(), 32767u);
    EXPECT_EQ(CodeOf([&] { sheet.SetText(0, 1, std::string(32768, 'a')); }), XlsErrc::TextTooLong);
    // Characters, not bytes: 32767 two-byte characters fit.
    std::string umlauts;
    for (int i = 0; i < 32767; ++i)
        umlauts += "ä";
    // The string is 65534 bytes long, so a limit counted in bytes would refuse it.
    sheet.SetText(0, 2, umlauts);
    EXPECT_EQ(CodeOf([&] { sheet.SetText(0, 3, umlauts + "ä"); }), XlsErrc::TextTooLong);
}

TEST(WorkbookLimits, NumbersMustBeStorableExactly)
{
    Workbook book;
    auto sheet = book.AddSheet("Daten");
    // A double holds every integer up to 2^53 exactly; 2^53 + 1 would be rounded to 2^53, so it is
    // refused rather than stored changed.
    sheet.SetInteger(0, 0, std::int64_t{1} << 53);
    EXPECT_EQ(CodeOf([&] { sheet.SetInteger(0, 1, (std::int64_t{1} << 53) + 1); }), XlsErrc::NumberOutOfRange);
    EXPECT_EQ(CodeOf([&] { sheet.SetNumber(0, 1, std::numeric_limits<double>::infinity()); }),
              XlsErrc::NumberOutOfRange);
}

TEST(WorkbookLimits, SheetNamesFollowExcelsRules)
{
    Workbook book;
    book.AddSheet(std::string(31, 'n'));
    book.AddSheet("Übersicht");
    // Refused are an empty name, one of 32 characters where 31 still fit, names with a slash,
    // brackets or a question mark, and a name that differs from an existing one only in case,
    // umlauts included.
    for (const std::string& bad : {std::string(), std::string(32, 'n'), std::string("a/b"), std::string("a[1]"),
                                  std::string("Frage?"), std::string("ÜBERSICHT")})
        EXPECT_EQ(CodeOf([&] { book.AddSheet(bad); }), XlsErrc::SheetNameInvalid) << bad;
    // Refused names leave no sheet behind: the two valid ones have the indexes 0 and 1, so 2 is
    // the first that does not exist.
    EXPECT_EQ(book.SheetCount(), 2);
    EXPECT_EQ(CodeOf([&] { book.Sheet(2); }), XlsErrc::NoSuchSheet);
}

TEST(WorkbookCells, ManyReplacedTextsKeepTheLiveOnes)
{
    // Replaced texts are dropped from the text pool now and then; the texts
    // still in use must survive that.
    Workbook book;
    auto sheet = book.AddSheet("Daten");
    // Five rounds write 200000 different texts into 40000 cells, so four of five texts are out of
    // use at the end and only those ending in "/4" may be read.
    for (int round = 0; round < 5; ++round) {
        for (std::uint32_t r = 0; r < 40000; ++r)
            sheet.SetText(0, r, "Text " + std::to_string(r) + "/" + std::to_string(round));
    }
    EXPECT_EQ(sheet.CellText(0, 0), "Text 0/4");
    EXPECT_EQ(sheet.CellText(0, 39999), "Text 39999/4");
}

}  // namespace
