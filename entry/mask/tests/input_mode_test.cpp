/*
 * Drives the switch from edit mode to input mode on a real job folder, with a recording view and a
 * callback in place of the graphics program. The fixture saves figures 05 and 06 and shows row 2
 * for editing; a test then sets at most one of the Divide, Replace or Insert flags and clicks. The
 * returned InputStart tells how far the click got, and the tests compare it with the program runs,
 * the rows, the picture file and the next record in the mask. Tests that need the program to fail
 * or to deliver a picture set onRun first.
 */
#include "entry/mask/mask_controller.h"

#include "entry/mask/tests/mask_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace entry {
namespace {

using entry_testing::MaskJob;
using entry_testing::RecordingView;
using testing_support::DialogRecorder;
using testing_support::Exists;

// A job with two saved records, the second one shown as in edit mode.
class InputMode : public ::testing::Test {
protected:
    InputMode() : mask(job.defs, *job.form, view, [] { return std::tm{}; }, MaskJob::ModificationTime)
    {
        job.defs.settings.GraphicsProgrammPath = "/usr/bin/graphics";
        job.defs.jobs.CurrentJob.ScansDirectory = job.Base() + "/Scans";
        job.defs.jobs.CurrentJob.ScansExtension = ".tif";
        // Fills view.shown, which the loop below copies as the base of the fields it saves.
        mask.ShowRowInMask();
        for (const char* figure : {"05", "06"}) {
            // Each save gets a picture of its own, put there before the click.
            job.PutGif(std::string("cut") + figure + ".gif");
            auto fields = view.shown;
            for (const auto& [control, text] : MaskJob::Fields({{"Abb1Edit", figure}}))
                fields[control] = text;
            mask.SaveButtonClick(fields);
        }
        // Edit mode shows row 2.
        mask.State().EditMode = true;
        // Position, sheet row and the loaded row must all name row 2 before the mask shows it.
        job.form->RowPosition = 2;
        job.form->SheetRow = 2;
        job.form->ReadRowAt(2, job.form->CurrentRow);
        mask.ShowRowInMask();
        mask.ShowRowImage();
        // Kept now, since the tests check this file after the mask has moved on to another record.
        picture = mask.State().CurrentImagePath;
        // Records program and file before onRun acts, so a failed start is still counted as a run.
        // Without onRun the program ends with 0 and leaves no picture.
        mask.SetGraphicsRunner([this](const std::string& program, const std::string& file) {
            runs.emplace_back(program, file);
            if (onRun)
                return onRun();
            return 0;
        });
    }

    // Members are built in this order: mask is constructed from job and view, so both must stand
    // above it.
    DialogRecorder dialogs;
    MaskJob job;
    RecordingView view;
    MaskController mask;
    std::string picture;
    std::vector<std::pair<std::string, std::string>> runs;
    std::function<int()> onRun;
};

TEST_F(InputMode, LeavingEditModeSavesAndShowsTheNextRecord)
{
    mask.State().WorkbookChanged = true;
    view.editControls = true;
    // The change is in the form's workbook but not yet on disk, so finding it in RowsOnDisk proves
    // that the click saved.
    job.form->CurrentRow.Cell[49] = "changed in memory";
    job.form->WriteRowAt(2, job.form->CurrentRow);

    EXPECT_EQ(mask.InputRadioButtonClick(), InputStart::Input);

    EXPECT_FALSE(mask.State().EditMode);
    EXPECT_FALSE(view.editControls);
    EXPECT_EQ(job.RowsOnDisk().at(1).Cell[49], "changed in memory");
    // The saved figures are 05 and 06, so the next record offers 07 and carries number 3.
    EXPECT_EQ(view.shown.at("Abb1Edit"), "07");
    EXPECT_EQ(view.shown.at("AnzahlEdit"), "1");
    EXPECT_EQ(job.form->CurrentRow.Cell[35], "3");
    EXPECT_EQ(mask.State().MaskResult, MaskResultAgain);
    EXPECT_TRUE(mask.State().RecordUnchanged);
    EXPECT_FALSE(mask.Watcher().ExitFlag());
    // No flag was chosen, so the click only changes the mode.
    EXPECT_TRUE(runs.empty());
}

// Data entry started again (File > Data Entry) while edit mode showed row 2:
// the next Save stores a new row and leaves row 2 as it is.
TEST_F(InputMode, DataEntryStartedAgainFromEditModeAppendsTheNextSave)
{
    // Taken from disk before the switch, so that an overwritten row 2 would show in the comparison
    // below.
    const std::vector<DATASET> before = job.RowsOnDisk();
    ASSERT_EQ(before.size(), 2u);

    mask.EnterInputMode();
    EXPECT_FALSE(mask.State().EditMode);
    job.PutGif("cut07.gif");
    auto fields = view.shown;
    for (const auto& [control, text] : MaskJob::Fields({{"Abb1Edit", "07"}, {"KommentarEdit", "new find"}}))
        fields[control] = text;
    mask.SaveButtonClick(fields);

    const std::vector<DATASET> after = job.RowsOnDisk();
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0].Cell, before[0].Cell);
    EXPECT_EQ(after[1].Cell, before[1].Cell);
    EXPECT_EQ(after[2].Cell[35], "3");
    EXPECT_TRUE(dialogs.dialogs().empty());
}

// The Divide has not begun: nothing of it stays, and the mask goes on in
// input mode with the next record and the watcher running.
TEST_F(InputMode, DivideWhoseProgramDidNotStartChangesNothingAndLeavesEditMode)
{
    mask.State().DivideChosen = true;
    // A result of -1 stands for a program that could not be started.
    onRun = [] { return -1; };
    EXPECT_EQ(mask.InputRadioButtonClick(), InputStart::NotStarted);
    ASSERT_EQ(runs.size(), 1u);
    // Divide opens the record's own picture, not the plate scan.
    EXPECT_EQ(runs[0], std::make_pair(std::string("/usr/bin/graphics"), picture));
    EXPECT_TRUE(Exists(picture));
    EXPECT_EQ(job.form->WorkbookRows, 2u);
    // The choice is cleared with the failed start, so the next click does not divide again.
    EXPECT_FALSE(mask.State().DivideChosen);
    EXPECT_FALSE(mask.State().EditMode);
    EXPECT_EQ(job.form->CurrentRow.Cell[35], "3");
    EXPECT_EQ(view.shown.at("Abb1Edit"), "07");
    EXPECT_FALSE(mask.Watcher().ExitFlag());
}

TEST_F(InputMode, ReplaceOrDivideWithoutANewPictureInTempChangesNothing)
{
    job.PutGif("waiting.gif");  // there before the program ran: not a new cut
    for (bool divide : {true, false}) {
        // A new recorder for each pass, so that exactly one message is counted for each choice.
        DialogRecorder recorder;
        mask.State().DivideChosen = divide;
        mask.State().ReplaceChosen = !divide;
        EXPECT_EQ(mask.InputRadioButtonClick(), InputStart::NothingCut);
        ASSERT_EQ(recorder.dialogs().size(), 1u);
        EXPECT_NE(recorder.dialogs()[0].text.find("nothing was changed"), std::string::npos);
        EXPECT_TRUE(Exists(picture));
        EXPECT_EQ(job.form->WorkbookRows, 2u);
    }
    // Replace opens the plate scan, an argument of its own.
    EXPECT_EQ(runs.back().second, job.Base() + "/Scans/P007.tif");
}

TEST_F(InputMode, DivideWithPiecesInTempKeepsTheOriginalUntilThePiecesAreSaved)
{
    mask.State().DivideChosen = true;
    // A range end is set here so that the test can see it cleared for the first piece.
    job.form->CurrentRow.Cell[42] = "-";
    job.form->CurrentRow.Cell[43] = "08";
    onRun = [this] {
        // The picture arrives while the program runs, which makes it a new cut, unlike one that
        // was waiting before.
        job.PutGif("piece1.gif");
        return 0;
    };
    EXPECT_EQ(mask.InputRadioButtonClick(), InputStart::Divide);
    EXPECT_TRUE(Exists(picture));
    // No row is added or removed yet; InsertionRow remembers row 2 while the mask already holds
    // the next record, number 3.
    EXPECT_EQ(job.form->WorkbookRows, 2u);
    EXPECT_EQ(mask.State().InsertionRow, 2u);
    EXPECT_EQ(job.form->CurrentRow.Cell[35], "3");
    EXPECT_TRUE(job.form->CurrentRow.Cell[42].empty());
    EXPECT_TRUE(job.form->CurrentRow.Cell[43].empty());
    EXPECT_FALSE(mask.Watcher().ExitFlag());
}

TEST_F(InputMode, InsertOpensTheScanAndPreparesTheNextFigure)
{
    mask.State().InsertChosen = true;
    // Switched off first, so that the click itself must enable saving.
    view.saveEnabled = false;
    // Insert goes on although the program left no picture, where Replace and Divide would report
    // NothingCut.
    EXPECT_EQ(mask.InputRadioButtonClick(), InputStart::Insert);
    EXPECT_EQ(runs.at(0).second, job.Base() + "/Scans/P007.tif");
    EXPECT_EQ(job.form->CurrentRow.Cell[40], "07");
    EXPECT_TRUE(view.saveEnabled);
    EXPECT_TRUE(view.picture.empty());
}

// Prefix, plate, plate letter and the job's extension make one file name in
// the scans folder; anything else starts no program.
TEST_F(InputMode, InsertAndReplaceOpenNoScanOutsideTheScansFolder)
{
    // The first case resolves to this existing file: "../outside", plate 007 and ".tif". Its
    // refusal therefore cannot come from a missing scan.
    testing_support::WriteFile(job.Base() + "/outside007.tif", "not a scan of this job");
    const struct {
        int column;
        std::string text;
        std::string extension;
    } cases[] = {
        {39, "../outside", ".tif"}, {39, "../../../etc/x", ".tif"}, {38, "/../../x", ".tif"},
        {39, "P\n", ".tif"},         {38, "b\t", ".tif"},           {38, "", "/../../outside.tif"},
        {37, "..", ""},  // prefix "" + ".." names the scans folder's parent
    };
    for (const auto& c : cases) {
        for (const bool insert : {true, false}) {
            job.defs.jobs.CurrentJob.ScansExtension = c.extension;
            // Restores the row as it was read, so that no altered column carries over into the
            // next case.
            job.form->CurrentRow = job.form->ReadBackRow;
            job.form->CurrentRow.Cell[static_cast<std::size_t>(c.column)] = c.text;
            if (c.column == 37)
                job.form->CurrentRow.Cell[39].clear();
            mask.State().InsertChosen = insert;
            mask.State().ReplaceChosen = !insert;
            DialogRecorder recorder;
            EXPECT_EQ(mask.InputRadioButtonClick(), InputStart::NotStarted) << c.text << c.extension;
            ASSERT_EQ(recorder.dialogs().size(), 1u) << c.text << c.extension;
            EXPECT_NE(recorder.dialogs()[0].text.find("plate scan is not opened"), std::string::npos);
            // The runs are never cleared in the loop, so this covers all the cases so far.
            EXPECT_TRUE(runs.empty()) << c.text;
        }
    }
}

TEST_F(InputMode, DivideOfARowWithoutFindUnitOpensNoPicture)
{
    job.form->CurrentRow.Cell[29].clear();
    job.form->CurrentRow.Cell[30].clear();
    // Run again after both find unit cells are emptied, so that the image state belongs to the
    // changed row and not to the picture shown by the fixture.
    mask.ShowRowImage();
    mask.State().DivideChosen = true;
    EXPECT_EQ(mask.InputRadioButtonClick(), InputStart::NotStarted);
    EXPECT_TRUE(runs.empty());
    // The file itself stays; only the row no longer leads to it.
    EXPECT_TRUE(Exists(picture));
}

}  // namespace
}  // namespace entry
