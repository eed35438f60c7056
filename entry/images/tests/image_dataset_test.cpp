/*
 * Checks how a sheet row becomes an image record and how a changed record goes back into the row.
 * The fixture holds a workbook, one sheet and the project settings; a test fills cells, reads the
 * record, changes a field, writes it and looks at the cells again. WriteDataSetRow answers the
 * number of fields it wrote, which is how the tests tell a changed field from one left alone.
 * Columns are counted from 1 in the layout and from 0 in the sheet, so the helpers subtract one.
 * The last part tests the cell routines of the workbook form by themselves.
 */
#include "entry/images/image_dataset.h"

#include "core/errors.h"
#include "core/tests/test_support.h"
#include "entry/workbook/xls_form.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace entry {
namespace {

// ---- The column layout ----

struct ColumnCase {
    ImageField field;
    // Expected columns, counted from 1.
    int withTwentyLevels;
    int withoutLevels;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of its
// type; it makes failure messages readable.
void PrintTo(const ColumnCase& c, std::ostream* out)
{
    *out << "field " << static_cast<int>(c.field) << " in column " << c.withTwentyLevels;
}

class ImageFieldColumns : public testing::TestWithParam<ColumnCase> {};

TEST_P(ImageFieldColumns, StandWhereTheDataEntryRowHasThemWithTwentyLevelsAndShiftWithout)
{
    EXPECT_EQ(ImageFieldColumn(GetParam().field, 20), GetParam().withTwentyLevels);
    EXPECT_EQ(ImageFieldColumn(GetParam().field, 0), GetParam().withoutLevels);
}

// The twenty type levels take columns 5 to 24. Without them each later field moves 20 to the left,
// so EntryTime goes from 57 to 37, and SiteType gets column 5, which PathLevel1 answers in both
// layouts.
INSTANTIATE_TEST_SUITE_P(
    Layout, ImageFieldColumns,
    testing::Values(ColumnCase{ImageField::Culture, CultureColumn, 1}, ColumnCase{ImageField::DoubleMark, 3, 3},
                    ColumnCase{ImageField::MainType, 4, 4}, ColumnCase{ImageField::PathLevel1, 5, 5},
                    ColumnCase{ImageField::SiteType, 25, 5}, ColumnCase{ImageField::SitePath1, 26, 6},
                    ColumnCase{ImageField::SitePath3, 28, 8},
                    ColumnCase{ImageField::FindUnitNumber, FindUnitNumberColumn, 9},
                    ColumnCase{ImageField::FindUnitLetter, FindUnitLetterColumn, 10},
                    ColumnCase{ImageField::RunningNumberText, RunningNumberColumn, 15},
                    ColumnCase{ImageField::Count, CountColumn, 16}, ColumnCase{ImageField::Plate, PlateColumn, 17},
                    ColumnCase{ImageField::Prefix, PrefixColumn, 19}, ColumnCase{ImageField::Figure1, 40, 20},
                    ColumnCase{ImageField::RangeSign, 42, 22}, ColumnCase{ImageField::FigureLetter2, 44, 24},
                    ColumnCase{ImageField::Material, 45, 25}, ColumnCase{ImageField::Text1, 46, 26},
                    ColumnCase{ImageField::Quotation, QuotationColumn, 33},
                    ColumnCase{ImageField::CoWorker, CoWorkerColumn, 34},
                    ColumnCase{ImageField::Batch, BatchColumn, 35}, ColumnCase{ImageField::EntryTime, 57, 37},
                    ColumnCase{ImageField::Value58, 58, 38}, ColumnCase{ImageField::Value59, 59, 39}));

// ---- Reading and writing rows ----

using Cells = std::map<int, std::string>;

class ImageRows : public testing::Test {
protected:
    // The tests that leave PathLevelCount alone use the columns of the twenty-level layout, so
    // they rely on these defaults having it.
    ImageRows() : sheet(book.AddSheet("Tabelle1")) { para = core::BrowserProjectDefaults(); }

    // Takes layout columns: column 29 lands at sheet index 28. The row is passed on unchanged.
    void Put(const Cells& cells, std::uint32_t row = 1)
    {
        for (const auto& [column, text] : cells)
            sheet.SetText(static_cast<std::uint32_t>(column - 1), row, text);
    }
    std::string At(int column, std::uint32_t row = 1) const
    {
        return sheet.CellText(static_cast<std::uint32_t>(column - 1), row);
    }
    // Starts from a fresh record each time, so nothing from an earlier read can hide a field that
    // was not filled.
    IMAGEDATASET Read(std::uint32_t row = 1) const
    {
        IMAGEDATASET rec;
        ReadDataSetRow(sheet, row, para, rec);
        return rec;
    }

    // The book must be declared before the sheet, because members are initialised in this order
    // and the sheet is made from the book.
    platform::Workbook book;
    platform::Worksheet sheet;
    core::PROJECTPARA para;
};

// Each number has its own width: four digits for the find unit, three for the plate, two for the
// figures. The directory key joins the first and third site path with the padded number and its
// letter; "Region" from column 27 does not appear in it.
TEST_F(ImageRows, ReadPadsTheNumbersAsTheDataEntryProgramReadsThem)
{
    Put({{26, "Testsite"}, {27, "Region"}, {28, "Flur 3"}, {30, "a"}, {37, "7"}, {40, "3"}, {43, "5"},
         {55, ""}, {35, "12"}, {4, "Fibula"}, {24, "Bow"}});
    sheet.SetInteger(28, 1, 12);  // column 29 as a number cell
    const IMAGEDATASET rec = Read();
    EXPECT_EQ(rec.FindUnitNumber, "0012");
    EXPECT_EQ(rec.Plate, "007");
    EXPECT_EQ(rec.Figure[1], "03");
    EXPECT_EQ(rec.Figure[2], "05");
    EXPECT_EQ(rec.Batch, "");  // an empty batch stays empty, as its picture's folder is
    EXPECT_EQ(rec.RunningNumber, 12u);
    EXPECT_EQ(rec.FirstType, "Fibula");
    EXPECT_EQ(rec.LastType, "Bow");
    EXPECT_EQ(rec.DirKey, "Testsite.Flur 3.0012a");
}

// Padding needs a whole number other than zero: "12b" and "5a" contain a letter, and "0" stays a
// single digit.
TEST_F(ImageRows, NumberFieldsThatAreNoNumbersOrZeroAreNotPadded)
{
    Put({{29, "12b"}, {37, "0"}, {40, "5a"}, {55, "0"}});
    const IMAGEDATASET rec = Read();
    EXPECT_EQ(rec.FindUnitNumber, "12b");
    EXPECT_EQ(rec.Plate, "0");
    EXPECT_EQ(rec.Figure[1], "5a");
    EXPECT_EQ(rec.Batch, "0");
}

struct FileKeyCase {
    Cells cells;
    // Decides whether a figure's letter follows its number directly ("04b") or after an underscore
    // ("04_b").
    bool noLetterSeparator;
    std::string fileKey;
};

void PrintTo(const FileKeyCase& c, std::ostream* out) { *out << c.fileKey; }

class ImageFileKeys : public ImageRows, public testing::WithParamInterface<FileKeyCase> {};

TEST_P(ImageFileKeys, JoinPrefixPlateAndFigures)
{
    Put(GetParam().cells);
    // Must be set before Read, which builds the key.
    para.NoLetterSeparator = GetParam().noLetterSeparator;
    EXPECT_EQ(Read().FileKey, GetParam().fileKey);
}

// The first key is made of prefix T, plate 12 padded to 012, a dot, figure 3 padded to 03 with its
// letter a, the range sign and figure 5 padded to 05. A row without a plate gets 000, and one
// without a second figure ends after the first.
INSTANTIATE_TEST_SUITE_P(
    Keys, ImageFileKeys,
    testing::Values(
        FileKeyCase{{{39, "T"}, {37, "12"}, {40, "3"}, {41, "a"}, {42, "-"}, {43, "5"}}, true, "T012.03a-05"},
        FileKeyCase{{{39, "T"}, {37, "12"}, {40, "3"}, {41, "a"}}, true, "T012.03a"},
        FileKeyCase{{{39, "T"}, {40, "3"}}, true, "T000.03"},
        FileKeyCase{{{39, "T"}, {37, "12"}, {38, "bc"}, {40, "3"}}, true, "T012bc.03"},
        FileKeyCase{{{39, "T"}, {37, "1"}, {40, "3"}, {42, ","}, {43, "4"}, {44, "b"}}, true, "T001.03,04b"},
        FileKeyCase{{{39, "T"}, {37, "1"}, {40, "3"}, {42, ","}, {43, "4"}, {44, "b"}}, false, "T001.03,04_b"}));

// The same fields as in the long layout, each 20 columns further left: the find unit number at 9
// instead of 29, the batch at 35 instead of 55. With no levels there is none to supply LastType,
// which stays empty.
TEST_F(ImageRows, WithoutTypeLevelsColumnFiveIsTheSiteTypeAndEveryLaterFieldShifts)
{
    para.PathLevelCount = 0;
    Put({{4, "Fibula"}, {5, "Cemetery"}, {6, "Testsite"}, {9, "12"}, {10, "a"}, {33, "Q1"}, {34, "W1"},
         {35, "3"}, {38, "4"}});
    const IMAGEDATASET rec = Read();
    EXPECT_EQ(rec.SiteType, "Cemetery");
    EXPECT_EQ(rec.SitePath[1], "Testsite");
    EXPECT_EQ(rec.FindUnitNumber, "0012");
    EXPECT_EQ(rec.FindUnitLetter, "a");
    EXPECT_EQ(rec.Quotation, "Q1");
    EXPECT_EQ(rec.CoWorker, "W1");
    EXPECT_EQ(rec.Batch, "03");
    EXPECT_EQ(rec.Value58, 4);
    EXPECT_EQ(rec.LastType, "");
}

// Columns 5, 7 and 24 are levels 1, 3 and 20. Level 2 is the first empty one and takes "Last",
// while level 4 stays empty. The filled level does not count as a change, so the write answers 0
// and column 6 stays blank.
TEST_F(ImageRows, ClosingTypeGapsFillsTheFirstEmptyLevelWithTheLastOneAndWritesNothingForIt)
{
    para.KeepTypeGaps = false;
    Put({{5, "A"}, {7, "C"}, {24, "Last"}});
    const IMAGEDATASET rec = Read();
    EXPECT_EQ(rec.PathLevel[2], "Last");
    EXPECT_EQ(rec.PathLevel[4], "");
    EXPECT_EQ(WriteDataSetRow(sheet, 1, rec, para), 0);
    EXPECT_EQ(At(6), "");
}

// An empty cell reads as 0, and 0 is written back as an empty cell. Both values change here, 4 to
// 0 and 0 to 17, hence the count of 2.
TEST_F(ImageRows, ColumnsFiftyEightAndFiftyNineReadAsNumbers)
{
    Put({{58, "4"}, {59, ""}});
    IMAGEDATASET rec = Read();
    EXPECT_EQ(rec.Value58, 4);
    EXPECT_EQ(rec.Value59, 0);
    rec.Value58 = 0;
    rec.Value59 = 17;
    EXPECT_EQ(WriteDataSetRow(sheet, 1, rec, para), 2);
    EXPECT_EQ(At(58), "");
    EXPECT_EQ(At(59), "17");
}

// Guards the cells a user did not touch: texts with leading zeros, a text in a number column,
// number cells, and columns 60 and 83 beyond the layout. Just the site path is changed, so the
// write must answer 1.
TEST_F(ImageRows, RewriteWritesOnlyTheChangedFieldsAndKeepsEveryOtherCell)
{
    Put({{53, "0815"}, {54, "07"}, {1, "007"}, {26, "007"}, {45, "0 Bronze"}, {56, "01.02.2003"},
         {58, "abc"}, {60, "beyond the layout"}, {83, "last"}});
    sheet.SetInteger(28, 1, 12);
    // Index 58 is column 59, in a number cell whose type must survive the rewrite.
    sheet.SetInteger(58, 1, 4);  // column 59
    IMAGEDATASET rec = Read();
    rec.SitePath[3] = "Flur 9";
    EXPECT_EQ(WriteDataSetRow(sheet, 1, rec, para), 1);
    EXPECT_EQ(At(28), "Flur 9");
    EXPECT_EQ(At(53), "0815");
    EXPECT_EQ(At(54), "07");
    EXPECT_EQ(At(1), "007");
    EXPECT_EQ(At(26), "007");
    EXPECT_EQ(At(45), "0 Bronze");
    EXPECT_EQ(At(58), "abc");
    EXPECT_EQ(sheet.TypeOf(58, 1), platform::CellType::Number);
    EXPECT_EQ(At(59), "4");
    EXPECT_EQ(sheet.TypeOf(28, 1), platform::CellType::Number);
    EXPECT_EQ(At(60), "beyond the layout");
    EXPECT_EQ(At(83), "last");
}

struct WrittenCase {
    ImageField field;
    // What the test puts into the record, and below it the text the cell must then hold.
    std::string newText;
    std::string written;
};

void PrintTo(const WrittenCase& c, std::ostream* out)
{
    *out << "column " << ImageFieldColumn(c.field, 20) << " \"" << c.newText << "\"";
}

class WrittenFields : public ImageRows, public testing::WithParamInterface<WrittenCase> {};

TEST_P(WrittenFields, ChangedNumbersLoseTheirLeadingZerosButTextsStayAsTheyAre)
{
    // Each field starts with a value that differs from every new text tried on it; otherwise
    // nothing would be written and the count of 1 would fail.
    Put({{29, "12"}, {37, "7"}, {40, "5"}, {55, "3"}, {53, "Q1"}, {54, "W1"}, {1, "Awaren"}});
    IMAGEDATASET rec = Read();
    const int column = ImageFieldColumn(GetParam().field, 20);
    switch (GetParam().field) {
    case ImageField::FindUnitNumber: rec.FindUnitNumber = GetParam().newText; break;
    case ImageField::Plate: rec.Plate = GetParam().newText; break;
    case ImageField::Figure1: rec.Figure[1] = GetParam().newText; break;
    case ImageField::Batch: rec.Batch = GetParam().newText; break;
    case ImageField::Quotation: rec.Quotation = GetParam().newText; break;
    case ImageField::CoWorker: rec.CoWorker = GetParam().newText; break;
    // Fields without a case of their own land in Culture, so a new field in the list below needs a
    // case here too.
    default: rec.Culture = GetParam().newText; break;
    }
    EXPECT_EQ(WriteDataSetRow(sheet, 1, rec, para), 1);
    EXPECT_EQ(At(column), GetParam().written);
    // Without a cell type table numbers are written as text as well, so "13" is a text cell here.
    EXPECT_EQ(sheet.TypeOf(static_cast<std::uint32_t>(column - 1), 1), platform::CellType::Text);
}

// Number fields lose the zeros they were padded with, though "0000" keeps one. "013a" is no number
// and stays whole, and so do the text fields, where "0815" or "007" may be a real name.
INSTANTIATE_TEST_SUITE_P(
    Fields, WrittenFields,
    testing::Values(WrittenCase{ImageField::FindUnitNumber, "0013", "13"},
                    WrittenCase{ImageField::FindUnitNumber, "0000", "0"},
                    WrittenCase{ImageField::FindUnitNumber, "013a", "013a"},
                    WrittenCase{ImageField::Plate, "008", "8"}, WrittenCase{ImageField::Figure1, "06", "6"},
                    WrittenCase{ImageField::Batch, "00", "0"}, WrittenCase{ImageField::Batch, "", ""},
                    WrittenCase{ImageField::Quotation, "0815", "0815"},
                    WrittenCase{ImageField::CoWorker, "07", "07"},
                    WrittenCase{ImageField::Culture, "007", "007"}));

// With the field mapping's cell types, a changed field is written with the
// type of KorvaneEntry's column for it, whatever the layout, as KorvaneEntry
// writes its own rows: numbers as number cells, what is no number as text.
struct TypedCase {
    ImageField field;
    int levels;
    std::string newText;
    platform::CellType type;
    std::string written;
};

void PrintTo(const TypedCase& c, std::ostream* out)
{
    *out << "column " << ImageFieldColumn(c.field, 20) << " with " << c.levels << " levels \"" << c.newText << "\"";
}

class TypedFields : public ImageRows, public testing::WithParamInterface<TypedCase> {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no case is judged with a
    // mapping that was not read.
    void SetUp() override { ASSERT_TRUE(ReadFieldMapping(std::string(KORVANE_SAMPLE_DIR) + "/Params/", mapping)); }
    FieldMapping mapping;
};

TEST_P(TypedFields, TakeTheTypeOfTheirMappedColumn)
{
    const TypedCase& c = GetParam();
    // Set before Read, because both the reading and the target column depend on the number of
    // levels.
    para.PathLevelCount = c.levels;
    // The row is still empty, so each case writes exactly the one field it sets.
    IMAGEDATASET rec = Read();
    switch (c.field) {
    case ImageField::FindUnitNumber: rec.FindUnitNumber = c.newText; break;
    case ImageField::Plate: rec.Plate = c.newText; break;
    case ImageField::Figure1: rec.Figure[1] = c.newText; break;
    case ImageField::Figure2: rec.Figure[2] = c.newText; break;
    case ImageField::Batch: rec.Batch = c.newText; break;
    case ImageField::Count: rec.Count = c.newText; break;
    case ImageField::Quotation: rec.Quotation = c.newText; break;
    // Value58 is an integer in the record, so its text has to be one that std::stoi accepts.
    case ImageField::Value58: rec.Value58 = std::stoi(c.newText); break;
    // Unlisted fields go to FindUnitLetter here, not to Culture as in the test above.
    default: rec.FindUnitLetter = c.newText; break;
    }
    EXPECT_EQ(WriteDataSetRow(sheet, 1, rec, para, &mapping.CellType), 1);
    // The cell moves with the layout while its type does not: with 0 levels the find unit number
    // stands in column 9 instead of 29 and must still be a number cell.
    const auto column = static_cast<std::uint32_t>(ImageFieldColumn(c.field, c.levels) - 1);
    EXPECT_EQ(sheet.TypeOf(column, 1), c.type);
    EXPECT_EQ(sheet.CellText(column, 1), c.written);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, TypedFields,
    testing::Values(TypedCase{ImageField::FindUnitNumber, 20, "0013", platform::CellType::Number, "13"},
                    TypedCase{ImageField::FindUnitNumber, 0, "0013", platform::CellType::Number, "13"},
                    TypedCase{ImageField::FindUnitNumber, 20, "0000", platform::CellType::Number, "0"},
                    TypedCase{ImageField::FindUnitNumber, 20, "013a", platform::CellType::Text, "013a"},
                    TypedCase{ImageField::Plate, 20, "008", platform::CellType::Number, "8"},
                    TypedCase{ImageField::Figure1, 20, "05", platform::CellType::Number, "5"},
                    TypedCase{ImageField::Figure1, 7, "05", platform::CellType::Number, "5"},
                    TypedCase{ImageField::Figure2, 20, "06", platform::CellType::Number, "6"},
                    TypedCase{ImageField::Count, 20, "3", platform::CellType::Number, "3"},
                    TypedCase{ImageField::Batch, 20, "07", platform::CellType::Number, "7"},
                    TypedCase{ImageField::Value58, 20, "4", platform::CellType::Number, "4"},
                    TypedCase{ImageField::Quotation, 20, "0815", platform::CellType::Text, "0815"},
                    TypedCase{ImageField::FindUnitLetter, 20, "b", platform::CellType::Text, "b"}));

// Shows that dropping the zeros loses nothing: "0013" is stored as "13", and reading pads it to
// "0013" again.
TEST_F(ImageRows, ANumberWrittenWithoutZerosReadsBackPadded)
{
    Put({{29, "12"}});
    IMAGEDATASET rec = Read();
    rec.FindUnitNumber = "0013";
    WriteDataSetRow(sheet, 1, rec, para);
    EXPECT_EQ(At(29), "13");
    EXPECT_EQ(Read().FindUnitNumber, "0013");
}

// 40000 characters exceed the 32767 an Excel cell can hold. The co-worker's text would fit by
// itself, yet its cell must stay empty too, so a refused row leaves no half-written record behind.
TEST_F(ImageRows, ARowWithATextTooLongForACellIsNotWrittenAtAll)
{
    Put({{26, "Testsite"}});
    IMAGEDATASET rec = Read();
    rec.CoWorker = "W2";
    rec.Material = std::string(40000, 'x');
    EXPECT_THROW(WriteDataSetRow(sheet, 1, rec, para), core::RangeError);
    EXPECT_EQ(At(54), "");
    EXPECT_EQ(At(45), "");
}

// ---- The cell routines of the image view's workbook form ----

struct StrippedCase {
    std::string text;
    std::string written;
};

void PrintTo(const StrippedCase& c, std::ostream* out) { *out << "\"" << c.text << "\""; }

// These routines work on single cells of the form, without a record or project settings.
class StrippedCells : public testing::TestWithParam<StrippedCase> {};

TEST_P(StrippedCells, LoseTheirLeadingZerosButKeepOneOfAZeroNumber)
{
    image_rows::ImageWorkbookForm form;
    form.Book.AddSheet("Tabelle1");
    image_rows::Copy2ExcelAsString(form, GetParam().text, 0, 3, 2);
    // Starts with a text no case expects, so a read that left it untouched would fail, even for
    // the empty cell.
    std::string text = "unread";
    image_rows::CopyFromExcelAsString(form, text, 0, 3, 2);
    EXPECT_EQ(text, GetParam().written);
}

// Unlike the record's number fields, this routine also strips a text that is no number: "0815a"
// becomes "815a". "000" keeps one zero, and an empty text stays empty.
INSTANTIATE_TEST_SUITE_P(Texts, StrippedCells,
                         testing::Values(StrippedCase{"007", "7"}, StrippedCase{"000", "0"}, StrippedCase{"0", "0"},
                                         StrippedCase{"", ""}, StrippedCase{"12", "12"},
                                         StrippedCase{"0815a", "815a"}));

// The sheets are filled down to rows 5 and 3, and the form's total is their sum, 8. The tabs must
// come in the order the sheets were added.
TEST(ImageWorkbookForm, OpenListsTheSheetsAndSumsTheirRowsAndSaveWritesThemAll)
{
    testing_support::TempDir dir;
    {
        platform::Workbook book;
        book.AddSheet("Tabelle1").SetText(0, 5, "x");
        book.AddSheet("Sort").SetText(0, 3, "y");
        book.Write(dir / "job.xls");
    }
    image_rows::ImageWorkbookForm form;
    image_rows::OpenWorkbook(form, dir / "job.xls");
    EXPECT_EQ(form.Tabs, (std::vector<std::string>{"Tabelle1", "Sort"}));
    EXPECT_EQ(form.WorkbookTotalRows, 8u);
    // The variant that keeps leading zeros, written to the second sheet so that saving is checked
    // beyond the first.
    image_rows::Copy2ExcelAsStringNormal(form, "0815", 1, 2, 1);
    image_rows::SaveWorkbook(form, dir / "copy.xls");

    // A second form, so the text can come only from the saved file and not from the first form's
    // memory.
    image_rows::ImageWorkbookForm again;
    image_rows::OpenWorkbook(again, dir / "copy.xls");
    std::string text;
    image_rows::CopyFromExcelAsString(again, text, 1, 2, 1);
    EXPECT_EQ(text, "0815");
}

}  // namespace
}  // namespace entry
