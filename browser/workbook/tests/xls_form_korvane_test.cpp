// The browser's workbook form on real workbook files: rows read padded and
// written back cell by cell, everything else left as it was on disk; saves
// only under the workbook's lock and never over a file another program
// wrote; errors shown, never passed over.

#include "browser/workbook/xls_form_korvane.h"
#include "browser/workbook/tests/workbook_fixture.h"

#include "core/safe_files.h"
#include "core/tests/dialog_recorder.h"
#include "core/tests/test_support.h"
#include "platform/tests/xls_test_support.h"
#include "entry/params/enter_korvane_defs.h"
#include "entry/workbook/xls_form.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace browser {
namespace {

using browser_testing::CellOnDisk;
using browser_testing::CellsOf;
using browser_testing::DemoRow;
using browser_testing::MakeWorkbook;
using testing_support::DialogRecorder;
using testing_support::ReadFile;
using testing_support::TempDir;

// Each test gets its own folder holding job.xls with three data rows, and the tests work on real
// files because the promises they check are about what is on disk. The dialog recorder takes the
// messages the form shows, so a test can tell a refusal with a message from a silent one.
class XlsFormKorvane : public ::testing::Test {
protected:
    // The body runs after the members are initialised, so file already has its path here. The
    // figures are 5, 6 and 7 in rows 1 to 3, so a row read at the wrong offset shows up as a wrong
    // figure.
    XlsFormKorvane() { MakeWorkbook(file, {DemoRow("1", "5"), DemoRow("2", "6"), DemoRow("3", "7")}); }

    // dir comes before file because the initialiser of file uses it. Members are destroyed in
    // reverse order, so form is gone before the folder is.
    TempDir dir;
    const std::string file = dir / "job.xls";
    DialogRecorder dialogs;
    TXLSFormKorvane form;
};

TEST_F(XlsFormKorvane, OpenCountsTheFirstSheetsRowsAndReadsThemPadded)
{
    ASSERT_TRUE(form.OpenWorkbook(file));
    // RowCount is the 0-based index of the last used row. With the header in row 0 and data in
    // rows 1 to 3, that index equals the number of data rows.
    EXPECT_EQ(form.RowCount, 3u);
    EXPECT_EQ(form.Tabs, (std::vector<std::string>{"Images", "Sites", "Notes"}));
    entry::IMAGEDATASET rec;
    ASSERT_TRUE(form.ReadDataSetRow(2, rec));
    // The cells hold the plain numbers 12, 7 and 6. The reader pads the find unit to four digits,
    // the plate to three and the figure to two.
    EXPECT_EQ(rec.FindUnitNumber, "0012");
    EXPECT_EQ(rec.Plate, "007");
    EXPECT_EQ(rec.Figure[1], "06");
    // An empty batch stays empty, as KorvaneEntry reads it, so both compose
    // the same picture path.
    EXPECT_EQ(rec.Batch, "");
    EXPECT_EQ(rec.Quotation, "0815");
    EXPECT_EQ(rec.EntryDate, "01.02.2003");
    EXPECT_EQ(rec.Value58, 4);
    EXPECT_EQ(rec.Value59, 17);
    // The keys are composed from the padded values: unit 12 with letter "a" gives "0012a", and "P"
    // with plate 7 and figure 6 gives "P007.06".
    EXPECT_EQ(rec.DirKey, "Hungary.Testsite.0012a");
    EXPECT_EQ(rec.FileKey, "P007.06");
    EXPECT_EQ(form.LastRowRead, rec);
    // Row 0 is the header and row 4 lies past RowCount. Reading either answers false without a
    // message, which is why the dialog list must still be empty at the end.
    EXPECT_FALSE(form.ReadDataSetRow(0, rec));
    EXPECT_FALSE(form.ReadDataSetRow(4, rec));
    EXPECT_TRUE(dialogs.dialogs().empty());
}

// A rewrite changes only the cells whose fields changed: every other cell of
// every sheet keeps its type and text on disk (the quotation "0815", the
// empty batch, the numbers of 58 and 59, columns 60..83).
TEST_F(XlsFormKorvane, ARewrittenRowChangesOnlyItsChangedCellsOnDisk)
{
    // Taken before the form touches the file, so it shows the cells as the fixture wrote them.
    const auto before = CellsOf(file);
    ASSERT_TRUE(form.OpenWorkbook(file));
    entry::IMAGEDATASET rec;
    ASSERT_TRUE(form.ReadDataSetRow(2, rec));
    rec.Figure[1] = "09";
    ASSERT_TRUE(form.WriteDataSetRow(2, rec));
    ASSERT_TRUE(form.SaveWorkbook());

    auto after = CellsOf(file);
    std::vector<browser_testing::CellSnapshot> changed;
    for (const auto& cell : after) {
        // The comparison covers sheet, row, column, type and text, so a cell that kept its text
        // but changed its type counts as changed. A cell that vanished would not be found this
        // way; the comparison of the two sizes below covers that.
        if (std::find(before.begin(), before.end(), cell) == before.end())
            changed.push_back(cell);
    }
    ASSERT_EQ(changed.size(), 1u);
    // Column 40 is index 39 here. The number 6 became the text "9": the leading zero is stripped,
    // and the cell is a text cell because no cell types were set on the form.
    EXPECT_EQ(changed[0], (browser_testing::CellSnapshot{0, 2, 39, platform::CellType::Text, "9"}));
    EXPECT_EQ(after.size(), before.size());

    // The next open reads what was written.
    TXLSFormKorvane again;
    // The lock refuses a second holder even within one process, so the first form must let go
    // before the other can open the file.
    form.ReleaseWorkbook();
    ASSERT_TRUE(again.OpenWorkbook(file));
    entry::IMAGEDATASET read;
    ASSERT_TRUE(again.ReadDataSetRow(2, read));
    // rec still carries the FileKey derived from figure "06". Deriving the keys again from "09"
    // makes it comparable with a freshly read row.
    entry::DeriveImageKeys(rec, again.Layout());
    EXPECT_EQ(read, rec);
}

// One case: the text put into a field after reading row 1, and the text its cell must then hold on
// disk.
struct WrittenCase {
    friend void PrintTo(const WrittenCase& c, std::ostream* out) { *out << c.name; }
    // Also the suffix of the generated test name, so GoogleTest needs it unique and made of
    // letters and digits.
    const char* name;
    int column;
    // A pointer to member lets one test body set whichever text field the case names. It cannot
    // point at an element such as Figure[1], so the figures are tested elsewhere.
    std::string entry::IMAGEDATASET::*field;
    std::string value;
    std::string onDisk;
};

class WrittenForms : public XlsFormKorvane, public ::testing::WithParamInterface<WrittenCase> {};

// Leading zeros go only in the number columns the readers pad again; all
// zeros keep "0"; every other text is written as it is.
TEST_P(WrittenForms, AChangedFieldIsWrittenInItsStoredForm)
{
    const WrittenCase& c = GetParam();
    ASSERT_TRUE(form.OpenWorkbook(file));
    entry::IMAGEDATASET rec;
    ASSERT_TRUE(form.ReadDataSetRow(1, rec));
    rec.*c.field = c.value;
    ASSERT_TRUE(form.WriteDataSetRow(1, rec));
    ASSERT_TRUE(form.SaveWorkbook());
    // Read back from the file and not from the form, so the value has gone through both the write
    // and the save.
    EXPECT_EQ(CellOnDisk(file, c.column, 1), c.onDisk);
}

// Each value differs from what row 1 holds, since an unchanged field is not written and would
// prove nothing: the quotation is "0816" because the row has "0815". "0034" in column 29 must
// become "34", while "007" in column 1 stays, because the column decides and not the look of the
// text.
INSTANTIATE_TEST_SUITE_P(
    Columns, WrittenForms,
    ::testing::Values(WrittenCase{"FindUnit", 29, &entry::IMAGEDATASET::FindUnitNumber, "0034", "34"},
                      WrittenCase{"FindUnitZeros", 29, &entry::IMAGEDATASET::FindUnitNumber, "0000", "0"},
                      WrittenCase{"Plate", 37, &entry::IMAGEDATASET::Plate, "008", "8"},
                      WrittenCase{"Batch", 55, &entry::IMAGEDATASET::Batch, "03", "3"},
                      WrittenCase{"BatchZero", 55, &entry::IMAGEDATASET::Batch, "0", "0"},
                      WrittenCase{"Quotation", 53, &entry::IMAGEDATASET::Quotation, "0816", "0816"},
                      WrittenCase{"QuotationZero", 53, &entry::IMAGEDATASET::Quotation, "0", "0"},
                      WrittenCase{"Culture", 1, &entry::IMAGEDATASET::Culture, "007", "007"},
                      WrittenCase{"CoWorker", 54, &entry::IMAGEDATASET::CoWorker, "01", "01"},
                      WrittenCase{"Date", 56, &entry::IMAGEDATASET::EntryDate, "03.04.2005", "03.04.2005"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(XlsFormKorvane, TheHeaderAndRowsBeyondTheDataAreNeverWritten)
{
    const auto before = CellsOf(file);
    ASSERT_TRUE(form.OpenWorkbook(file));
    entry::IMAGEDATASET rec;
    ASSERT_TRUE(form.ReadDataSetRow(1, rec));
    // Makes rec differ from the row, so a write that slipped through would change a cell and show
    // in the comparison below.
    rec.Figure[1] = "44";
    EXPECT_FALSE(form.WriteDataSetRow(0, rec));
    EXPECT_FALSE(form.WriteDataSetRow(4, rec));
    EXPECT_FALSE(form.Copy2ExcelAsString("x", 1, 0));
    EXPECT_FALSE(form.Copy2ExcelAsStringNormal("x", 1, 0));
    // Unlike the reads, each of the four refused writes shows a message.
    EXPECT_EQ(dialogs.dialogs().size(), 4u);
    // The save writes the whole workbook from memory, so equal cells afterwards prove that the
    // refused calls changed nothing in memory either.
    ASSERT_TRUE(form.SaveWorkbook());
    EXPECT_EQ(CellsOf(file), before);
    EXPECT_EQ(form.RowCount, 3u);
}

// Excel's peers read what a rewrite leaves: the quotation still a text
// "0815", the untouched number cells still numbers, columns 60..83 there.
TEST_F(XlsFormKorvane, PeersReadTheRewrittenWorkbookWithItsCellTypes)
{
    // The check needs an external reader; where it is not installed the test is skipped, not
    // failed.
    if (!xls_test::PeersAvailable())
        GTEST_SKIP() << "python3-xlrd is not installed";
    ASSERT_TRUE(form.OpenWorkbook(file));
    entry::IMAGEDATASET rec;
    ASSERT_TRUE(form.ReadDataSetRow(1, rec));
    rec.Figure[1] = "09";
    ASSERT_TRUE(form.WriteDataSetRow(1, rec));
    ASSERT_TRUE(form.SaveWorkbook());
    const std::string dump = xls_test::RunPeer({"dump", file, dir / "dump.txt"});
    const std::string cells = ReadFile(dir / "dump.txt");
    (void)dump;
    // cell, sheet, row, column (from 0), xlrd type (1 text, 2 number), value
    for (const char* line : {"cell\t0\t1\t52\t1\t0815\n", "cell\t0\t1\t39\t1\t9\n", "cell\t0\t1\t28\t2\t12.0\n",
                             "cell\t0\t1\t57\t2\t4.0\n", "cell\t0\t1\t59\t2\t60.0\n",
                             "cell\t0\t1\t82\t1\ttext 83\n", "cell\t2\t2\t2\t1\t0007\n"})
        EXPECT_NE(cells.find(line), std::string::npos) << line;
    // Index 54 is column 55, the batch. The fixture leaves it out when empty, and the rewrite must
    // not create a cell for it.
    EXPECT_EQ(cells.find("cell\t0\t1\t54\t"), std::string::npos);
}

TEST_F(XlsFormKorvane, TheCellRoutinesStripOnlyWhenAsked)
{
    ASSERT_TRUE(form.OpenWorkbook(file));
    // The fixture fills columns 70 to 72, so these calls replace existing cells. Nothing is saved:
    // the reads below see the workbook in memory.
    ASSERT_TRUE(form.Copy2ExcelAsString("0012", 70, 1));
    ASSERT_TRUE(form.Copy2ExcelAsString("000", 71, 1));
    ASSERT_TRUE(form.Copy2ExcelAsStringNormal("0012", 72, 1));
    std::string text;
    ASSERT_TRUE(form.CopyFromExcelAsString(text, 70, 1));
    EXPECT_EQ(text, "12");
    ASSERT_TRUE(form.CopyFromExcelAsString(text, 71, 1));
    EXPECT_EQ(text, "0");
    ASSERT_TRUE(form.CopyFromExcelAsString(text, 72, 1));
    EXPECT_EQ(text, "0012");
}

TEST_F(XlsFormKorvane, AMissingWorkbookIsNamedWithItsReason)
{
    EXPECT_FALSE(form.OpenWorkbook(dir / "gone.xls"));
    ASSERT_EQ(dialogs.dialogs().size(), 1u);
    EXPECT_EQ(dialogs.dialogs()[0].text,
              "The workbook " + (dir / "gone.xls") + " cannot be opened: No such file or directory.");
    EXPECT_FALSE(form.HoldsWorkbook());
    // No file name is kept after a failed open, so the save has nothing to write to and refuses.
    EXPECT_FALSE(form.SaveWorkbook());
}

TEST_F(XlsFormKorvane, AnUnreadableWorkbookIsNamedAndNotHeld)
{
    testing_support::WriteFile(dir / "bad.xls", "no workbook");
    EXPECT_FALSE(form.OpenWorkbook(dir / "bad.xls"));
    ASSERT_EQ(dialogs.dialogs().size(), 1u);
    // Only the beginning is compared, because the error text of the workbook reader follows on the
    // next line.
    EXPECT_TRUE(dialogs.dialogs()[0].text.starts_with("The workbook " + (dir / "bad.xls") + " could not be read.\n"))
        << dialogs.dialogs()[0].text;
    // The lock was already taken when the read failed, so this also checks that it was given back.
    EXPECT_FALSE(form.HoldsWorkbook());
    EXPECT_EQ(form.RowCount, 0u);
}

// A file written by another program since the read is never overwritten.
TEST_F(XlsFormKorvane, AWorkbookChangedOnDiskIsNotSavedOver)
{
    ASSERT_TRUE(form.OpenWorkbook(file));
    MakeWorkbook(dir / "other.xls", {DemoRow("1", "8")});
    // Stands for a program that ignores the lock. The form holds the lock all the while, so only
    // the comparison of the file with the one it read can notice the change.
    std::filesystem::copy_file(dir / "other.xls", file, std::filesystem::copy_options::overwrite_existing);
    const std::string bytes = ReadFile(file);
    EXPECT_TRUE(form.FileChangedSinceRead());
    EXPECT_FALSE(form.SaveWorkbook());
    EXPECT_EQ(ReadFile(file), bytes);
    ASSERT_EQ(dialogs.dialogs().size(), 1u);
    EXPECT_EQ(dialogs.dialogs()[0].text, "The workbook " + file +
                                              " was changed by another program since KorvaneEntryBrowser read it: "
                                              "nothing was saved. Open it again.");
}

TEST_F(XlsFormKorvane, AFailedSaveKeepsTheFileAndSaysSo)
{
    ASSERT_TRUE(form.OpenWorkbook(file));
    entry::IMAGEDATASET rec;
    ASSERT_TRUE(form.ReadDataSetRow(1, rec));
    rec.Figure[1] = "44";
    ASSERT_TRUE(form.WriteDataSetRow(1, rec));
    const std::string bytes = ReadFile(file);
    {
        // The hook fails the save with "no space" just before the rename step and lets the other
        // steps pass. The block ends the hook, so that the later save can succeed.
        const core::ScopedFileStepHook full([](const core::FileStep& step) {
            return !step.after && step.name == "rename" ? ENOSPC : 0;
        });
        EXPECT_FALSE(form.SaveWorkbook());
    }
    EXPECT_EQ(ReadFile(file), bytes);
    ASSERT_EQ(dialogs.dialogs().size(), 1u);
    EXPECT_TRUE(dialogs.dialogs()[0].text.starts_with("The workbook " + file + " could not be saved"));
    // The next save writes it.
    EXPECT_TRUE(form.SaveWorkbook());
    // The failed save left the change in memory, so a second save without a new write brings
    // figure 44 to disk.
    EXPECT_EQ(CellOnDisk(file, 40, 1), "44");
}

// While the browser holds the workbook, KorvaneEntry is refused and told who
// holds it; released (Return to KorvaneEntry), the workbook is free and the
// browser writes nothing until it holds it again.
TEST_F(XlsFormKorvane, KorvaneEntryIsRefusedWhileTheBrowserHoldsTheWorkbook)
{
    ASSERT_TRUE(form.OpenWorkbook(file));
    entry::EnterKorvaneDefs defs;
    defs.jobs.CurrentJob.ExcelFileName = file;
    {
        entry::TXLSForm entryForm(defs);
        EXPECT_FALSE(entryForm.OpenExcelFile());
    }
    // Both forms live in the test process, so the message names this process as the holder.
    ASSERT_EQ(dialogs.dialogs().size(), 1u);
    EXPECT_EQ(dialogs.dialogs()[0].text, "The workbook " + file + " is in use by KorvaneEntryBrowser (process " +
                                              std::to_string(::getpid()) + "). Close it there and try again.");

    form.ReleaseWorkbook();
    EXPECT_FALSE(form.HoldsWorkbook());
    platform::WorkbookLock entryLock;
    ASSERT_EQ(entryLock.Acquire(file, "KorvaneEntry"), platform::WorkbookLockResult::Locked);
    const std::string bytes = ReadFile(file);
    // Releasing keeps the file name, so this save is refused for the missing lock and not for a
    // missing workbook.
    EXPECT_FALSE(form.SaveWorkbook());
    EXPECT_FALSE(form.Relock());
    // The refused save above left a message too, so the one from Relock is the last in the list.
    EXPECT_EQ(dialogs.dialogs().back().text, "The workbook " + file + " is in use by KorvaneEntry (process " +
                                                 std::to_string(::getpid()) + "). Close it there and try again.");
    entryLock.Release();
    EXPECT_TRUE(form.Relock());
    EXPECT_TRUE(form.SaveWorkbook());
    // No cell was changed, so the save after Relock gives the same bytes as before.
    EXPECT_EQ(ReadFile(file), bytes);
}

// A second browser process is refused and names the holder; killing the
// holder frees the workbook.
TEST_F(XlsFormKorvane, ASecondProcessIsRefusedUntilTheHolderEnds)
{
    // The child writes one byte after its attempt to open the workbook. The parent waits for that
    // byte, so its own attempt cannot come first.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TXLSFormKorvane holder;
        const char answer = holder.OpenWorkbook(file) ? '1' : '0';
        [[maybe_unused]] const auto written = ::write(ready[1], &answer, 1);
        // The child must not return from here, or it would go on to run the rest of the tests as a
        // second test process. It holds the lock until it is killed.
        for (;;)
            ::pause();
    }
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    ASSERT_EQ(answer, '1');

    EXPECT_FALSE(form.OpenWorkbook(file));
    ASSERT_EQ(dialogs.dialogs().size(), 1u);
    EXPECT_EQ(dialogs.dialogs()[0].text, "The workbook " + file + " is in use by KorvaneEntryBrowser (process " +
                                              std::to_string(child) + "). Close it there and try again.");
    EXPECT_FALSE(form.HoldsWorkbook());

    ::kill(child, SIGKILL);
    int status = 0;
    // Waiting until the child has really ended matters: kill only sends the signal, and the
    // workbook might still be locked at the next open.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(form.OpenWorkbook(file));
    EXPECT_TRUE(form.HoldsWorkbook());
}

}  // namespace
}  // namespace browser
