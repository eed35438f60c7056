// A workbook whose journal KorvaneEntry left unfinished is put in order by
// KorvaneEntry's repair before the browser reads it, and never read as it is.

#include "browser/workbook/pending_finish.h"
#include "browser/workbook/xls_form_korvane.h"

#include "core/safe_files.h"
#include "entry/mask/tests/edit_mode_fixture.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace browser {
namespace {

using entry_testing::EditModeTest;
using entry_testing::MaskJob;
using testing_support::DialogRecorder;
using testing_support::Exists;
using testing_support::ReadFile;

// Adds to KorvaneEntry's edit fixture a workbook that was left with a journal, the state both
// tests start from.
class BrowserOpenAfterEntry : public EditModeTest {
protected:
    std::string Journal() const { return job.WorkbookFile() + ".pending"; }

    // KorvaneEntry saves a record whose workbook save fails (disk full):
    // the picture is in the tree, its row only in KorvaneEntry's memory and
    // the journal. Then KorvaneEntry ends.
    void RecordWhoseSaveFailed()
    {
        MakeQuotations({"Q1"});
        {
            // Fails only the rename onto the workbook itself. The journal and the picture are
            // written by other steps, which still succeed, so the record is left half done.
            const core::ScopedFileStepHook full([this](const core::FileStep& step) {
                return !step.after && step.name == "rename" && step.to == job.WorkbookFile() ? ENOSPC : 0;
            });
            job.PutGif("a.gif");
            mask.ShowRowInMask();
            // Starts from the fields the mask shows and overrides only some, as a user would. The
            // figure "20" is what the first test looks for in the repaired row.
            entry::MaskFields fields = view.shown;
            for (const auto& [control, text] : MaskJob::Fields({{"Abb1Edit", "20"}}))
                fields[control] = text;
            mask.SaveButtonClick(fields);
        }
        // Lets the workbook go as KorvaneEntry does when it ends; the browser could not get the
        // lock otherwise.
        job.form->CloseWorkbook();
        ASSERT_TRUE(Exists(Journal()));
        // One row on disk proves that the new record is not in the workbook, so a second row can
        // only come from the repair.
        ASSERT_EQ(job.RowsOnDisk().size(), 1u);
    }

    std::vector<std::string> repairLog;
};

TEST_F(BrowserOpenAfterEntry, TheJournalIsFinishedAsKorvaneEntryWouldBeforeTheRowsAreRead)
{
    RecordWhoseSaveFailed();
    DialogRecorder recorder;
    TXLSFormKorvane form;
    // Has to be set before OpenWorkbook, which calls it with the workbook's path when it finds a
    // journal.
    form.SetPendingFinisher([&](const std::string& workbook) {
        return FinishPendingOperations(job.defs, workbook,
                                       [&](const std::string& line) { repairLog.push_back(line); });
    });
    ASSERT_TRUE(form.OpenWorkbook(job.WorkbookFile()));
    EXPECT_FALSE(Exists(Journal()));
    // The row that was on disk plus the one the repair took from the journal. The form counts
    // both, so it read the workbook after the repair and not before.
    EXPECT_EQ(form.RowCount, 2u);
    entry::IMAGEDATASET rec;
    ASSERT_TRUE(form.ReadDataSetRow(2, rec));
    EXPECT_EQ(rec.Figure[1], "20");
    EXPECT_TRUE(Exists(Picture(2)));
    EXPECT_TRUE(form.HoldsWorkbook());
    // The single dialog is the repair's report; opening the workbook afterwards adds none.
    ASSERT_EQ(recorder.dialogs().size(), 1u);
    EXPECT_NE(recorder.dialogs()[0].text.find("Save, row 2, finished"), std::string::npos) << recorder.dialogs()[0].text;
}

TEST_F(BrowserOpenAfterEntry, WithoutTheRepairTheWorkbookIsNotOpenedAndNothingChanges)
{
    RecordWhoseSaveFailed();
    // Both files are kept as bytes, so even a rewrite with the same rows but other bytes would
    // show.
    const std::string bytes = ReadFile(job.WorkbookFile());
    const std::string journal = ReadFile(Journal());
    DialogRecorder recorder;
    // No finisher is set on this form, so the journal cannot be dealt with and the open has to be
    // refused.
    TXLSFormKorvane form;
    EXPECT_FALSE(form.OpenWorkbook(job.WorkbookFile()));
    EXPECT_FALSE(form.HoldsWorkbook());
    EXPECT_EQ(form.RowCount, 0u);
    EXPECT_EQ(ReadFile(job.WorkbookFile()), bytes);
    EXPECT_EQ(ReadFile(Journal()), journal);
    ASSERT_EQ(recorder.dialogs().size(), 1u);
    EXPECT_EQ(recorder.dialogs()[0].text,
              "The workbook " + job.WorkbookFile() + " was not opened: " + Journal() +
                  " records operations on it that are not finished. Open the job in KorvaneEntry, which finishes "
                  "them, and try again.");
    // The lock is free again.
    platform::WorkbookLock lock;
    EXPECT_EQ(lock.Acquire(job.WorkbookFile(), "KorvaneEntry"), platform::WorkbookLockResult::Locked);
}

}  // namespace
}  // namespace browser
