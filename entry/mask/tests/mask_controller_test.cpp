/*
 * Drives a MaskController from typed fields to files on disk and checks what is left in four
 * places: the images tree, the Temp folder, the workbook file and the recorded messages. A
 * RecordingView stands in for the window: it keeps the fields last shown, the picture, the status
 * line and the state of the Save button, and its wait hook lets a test act in the middle of a
 * save. A typical test puts a GIF into Temp, sends a field map through SaveButtonClick, then
 * compares LastSave with the rows read back. Saving moves CurrentRow on to the next figure, so a
 * test that needs the stored row takes PreviousRow or reads the workbook.
 */
#include "entry/mask/mask_controller.h"
#include "core/safe_files.h"

#include "entry/images/image_path.h"
#include "entry/mask/tests/mask_test_support.h"
#include "platform/translation.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace entry {
namespace {

using entry_testing::MaskJob;
using entry_testing::RecordingView;
using testing_support::DialogRecorder;
using testing_support::Exists;
using testing_support::ReadFile;

// The clock handed to the controller, so that date and time cells are predictable. tm_year counts
// from 1900 and tm_mon from 0, so month 2 is March: the row must read 05.03.2007 and 09:04:00, the
// seconds coming from the zeroed struct.
std::tm FixedTime()
{
    std::tm when{};
    when.tm_year = 2007 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 5;
    when.tm_hour = 9;
    when.tm_min = 4;
    return when;
}

// The order of the members matters: the controller is built from job and view, so it is declared
// after them and destroyed before them. The recorder comes first, so it is in place before
// anything that could raise a message and outlives it.
class SaveRecord : public ::testing::Test {
protected:
    // Showing the row here fills view.shown, which Fill copies; without this call Fill would send
    // only the fields of the example record.
    SaveRecord() : mask(job.defs, *job.form, view, FixedTime, MaskJob::ModificationTime) { mask.ShowRowInMask(); }

    // What the mask shows, with the fields of the example record typed in.
    MaskFields Fill(const std::map<std::string, std::string>& changes = {}) const
    {
        // Controls that the example record does not name keep what the mask shows, so a second
        // Fill after a save carries on with the values the mask has prepared.
        MaskFields fields = view.shown;
        for (const auto& [control, text] : MaskJob::Fields(changes))
            fields[control] = text;
        return fields;
    }

    // Builds the path only; the file need not exist, so the same helper serves for pictures
    // expected, absent or planted beforehand.
    std::string Stored(const std::string& relative) const { return job.Images() + "/" + relative; }

    DialogRecorder dialogs;
    MaskJob job;
    RecordingView view;
    MaskController mask;
};

// Folder of the example record below the images folder. The third level is the quotation, which
// returns in the file name, and the last is the find-unit number padded to four digits with its
// letter. It ends in a slash so that a file name can follow directly.
const std::string FindUnitFolder = "W1/03/Q1/Awaren/Settlement/Testsite/0012a/";

TEST_F(SaveRecord, StoresTheOldestTempGifAtTheComposedPathAndAppendsTheRow)
{
    // The second argument is the age, so older.GIF with 100 must go before newer.gif with 10,
    // although it was put there last. Its upper-case extension has to count as a GIF too; the
    // stored name ends in .gif.
    job.PutGif("newer.gif", 10);
    job.PutGif("older.GIF", 100);

    mask.SaveButtonClick(Fill());

    EXPECT_EQ(mask.LastSave(), SaveOutcome::Saved);
    // A clean save shows no message; should one appear, its text is reported as the failure.
    for (const auto& d : dialogs.dialogs())
        ADD_FAILURE() << d.text;
    EXPECT_EQ(ReadFile(Stored(FindUnitFolder + "P007.05.Q1.gif")), entry_testing::TinyGif(3, 2));
    // What is left in Temp tells which of the two was taken: one save uses up one picture and
    // leaves the other for the next record.
    EXPECT_FALSE(Exists(job.Temp() + "/older.GIF"));
    EXPECT_TRUE(Exists(job.Temp() + "/newer.gif"));

    const auto rows = job.RowsOnDisk();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Cell[56], "05.03.2007");
    EXPECT_EQ(rows[0].Cell[57], "09:04:00");
    // Cell 35 is the sort index, which starts at 1 in an empty workbook.
    EXPECT_EQ(rows[0].Cell[35], "1");
    EXPECT_EQ(rows[0].Cell[28], "Testsite");
    EXPECT_EQ(job.form->WorkbookRows, 1u);
    EXPECT_EQ(mask.State().MaskResult, MaskResultAgain);
    // The row is already in the file, so no change may be left waiting for a later write.
    EXPECT_FALSE(mask.State().WorkbookChanged);
}

TEST_F(SaveRecord, SaveStoresThePictureShownNotAnOlderOneMovedInLater)
{
    const std::string shown = job.PutGif("shown.gif", 10);
    mask.ShowTempImage(shown);
    // Made before the shown one, moved into Temp after it was shown.
    const std::string older = job.Base() + "/older.gif";
    // The size differs from the 3 by 2 GIF that was shown, so the bytes tell the two pictures
    // apart after the save.
    testing_support::WriteFile(older, entry_testing::TinyGif(5, 4));
    // One hour back makes this the oldest GIF in Temp. A save that went by age alone would take it
    // and file the wrong picture under the record the user typed while looking at the other.
    std::filesystem::last_write_time(older, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    // The move yields a value that is true on failure, hence ASSERT_FALSE.
    ASSERT_FALSE(core::MoveFileNoReplace(older, job.Temp() + "/older.gif"));

    mask.SaveButtonClick(Fill());

    EXPECT_EQ(mask.LastSave(), SaveOutcome::Saved);
    EXPECT_EQ(ReadFile(Stored(FindUnitFolder + "P007.05.Q1.gif")), entry_testing::TinyGif(3, 2));
    EXPECT_FALSE(Exists(shown));
    EXPECT_EQ(ReadFile(job.Temp() + "/older.gif"), entry_testing::TinyGif(5, 4));
}

// The file shown is no longer there as it was shown: Save stores nothing,
// says so and waits until the picture there now is shown.
TEST_F(SaveRecord, APictureNoLongerTheOneShownIsNotStored)
{
    const struct {
        const char* name;
        bool removed;  // otherwise another file took its name
    } cases[] = {{"replaced under its name", false}, {"removed while another waits", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MaskJob fresh;
        RecordingView freshView;
        // Each case gets its own job, view and controller: the second case expects the same stored
        // path to be free, which the first case has filled by its end.
        MaskController freshMask(fresh.defs, *fresh.form, freshView, FixedTime, MaskJob::ModificationTime);
        freshMask.ShowRowInMask();
        const std::string shown = fresh.PutGif("cut.gif");
        freshMask.ShowTempImage(shown);
        const std::string other = fresh.Base() + "/other.gif";
        testing_support::WriteFile(other, entry_testing::TinyGif(5, 4));
        // Either way the file shown is gone; another takes its name or waits
        // beside it.
        std::filesystem::remove(shown);
        // In the first case the new file sits at exactly the path that was shown, so comparing
        // paths cannot reveal the change. In the second the path is gone, and Save must not fall
        // back on the other GIF waiting in Temp.
        ASSERT_FALSE(core::MoveFileNoReplace(other, c.removed ? fresh.Temp() + "/other.gif" : shown));
        const std::string stored = fresh.Images() + "/" + FindUnitFolder + "P007.05.Q1.gif";

        // This recorder receives the messages while it lives, not the one of the fixture, so the
        // count below covers this case alone.
        DialogRecorder recorder;
        // Fill would read the view of the fixture, so the map is put together here from freshView.
        // The same map is sent twice, which shows that the refused record can be saved unchanged.
        MaskFields fields = freshView.shown;
        for (const auto& [control, text] : MaskJob::Fields())
            fields[control] = text;
        freshMask.SaveButtonClick(fields);
        EXPECT_EQ(freshMask.LastSave(), SaveOutcome::NothingSaved);
        ASSERT_EQ(recorder.dialogs().size(), 1u);
        EXPECT_NE(recorder.dialogs()[0].text.find("was replaced or removed"), std::string::npos)
            << recorder.dialogs()[0].text;
        EXPECT_FALSE(Exists(stored));
        EXPECT_TRUE(fresh.RowsOnDisk().empty());
        // Save stays off until a picture is shown again. The test can still call SaveButtonClick
        // directly, because the handler does not depend on the state of the button.
        EXPECT_FALSE(freshView.saveEnabled);

        // Shown again as it is now, as the watcher does, it is stored.
        const std::string now = c.removed ? fresh.Temp() + "/other.gif" : shown;
        freshMask.ShowTempImage(now);
        freshMask.SaveButtonClick(fields);
        EXPECT_EQ(freshMask.LastSave(), SaveOutcome::Saved);
        // The 5 by 4 picture is stored this time, since it is now the one shown.
        EXPECT_EQ(ReadFile(stored), entry_testing::TinyGif(5, 4));
    }
}

TEST_F(SaveRecord, PreparesTheNextFigureWithCountOne)
{
    job.PutGif("cut.gif");
    // A count other than 1 is typed so that the return to 1 after the save can be seen.
    mask.SaveButtonClick(Fill({{"AnzahlEdit", "3"}}));

    ASSERT_EQ(mask.LastSave(), SaveOutcome::Saved);
    EXPECT_EQ(view.shown.at("Abb1Edit"), "06");
    EXPECT_EQ(view.shown.at("AnzahlEdit"), "1");
    EXPECT_EQ(view.shown.at("SortIndexEdit"), "2");
    // The prepared values stand in CurrentRow as well as in the mask: sort index 1 has become 2,
    // and the count is back to 1.
    EXPECT_EQ(job.form->CurrentRow.Cell[35], "2");
    EXPECT_EQ(job.form->CurrentRow.Cell[36], "1");
    EXPECT_FALSE(view.saveEnabled);
    EXPECT_TRUE(view.picture.empty());

    // The next save stores the count shown.
    job.PutGif("second.gif");
    // Sends the mask just as it stands, with nothing typed again. The second row must therefore
    // get count 1 and figure 06; a count of 3 would mean the old value had survived behind the
    // display.
    mask.SaveButtonClick(view.shown);
    ASSERT_EQ(mask.LastSave(), SaveOutcome::Saved);
    const auto rows = job.RowsOnDisk();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Cell[36], "3");
    EXPECT_EQ(rows[1].Cell[36], "1");
    EXPECT_EQ(rows[1].Cell[40], "06");
    EXPECT_TRUE(Exists(Stored(FindUnitFolder + "P007.06.Q1.gif")));
}

TEST_F(SaveRecord, AClashAnsweredYesTakesTheNextFigure)
{
    std::filesystem::create_directories(Stored(FindUnitFolder));
    // The planted file holds plain text instead of a GIF, so any overwriting would show when it is
    // read back.
    testing_support::WriteFile(Stored(FindUnitFolder + "P007.05.Q1.gif"), "stored before");
    job.PutGif("cut.gif");
    // The answer has to be queued before the save, because the question is asked and answered
    // inside SaveButtonClick.
    dialogs.Answer(core::DialogButton::Yes);

    mask.SaveButtonClick(Fill());

    ASSERT_EQ(dialogs.dialogs().size(), 1u);
    EXPECT_EQ(dialogs.dialogs()[0].text, "Picture already exists! Increment Number?!!!!");
    EXPECT_EQ(dialogs.dialogs()[0].buttons, (core::DialogButtons{core::DialogButton::No, core::DialogButton::Yes}));
    // The earlier picture keeps its place and content; the new one goes to 06, which is free, so
    // one question is enough.
    EXPECT_EQ(ReadFile(Stored(FindUnitFolder + "P007.05.Q1.gif")), "stored before");
    EXPECT_TRUE(Exists(Stored(FindUnitFolder + "P007.06.Q1.gif")));
    const auto rows = job.RowsOnDisk();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Cell[40], "06");
    // The next figure is counted from the one really stored: 05 was typed, 06 was used, so the
    // mask goes on with 07.
    EXPECT_EQ(view.shown.at("Abb1Edit"), "07");
}

TEST_F(SaveRecord, AClashAnsweredNoMovesAndWritesNothing)
{
    std::filesystem::create_directories(Stored(FindUnitFolder));
    testing_support::WriteFile(Stored(FindUnitFolder + "P007.05.Q1.gif"), "stored before");
    job.PutGif("cut.gif");
    // The whole file is kept for comparison, not just its rows, so even a rewrite with no new row
    // would be noticed if it changed the bytes.
    const std::string before = ReadFile(job.WorkbookFile());
    dialogs.Answer(core::DialogButton::No);

    mask.SaveButtonClick(Fill());

    EXPECT_EQ(mask.LastSave(), SaveOutcome::NothingSaved);
    EXPECT_TRUE(Exists(job.Temp() + "/cut.gif"));
    EXPECT_EQ(ReadFile(Stored(FindUnitFolder + "P007.05.Q1.gif")), "stored before");
    EXPECT_EQ(job.form->WorkbookRows, 0u);
    EXPECT_EQ(ReadFile(job.WorkbookFile()), before);
}

TEST_F(SaveRecord, AClashWithNoFigureToAdvanceEndsInsteadOfAskingForever)
{
    job.PutGif("cut.gif");
    // With figure 1 empty the name has nothing between its two dots, P007..Q1.gif. This first save
    // only occupies that name, so that the second one clashes with it.
    mask.SaveButtonClick(Fill({{"Abb1Edit", ""}}));
    ASSERT_EQ(mask.LastSave(), SaveOutcome::SavedUnchecked);  // figure 1 is a necessary field
    ASSERT_TRUE(Exists(Stored(FindUnitFolder + "P007..Q1.gif")));

    job.PutGif("again.gif");
    // The first save has already produced a message for its failed check, so the messages of the
    // second are counted from here.
    const auto asked = dialogs.dialogs().size();
    // Yes asks for the next figure, but an empty one cannot be counted up. The same name would
    // clash again and bring the same question, so the save has to give up after one answer.
    dialogs.Answer(core::DialogButton::Yes);
    mask.SaveButtonClick(Fill({{"Abb1Edit", ""}}));

    EXPECT_EQ(mask.LastSave(), SaveOutcome::NothingSaved);
    // The question first; then why nothing was stored, with what the check
    // found after it in the same message.
    ASSERT_EQ(dialogs.dialogs().size(), asked + 2);
    EXPECT_EQ(dialogs.dialogs()[asked].text, "Picture already exists! Increment Number?!!!!");
    EXPECT_EQ(dialogs.dialogs()[asked + 1].text.find("Picture already exists, and the figure number cannot be "
                                                     "advanced"),
              0u)
        << dialogs.dialogs()[asked + 1].text;
    EXPECT_NE(dialogs.dialogs()[asked + 1].text.find("\nThe necessary field \"Figure\" is empty."), std::string::npos)
        << dialogs.dialogs()[asked + 1].text;
    EXPECT_TRUE(Exists(job.Temp() + "/again.gif"));
    // The one row is that of the first save; the refused record added none.
    EXPECT_EQ(job.form->WorkbookRows, 1u);
}

// A record that fails a check is stored all the same; when the Save then
// stores nothing, its first message says so, and what the check found
// follows in the same message.
TEST_F(SaveRecord, ASaveThatStoresNothingSaysSoBeforeWhatTheCheckFound)
{
    const std::string check = "The necessary field \"Main type\" is empty.";
    const std::string nothing = "Nothing was saved: the record stays in the mask, and its picture in the Temp folder.";
    const struct {
        const char* name;
        bool clash;    // the picture's place is taken: the question is answered No
        bool changed;  // the picture shown changed after the record was begun
        std::vector<std::string> messages;
    } cases[] = {
        {"place taken, answered No", true, false, {"Picture already exists! Increment Number?!!!!",
                                                   nothing + "\n" + check}},
        {"picture changed", false, true, {"The picture in the Temp folder changed after you began this record, and "
                                          "nothing was saved: check the record against the picture now shown, then "
                                          "save again to store it: "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MaskJob fresh;
        RecordingView freshView;
        MaskController freshMask(fresh.defs, *fresh.form, freshView, FixedTime, MaskJob::ModificationTime);
        freshMask.ShowRowInMask();
        const std::string stored = fresh.Images() + "/" + FindUnitFolder + "P007.05.Q1.gif";
        if (c.clash) {
            std::filesystem::create_directories(std::filesystem::path(stored).parent_path());
            testing_support::WriteFile(stored, "stored before");
        }
        const std::string cut = fresh.PutGif("cut.gif");
        freshMask.ShowTempImage(cut);
        if (c.changed) {
            // Same path, other content: 3 by 2 becomes 5 by 4 after the record was begun. Showing
            // it again makes the file on disk match the picture shown, so the refusal comes from
            // the change under a begun record and not from a missing file.
            testing_support::WriteFile(cut, entry_testing::TinyGif(5, 4));
            freshMask.ShowTempImage(cut);  // as the watcher shows it again
        }
        MaskFields fields = freshView.shown;
        // An empty main type makes the check fail in both cases, so each has a finding to report
        // behind the main reason.
        for (const auto& [control, text] : MaskJob::Fields({{"HauptTypComboBox", ""}}))
            fields[control] = text;

        // No answer is queued for the clash; the case relies on the recorder's reply to an
        // unprepared question counting as No.
        DialogRecorder recorder;
        freshMask.SaveButtonClick(fields);

        EXPECT_EQ(freshMask.LastSave(), SaveOutcome::NothingSaved);
        std::vector<std::string> messages = c.messages;
        // The table cannot hold the path, since Temp differs from job to job. The text there ends
        // just before it, so the path and then the finding on a new line are added to the last
        // message.
        if (c.changed)
            messages.back() += cut + "\n" + check;
        std::vector<std::string> shown;
        for (const auto& dialog : recorder.dialogs())
            shown.push_back(dialog.text);
        // Comparing the full lists fixes the number and order of the messages too, so a finding
        // shown in a box of its own would fail.
        EXPECT_EQ(shown, messages);
        EXPECT_TRUE(Exists(cut));
        EXPECT_TRUE(fresh.RowsOnDisk().empty());
    }
}

// With German chosen for the program, the line that says nothing was saved
// is German; the check's finding stays as the checks say it.
TEST_F(SaveRecord, ASaveThatStoresNothingSaysSoInGermanWithGermanChosen)
{
    const std::string stored = job.Images() + "/" + FindUnitFolder + "P007.05.Q1.gif";
    std::filesystem::create_directories(std::filesystem::path(stored).parent_path());
    testing_support::WriteFile(stored, "stored before");
    const std::string cut = job.PutGif("cut.gif");
    mask.ShowTempImage(cut);
    MaskFields fields = view.shown;
    for (const auto& [control, text] : MaskJob::Fields({{"HauptTypComboBox", ""}}))
        fields[control] = text;

    // The language is a setting of the whole program. It is switched back right after the save and
    // ahead of the checks, because a failing ASSERT leaves the test at once and would leave German
    // on for the tests that follow.
    platform::SetActiveLanguage(platform::kGerman);
    DialogRecorder recorder;
    mask.SaveButtonClick(fields);
    platform::SetActiveLanguage(platform::kEnglish);

    EXPECT_EQ(mask.LastSave(), SaveOutcome::NothingSaved);
    ASSERT_FALSE(recorder.dialogs().empty());
    // The last message is the one to look at, since the question about the taken place comes
    // before it. The line break at the end of the expected text shows that something follows in
    // the same message.
    EXPECT_TRUE(recorder.dialogs().back().text.starts_with(
        "Nichts wurde gespeichert: der Datensatz bleibt in der Maske und sein Bild im Temp-Ordner.\n"))
        << recorder.dialogs().back().text;
    EXPECT_TRUE(Exists(cut));
}

TEST_F(SaveRecord, FailedChecksStoreThePictureAppendTheRowAndSaveItAtOnce)
{
    job.PutGif("cut.gif");

    // Find-unit number and plate are number columns.
    mask.SaveButtonClick(Fill({{"KomplexEdit", "12x"}, {"TafelEdit", "7b"}}));

    EXPECT_EQ(mask.LastSave(), SaveOutcome::SavedUnchecked);
    // Padding works on values that are no numbers as well: 12x is filled up to four characters and
    // gets its letter, giving 012xa, and 7b is filled up to three, giving P07b.
    const std::string stored = Stored("W1/03/Q1/Awaren/Settlement/Testsite/012xa/P07b.05.Q1.gif");
    EXPECT_TRUE(Exists(stored));
    ASSERT_EQ(dialogs.dialogs().size(), 1u);
    // Both fields fail the number check, but the message names only the find unit: the first
    // failure ends the checks.
    EXPECT_EQ(dialogs.dialogs()[0].text,
              "Field no Number, Field Name: Find unit, with value: 12x\n"
              "The row was kept in the workbook; correct it in edit mode. The picture was stored at: " +
                  stored);
    EXPECT_EQ(job.form->WorkbookRows, 1u);
    EXPECT_FALSE(mask.State().WorkbookChanged);
    // The file holds the row at once: a crash now loses nothing.
    const auto rows = job.RowsOnDisk();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Cell[29], "012x");
    // Cell 29 of the row lies in sheet column 28. A value that is no number is kept as a text
    // cell, so what was typed can still be corrected in edit mode.
    EXPECT_EQ(job.form->Book().Sheet(0).TypeOf(28, 1), platform::CellType::Text);
    // No .pending file may stay beside the workbook once the row is in it.
    EXPECT_FALSE(Exists(job.WorkbookFile() + ".pending"));
}

// Empty site levels leave empty parts in the composed path; the message and
// the status line name the picture as the file system does.
TEST_F(SaveRecord, APathWithEmptyLevelsIsShownAsTheFileSystemNamesIt)
{
    job.PutGif("cut.gif");

    // Site type and site are left empty to drop two folder levels. The find unit 12x is there only
    // to fail the number check, because the message about a failed check is what names the stored
    // path.
    mask.SaveButtonClick(Fill({{"SiteTypeComboBox", ""}, {"FuOComboBox", ""}, {"KomplexEdit", "12x"}}));

    EXPECT_EQ(mask.LastSave(), SaveOutcome::SavedUnchecked);
    // Awaren is followed directly by the find-unit folder; the two empty levels must not show up
    // as doubled slashes.
    const std::string stored = Stored("W1/03/Q1/Awaren/012xa/P007.05.Q1.gif");
    EXPECT_TRUE(Exists(stored));
    ASSERT_FALSE(dialogs.dialogs().empty());
    const std::string& said = dialogs.dialogs().back().text;
    EXPECT_TRUE(said.ends_with("The picture was stored at: " + stored)) << said;

    // The row as the workbook holds it, in the mask's picture status line.
    ASSERT_TRUE(job.form->WorksheetToRow(1, job.form->CurrentRow));
    ASSERT_TRUE(mask.ShowRowImage());
    EXPECT_EQ(view.status, "Image Path: " + stored);
}

TEST_F(SaveRecord, AFieldLeadingOutOfItsFolderIsRefusedAndNothingMoves)
{
    // The batch is a number column without the illegal-character repair,
    // and its failed number check stops the checks before any repair.
    for (const std::string batch : {"..", "../..", "1/2"}) {
        // A new recorder for each batch value, so the count of one message holds in every round.
        DialogRecorder recorder;
        job.PutGif("cut.gif");
        mask.SaveButtonClick(Fill({{"ChargeEdit", batch}}));

        EXPECT_EQ(mask.LastSave(), SaveOutcome::NothingSaved) << batch;
        // Why nothing is stored first, what the number check found after it.
        ASSERT_EQ(recorder.dialogs().size(), 1u) << batch;
        const std::string& text = recorder.dialogs()[0].text;
        // Position 0 means the message begins with this text: the refusal has to come before the
        // finding of the number check.
        EXPECT_EQ(text.find("The picture is not stored: this field is not allowed in a folder or file name: Batch = "
                            "\"" + batch + "\"\nField no Number, Field Name: Batch"),
                  0u)
            << text;
        EXPECT_TRUE(Exists(job.Temp() + "/cut.gif"));
        EXPECT_EQ(job.form->WorkbookRows, 0u);
    }
    // Not even a folder may have been made, so the field has to be refused before any directory is
    // created. With a batch of ../.. the path would otherwise climb out of its place in the tree.
    EXPECT_TRUE(std::filesystem::is_empty(job.Images()));
}

TEST_F(SaveRecord, AFullWorkbookRefusesBeforeThePictureMoves)
{
    job.PutGif("cut.gif");
    // Only the counter is set to the limit; the sheet itself holds no records. The save must look
    // at it before it touches the picture, or the GIF would be stored with no row pointing to it.
    job.form->WorkbookRows = MaxWorkbookRows;
    mask.SaveButtonClick(Fill());
    EXPECT_EQ(mask.LastSave(), SaveOutcome::NothingSaved);
    ASSERT_EQ(dialogs.dialogs().size(), 1u);
    EXPECT_NE(dialogs.dialogs()[0].text.find("workbook is full"), std::string::npos);
    EXPECT_TRUE(Exists(job.Temp() + "/cut.gif"));
    EXPECT_TRUE(std::filesystem::is_empty(job.Images()));
}

TEST_F(SaveRecord, SaveWaitsForAGifThatArrivesDuringTheWait)
{
    // The hook runs inside SaveButtonClick at each wait, after the counter has gone up, so no
    // second thread is needed. The GIF appears during wait 2 and must be found without a third.
    view.onWait = [&] {
        if (view.waits == 2)
            job.PutGif("late.gif");
    };
    mask.SaveButtonClick(Fill());
    EXPECT_EQ(view.waits, 2);
    EXPECT_EQ(mask.LastSave(), SaveOutcome::Saved);
    EXPECT_TRUE(Exists(Stored(FindUnitFolder + "P007.05.Q1.gif")));
}

TEST_F(SaveRecord, TheExitFlagEndsTheWaitSilently)
{
    // The flag is set from within the first wait, as when the mask is closed during a save. The
    // count of 1 below shows that it is looked at before waiting again.
    view.onWait = [&] { mask.SetWatcherExitFlag(true); };
    mask.SaveButtonClick(Fill());
    EXPECT_EQ(view.waits, 1);
    EXPECT_EQ(mask.LastSave(), SaveOutcome::NothingSaved);
    EXPECT_TRUE(dialogs.dialogs().empty());
    EXPECT_EQ(job.form->WorkbookRows, 0u);
}

TEST_F(SaveRecord, ASiteWithASemicolonIsOfferedRepairedOnce)
{
    // Two pictures for two saves: a.gif is older and goes first, b.gif is left for the second.
    job.PutGif("a.gif", 20);
    job.PutGif("b.gif", 10);
    const auto sites = CurrentSiteList(job.defs).SiteCount();
    mask.SaveButtonClick(Fill({{"FuOComboBox", "Hill;North"}}));
    // Figure 06 keeps this record off the path of the first one, which would otherwise bring up
    // the clash question.
    mask.SaveButtonClick(Fill({{"FuOComboBox", "Hill;North"}, {"Abb1Edit", "06"}}));

    // The site is typed with the semicolon both times, yet the list grows by one: the second save
    // has to recognise Hill,North as the repaired form of the same name.
    EXPECT_EQ(CurrentSiteList(job.defs).SiteCount(), sites + 1);
    EXPECT_TRUE(job.defs.SitesChanged);
    int found = 0;
    for (const auto& site : CurrentSiteList(job.defs).Sites)
        found += site.Slot[SiteNameSlot] == "Hill,North" ? 1 : 0;
    EXPECT_EQ(found, 1);
}

// A stored picture is found again from its row read back from the workbook.
TEST_F(SaveRecord, ThePathComposedFromTheRowReadBackIsWhereThePictureIs)
{
    // The records vary the parts that make up the name: figure range, letters, find unit, plate or
    // batch, and prefix. Each yields a path of its own, as a repeated one would end in a clash.
    // Without find-unit number and letter the folder is Strf.
    const std::vector<std::map<std::string, std::string>> records = {
        {},
        {{"bisComboBox", "-"}, {"Abb2Edit", "7"}, {"A2AlphaEdit", "b"}},
        {{"A1AlphaEdit", "a"}, {"bisComboBox", "-"}, {"Abb2Edit", "7"}, {"A2AlphaEdit", "b"}},
        {{"KomplexEdit", ""}, {"KAlphaEdit", ""}},
        {{"KomplexEdit", "12"}, {"KAlphaEdit", ""}},
        {{"TafelEdit", ""}, {"ChargeEdit", "3"}},
        {{"PrefixComboBox", "Abb"}, {"TafelEdit", "0011"}, {"Abb1Edit", "0"}},
    };
    std::vector<std::string> stored;
    for (std::size_t i = 0; i < records.size(); ++i) {
        job.PutGif("cut" + std::to_string(i) + ".gif");
        auto fields = Fill(records[i]);
        // The index is stored as the comment, cell 49, which ties each row read back to the record
        // it came from.
        fields["KommentarEdit"] = std::to_string(i);
        mask.SaveButtonClick(fields);
        // Some of these records may fail a check, so any outcome that stores the picture will do.
        ASSERT_NE(mask.LastSave(), SaveOutcome::NothingSaved) << i;
        stored.push_back(ComposeImagePath(job.defs.folders.ImagesFolder, job.defs.SitePathMode,
                                          job.form->PreviousRow).FullPath());
    }
    mask.ExitButtonClick();
    const auto rows = job.RowsOnDisk();
    ASSERT_EQ(rows.size(), records.size());
    EXPECT_TRUE(Exists(Stored(FindUnitFolder + "P007.05-07b.Q1.gif")));
    EXPECT_TRUE(Exists(Stored(FindUnitFolder + "P007.05a-07b.Q1.gif")));
    EXPECT_TRUE(Exists(Stored("W1/03/Q1/Awaren/Settlement/Testsite/Strf/P007.05.Q1.gif")));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto path = ComposeImagePath(job.defs.folders.ImagesFolder, job.defs.SitePathMode, rows[i]);
        EXPECT_TRUE(Exists(path.FullPath())) << i << " " << path.FullPath();
        EXPECT_EQ(rows[i].Cell[49], std::to_string(i));
    }
}

// The stored name pads the plate to three characters ("0" gives "000"), a
// one-character figure 1 gets a "0", figure 2 and the find-unit number are as
// the row reads back; the row read back from the file names the same file.
TEST_F(SaveRecord, TheStoredNamePadsThePlateAndIsFoundFromTheRowReadBack)
{
    // Each pair holds the changed fields and the expected end of the path. Leading zeros do not
    // count beyond the padding: plate 0007 gives P007 like 7, and find unit 00012 gives 0012,
    // while 1234 keeps all its digits.
    const std::vector<std::pair<std::map<std::string, std::string>, std::string>> records = {
        {{{"TafelEdit", "0"}}, "0012a/P000.05"},
        {{{"TafelEdit", "00"}}, "0012a/P000.05"},
        {{{"TafelEdit", "7"}}, "0012a/P007.05"},
        {{{"TafelEdit", "0007"}}, "0012a/P007.05"},
        {{{"TafelEdit", "12"}, {"TAlphaEdit", "b"}}, "0012a/P012b.05"},
        {{{"TafelEdit", "1234"}}, "0012a/P1234.05"},
        {{{"Abb1Edit", "0"}}, "0012a/P007.00"},
        {{{"Abb1Edit", "5"}, {"bisComboBox", "-"}, {"Abb2Edit", "7"}}, "0012a/P007.05-07"},
        {{{"KomplexEdit", "7"}}, "0007a/P007.05"},
        {{{"KomplexEdit", "00012"}, {"KAlphaEdit", ""}}, "0012/P007.05"},
    };
    std::vector<std::string> stored;
    for (std::size_t i = 0; i < records.size(); ++i) {
        // A quotation of its own gives each record its own folder. Plates 0 and 00 both lead to
        // P000.05 and would otherwise clash.
        const std::string quotation = "Q" + std::to_string(i);
        auto changes = records[i].first;
        changes["ZitatEdit"] = quotation;
        job.PutGif("cut" + std::to_string(i) + ".gif");
        mask.SaveButtonClick(Fill(changes));
        ASSERT_NE(mask.LastSave(), SaveOutcome::NothingSaved) << i;
        // The expected path is put together by hand and not by ComposeImagePath, so an error in
        // composing cannot hide by appearing on both sides. The quotation enters twice, as folder
        // and in the name.
        stored.push_back(Stored("W1/03/" + quotation + "/Awaren/Settlement/Testsite/" + records[i].second + "." +
                                quotation + ".gif"));
        EXPECT_TRUE(Exists(stored.back())) << stored.back();
    }
    mask.ExitButtonClick();
    const auto rows = job.RowsOnDisk();
    ASSERT_EQ(rows.size(), records.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto path = ComposeImagePath(job.defs.folders.ImagesFolder, job.defs.SitePathMode, rows[i]);
        // Equal text is asked for, not just an existing file: the row from the workbook must lead
        // to the very path used when saving.
        EXPECT_EQ(path.FullPath(), stored[i]);
    }
}

TEST_F(SaveRecord, TheWatchersHandOverShowsTheGifAndAStaleOneIsDropped)
{
    job.PutGif("cut.gif");
    mask.StartWatcher();
    // The watcher posts its hand-over to the view, and RunPosted carries it out on this thread. Up
    // to 300 rounds of 10 ms allow about three seconds; the loop ends as soon as the picture is
    // shown.
    for (int i = 0; i < 300 && view.picture.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        view.RunPosted();
    }
    EXPECT_EQ(view.picture, job.Temp() + "/cut.gif");
    EXPECT_EQ(view.status, "Image Path: " + job.Temp() + "/cut.gif");
    EXPECT_TRUE(view.saveEnabled);

    // A hand-over still queued when the exit flag is set is not applied.
    view.ClearPicture();
    view.saveEnabled = false;
    mask.StartWatcher();
    // Waits without running anything, so that the hand-over is still in the queue when the flag is
    // set.
    for (int i = 0; i < 300 && view.Pending() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    mask.SetWatcherExitFlag(true);
    // At least one posted call must really run here; with an empty queue the two checks below
    // would hold without proving anything.
    EXPECT_GE(view.RunPosted(), 1);
    EXPECT_TRUE(view.picture.empty());
    EXPECT_FALSE(view.saveEnabled);
}

TEST_F(SaveRecord, ShowingARowAppliesTheBurialRuleAndDisablesSave)
{
    // Set by hand, so that the false seen further down can only come from showing the row.
    view.saveEnabled = true;
    MASKRECORD& slots = job.defs.mask;
    // Slot 34 is the site type and slot 10 the sex. Sex and age belong to burials, so their fields
    // appear for Cemetery.
    slots.Slot[34] = "Cemetery";
    slots.Slot[10] = "female";
    mask.PutAllToMask();
    EXPECT_TRUE(view.sexAndAge);
    EXPECT_EQ(view.shown.at("ArchSexComboBox"), "female");
    EXPECT_FALSE(view.saveEnabled);

    // The test leaves female in slot 10, yet the mask must show the field empty: the site type
    // decides what is shown, not the slot.
    slots.Slot[34] = "Settlement";
    mask.PutAllToMask();
    EXPECT_FALSE(view.sexAndAge);
    EXPECT_EQ(view.shown.at("ArchSexComboBox"), "");
    EXPECT_EQ(view.shown.at("Alter1Edit"), "");
}

TEST_F(SaveRecord, TheRegionIsTakenOnlyForTheRegionProject)
{
    MASKRECORD& slots = job.defs.mask;
    // A marker: if the typed region were taken over, it would replace this text.
    slots.Slot[4] = "kept";
    // The blanks at the end are cut, as slot 5 shows: the site comes out as Hill. Slot 4 keeps its
    // old value, because the project set here has no region.
    mask.GetAllFromMask(MaskJob::Fields({{"RegionComboBox", "North  "}, {"FuOComboBox", "Hill  "}}));
    EXPECT_EQ(slots.Slot[4], "kept");
    EXPECT_EQ(slots.Slot[5], "Hill");
    mask.PutAllToMask();
    // The slot still holds a text, but the mask does not show it for this project.
    EXPECT_EQ(view.shown.at("RegionComboBox"), "");

    // The project name is read at each call, so changing it works on the controller already built.
    // The same input now reaches slot 4, again without its blanks.
    job.defs.settings.ProjectName = "Slavs";
    mask.GetAllFromMask(MaskJob::Fields({{"RegionComboBox", "North  "}, {"CultureComboBox", "Slavs"}}));
    EXPECT_EQ(slots.Slot[4], "North");
    mask.PutAllToMask();
    EXPECT_EQ(view.shown.at("RegionComboBox"), "North");
}

TEST_F(SaveRecord, TheRecordEditShowsSlot31)
{
    MASKRECORD& slots = job.defs.mask;
    // Four different values, so the one shown tells which slot it was read from.
    slots.Slot[26] = "26";
    slots.Slot[27] = "27";
    slots.Slot[30] = "30";
    slots.Slot[31] = "31";
    mask.PutAllToMask();
    EXPECT_EQ(view.shown.at("RecordEdit"), "31");
    // Reading goes the other way to all four slots: one typed number overwrites each of them,
    // including the three whose values were not shown.
    mask.GetAllFromMask(MaskJob::Fields({{"RecordEdit", "9"}}));
    for (const int slot : {26, 27, 30, 31})
        EXPECT_EQ(slots.Slot[static_cast<std::size_t>(slot)], "9");
}

TEST_F(SaveRecord, ARowsPictureOrThePlaceholderIsShownWithTheExpectedPath)
{
    job.PutGif("cut.gif");
    mask.SaveButtonClick(Fill());
    // After the save CurrentRow belongs to the next figure, so the row just stored is put back to
    // look for its picture.
    job.form->CurrentRow = job.form->PreviousRow;
    job.form->CurrentRow.Cell[40] = "05";
    const std::string expected = Stored(FindUnitFolder + "P007.05.Q1.gif");
    EXPECT_TRUE(mask.ShowRowImage());
    EXPECT_EQ(view.picture, expected);
    EXPECT_EQ(mask.State().CurrentImagePath, expected);
    EXPECT_EQ(view.sizeLabels, "Width:Height:");

    // No picture was stored for figure 09. The placeholder appears, while the status line still
    // names the path where the picture is expected.
    job.form->CurrentRow.Cell[40] = "09";
    EXPECT_FALSE(mask.ShowRowImage());
    EXPECT_EQ(view.picture, "placeholder");
    EXPECT_EQ(view.status, "Image Path: " + Stored(FindUnitFolder + "P007.09.Q1.gif"));
    EXPECT_FALSE(mask.State().RowImageFound);

    // A row without find unit leaves no path of the row before.
    job.form->CurrentRow.Cell[29].clear();
    job.form->CurrentRow.Cell[30].clear();
    // With no find unit there is no path to expect, so the picture stays empty and not even the
    // placeholder is shown.
    EXPECT_FALSE(mask.ShowRowImage());
    EXPECT_TRUE(mask.State().CurrentImagePath.empty());
    EXPECT_TRUE(view.picture.empty());
}

TEST_F(SaveRecord, CheckSourceImageReportsAMissingPicture)
{
    testing_support::WriteFile(job.Temp() + "/here.gif", "x");
    EXPECT_TRUE(mask.CheckSourceImage(job.Temp(), "here.gif"));
    EXPECT_FALSE(mask.CheckSourceImage(job.Temp(), "gone.gif"));
    ASSERT_EQ(dialogs.dialogs().size(), 1u);
    EXPECT_EQ(dialogs.dialogs()[0].text, "Picture of this name does not exist in corresponding Directory!!!!");
    // In debug mode the answer is true even for a missing file, so there it does not prove that
    // the picture exists.
    job.defs.settings.DebugMode = true;
    EXPECT_TRUE(mask.CheckSourceImage(job.Temp(), "gone.gif"));
}

TEST_F(SaveRecord, ListingAnEmptyTempFolderReportsUnlessShowing)
{
    // Both modes return false for an empty folder; only the normal one adds a message.
    EXPECT_FALSE(mask.ListTempImages(0, ListModeShow));
    EXPECT_TRUE(dialogs.dialogs().empty());
    EXPECT_FALSE(mask.ListTempImages(0, ListModeNormal));
    ASSERT_EQ(dialogs.dialogs().size(), 1u);
    EXPECT_EQ(dialogs.dialogs()[0].text, "No picture exists in PSP temp Directory!!!!");
}

TEST_F(SaveRecord, CloseGivesExitUnlessTheResultIsAgain)
{
    // A form closed without any save ends with Exit.
    mask.FormClose();
    EXPECT_EQ(mask.State().MaskResult, MaskResultExit);
    // Again is what a successful save leaves behind, and closing must keep it. The choice to
    // divide is dropped all the same, so it does not carry over to the next time.
    mask.State().MaskResult = MaskResultAgain;
    mask.State().DivideChosen = true;
    mask.FormClose();
    EXPECT_EQ(mask.State().MaskResult, MaskResultAgain);
    EXPECT_FALSE(mask.State().DivideChosen);
}

}  // namespace
}  // namespace entry
