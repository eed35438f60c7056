// The administrator's error buttons: enabled by what is known of the rows'
// pictures, which follows changes of rows and pictures, and a press that
// looks at each picture on its way.

#include "core/safe_files.h"
#include "entry/mask/edit_mode.h"

#include "entry/mask/tests/edit_mode_fixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <ostream>
#include <utility>
#include <set>
#include <string>
#include <vector>

namespace entry {
namespace {

namespace fs = std::filesystem;
using entry_testing::EditModeTest;
using testing_support::DialogRecorder;

class ErrorButtonsTest : public EditModeTest {
public:
    // Another program takes a row's picture away or puts it back.
    void RemovePicture(std::uint32_t row) { ASSERT_TRUE(fs::remove(Picture(row))); }
    void PutPicture(std::uint32_t row)
    {
        const std::string path = Picture(row);
        fs::create_directories(fs::path(path).parent_path());
        testing_support::WriteFile(path, "back");
    }
    // An edit of the shown row whose picture moves, but whose save fails and
    // whose picture cannot be moved back: the row keeps its old values, its
    // picture is at the new place.
    void EditThatLeavesThePictureBehind(EditModeController& edit)
    {
        const std::string old = Picture(job.form->SheetRow);
        core::ScopedFileStepHook hook([&old](const core::FileStep& step) {
            return step.name == "rename" && !step.after && step.to == old ? EACCES : 0;
        });
        edit.SetWorkbookSaver([] { return false; });
        mask.State().RecordUnchanged = false;
        MaskFields fields = view.shown;
        fields["Abb1Edit"] = "77";
        mask.SaveButtonClick(fields);
        edit.SetWorkbookSaver([this] { return job.form->SaveExcelFile(); });
        ASSERT_FALSE(fs::exists(old));
    }
    // The image browser rewrites a row: another plate, where no picture is.
    void RewritePlate(std::uint32_t row)
    {
        DATASET cells;
        ASSERT_TRUE(job.form->WorksheetToRow(row, cells));
        cells.Cell[37] = "99";
        ASSERT_TRUE(job.form->WriteRowAt(row, cells));
    }

protected:
    ErrorButtonsTest() { job.defs.settings.IsAdministrator = true; }

    // Rows of the quotations A, B, C ... (sorted as given: the position is
    // the sheet row), the pictures of `missing` not there.
    void MakeRows(std::size_t count, const std::set<std::uint32_t>& missing = {})
    {
        std::vector<std::string> quotations;
        for (std::size_t i = 0; i < count; ++i)
            quotations.emplace_back(1, static_cast<char>('A' + i));
        MakeQuotations(quotations, missing);
    }
    // The steps of the check run while the window has nothing else to do.
    void Settle()
    {
        while (edit.CheckPicturesStep()) {
        }
    }
    std::pair<bool, bool> ErrorButtons() const { return {editView.buttons.ErrorBack, editView.buttons.NextError}; }
};

// A change of rows or pictures, and what the error buttons then offer at a
// row and where they lead.
struct ChangeCase {
    const char* change;
    std::set<std::uint32_t> missing;  // of six rows A..F, before the change
    std::function<void(ErrorButtonsTest&, EditModeController&)> make;
    std::uint32_t position;
    std::pair<bool, bool> buttons;  // Error Back, Next Error
    std::uint32_t nextError, errorBack;  // the sheet rows they lead to (the position's own row: none)
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.change; }

class ErrorButtonsAfterAChange : public ErrorButtonsTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ErrorButtonsAfterAChange, OfferExactlyTheRowsWithoutTheirPicture)
{
    const ChangeCase& c = GetParam();
    MakeRows(6, c.missing);
    edit.EditRadioButtonClick();
    Settle();
    c.make(*this, edit);
    Settle();

    ASSERT_TRUE(edit.GotoButtonClick(std::to_string(c.position)));
    EXPECT_EQ(ErrorButtons(), c.buttons);
    edit.GoNextErrorClick();
    EXPECT_EQ(job.form->SheetRow, c.nextError);
    ASSERT_TRUE(edit.GotoButtonClick(std::to_string(c.position)));
    edit.GoLastErrorClick();
    EXPECT_EQ(job.form->SheetRow, c.errorBack);
}

INSTANTIATE_TEST_SUITE_P(
    EditMode, ErrorButtonsAfterAChange,
    ::testing::Values(
        ChangeCase{"a picture deleted by another program, the mask active again", {},
                   [](ErrorButtonsTest& fixture, EditModeController& edit) {
                       fixture.RemovePicture(5);
                       edit.PicturesMayHaveChanged();
                   },
                   3, {false, true}, 5, 3},
        ChangeCase{"a picture put back by another program, the mask active again", {2, 5},
                   [](ErrorButtonsTest& fixture, EditModeController& edit) {
                       fixture.PutPicture(5);
                       edit.PicturesMayHaveChanged();
                   },
                   3, {true, false}, 3, 2},
        ChangeCase{"a row rewritten by the image browser to a place without a picture", {},
                   [](ErrorButtonsTest& fixture, EditModeController& edit) {
                       fixture.RewritePlate(5);
                       edit.ReloadShownRow();
                   },
                   3, {false, true}, 5, 3},
        ChangeCase{"the row before deleted, the last row's picture missing", {6},
                   [](ErrorButtonsTest&, EditModeController& edit) {
                       ASSERT_TRUE(edit.GotoButtonClick("2"));
                       ASSERT_TRUE(edit.DelButtonClick());
                   },
                   // A C D E F: F without its picture is row 5 now.
                   3, {false, true}, 5, 3},
        ChangeCase{"an edit whose save failed, its picture not put back", {},
                   [](ErrorButtonsTest& fixture, EditModeController& edit) {
                       ASSERT_TRUE(edit.GotoButtonClick("4"));
                       fixture.EditThatLeavesThePictureBehind(edit);
                   },
                   2, {false, true}, 4, 2},
        ChangeCase{"Data Error after a picture was deleted by another program", {},
                   [](ErrorButtonsTest& fixture, EditModeController& edit) {
                       fixture.RemovePicture(2);
                       edit.DataErrorsClick();
                   },
                   3, {true, false}, 3, 2}));

// The check of a large job goes on a few rows at a time: until a row was
// looked at, it counts as one that may lack its picture.
struct StepCase {
    std::set<std::uint32_t> missing;  // of eight rows
    bool nextErrorOnceChecked;
};

void PrintTo(const StepCase& c, std::ostream* os)
{
    *os << "pictures missing on rows:";
    for (const std::uint32_t row : c.missing)
        *os << ' ' << row;
    if (c.missing.empty())
        *os << " none";
}

class ErrorButtonsWhileTheCheckGoesOn : public ErrorButtonsTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(ErrorButtonsWhileTheCheckGoesOn, AreOfferedUntilTheRowsAfterAreKnown)
{
    const StepCase& c = GetParam();
    MakeRows(8, c.missing);
    edit.SetPictureCheckStep(2, std::chrono::milliseconds::zero());
    edit.EditRadioButtonClick();
    EXPECT_GT(editView.checkRequests, 0);
    EXPECT_EQ(ErrorButtons(), std::make_pair(false, true));  // rows 3..8 not looked at yet
    int steps = 0;
    while (edit.CheckPicturesStep())
        ++steps;
    EXPECT_EQ(steps, 2);  // rows 3-4, 5-6; then 7-8 and none left
    EXPECT_EQ(ErrorButtons(), std::make_pair(false, c.nextErrorOnceChecked));
}

INSTANTIATE_TEST_SUITE_P(EditMode, ErrorButtonsWhileTheCheckGoesOn,
                         ::testing::Values(StepCase{{}, false}, StepCase{{7}, true}, StepCase{{1}, false}));

TEST_F(ErrorButtonsTest, NoCheckRunsForAUserWhoIsNotAnAdministrator)
{
    job.defs.settings.IsAdministrator = false;
    MakeRows(3, {3});
    edit.EditRadioButtonClick();
    EXPECT_EQ(editView.checkRequests, 0);
    EXPECT_FALSE(edit.CheckPicturesStep());
    EXPECT_EQ(ErrorButtons(), std::make_pair(false, false));
}

TEST_F(ErrorButtonsTest, APressLooksAtEachPictureOnItsWayAndSaysWhenNoneIsMissing)
{
    MakeRows(6, {5});
    edit.EditRadioButtonClick();
    Settle();
    EXPECT_EQ(ErrorButtons(), std::make_pair(false, true));
    // Meanwhile, unnoticed: row 5's picture comes back and row 3's goes.
    PutPicture(5);
    RemovePicture(3);

    DialogRecorder dialogs;
    edit.GoNextErrorClick();
    EXPECT_EQ(job.form->SheetRow, 3u);  // not passed over, and not row 5
    EXPECT_TRUE(dialogs.dialogs().empty());
    edit.GoNextErrorClick();
    EXPECT_EQ(job.form->SheetRow, 3u);  // rows 4 to 6 all have their picture
    ASSERT_EQ(dialogs.dialogs().size(), 1u);
    EXPECT_NE(dialogs.dialogs()[0].text.find("No further row without its picture"), std::string::npos);
    // What the press found is known: nothing is offered after row 3.
    EXPECT_EQ(ErrorButtons(), std::make_pair(false, false));
}

}  // namespace
}  // namespace entry
