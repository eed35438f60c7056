#include "entry/mask/edit_mode.h"

#include "entry/mask/tests/edit_mode_fixture.h"

#include <gtest/gtest.h>

namespace entry {
namespace {

using entry_testing::EditModeTest;
using entry_testing::FieldChanges;
using entry_testing::MaskJob;
using testing_support::DialogRecorder;
using testing_support::Exists;
using testing_support::ReadFile;

// Index into DATASET::Cell, and the column given to ColumnOnDisk, where the text of KommentarEdit
// ends up.
constexpr int CommentColumn = 49;

// Adds the typing and look-up steps that the tests below share. Nothing is kept here between
// calls: each helper reads the fixture's present state.
class EditSave : public EditModeTest {
protected:
    // The fields the mask shows, with changes typed in (which marks the
    // record edited, as the field editors do).
    MaskFields Typed(const FieldChanges& changes)
    {
        mask.State().RecordUnchanged = false;
        // Works on a copy, so typed text reaches the mask only through SaveButtonClick. A second
        // call starts again from the shown fields and does not inherit the changes of the first.
        MaskFields fields = view.shown;
        for (const auto& [control, text] : changes)
            fields[control] = text;
        return fields;
    }
    // Reads the row from the open workbook, which may be ahead of the file. ColumnOnDisk and Disk
    // give the saved state, so a test needs both to tell a row that was written from a row that
    // was saved.
    DATASET OpenRow(std::uint32_t sheetRow)
    {
        DATASET row;
        job.form->WorksheetToRow(sheetRow, row);
        return row;
    }
    std::string Images(const std::string& relative) const { return job.Images() + "/" + relative; }
};

// The quotations are out of order on purpose. Go To "3" shows sheet row 3, which holds Q2, the
// second in quotation order. A save that used the sorted position instead of the sheet row would
// put the comment in another row, which the checks on rows 1 and 2 would catch.
TEST_F(EditSave, ACommentOnlyRewritesTheRowInPlaceAndSavesItMovingNoPicture)
{
    MakeQuotations({"Q3", "Q1", "Q2"});
    edit.EditRadioButtonClick();
    ASSERT_TRUE(edit.GotoButtonClick("3"));
    const auto tree = Tree();
    mask.SaveButtonClick(Typed({{"KommentarEdit", "new comment"}}));
    EXPECT_EQ(Tree(), tree);
    EXPECT_EQ(OpenRow(3).Cell[CommentColumn], "new comment");
    EXPECT_EQ(OpenRow(2).Cell[CommentColumn], "");
    EXPECT_EQ(OpenRow(1).Cell[CommentColumn], "");
    EXPECT_EQ(ColumnOnDisk(CommentColumn), (std::vector<std::string>{"", "", "new comment"}));  // saved at once
    // The flag stands for changes the file does not have yet, so it has to be clear once the row
    // is saved.
    EXPECT_FALSE(mask.State().WorkbookChanged);
}

// Go To in quotation order, then a new find unit: the row is written at the
// shown sheet row, the picture follows and its emptied folders go.
TEST_F(EditSave, ANewFindUnitMovesThePictureAndRemovesTheEmptiedFolders)
{
    MakeQuotations({"Q3", "Q1", "Q2"});
    edit.EditRadioButtonClick();
    ASSERT_TRUE(edit.GotoButtonClick("3"));
    // Picture(3) follows the row's present contents, so the old path has to be fetched before the
    // save changes them.
    const std::string old = Picture(3);
    mask.SaveButtonClick(Typed({{"KomplexEdit", "13"}}));

    const std::string moved = Picture(3);
    EXPECT_NE(moved, old);
    // The typed "13" is stored as "0013" in cell 29 and appears as folder "0013a" in the path, in
    // place of "0012a".
    EXPECT_NE(moved.find("/0013a/"), std::string::npos);
    EXPECT_EQ(ReadFile(moved), "picture 3");
    EXPECT_FALSE(Exists(old));
    EXPECT_FALSE(Exists(Images("W1/03/Q2/Awaren/Settlement/Testsite/0012a")));
    // Clearing up stops at folders still in use: Q1 lies beside the emptied branch of Q2 and still
    // holds its own picture.
    EXPECT_TRUE(Exists(Images("W1/03/Q1")));
    EXPECT_EQ(ColumnOnDisk(53), (std::vector<std::string>{"Q3", "Q1", "Q2"}));  // saved at once
    EXPECT_EQ(ColumnOnDisk(29), (std::vector<std::string>{"0012", "0012", "0013"}));
    // The state has to follow the move, or it would go on naming a file that no longer exists.
    EXPECT_EQ(mask.State().CurrentImagePath, moved);
    EXPECT_EQ(log.size(), 1u);
}

// The two saves differ only in the path change. With it, a failed check stops everything before a
// file or row is touched. Without it, the faulty value is accepted into the open workbook but not
// into the file.
TEST_F(EditSave, AFailedCheckWithAChangedPathWritesNothingAndKeepsTheEdit)
{
    MakeQuotations({"Q1", "Q2"});
    edit.EditRadioButtonClick();
    const auto tree = Tree();
    const DATASET before = OpenRow(1);
    DialogRecorder recorder;
    mask.SaveButtonClick(Typed({{"KomplexEdit", "13"}, {"AnzahlEdit", "x"}}));
    EXPECT_EQ(recorder.dialogs().size(), 1u);  // the check's own message
    EXPECT_EQ(Tree(), tree);
    EXPECT_EQ(OpenRow(1).Cell, before.Cell);
    // The rejected text stays in the form's current row, so the user can correct it and need not
    // type it again.
    EXPECT_EQ(job.form->CurrentRow.Cell[36], "x");
    EXPECT_FALSE(mask.State().WorkbookChanged);

    // Without the path change the row is written as it stands, in the open
    // workbook only, as a new record whose checks failed is.
    mask.SaveButtonClick(Typed({{"AnzahlEdit", "x"}}));
    EXPECT_EQ(OpenRow(1).Cell[36], "x");
    EXPECT_EQ(Tree(), tree);
    // Here the two states part: the open row has "x" while the file keeps the earlier value.
    // WorkbookChanged must then be true, as it is the sign that something is still unsaved.
    EXPECT_EQ(ColumnOnDisk(36)[0], before.Cell[36]);
    EXPECT_TRUE(mask.State().WorkbookChanged);
}

// Changing row 2 from figure 05... to 05 would give it the path of row 1's picture. No leaves
// everything alone; Yes gives row 2 a wider figure range, so both pictures survive.
TEST_F(EditSave, AnEditOntoAnotherRowsPictureAsksAndNeverReplacesIt)
{
    MakeRows({{{"Abb1Edit", "05"}}, {{"Abb1Edit", "06"}}});
    edit.EditRadioButtonClick();
    ASSERT_TRUE(edit.GotoButtonClick("2"));
    const auto tree = Tree();
    {
        // The inner block ends this recorder before the next one is made, so each save has its own
        // answers and its own count of dialogs.
        DialogRecorder recorder;
        recorder.Answer(core::DialogButton::No);
        mask.SaveButtonClick(Typed({{"Abb1Edit", "05"}}));
        ASSERT_EQ(recorder.dialogs().size(), 1u);
        EXPECT_NE(recorder.dialogs()[0].text.find("Picture already exists"), std::string::npos);
        EXPECT_EQ(Tree(), tree);
        EXPECT_EQ(OpenRow(2).Cell[40], "06");
    }
    DialogRecorder recorder;
    recorder.Answer(core::DialogButton::Yes);
    mask.SaveButtonClick(Typed({{"Abb1Edit", "05"}}));
    // The figure stays 05 and is widened by one, to "05,06". Cell 42 holds the sign between the
    // two numbers, a comma here because they are neighbours.
    EXPECT_EQ(OpenRow(2).Cell[42], ",");
    EXPECT_EQ(ReadFile(Picture(2)), "picture 2");
    EXPECT_EQ(ReadFile(Picture(1)), "picture 1");
    EXPECT_NE(Picture(2).find("P007.05,06.Q1.gif"), std::string::npos);
}

TEST_F(EditSave, AFailureAfterTheMovePutsPictureAndRowBack)
{
    MakeQuotations({"Q1", "Q2"});
    edit.EditRadioButtonClick();
    const auto tree = Tree();
    const std::string disk = Disk();
    const DATASET before = OpenRow(1);
    // A saver that reports failure makes the save break at its last stage, when the picture has
    // moved and the row is written, so both have to be undone.
    edit.SetWorkbookSaver([] { return false; });
    DialogRecorder recorder;
    mask.SaveButtonClick(Typed({{"KomplexEdit", "13"}}));
    EXPECT_EQ(Tree(), tree);
    EXPECT_EQ(Disk(), disk);
    // The open row must be restored as well as the file, or the next successful save would write
    // the abandoned edit.
    EXPECT_EQ(OpenRow(1).Cell, before.Cell);
    ASSERT_EQ(recorder.dialogs().size(), 1u);
    EXPECT_NE(recorder.dialogs()[0].text.find("Save failed for row 1"), std::string::npos);
    EXPECT_NE(recorder.dialogs()[0].text.find("as it was before"), std::string::npos);
}

TEST_F(EditSave, AMoveTheFileSystemRefusesChangesNothing)
{
    MakeQuotations({"Q1"});
    edit.EditRadioButtonClick();
    // A file where the new find unit's folder would be.
    const std::string blocked = Images("W1/03/Q1/Awaren/Settlement/Testsite/0013a");
    testing_support::WriteFile(blocked, "not a folder");
    // Taken after the blocking file is written, so that file is part of the expected tree.
    const auto tree = Tree();
    const std::string disk = Disk();
    DialogRecorder recorder;
    mask.SaveButtonClick(Typed({{"KomplexEdit", "13"}}));
    EXPECT_EQ(Tree(), tree);
    EXPECT_EQ(Disk(), disk);
    EXPECT_EQ(OpenRow(1).Cell[29], "0012");
    ASSERT_EQ(recorder.dialogs().size(), 1u);
    EXPECT_NE(recorder.dialogs()[0].text.find("could not be moved"), std::string::npos);
}

// ---- Divide, Insert, Replace ----

class PictureOperation : public EditSave {
protected:
    // Tests that use Insert set this directory to job.Base() instead, and do so before calling
    // Start.
    PictureOperation() { job.defs.jobs.CurrentJob.ScansDirectory = job.Base() + "/Scans"; }

    // The operation chosen on the shown row and started; the graphics
    // program leaves these pictures in Temp (oldest first).
    InputStart Start(void (EditModeController::*choose)(), const std::vector<std::string>& pieces)
    {
        (edit.*choose)();
        // The pieces are captured by value because the mask keeps the runner after Start has
        // returned. It has to be set before the click below, which runs it.
        mask.SetGraphicsRunner([this, pieces](const std::string&, const std::string&) {
            // The age drops before each use: three pieces get 90, 80 and 70, so the first name
            // listed is the oldest and comes first in a Divide. The ages stay above zero for up to
            // nine pieces.
            int age = 100;
            for (const auto& piece : pieces)
                job.PutGif(piece, age -= 10);
            return 0;
        });
        return mask.InputRadioButtonClick();
    }
};

// The first piece takes over row 5 and the other two become new rows behind it, so Q6 slides from
// row 6 to row 8. Column 35 is numbered afresh from 1 to 8 to match.
TEST_F(PictureOperation, DivideOfRowFiveIntoThreePiecesGivesRowsFiveToSeven)
{
    MakeQuotations({"Q1", "Q2", "Q3", "Q4", "Q5", "Q6"});
    edit.EditRadioButtonClick();
    ASSERT_TRUE(edit.GotoButtonClick("5"));
    const std::string original = Picture(5);
    ASSERT_EQ(Start(&EditModeController::SeparateImageClick, {"a.gif", "b.gif", "c.gif"}), InputStart::Divide);
    EXPECT_TRUE(Exists(original));  // nothing goes before the first piece is stored
    // Each save stores one piece and leaves the fields for the next one in the view, so view.shown
    // has to be read anew every time.
    for (int piece = 0; piece < 3; ++piece)
        mask.SaveButtonClick(view.shown);

    EXPECT_EQ(job.form->WorkbookRows, 8u);
    EXPECT_EQ(ColumnOnDisk(53), (std::vector<std::string>{"Q1", "Q2", "Q3", "Q4", "Q5", "Q5", "Q5", "Q6"}));
    // Row 5 starts with figure 14, and the later pieces count on from it: 15 and 16. The old row 6
    // also has figure 15, but its quotation differs, so the paths do not clash.
    EXPECT_EQ(ColumnOnDisk(40)[4], "14");
    EXPECT_EQ(ColumnOnDisk(40)[5], "15");
    EXPECT_EQ(ColumnOnDisk(40)[6], "16");
    EXPECT_EQ(ColumnOnDisk(35), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8"}));
    EXPECT_EQ(ReadFile(Picture(5)), entry_testing::TinyGif(3, 2));
    // The first piece is stored under the original's own path, which is why the original must have
    // gone to the trash by then. It is held there once, however many pieces follow.
    EXPECT_EQ(Picture(5), original);
    for (std::uint32_t row = 1; row <= 8; ++row)
        EXPECT_TRUE(Exists(Picture(row))) << row;
    EXPECT_EQ(trash.Held(), 1);
    EXPECT_TRUE(std::filesystem::is_empty(job.Temp()));
}

// The second piece is due to become figure 04. Each Yes widens the range by one and tries again:
// 04 is taken, "04,05" is taken, and 04-06 is free. That makes two questions for three attempts.
TEST_F(PictureOperation, AClashAnsweredYesWidensTheFigureRangeStepByStep)
{
    MakeRows({{{"Abb1Edit", "03"}}});
    edit.EditRadioButtonClick();
    ASSERT_EQ(Start(&EditModeController::SeparateImageClick, {"a.gif", "b.gif"}), InputStart::Divide);
    mask.SaveButtonClick(view.shown);  // the first piece takes figure 03's place
    // The occupied names are planted only after the first piece is stored, so that only the second
    // save can clash.
    const std::string folder = std::filesystem::path(Picture(1)).parent_path().string();
    for (const char* other : {"/P007.04.Q1.gif", "/P007.04,05.Q1.gif"})
        testing_support::WriteFile(folder + other, "another picture");
    DialogRecorder recorder;
    recorder.Answer(core::DialogButton::Yes);
    recorder.Answer(core::DialogButton::Yes);
    mask.SaveButtonClick(view.shown);
    EXPECT_EQ(recorder.dialogs().size(), 2u);
    EXPECT_EQ(ReadFile(folder + "/P007.04.Q1.gif"), "another picture");
    EXPECT_EQ(ReadFile(folder + "/P007.04,05.Q1.gif"), "another picture");
    EXPECT_TRUE(Exists(folder + "/P007.04-06.Q1.gif"));
    // Row 1 keeps a single figure and an empty sign. Row 2 spans three figures, so its sign is a
    // dash and not the comma used for two.
    EXPECT_EQ(ColumnOnDisk(42), (std::vector<std::string>{"", "-"}));
}

// A refused clash must leave the new picture in Temp and the operation in force, so that the same
// piece can be saved under another figure without starting again.
TEST_F(PictureOperation, InsertOntoAnExistingFigureAsksAndNoStoresNothing)
{
    MakeRows({{{"Abb1Edit", "03"}}, {{"Abb1Edit", "04"}}});
    edit.EditRadioButtonClick();
    job.defs.jobs.CurrentJob.ScansDirectory = job.Base();
    ASSERT_EQ(Start(&EditModeController::InsertImageClick, {"new.gif"}), InputStart::Insert);
    EXPECT_EQ(view.shown.at("Abb1Edit"), "04");  // the next figure after row 1
    const auto tree = Tree();
    const std::string disk = Disk();
    DialogRecorder recorder;
    recorder.Answer(core::DialogButton::No);
    mask.SaveButtonClick(view.shown);
    ASSERT_EQ(recorder.dialogs().size(), 1u);
    EXPECT_EQ(Tree(), tree);
    EXPECT_EQ(Disk(), disk);
    EXPECT_TRUE(Exists(job.Temp() + "/new.gif"));

    // The new row goes in at the shown row's place.
    mask.SaveButtonClick(Typed({{"Abb1Edit", "07"}}));
    // The new row takes sheet row 1 and pushes the others down, which is why the former row 2 and
    // its picture are looked up as row 3 next.
    EXPECT_EQ(ColumnOnDisk(40), (std::vector<std::string>{"07", "03", "04"}));
    EXPECT_EQ(ReadFile(Picture(3)), "picture 2");
}

// The fields are passed as shown, without Typed, so the record still counts as unchanged. Only the
// picture is exchanged: the old one goes to the trash and the workbook file stays as it was.
TEST_F(PictureOperation, ReplaceOfAnUnchangedRecordTakesTheOldPlaceAndLeavesTheWorkbook)
{
    MakeQuotations({"Q1", "Q2"});
    edit.EditRadioButtonClick();
    ASSERT_TRUE(edit.GotoButtonClick("2"));
    const std::string old = Picture(2);
    const std::string disk = Disk();
    ASSERT_EQ(Start(&EditModeController::ReplaceImageClick, {"new.gif"}), InputStart::Replace);
    EXPECT_EQ(ReadFile(old), "picture 2");  // kept until the new one is stored
    mask.SaveButtonClick(view.shown);
    EXPECT_EQ(ReadFile(old), entry_testing::TinyGif(3, 2));
    EXPECT_EQ(trash.Held(), 1);
    EXPECT_EQ(Disk(), disk);
}

// The path is the same but the record is edited, so this save must do both jobs: exchange the
// picture and write the row. Doing only one of them would lose either the new picture or the
// comment.
TEST_F(PictureOperation, ReplaceWithANewCommentAtTheSamePathStoresThePictureAndTheComment)
{
    MakeQuotations({"Q1", "Q2"});
    edit.EditRadioButtonClick();
    ASSERT_TRUE(edit.GotoButtonClick("2"));
    const std::string old = Picture(2);
    const std::vector<DATASET> before = job.RowsOnDisk();
    ASSERT_EQ(Start(&EditModeController::ReplaceImageClick, {"new.gif"}), InputStart::Replace);
    mask.SaveButtonClick(Typed({{"KommentarEdit", "lid found later"}}));

    // This is the fixture's own recorder, as the test makes none. No question or error is
    // expected, and the text of any that appears is put in the test output.
    for (const auto& dialog : dialogs.dialogs())
        ADD_FAILURE() << dialog.text;
    const std::vector<DATASET> after = job.RowsOnDisk();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].Cell, before[0].Cell);
    // The expected row is the old one with a single cell changed, so a change to any other cell of
    // the row fails the comparison.
    DATASET expected = before[1];
    expected.Cell[CommentColumn] = "lid found later";
    EXPECT_EQ(after[1].Cell, expected.Cell);
    EXPECT_EQ(Picture(2), old);
    EXPECT_EQ(ReadFile(old), entry_testing::TinyGif(3, 2));
    EXPECT_EQ(trash.Held(), 1);
    EXPECT_FALSE(Exists(job.Temp() + "/new.gif"));
}

TEST_F(PictureOperation, AReplacementStillBeingWrittenReplacesNothingUntilItIsWhole)
{
    MakeQuotations({"Q1", "Q2"});
    edit.EditRadioButtonClick();
    ASSERT_TRUE(edit.GotoButtonClick("2"));
    const std::string old = Picture(2);
    ASSERT_EQ(Start(&EditModeController::ReplaceImageClick, {"new.gif"}), InputStart::Replace);
    const std::string piece = job.Temp() + "/new.gif";
    const std::string whole = ReadFile(piece);
    // Cutting the file in half after the start imitates a graphics program that has not finished
    // writing.
    testing_support::WriteFile(piece, whole.substr(0, whole.size() / 2));
    const auto tree = Tree();
    const std::string disk = Disk();
    // Set by hand so that the later check for false proves that the refused save switched the
    // button off.
    view.saveEnabled = true;
    DialogRecorder recorder;
    mask.SaveButtonClick(view.shown);
    ASSERT_EQ(recorder.dialogs().size(), 1u);
    EXPECT_EQ(recorder.dialogs()[0].text,
              "The picture is still being written and was not saved; save again once it is shown.");
    EXPECT_EQ(Tree(), tree);
    EXPECT_EQ(Disk(), disk);
    EXPECT_EQ(trash.Held(), 0);
    EXPECT_TRUE(Exists(piece));
    EXPECT_FALSE(view.saveEnabled);

    // Once the file is whole, a second save is enough: the operation was not dropped by the
    // refusal and needs no new start.
    testing_support::WriteFile(piece, whole);
    mask.SaveButtonClick(view.shown);
    EXPECT_EQ(ReadFile(old), whole);
    EXPECT_EQ(trash.Held(), 1);
}

// The figure goes from 11 to 20, so the new picture gets a new path and the old one goes to the
// trash instead of being overwritten. The row stays second and keeps its number in column 35.
TEST_F(PictureOperation, ReplaceWithAChangedPathWritesTheRowAndKeepsItsNumber)
{
    MakeQuotations({"Q1", "Q2", "Q3"});
    edit.EditRadioButtonClick();
    ASSERT_TRUE(edit.GotoButtonClick("2"));
    const std::string old = Picture(2);
    ASSERT_EQ(Start(&EditModeController::ReplaceImageClick, {"new.gif"}), InputStart::Replace);
    mask.SaveButtonClick(Typed({{"Abb1Edit", "20"}}));
    EXPECT_FALSE(Exists(old));
    EXPECT_EQ(ColumnOnDisk(40), (std::vector<std::string>{"10", "20", "12"}));
    EXPECT_EQ(ColumnOnDisk(35), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(ReadFile(Picture(2)), entry_testing::TinyGif(3, 2));
    EXPECT_EQ(trash.Held(), 1);
}

// The workbook save fails after the exchange, so every step has to be reversed: the piece returns
// to Temp, the original leaves the trash, and the row count is still 2.
TEST_F(PictureOperation, ADivideWhoseSaveFailsLeavesRowOriginalAndPieceAsBefore)
{
    MakeQuotations({"Q1", "Q2"});
    edit.EditRadioButtonClick();
    ASSERT_EQ(Start(&EditModeController::SeparateImageClick, {"a.gif"}), InputStart::Divide);
    const auto tree = Tree();
    const std::string disk = Disk();
    edit.SetWorkbookSaver([] { return false; });
    DialogRecorder recorder;
    mask.SaveButtonClick(view.shown);
    EXPECT_EQ(Tree(), tree);
    EXPECT_EQ(Disk(), disk);
    EXPECT_TRUE(Exists(job.Temp() + "/a.gif"));
    EXPECT_EQ(OpenRow(1).Cell[53], "Q1");
    EXPECT_EQ(job.form->WorkbookRows, 2u);
    EXPECT_EQ(trash.Held(), 0);
    ASSERT_EQ(recorder.dialogs().size(), 1u);
    EXPECT_NE(recorder.dialogs()[0].text.find("Divide failed for row 1"), std::string::npos);
}

// Here the failure comes earlier, when the original is to be put in the trash. Answering No gives
// up the divide, and the piece stays in Temp.
TEST_F(PictureOperation, ADivideWhoseTrashRefusesAndIsAbandonedLeavesEverything)
{
    MakeQuotations({"Q1"});
    edit.EditRadioButtonClick();
    ASSERT_EQ(Start(&EditModeController::SeparateImageClick, {"a.gif"}), InputStart::Divide);
    const auto tree = Tree();
    const std::string disk = Disk();
    trash.refuse = true;
    DialogRecorder recorder;
    recorder.Answer(core::DialogButton::No);
    mask.SaveButtonClick(view.shown);
    EXPECT_EQ(Tree(), tree);
    EXPECT_EQ(Disk(), disk);
    EXPECT_TRUE(Exists(job.Temp() + "/a.gif"));
}

TEST_F(PictureOperation, ADivideOrReplaceLeftBeforeAPieceIsSavedLosesNothing)
{
    MakeQuotations({"Q1", "Q2"});
    for (auto choose : {&EditModeController::SeparateImageClick, &EditModeController::ReplaceImageClick}) {
        edit.EditRadioButtonClick();
        const auto tree = Tree();
        const std::string disk = Disk();
        ASSERT_NE(Start(choose, {"left.gif"}), InputStart::NotStarted);
        // Clicking edit mode again, with nothing saved, is the way out of the operation. It must
        // clear the choice, or the next save would still act as a divide or a replace.
        edit.EditRadioButtonClick();
        EXPECT_EQ(Tree(), tree);
        EXPECT_EQ(Disk(), disk);
        EXPECT_FALSE(mask.State().DivideChosen || mask.State().ReplaceChosen);
        // Both rounds use the same file name, so the first piece has to be gone for the second to
        // count as newly left.
        std::filesystem::remove(job.Temp() + "/left.gif");
    }
}

// Both the save and the way back out of the trash fail, so the original cannot return to its
// place. The message must then tell the user where the picture is now.
TEST_F(PictureOperation, APictureThatCannotBePutBackIsNamedWithItsPlace)
{
    MakeQuotations({"Q1"});
    edit.EditRadioButtonClick();
    const std::string original = Picture(1);
    ASSERT_EQ(Start(&EditModeController::SeparateImageClick, {"a.gif"}), InputStart::Divide);
    edit.SetWorkbookSaver([] { return false; });
    trash.refuseRestore = true;
    DialogRecorder recorder;
    mask.SaveButtonClick(view.shown);
    ASSERT_EQ(recorder.dialogs().size(), 1u);
    const std::string& text = recorder.dialogs()[0].text;
    EXPECT_NE(text.find("could not be put back"), std::string::npos);
    // The message pairs the original path with the place in the trash. Only the start of the trash
    // name, "1-", is compared.
    EXPECT_NE(text.find(original + ": " + job.Base() + "/Trash/1-"), std::string::npos) << text;
    EXPECT_EQ(OpenRow(1).Cell[53], "Q1");  // the row itself is back
}

// A replace needs exactly one picture. With two in Temp neither may be picked silently, so both
// the start and the save name them and stop.
TEST_F(PictureOperation, AReplaceThatLeftSeveralPicturesNamesThemAndChangesNothing)
{
    MakeQuotations({"Q1", "Q2"});
    edit.EditRadioButtonClick();
    ASSERT_TRUE(edit.GotoButtonClick("2"));
    const auto tree = Tree();
    const std::string disk = Disk();
    DialogRecorder recorder;
    EXPECT_EQ(Start(&EditModeController::ReplaceImageClick, {"a.gif", "b.gif"}), InputStart::SeveralCut);
    ASSERT_EQ(recorder.dialogs().size(), 1u);
    EXPECT_NE(recorder.dialogs()[0].text.find("a.gif, b.gif"), std::string::npos) << recorder.dialogs()[0].text;
    // Save, the choice still in force, does not choose one either.
    mask.SaveButtonClick(view.shown);
    ASSERT_EQ(recorder.dialogs().size(), 2u);
    EXPECT_EQ(recorder.dialogs()[1].text, recorder.dialogs()[0].text);
    EXPECT_EQ(Tree(), tree);
    EXPECT_EQ(Disk(), disk);
    EXPECT_TRUE(Exists(job.Temp() + "/a.gif"));
    EXPECT_TRUE(Exists(job.Temp() + "/b.gif"));
    EXPECT_EQ(trash.Held(), 0);

    // One left, InputMode clicked again: that one replaces the picture.
    std::filesystem::remove(job.Temp() + "/b.gif");
    // This runner leaves nothing new, so the a.gif from the earlier start has to serve. The choice
    // of Replace is not clicked again either, as it is still in force.
    mask.SetGraphicsRunner([](const std::string&, const std::string&) { return 0; });
    ASSERT_EQ(mask.InputRadioButtonClick(), InputStart::Replace);
    mask.SaveButtonClick(view.shown);
    EXPECT_EQ(ReadFile(Picture(2)), entry_testing::TinyGif(3, 2));
    EXPECT_FALSE(Exists(job.Temp() + "/a.gif"));
    EXPECT_EQ(trash.Held(), 1);
    // Still the two earlier messages: the replace that succeeded added none.
    EXPECT_EQ(recorder.dialogs().size(), 2u);
}

// A picture that waited in Temp before the operation started (the older
// one, "undo.gif" after an Undo, say) is never shown or stored by it: the
// piece the graphics program left is.
struct WaitingCase {
    const char* name;
    // A pointer to the controller's click method, so that one test body can choose any of the
    // three operations through Start.
    void (EditModeController::*choose)();
    InputStart started;
};

// GoogleTest finds this by argument-dependent lookup and prints the name for a failing case;
// without it the parameter would appear as raw bytes.
std::ostream& operator<<(std::ostream& out, const WaitingCase& c)
{
    return out << c.name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second Test base
// beside the one inherited from the fixture.
class WaitingPicture : public PictureOperation, public ::testing::WithParamInterface<WaitingCase> {};

TEST_P(WaitingPicture, IsPassedOverAndThePieceIsStored)
{
    MakeQuotations({"Q1", "Q2"});
    edit.EditRadioButtonClick();
    ASSERT_TRUE(edit.GotoButtonClick("2"));
    const std::string waiting = job.Temp() + "/undo.gif";
    const std::string waitingGif = entry_testing::TinyGif(5, 4);
    testing_support::WriteFile(waiting, waitingGif);
    // Dated an hour back so that it is clearly older than the piece. Since pieces are taken oldest
    // first, a choice by age alone would pick this file.
    std::filesystem::last_write_time(waiting, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    job.defs.jobs.CurrentJob.ScansDirectory = job.Base();

    ASSERT_EQ(Start(GetParam().choose, {"cut.gif"}), GetParam().started);
    mask.SaveButtonClick(view.shown);

    // Row 2 is right for all three operations: Divide puts its first piece there, Insert puts the
    // new row at the shown place, and Replace keeps the row. The waiting picture has another size,
    // so the contents show which file was stored.
    EXPECT_EQ(ReadFile(Picture(2)), entry_testing::TinyGif(3, 2));
    EXPECT_FALSE(Exists(job.Temp() + "/cut.gif"));
    EXPECT_EQ(ReadFile(waiting), waitingGif);
    for (const auto& dialog : dialogs.dialogs())
        ADD_FAILURE() << dialog.text;
}

INSTANTIATE_TEST_SUITE_P(Operations, WaitingPicture,
                         ::testing::Values(WaitingCase{"Divide", &EditModeController::SeparateImageClick,
                                                       InputStart::Divide},
                                           WaitingCase{"Insert", &EditModeController::InsertImageClick,
                                                       InputStart::Insert},
                                           WaitingCase{"Replace", &EditModeController::ReplaceImageClick,
                                                       InputStart::Replace}),
                         [](const ::testing::TestParamInfo<WaitingCase>& operation) {
                             // The result becomes the last part of the test name, as in "/Divide",
                             // so each name must be unique and made of letters, digits or
                             // underscores.
                             return std::string(operation.param.name);
                         });

}  // namespace
}  // namespace entry
