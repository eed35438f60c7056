/*
 * Runs the workbook form against real files in a temporary folder: opening, creating from the
 * header template, renumbering, writing cells and saving. Opening sets up most of the shared
 * state: it reads the job's file name, loads the last row into PreviousRow, prepares the next
 * record in CurrentRow, fills the mask and notifies the observer. Tests therefore arrange the
 * files, settings and job name first and open afterwards. Failures are expected as a false answer
 * with a message, and the file on disk must stay as it was.
 */
#include "entry/workbook/tests/workbook_fixture.h"

#include "platform/run_program.h"

using namespace entry;
using workbook_testing::RowTexts;
using workbook_testing::WorkbookFormTest;

namespace {

std::string RunningNumbers(const platform::Workbook& book)
{
    // Sheet column 34 is field 35, the running number. A "t" marks a text cell and "?" any other
    // type, so "1t 2t " checks values and types at once.
    const platform::Worksheet sheet = book.Sheet(0);
    std::string numbers;
    for (std::uint32_t row = 1; row <= sheet.LastRow(); ++row) {
        numbers += sheet.CellText(34, row);
        numbers += sheet.TypeOf(34, row) == platform::CellType::Text ? "t " : "? ";
    }
    return numbers;
}

}  // namespace

TEST_F(WorkbookFormTest, JobWithoutWorkbookNameOpensNothingAndAnswersFalse)
{
    // The fixture has already put a file name into the job, so it must be cleared here.
    defs.jobs.CurrentJob.ExcelFileName.clear();
    testing_support::DialogRecorder dialogs;
    EXPECT_FALSE(form.OpenExcelFile());
    EXPECT_EQ(dialogs.dialogs().size(), 1u);
    EXPECT_EQ(observer.masksShown, 0);
}

TEST_F(WorkbookFormTest, MissingWorkbookIsCreatedFromTheTemplateWithXlsAppended)
{
    // The dot belongs to the folder, not to the file name. A search for an extension in the whole
    // path would find ".2024" and append nothing.
    defs.jobs.CurrentJob.ExcelFileName = dir / "jobs.2024/book";
    std::filesystem::create_directory(dir / "jobs.2024");
    testing_support::DialogRecorder dialogs;
    ASSERT_TRUE(form.OpenExcelFile());
    EXPECT_TRUE(dialogs.dialogs().empty());

    // The job takes over the longer name and is marked as changed; the next check shows that no
    // file was made under the short one.
    EXPECT_EQ(defs.jobs.CurrentJob.ExcelFileName, dir / "jobs.2024/book.xls");
    EXPECT_TRUE(defs.jobs.JobsChanged);
    EXPECT_FALSE(testing_support::Exists(dir / "jobs.2024/book"));
    const platform::Workbook book = ReadBack(dir / "jobs.2024/book.xls");
    EXPECT_EQ(book.SheetNames(), (std::vector<std::string>{"Records", "SortOrders", "SurplusImages"}));
    EXPECT_EQ(book.Sheet(0).CellText(82, 0), "F83");
    EXPECT_EQ(book.Sheet(0).LastRow(), 0u);

    EXPECT_EQ(form.WorkbookRows, 0u);
    // Position 1 with no rows: the form stands on the row that the first record will fill.
    EXPECT_EQ(form.RowPosition, 1u);
    EXPECT_EQ(form.SheetNames.size(), 3u);
    const DATASET& row = form.CurrentRow;
    // The first record is preset: "Strf" and the counters in 35 to 37 are start values, the last
    // one three digits wide. Fields 39, 53, 54 and 55 come from the settings Prefix, Quote, User
    // and Charge.
    EXPECT_EQ(row.Cell[30], "Strf");
    EXPECT_EQ(row.Cell[35], "1");
    EXPECT_EQ(row.Cell[36], "1");
    EXPECT_EQ(row.Cell[37], "001");
    EXPECT_EQ(row.Cell[39], "P");
    EXPECT_EQ(row.Cell[53], "Q1");
    EXPECT_EQ(row.Cell[54], "W1");
    EXPECT_EQ(row.Cell[55], "3");
    EXPECT_EQ(row.Cell[40], "");  // no figure to advance yet
    EXPECT_EQ(form.PreviousRow.Cell[30], "Strf");
    EXPECT_EQ(defs.mask.Slot[32], "3");  // RowToMask shows the row as it is
    EXPECT_EQ(defs.mask.Slot[2], "1");
    EXPECT_EQ(observer.rowCounts, std::vector<std::string>{"0"});
    EXPECT_EQ(observer.status, std::vector<std::string>{"Excel File|" + (dir / "jobs.2024/book.xls")});
    EXPECT_EQ(observer.masksShown, 1);
}

TEST_F(WorkbookFormTest, PresetFirstRowPadsTheBatchSlot)
{
    // No workbook is open here, so the preset works from the settings alone. The old text must
    // vanish, because the record is started afresh and not topped up.
    form.CurrentRow.Cell[60] = "old";
    EXPECT_TRUE(form.PresetFirstRow());
    EXPECT_EQ(form.CurrentRow.Cell[60], "");
    // The mask gets the batch with two digits, although the setting is "3". The slots follow the
    // test mapping: field 55 is slot 32, 37 is 6, 39 is 7, 36 is 18.
    EXPECT_EQ(defs.mask.Slot[32], "03");
    EXPECT_EQ(defs.mask.Slot[6], "001");
    EXPECT_EQ(defs.mask.Slot[7], "P");
    EXPECT_EQ(defs.mask.Slot[18], "1");
    EXPECT_EQ(defs.mask.Slot[23], "Q1");
    EXPECT_EQ(defs.mask.Slot[24], "W1");
}

TEST_F(WorkbookFormTest, NameWithoutExtensionOpensAnExistingXlsInsteadOfReplacingIt)
{
    // The extension has to be appended before the form looks for the file. Otherwise "book" would
    // seem to be missing and the template would replace the user's book.xls.
    WriteWorkbook(dir / "book.xls", {{{1, "Awaren"}, {53, "Kept"}}});
    defs.jobs.CurrentJob.ExcelFileName = dir / "book";
    ASSERT_TRUE(form.OpenExcelFile());
    EXPECT_EQ(form.WorkbookRows, 1u);
    EXPECT_EQ(ReadBack(dir / "book.xls").Sheet(0).CellText(52, 1), "Kept");
}

TEST_F(WorkbookFormTest, MissingTemplateCreatesNothingAndAnswersFalse)
{
    // The fixture's constructor writes the template, so it is taken away again. Without it there
    // is nothing to create from, and no empty job file may be left behind.
    std::filesystem::remove(ParamsPath() + "/" + HeaderTemplateFileName);
    testing_support::DialogRecorder dialogs;
    EXPECT_FALSE(form.OpenExcelFile());
    ASSERT_EQ(dialogs.dialogs().size(), 1u);
    EXPECT_NE(dialogs.dialogs()[0].text.find("KorvaneEntry.Header.XLS"), std::string::npos);
    EXPECT_FALSE(testing_support::Exists(JobFile()));
}

TEST_F(WorkbookFormTest, UnreadableWorkbookIsLeftAsItIsAndAnswersFalse)
{
    // A file that exists but cannot be read must not count as missing, or the template would
    // overwrite it.
    testing_support::WriteFile(JobFile(), "this is not a workbook");
    testing_support::DialogRecorder dialogs;
    EXPECT_FALSE(form.OpenExcelFile());
    EXPECT_EQ(dialogs.dialogs().size(), 1u);
    EXPECT_EQ(testing_support::ReadFile(JobFile()), "this is not a workbook");

    std::filesystem::remove(JobFile());
    std::filesystem::create_directory(JobFile());  // a folder under the workbook's name
    testing_support::DialogRecorder second;
    EXPECT_FALSE(form.OpenExcelFile());
    EXPECT_EQ(second.dialogs().size(), 1u);
}

TEST_F(WorkbookFormTest, HeaderOnlyWorkbookPresetsTheFirstRecordAndIsRewritten)
{
    WriteWorkbook(JobFile(), {});
    const auto before = std::filesystem::last_write_time(JobFile());
    // Set back an hour so that a rewrite is visible even where file times are coarse.
    std::filesystem::last_write_time(JobFile(), before - std::chrono::hours(1));
    ASSERT_TRUE(form.OpenExcelFile());
    EXPECT_GT(std::filesystem::last_write_time(JobFile()), before - std::chrono::hours(1));
    EXPECT_EQ(form.WorkbookRows, 0u);
    EXPECT_EQ(form.RowPosition, 1u);
    EXPECT_EQ(form.ActiveOrder, RowOrderIndex);
    EXPECT_EQ(form.CurrentRow.Cell[35], "1");
    EXPECT_EQ(form.CurrentRow.Cell[30], "Strf");
    // Unlike a newly created workbook or one with rows, a header-only workbook reports no file
    // name to the status bar.
    EXPECT_TRUE(observer.status.empty());
}

TEST_F(WorkbookFormTest, OneRowWorkbookLoadsTheRowAsTemplateOfTheNextRecord)
{
    // Set to another order beforehand, to show that opening goes back to row order.
    form.ActiveOrder = QuotationOrderIndex;
    // Follow two fields: column 40 is "5", read as "05", and the next record gets "06". Column 35
    // is "9", renumbered to "1" because it is the first row, and the next record gets "2". Column
    // 29 is only carried over, padded to "0012".
    OpenWith({{{1, "Awaren"}, {29, "12"}, {30, "a"}, {35, "9"}, {40, "5"}, {53, "Q7"}}});
    EXPECT_EQ(form.WorkbookRows, 1u);
    EXPECT_EQ(form.ActiveOrder, RowOrderIndex);
    // One past the last row, where the prepared record will go.
    EXPECT_EQ(form.RowPosition, 2u);
    EXPECT_EQ(form.PreviousRow.Cell[53], "Q7");
    EXPECT_EQ(form.PreviousRow.Cell[40], "05");
    EXPECT_EQ(form.PreviousRow.Cell[35], "1");  // renumbered before it was read
    // The record prepared after the open is one figure ahead of the last row.
    EXPECT_EQ(form.CurrentRow.Cell[40], "06");
    EXPECT_EQ(form.CurrentRow.Cell[35], "2");
    EXPECT_EQ(form.CurrentRow.Cell[29], "0012");
    EXPECT_EQ(defs.mask.Slot[13], "06");
    EXPECT_EQ(defs.mask.Slot[2], "2");
    EXPECT_EQ(observer.status, std::vector<std::string>{"Excel File|" + JobFile()});
}

TEST_F(WorkbookFormTest, OutOfStepRunningNumbersAreRenumberedOnDisk)
{
    // Repeated, missing and falling numbers together. Each row gets its own sheet row as the
    // running number, stored as text and saved during the open.
    OpenWith({{{35, "7"}}, {{35, "7"}}, {{1, "x"}}, {{35, "1"}}});
    EXPECT_EQ(RunningNumbers(ReadBack(JobFile())), "1t 2t 3t 4t ");
    EXPECT_EQ(form.RowPosition, 5u);
}

TEST_F(WorkbookFormTest, LastRowOfAnotherCultureSwitchesTheProject)
{
    defs.settings.ProjectName = "Slavs";
    // Slot 0 of Cultures stays empty, so culture numbers count from 1: the "Awaren" row carries 2,
    // and entry 2 is "Avar".
    defs.cultureMapping.Rows.push_back({{"", "Slavs", "", "Slav", "Slav", "Slav"}, 1});
    defs.cultureMapping.Rows.push_back({{"", "Awaren", "", "Avar", "Avar", "Avar"}, 2});
    defs.cultureMapping.Cultures = {{}, {"Slav", "Slav", "Slav"}, {"Avar", "Avar", "Avar"}};
    // The first row agrees with the current project and only the last one differs, so the switch
    // shows that the last row decides.
    OpenWith({{{1, "Slavs"}}, {{1, "Awaren"}}});
    EXPECT_EQ(defs.settings.ProjectName, "Awaren");
    EXPECT_EQ(defs.cultureMapping.CurrentCultureRow, 2);
    EXPECT_EQ(defs.cultureMapping.CurrentCulture, 2);
    EXPECT_EQ(defs.folders.ParameterFiles, dir.path() + "/Params/");
}

TEST_F(WorkbookFormTest, NumberWritersNeverThrowAndKeepNonNumbersAsText)
{
    OpenWith({});
    // The plain writer makes a number of digits only; the integer variant also takes a leading
    // minus, but no plus. Fifteen digits are the most that become a number, so 999999999999999
    // does and 1000000000000000 stays text, which keeps long figures exact. Falling back to text
    // counts as success, so every call answers true without a message.
    const struct {
        const char* text;
        bool integerVariant;
        platform::CellType type;
        const char* readBack;
    } cases[] = {
        {"007", false, platform::CellType::Number, "7"},
        {"0", false, platform::CellType::Number, "0"},
        {"000", false, platform::CellType::Number, "0"},
        {"", false, platform::CellType::Text, ""},
        {"12a", false, platform::CellType::Text, "12a"},
        {"b", false, platform::CellType::Text, "b"},
        {" ", false, platform::CellType::Text, " "},
        {"-5", false, platform::CellType::Text, "-5"},
        {"+5", true, platform::CellType::Text, "+5"},
        {"-5", true, platform::CellType::Number, "-5"},
        {"-007", true, platform::CellType::Number, "-7"},
        {"999999999999999", false, platform::CellType::Number, "999999999999999"},
        {"1000000000000000", false, platform::CellType::Text, "1000000000000000"},
        {"99999999999999999999", true, platform::CellType::Text, "99999999999999999999"},
    };
    std::uint32_t row = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        testing_support::DialogRecorder dialogs;
        if (c.integerVariant)
            EXPECT_TRUE(form.Copy2ExcelAsInteger(0, c.text, 29, row));
        else
            EXPECT_TRUE(form.Copy2ExcelAsNumber(0, c.text, 29, row));
        EXPECT_TRUE(dialogs.dialogs().empty());
        EXPECT_EQ(form.Book().Sheet(0).TypeOf(28, row), c.type);
        std::string text;
        // Column 29 comes back as "7" and not "0007": reading a single cell does not pad, reading
        // a whole row does.
        EXPECT_TRUE(form.CopyFromExcel(0, text, 29, row));
        EXPECT_EQ(text, c.readBack);
        ++row;
    }
    // The text writer converts nothing, so the leading zeros survive.
    EXPECT_TRUE(form.Copy2ExcelAsString(0, "007", 29, row));
    EXPECT_EQ(form.Book().Sheet(0).CellText(28, row), "007");
}

TEST_F(WorkbookFormTest, CellOperationsOutsideTheWorkbookReportAndAnswerFalse)
{
    OpenWith({});
    testing_support::DialogRecorder dialogs;
    // A read that fails must leave the caller's text alone.
    std::string text = "unchanged";
    EXPECT_FALSE(form.CopyFromExcel(7, text, 1, 1));
    EXPECT_EQ(text, "unchanged");
    // Columns count from 1 here, unlike in the Worksheet calls, so 0 lies outside. Row 65536 in
    // the next call is one past the last row.
    EXPECT_FALSE(form.Copy2ExcelAsString(0, "x", 0, 1));
    EXPECT_FALSE(form.Copy2ExcelAsNumber(0, "1", 1, 65536));
    // Row 0 of the first sheet holds the field names, and all three writers have to refuse it.
    EXPECT_FALSE(form.Copy2ExcelAsNumber(0, "1", 1, 0));
    EXPECT_FALSE(form.Copy2ExcelAsInteger(0, "1", 1, 0));
    EXPECT_FALSE(form.Copy2ExcelAsString(0, "x", 1, 0));
    EXPECT_EQ(dialogs.dialogs().size(), 6u);
    EXPECT_EQ(form.Book().Sheet(0).CellText(0, 0), "F1");
    EXPECT_TRUE(form.Copy2ExcelAsString(1, "Co-worker", 1, 0));  // the header of another sheet
}

TEST_F(WorkbookFormTest, TrimLeadingZerosKeepsOneDigit)
{
    // Works in place and stops at the last character, so "000" leaves "0". It does not ask whether
    // the rest is a number: "0a" becomes "a".
    const struct {
        const char* before;
        const char* after;
    } cases[] = {{"007", "7"}, {"00", "0"}, {"0", "0"}, {"", ""}, {"000", "0"}, {"0a", "a"}, {"100", "100"}};
    for (const auto& c : cases) {
        std::string text = c.before;
        TrimLeadingZeros(text);
        EXPECT_EQ(text, c.after) << c.before;
    }
}

TEST_F(WorkbookFormTest, DeleteAndInsertAnswerWhetherTheRowCountChangedByOne)
{
    OpenWith({{{1, "a"}}, {{1, "b"}}, {{1, "c"}}});
    // The rows are now a, c. The insert at row 1 then gives an empty row, a, c, which is why "a"
    // is found in row 2.
    EXPECT_TRUE(form.DeleteRowFromExcel(2));
    EXPECT_EQ(form.Book().Sheet(0).CellText(0, 2), "c");
    EXPECT_TRUE(form.InsertEmptyRowInExcel(1));
    EXPECT_EQ(form.Book().Sheet(0).CellText(0, 2), "a");
    EXPECT_FALSE(form.InsertEmptyRowInExcel(9));  // below the last row: nothing moves
    EXPECT_FALSE(form.DeleteRowFromExcel(9));

    testing_support::DialogRecorder dialogs;
    // Row 0 is the header row. Deleting it or pushing it down would part the field names from
    // their columns, so both calls are refused with a message.
    EXPECT_FALSE(form.DeleteRowFromExcel(0));
    EXPECT_FALSE(form.InsertEmptyRowInExcel(0));
    EXPECT_EQ(dialogs.dialogs().size(), 2u);
    EXPECT_EQ(form.Book().Sheet(0).CellText(0, 0), "F1");
}

TEST_F(WorkbookFormTest, FullSheetRefusesAnotherRow)
{
    OpenWith({});
    // The check goes by WorkbookRows, so setting the count saves filling the sheet: 65534 rows
    // leave room for one more, 65535 for none.
    form.WorkbookRows = MaxWorkbookRows - 1;
    EXPECT_TRUE(form.RoomForAnotherRow());
    form.WorkbookRows = MaxWorkbookRows;
    testing_support::DialogRecorder dialogs;
    EXPECT_FALSE(form.RoomForAnotherRow());
    ASSERT_EQ(dialogs.dialogs().size(), 1u);
    EXPECT_NE(dialogs.dialogs()[0].text.find("65535"), std::string::npos);
}

TEST_F(WorkbookFormTest, SaveFailureLeavesTheFileAndAnswersFalse)
{
    OpenWith({{{1, "a"}}});
    const std::string before = testing_support::ReadFile(JobFile());
    form.Book().Sheet(0).SetText(0, 1, "changed");
    // Saving goes to the job's current file name, and a missing folder makes it fail. The changed
    // cell exists only in memory, so the old file must still match byte for byte.
    defs.jobs.CurrentJob.ExcelFileName = dir / "no such folder/job.xls";
    testing_support::DialogRecorder dialogs;
    EXPECT_FALSE(form.SaveExcelFile());
    EXPECT_EQ(dialogs.dialogs().size(), 1u);
    EXPECT_EQ(testing_support::ReadFile(JobFile()), before);
}

// A workbook written by python3-xlwt, with a number, a whole float, an
// integer, booleans and an empty cell among its rows.
TEST_F(WorkbookFormTest, WorkbookWrittenByXlwtOpensAndReadsEveryValueKind)
{
    // Only the interpreter is looked for. The xlwt module must be there as well, since without it
    // the script ends with an error code and the test fails instead of being skipped.
    if (!platform::PathExists("/usr/bin/python3"))
        GTEST_SKIP() << "no /usr/bin/python3";
    const std::string script = dir / "make.py";
    // The script counts rows and columns from 0, so column 28 is field 29. Row 1 has no running
    // number and row 2 has the number 77, so the open must renumber both as text.
    testing_support::WriteFile(script,
                               "import sys, xlwt\n"
                               "book = xlwt.Workbook(encoding='utf-8')\n"
                               "sheet = book.add_sheet('Records')\n"
                               "for c in range(83):\n"
                               "    sheet.write(0, c, 'F%d' % (c + 1))\n"
                               "sheet.write(1, 0, 'Awaren')\n"
                               "sheet.write(1, 28, 12)\n"
                               "sheet.write(1, 29, 'a')\n"
                               "sheet.write(1, 39, 5.0)\n"
                               "sheet.write(1, 44, 1.5)\n"
                               "sheet.write(1, 45, True)\n"
                               "sheet.write(1, 46, False)\n"
                               "sheet.write(1, 52, 'Zitat äöü ')\n"
                               "sheet.write(2, 0, 'Awaren')\n"
                               "sheet.write(2, 34, 77)\n"
                               "book.add_sheet('SortOrders')\n"
                               "book.save(sys.argv[1])\n");
    ASSERT_EQ(platform::RunAndWait("/usr/bin/python3", dir.path(), {script, JobFile()}), 0);
    // Matches the culture of the last row, so the open has no project to switch to.
    defs.settings.ProjectName = "Awaren";
    ASSERT_TRUE(form.OpenExcelFile());
    EXPECT_EQ(form.WorkbookRows, 2u);
    EXPECT_EQ(RunningNumbers(ReadBack(JobFile())), "1t 2t ");

    DATASET row;
    // Each kind of value takes its own form: the integer 12 is padded to "0012", the whole float
    // 5.0 loses its fraction and reads "05", and 1.5 stays "1.5". Booleans read as the German
    // words WAHR and FALSCH, and field 48, which was never written, reads as empty text.
    ASSERT_TRUE(form.ReadRowAt(1, row));
    EXPECT_EQ(row.Cell[29], "0012");
    EXPECT_EQ(row.FindUnitKey, "12a");
    EXPECT_EQ(row.Cell[40], "05");
    EXPECT_EQ(row.Cell[45], "1.5");
    EXPECT_EQ(row.Cell[46], "WAHR");
    EXPECT_EQ(row.Cell[47], "FALSCH");
    EXPECT_EQ(row.Cell[48], "");
    EXPECT_EQ(row.Cell[53], "Zitat äöü");
    EXPECT_EQ(row.RunningNumber, 1u);
}
