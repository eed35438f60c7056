/*
 * Drives edit mode through its button handlers on a workbook and picture tree in a temporary
 * folder, then checks that sheet, pictures, trash, log and recorded window still agree. A typical
 * test fills the sheet with MakeQuotations or MakeRows and then calls EditRadioButtonClick,
 * because entering edit mode sorts the rows and shows the first; every later click starts from
 * that shown row. Sheet rows are numbered as written and positions as sorted, so many tests write
 * the quotations out of order to keep the two apart. Failures are brought about from outside, by a
 * refusing trash, a saver returning false or a folder standing where a file should be, and
 * "nothing changed" is proved by comparing Tree() and Disk() before and after. The tests at the
 * end need no job and check message texts alone.
 */
#include "entry/mask/edit_mode.h"
#include "entry/mask/edit_texts.h"
#include "entry/mask/mask_texts.h"

#include "entry/mask/tests/edit_mode_fixture.h"
#include "platform/translation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace entry {
namespace {

using entry_testing::EditModeTest;
using entry_testing::MaskJob;
using testing_support::DialogRecorder;
using testing_support::Exists;
using testing_support::ReadFile;

// The move buttons shown at a row, for rows of these quotations (sorted as
// given, so the position is the sheet row) whose pictures are missing on
// the rows listed.
struct MoveButtonsCase {
    // Equal neighbours form one item: with A, A, B the item buttons treat rows 1 and 2 as one
    // stop.
    std::vector<std::string> quotations;
    // Sheet rows, counted from 1, for which the fixture writes no picture file.
    std::set<std::uint32_t> missing;
    // Doubles as the sheet row handed to Go To, which is valid as long as the quotations are given
    // in ascending order.
    std::uint32_t position;
    MoveButtons expected;  // First Back Fore Last, item forward/back, error forward/back
};

// GoogleTest finds this overload by argument lookup and prints a failing case with it, for example
// "position 2 of 3 rows, pictures missing on rows: 1 3", instead of the raw bytes of the struct.
void PrintTo(const MoveButtonsCase& c, std::ostream* os)
{
    *os << "position " << c.position << " of " << c.quotations.size() << " rows, pictures missing on rows:";
    for (const std::uint32_t row : c.missing)
        *os << ' ' << row;
    if (c.missing.empty())
        *os << " none";
}

class MoveButtonsAtARow : public EditModeTest, public ::testing::WithParamInterface<MoveButtonsCase> {};

// No CheckPicturesStep is called here, so the exact error buttons rest on entering edit mode
// having looked at these few rows already.
TEST_P(MoveButtonsAtARow, AreEnabledExactlyWhenTheirMoveHasARowToGoTo)
{
    const MoveButtonsCase& c = GetParam();
    MakeQuotations(c.quotations, c.missing);
    // Has to be set before edit mode is entered: for other users no picture is checked and both
    // error buttons stay off.
    job.defs.settings.IsAdministrator = true;
    edit.EditRadioButtonClick();
    ASSERT_TRUE(edit.GotoButtonClick(std::to_string(c.position)));
    // Guards the assumption behind the table. Were the rows sorted differently, the shown row
    // would be another one and the expected buttons would mean nothing.
    ASSERT_EQ(job.form->RowPosition, c.position);
    EXPECT_EQ(editView.buttons, c.expected);
}

// Short names keep each case on one line, so that the eight flags can be read as columns.
constexpr bool o = true, x = false;
// The shown row itself does not count for the error buttons: with A, B, C and only picture 2
// missing, both are off at position 2. Item buttons need another quotation in their direction, so
// A, A, B at position 2 offers item forward but not item back, although Back is on.
INSTANTIATE_TEST_SUITE_P(
    EditMode, MoveButtonsAtARow,
    ::testing::Values(
        // One row: nowhere to go.
        MoveButtonsCase{{"A"}, {}, 1, {x, x, x, x, x, x, x, x}},
        MoveButtonsCase{{"A"}, {1}, 1, {x, x, x, x, x, x, x, x}},
        // Two rows.
        MoveButtonsCase{{"A", "B"}, {}, 1, {x, x, o, o, o, x, x, x}},
        MoveButtonsCase{{"A", "B"}, {}, 2, {o, o, x, x, x, o, x, x}},
        MoveButtonsCase{{"A", "B"}, {1, 2}, 1, {x, x, o, o, o, x, o, x}},
        MoveButtonsCase{{"A", "B"}, {1, 2}, 2, {o, o, x, x, x, o, x, o}},
        MoveButtonsCase{{"A", "B"}, {1}, 2, {o, o, x, x, x, o, x, o}},
        MoveButtonsCase{{"A", "B"}, {2}, 1, {x, x, o, o, o, x, o, x}},
        MoveButtonsCase{{"A", "A"}, {}, 1, {x, x, o, o, x, x, x, x}},
        // Three rows.
        MoveButtonsCase{{"A", "B", "C"}, {}, 1, {x, x, o, o, o, x, x, x}},
        MoveButtonsCase{{"A", "B", "C"}, {}, 2, {o, o, o, o, o, o, x, x}},
        MoveButtonsCase{{"A", "B", "C"}, {}, 3, {o, o, x, x, x, o, x, x}},
        MoveButtonsCase{{"A", "B", "C"}, {1, 3}, 1, {x, x, o, o, o, x, o, x}},
        MoveButtonsCase{{"A", "B", "C"}, {1, 3}, 2, {o, o, o, o, o, o, o, o}},
        MoveButtonsCase{{"A", "B", "C"}, {1, 3}, 3, {o, o, x, x, x, o, x, o}},
        MoveButtonsCase{{"A", "B", "C"}, {1}, 3, {o, o, x, x, x, o, x, o}},
        MoveButtonsCase{{"A", "B", "C"}, {3}, 1, {x, x, o, o, o, x, o, x}},
        MoveButtonsCase{{"A", "B", "C"}, {2}, 2, {o, o, o, o, o, o, x, x}},
        MoveButtonsCase{{"A", "A", "B"}, {}, 1, {x, x, o, o, o, x, x, x}},
        MoveButtonsCase{{"A", "A", "B"}, {}, 2, {o, o, o, o, o, x, x, x}},
        MoveButtonsCase{{"A", "B", "B"}, {}, 2, {o, o, o, o, x, o, x, x}}));

TEST_F(EditModeTest, EnteringEditModeOnRowOrderShowsQuotationOrderFromItsFirstRow)
{
    // Sorted by quotation this gives Q1, Q2, Q3 on sheet rows 2, 3, 1, so position 1 is sheet row
    // 2 and a mix-up of the two numbers shows.
    MakeQuotations({"Q3", "Q1", "Q2"});
    job.defs.settings.IsAdministrator = true;
    // Starts from the order that edit mode has to leave; without this line the switch to quotation
    // order would not be put to the test.
    job.form->ActiveOrder = RowOrderIndex;
    edit.EditRadioButtonClick();

    EXPECT_TRUE(mask.State().EditMode);
    EXPECT_TRUE(editView.navigation);
    // The exit flag being set means that the watcher is stopped while rows are edited.
    EXPECT_TRUE(mask.Watcher().ExitFlag());
    EXPECT_TRUE(view.adminControls);
    EXPECT_EQ(job.form->ActiveOrder, QuotationOrderIndex);
    EXPECT_EQ(editView.order, QuotationOrderIndex);
    EXPECT_EQ(editView.captions.sortedBy, "Quotation");
    EXPECT_EQ(editView.captions.nextItem, "");  // the item buttons keep their captions
    EXPECT_EQ(job.form->SheetRow, 2u);
    EXPECT_EQ(job.form->RowPosition, 1u);
    EXPECT_EQ(view.shown.at("ZitatEdit"), "Q1");
    EXPECT_EQ(mask.State().CurrentImagePath, Picture(2));
    EXPECT_TRUE(mask.State().RowImageFound);
    EXPECT_EQ(view.picture, Picture(2));
    // At the first of three rows of different quotations, every picture there.
    EXPECT_EQ(editView.buttons, (MoveButtons{false, false, true, true, true, false, false, false}));

    // A change of order must also change the captions, and here the item buttons do get captions
    // of their own, unlike in quotation order.
    edit.DateTimeButtonClick();
    EXPECT_EQ(editView.captions.sortedBy, "Date & Time");
    EXPECT_EQ(editView.captions.nextItem, "> Day forward");
    EXPECT_EQ(editView.captions.lastItem, "Day back <");
}

TEST_F(EditModeTest, RowButtonsWalkTheActiveOrderAndKeepTheCurrentRecordTogether)
{
    MakeQuotations({"Q3", "Q1", "Q2"});
    edit.EditRadioButtonClick();
    // The sorted sheet rows are 2, 3, 1, starting at 2. Fore goes to 3 and then 1, a third Fore
    // stays at 1 because the end does not wrap, Back returns to 3, and First and Last jump to 2
    // and 1.
    const std::pair<void (EditModeController::*)(), std::uint32_t> steps[] = {
        {&EditModeController::ForeButtonClick, 3}, {&EditModeController::ForeButtonClick, 1},
        {&EditModeController::ForeButtonClick, 1}, {&EditModeController::BackButtonClick, 3},
        {&EditModeController::FirstButtonClick, 2}, {&EditModeController::LastButtonClick, 1},
    };
    for (const auto& [step, sheetRow] : steps) {
        (edit.*step)();
        EXPECT_EQ(job.form->SheetRow, sheetRow);
        // The position in the sort order, the sheet row, the picture path and both copies of the
        // record must name the same row after each move; if one lagged behind, a later Save or
        // Delete could hit another row's data or picture.
        EXPECT_EQ(job.form->SortedRow(job.form->RowPosition), sheetRow);
        EXPECT_EQ(mask.State().CurrentImagePath, Picture(sheetRow));
        EXPECT_EQ(PictureOf(job.form->ReadBackRow), Picture(sheetRow));
        EXPECT_EQ(job.form->CurrentRow.Cell[53], job.form->ReadBackRow.Cell[53]);
    }
}

TEST_F(EditModeTest, ItemNavigationStopsAtTheFirstRowOfAnotherKey)
{
    // Positions 1 and 2 hold A, 3 and 4 hold B. Forward from 1 skips the second A and lands on 3;
    // back from 3 lands on 2, the nearest A and not the first one.
    MakeQuotations({"A", "A", "B", "B"});
    edit.EditRadioButtonClick();
    edit.GoNextItemClick();
    EXPECT_EQ(job.form->RowPosition, 3u);
    edit.GoLastItemClick();
    EXPECT_EQ(job.form->RowPosition, 2u);
    // Nothing further: the shown row stays, as the sheet holds it.
    edit.LastButtonClick();
    // Stands for text typed into the mask but not saved. A move that finds no further item still
    // reads the shown row again, so "typed" gives way to "B" from the sheet.
    view.shown["ZitatEdit"] = "typed";
    edit.GoNextItemClick();
    EXPECT_EQ(job.form->RowPosition, 4u);
    EXPECT_EQ(view.shown.at("ZitatEdit"), "B");
    EXPECT_EQ(mask.State().CurrentImagePath, Picture(4));
}

TEST_F(EditModeTest, ErrorNavigationFindsMissingPicturesAndLeavesTheShownRowAlone)
{
    // Row 3 alone lacks its picture, so forward from row 1 passes row 2, and back from the last
    // row, 4, goes straight to 3.
    MakeQuotations({"A", "B", "C", "D"}, {3});
    edit.EditRadioButtonClick();
    edit.GoNextErrorClick();
    EXPECT_EQ(job.form->SheetRow, 3u);
    // The row is shown even though its picture is not there; the view then gets the placeholder in
    // place of a path.
    EXPECT_FALSE(mask.State().RowImageFound);
    EXPECT_EQ(view.picture, "placeholder");
    edit.GoNextErrorClick();  // none after it
    EXPECT_EQ(job.form->SheetRow, 3u);
    edit.LastButtonClick();
    edit.GoLastErrorClick();
    EXPECT_EQ(job.form->SheetRow, 3u);
}

TEST_F(EditModeTest, GoToTakesTheSheetRowAndIgnoresAnythingElse)
{
    MakeQuotations({"Q3", "Q1", "Q2"});
    edit.EditRadioButtonClick();
    // "4" is one beyond the last row, and "2 " has a trailing blank. As row 2 is the one shown
    // already, only the return value tells that "2 " was refused and not taken as 2.
    for (const std::string text : {"0", "x", "4", "", "-1", "2 "}) {
        EXPECT_FALSE(edit.GotoButtonClick(text)) << text;
        EXPECT_EQ(job.form->SheetRow, 2u);
    }
    ASSERT_TRUE(edit.GotoButtonClick("3"));
    EXPECT_EQ(job.form->SheetRow, 3u);
    EXPECT_EQ(job.form->RowPosition, 2u);  // Q2 is second in quotation order
    EXPECT_EQ(view.shown.at("ZitatEdit"), "Q2");
}

// Go To or Search in quotation order, or Data Error, then Delete: the shown
// row and its own picture go, nothing else.
class DeleteShownRow : public EditModeTest, public ::testing::WithParamInterface<int> {};

TEST_P(DeleteShownRow, RemovesOnlyTheShownRowAndItsPicture)
{
    // In quotation order the sheet rows are 4, 2, 3, 1. Row 3 is at position 3, and row 1, the one
    // without a picture, sorts last.
    MakeQuotations({"Q4", "Q2", "Q3", "Q1"}, {1});
    edit.EditRadioButtonClick();
    // The parameter picks the way by which row 3 becomes the shown row; what follows is the same
    // for each way.
    switch (GetParam()) {
    case 0: ASSERT_TRUE(edit.GotoButtonClick("3")); break;
    case 1:
        // Search mode has to be switched on first; it empties the fields for the search values
        // that SuchButtonClick then takes.
        edit.SuchCheckBoxClick();
        EXPECT_TRUE(editView.searching);
        ASSERT_TRUE(edit.SuchButtonClick({{"ZitatEdit", "Q3"}}));
        break;
    default:
        edit.GotoButtonClick("3");
        edit.DataErrorsClick();  // reads every row, the missing picture of row 1 last
    }
    ASSERT_EQ(job.form->SheetRow, 3u);
    // Taken before the Delete, since afterwards sheet row 3 is the former row 4 and Picture(3)
    // would give that row's path.
    const std::string shownPicture = Picture(3);
    auto tree = Tree();
    tree.erase(shownPicture);

    ASSERT_TRUE(edit.DelButtonClick());
    // The expected tree is the old one less a single entry, so a second picture lost, moved or
    // overwritten would fail here too.
    EXPECT_EQ(Tree(), tree);
    EXPECT_EQ(trash.Held(), 1);
    EXPECT_EQ(ColumnOnDisk(53), (std::vector<std::string>{"Q4", "Q2", "Q1"}));
    // Column 35 holds the running number that the fixture wrote as 1 to 4. Deleting row 3
    // renumbers the row that moves up, so Q1 changes from 4 to 3 and no gap is left.
    EXPECT_EQ(ColumnOnDisk(35), (std::vector<std::string>{"1", "2", "3"}));
    // The row now at the deleted row's position is shown: Q4 follows Q3.
    EXPECT_EQ(view.shown.at("ZitatEdit"), "Q4");
    // Position and sheet row must agree again after the Delete, because the rows behind the
    // deleted one have moved up and the sort order had to follow.
    EXPECT_EQ(job.form->SortedRow(job.form->RowPosition), job.form->SheetRow);
}

// 0 is Go To, 1 is Search, and 2 falls to the default branch, Go To followed by Data Error.
INSTANTIATE_TEST_SUITE_P(AfterGoToSearchOrDataError, DeleteShownRow, ::testing::Values(0, 1, 2));

TEST_F(EditModeTest, AFailedSearchSaysSoAndSaveThenWritesNoSearchValues)
{
    MakeQuotations({"Q1", "Q2"});
    edit.EditRadioButtonClick();
    // Moves away from the first row, so that coming back to Q2 later proves that the earlier row
    // is restored and not simply row 1.
    edit.ForeButtonClick();
    const std::string before = Disk();
    edit.SuchCheckBoxClick();
    // While search values are being entered the mask is out of edit mode, and the failed search
    // has to bring it back.
    EXPECT_FALSE(mask.State().EditMode);
    EXPECT_EQ(view.shown.at("ZitatEdit"), "");
    DialogRecorder recorder;
    // Passes a full record with an unknown quotation, so the search fails on that value and not on
    // a lack of fields.
    EXPECT_FALSE(edit.SuchButtonClick(MaskJob::Fields({{"ZitatEdit", "none"}})));
    ASSERT_EQ(recorder.dialogs().size(), 1u);
    EXPECT_NE(recorder.dialogs()[0].text.find("No row matches"), std::string::npos);
    EXPECT_TRUE(mask.State().EditMode);
    EXPECT_EQ(job.form->SheetRow, 2u);
    EXPECT_EQ(view.shown.at("ZitatEdit"), "Q2");

    // Saves what the view shows now. Had the search values stayed in the mask or the record,
    // "none" would reach the sheet and the picture of row 2 would move to a path made from it.
    mask.SaveButtonClick(view.shown);
    mask.ExitButtonClick();
    EXPECT_EQ(ColumnOnDisk(53), (std::vector<std::string>{"Q1", "Q2"}));
    EXPECT_EQ(Exists(Picture(2)), true);
}

// With German chosen as the interface language (the Language setting left
// English), edit mode's messages are German.
TEST_F(EditModeTest, AFailedSearchSaysSoInGermanWithGermanChosen)
{
    MakeQuotations({"Q1", "Q2"});
    edit.EditRadioButtonClick();
    edit.SuchCheckBoxClick();
    DialogRecorder recorder;
    // The active language is shared by the whole process. Only the search runs under German, and
    // its result is kept in a variable, so English is back before a failing assertion could leave
    // the test early and pass German on to the tests after it.
    platform::SetActiveLanguage(platform::kGerman);
    const bool found = edit.SuchButtonClick(MaskJob::Fields({{"ZitatEdit", "none"}}));
    platform::SetActiveLanguage(platform::kEnglish);
    EXPECT_FALSE(found);
    ASSERT_EQ(recorder.dialogs().size(), 1u);
    EXPECT_EQ(recorder.dialogs()[0].text,
              "Keine Zeile passt zu den Suchwerten; die vorher gezeigte Zeile wird wieder gezeigt.");
}

// Counted from 1, as in DATASET::Cell and Copy2ExcelAsString. CellText on a worksheet counts
// columns from 0, so there the same column would be 48.
constexpr int CommentColumn = 49;

// The values of a row read back from the cells of a log line.
std::map<std::size_t, std::string> CellsOfLogLine(const std::string& line)
{
    std::map<std::size_t, std::string> cells;
    // The cells follow the marker as tab, number, equals sign, value. A line ending in "; cells",
    // tab, "5=Disc", tab, "53=Q2" gives 5 with "Disc" and 53 with "Q2"; a line without the marker
    // gives an empty map.
    const std::size_t start = line.find("; cells\t");
    if (start == std::string::npos)
        return cells;
    // Seven characters on from the semicolon is the tab that ends the marker, which is also the
    // separator before the first cell.
    std::size_t at = start + 7;
    while (at < line.size() && line[at] == '\t') {
        // A raw tab can only be a separator, as tabs within a value are written as a backslash and
        // a t. After the last cell find returns npos, and min turns that into the end of the line,
        // which ends the loop.
        const std::size_t end = std::min(line.find('\t', at + 1), line.size());
        const std::string cell = line.substr(at + 1, end - at - 1);
        // Takes the first equals sign, so any further ones stay part of the value.
        const std::size_t equals = cell.find('=');
        std::string value;
        for (std::size_t i = equals + 1; i < cell.size(); ++i) {
            // Plain characters are copied, and so is a backslash that ends the cell, as nothing
            // follows it to be unescaped.
            if (cell[i] != '\\' || i + 1 == cell.size()) {
                value += cell[i];
                continue;
            }
            // Steps over the backslash and decodes the character after it: t, n and r become the
            // control characters, and anything else stands for itself, so two backslashes give
            // one.
            const char escaped = cell[++i];
            value += escaped == 't' ? '\t' : escaped == 'n' ? '\n' : escaped == 'r' ? '\r' : escaped;
        }
        cells[std::stoul(cell.substr(0, equals))] = value;
        at = end;
    }
    return cells;
}

// The deleted row's values stay recoverable: the Delete's one line in the
// picture log holds every non-empty cell, also tabs, line breaks and
// backslashes within them, with the picture or without one.
TEST_F(EditModeTest, DeleteWritesTheRowsCellsIntoItsLogLine)
{
    for (const bool withPicture : {true, false}) {
        SCOPED_TRACE(withPicture ? "with picture" : "without picture");
        // MakeQuotations writes pictures but removes none, so each pass clears the folder;
        // otherwise files of the first pass would still be there in the pass without a picture.
        std::filesystem::remove_all(job.Images());
        std::filesystem::create_directory(job.Images());
        MakeQuotations({"Q1", "Q2"}, withPicture ? std::set<std::uint32_t>{} : std::set<std::uint32_t>{2});
        // Holds each character that the log line must escape: a tab, which separates cells, a line
        // feed and a carriage return, which would break the line, and the backslash of the escapes
        // themselves.
        const std::string comment = "lid\tbroken\nsee C:\\plates\\7\r";
        ASSERT_TRUE(job.form->Copy2ExcelAsString(0, comment, CommentColumn, 2));
        ASSERT_TRUE(job.form->SaveExcelFile());
        // Read from the saved workbook, not from memory, and before the Delete. Index 1 is sheet
        // row 2, the row to be deleted.
        const DATASET row = job.RowsOnDisk().at(1);
        std::map<std::size_t, std::string> expected;
        // Begins at 1 because the cells are numbered like the sheet's columns and index 0 belongs
        // to none of them.
        for (std::size_t column = 1; column < row.Cell.size(); ++column) {
            if (!row.Cell[column].empty())
                expected[column] = row.Cell[column];
        }
        // Makes sure that the workbook itself kept the special characters; if it had changed them,
        // the comparison with the log would prove less than it seems to.
        ASSERT_EQ(expected.at(CommentColumn), comment);
        edit.EditRadioButtonClick();
        ASSERT_TRUE(edit.GotoButtonClick("2"));
        // Drops lines logged so far, so that the count below covers the Delete alone.
        log.clear();

        ASSERT_TRUE(edit.DelButtonClick());
        EXPECT_EQ(ColumnOnDisk(53), std::vector<std::string>{"Q1"});
        ASSERT_EQ(log.size(), 1u);
        // Line breaks within a cell must be escaped, or one Delete would spread over several lines
        // of the log.
        EXPECT_EQ(log[0].find_first_of("\n\r"), std::string::npos) << log[0];
        EXPECT_EQ(log[0].rfind("Delete; ", 0), 0u) << log[0];
        EXPECT_EQ(CellsOfLogLine(log[0]), expected) << log[0];
    }
}

TEST_F(EditModeTest, DeleteWhoseTrashRefusesAsksAndNoChangesNothing)
{
    // Row 1 is shown on entry. The No has to leave it fully in place, as the same row is then
    // deleted with a Yes.
    MakeQuotations({"Q1", "Q2"});
    edit.EditRadioButtonClick();
    const auto tree = Tree();
    const std::string disk = Disk();
    trash.refuse = true;
    DialogRecorder recorder;
    recorder.Answer(core::DialogButton::No);
    EXPECT_FALSE(edit.DelButtonClick());
    ASSERT_EQ(recorder.dialogs().size(), 1u);
    EXPECT_NE(recorder.dialogs()[0].text.find("trash"), std::string::npos);
    EXPECT_EQ(Tree(), tree);
    EXPECT_EQ(Disk(), disk);
    EXPECT_EQ(job.form->WorkbookRows, 2u);

    // The refusal of the trash is still in force, so this answer lets the picture be deleted
    // without passing through it.
    recorder.Answer(core::DialogButton::Yes);  // for good
    // Must be read before the Delete, after which Picture(1) is the path of Q2's picture.
    const std::string picture = Picture(1);
    ASSERT_TRUE(edit.DelButtonClick());
    EXPECT_FALSE(Exists(picture));
    EXPECT_EQ(Tree().size(), 1u);
    EXPECT_EQ(ColumnOnDisk(53), (std::vector<std::string>{"Q2"}));
}

TEST_F(EditModeTest, DeleteWhoseSaveFailsPutsRowAndPictureBack)
{
    MakeQuotations({"Q1", "Q2", "Q3"});
    edit.EditRadioButtonClick();
    // Chooses the middle row, so putting it back means inserting it between two others and not
    // merely appending it.
    edit.ForeButtonClick();
    const auto tree = Tree();
    const std::string disk = Disk();
    const std::string number = std::as_const(job.form->Book()).Sheet(0).CellText(36, 2);  // plate, a number cell
    // Fails at the last step, when the row is already out of the sheet and its picture in the
    // trash, so both have to be undone.
    edit.SetWorkbookSaver([] { return false; });
    DialogRecorder recorder;
    EXPECT_FALSE(edit.DelButtonClick());
    EXPECT_EQ(Tree(), tree);
    EXPECT_EQ(Disk(), disk);
    EXPECT_EQ(trash.Held(), 0);
    EXPECT_EQ(job.form->WorkbookRows, 3u);
    const platform::Worksheet sheet = std::as_const(job.form->Book()).Sheet(0);
    EXPECT_EQ(sheet.CellText(52, 2), "Q2");
    // A row restored from its texts would look the same but turn the number into a text cell; the
    // type check catches that.
    EXPECT_EQ(sheet.TypeOf(36, 2), platform::CellType::Number);
    EXPECT_EQ(sheet.CellText(36, 2), number);
    EXPECT_EQ(job.form->SheetRow, 2u);
    ASSERT_EQ(recorder.dialogs().size(), 1u);
    EXPECT_NE(recorder.dialogs()[0].text.find("Delete failed for row 2"), std::string::npos);
    EXPECT_NE(recorder.dialogs()[0].text.find("Everything is as it was before."), std::string::npos);
    EXPECT_EQ(log.size(), 2u);  // to the trash and back
}

TEST_F(EditModeTest, UndoTakesTheLastRowBackWithItsPictureIntoTemp)
{
    MakeQuotations({"Q1", "Q2"});
    // Row 1 is shown, yet undo takes row 2: it goes by the last row of the sheet and not by the
    // shown one.
    edit.EditRadioButtonClick();
    const std::string picture = Picture(2);
    ASSERT_TRUE(edit.UndoLastSave());
    EXPECT_EQ(ReadFile(job.Temp() + "/undo.gif"), "picture 2");
    EXPECT_FALSE(Exists(picture));
    EXPECT_EQ(ColumnOnDisk(53), (std::vector<std::string>{"Q1"}));
    EXPECT_EQ(job.form->WorkbookRows, 1u);
    EXPECT_EQ(job.form->SheetRow, 1u);

    // "undo.gif" waiting, or the picture missing: refused, nothing changes.
    MakeQuotations({"Q1", "Q2"});
    // The first pass meets the undo.gif left by the undo above, which must not be overwritten. The
    // second removes that file and the picture of row 2, so that the missing picture is the sole
    // reason left to refuse.
    for (bool waiting : {true, false}) {
        if (!waiting) {
            std::filesystem::remove(job.Temp() + "/undo.gif");
            std::filesystem::remove(Picture(2));
        }
        const auto tree = Tree();
        const std::string disk = Disk();
        DialogRecorder recorder;
        EXPECT_FALSE(edit.UndoLastSave());
        ASSERT_EQ(recorder.dialogs().size(), 1u);
        EXPECT_NE(recorder.dialogs()[0].text.find(waiting ? "undo.gif" : "missing"), std::string::npos);
        EXPECT_EQ(Tree(), tree);
        EXPECT_EQ(Disk(), disk);
        EXPECT_EQ(job.form->WorkbookRows, 2u);
    }
}

TEST_F(EditModeTest, DataErrorMarksMissingPicturesAndReportsTheShare)
{
    MakeRows({{{"ZitatEdit", "A"}}, {{"ZitatEdit", "B"}}, {{"ZitatEdit", "C"}}, {{"ZitatEdit", "D"}}}, {2});
    // Two marks from an earlier run, on rows whose pictures do exist. They make up "before:2" and
    // must be gone afterwards; the one new mark among four rows gives "after: 1" and 25%.
    job.form->Copy2ExcelAsString(0, "old mark", PictureErrorColumn, 1);
    job.form->Copy2ExcelAsString(0, "old mark", PictureErrorColumn, 3);
    job.form->SaveExcelFile();
    edit.EditRadioButtonClick();
    edit.GotoButtonClick("4");
    DialogRecorder recorder;
    edit.DataErrorsClick();
    ASSERT_EQ(recorder.dialogs().size(), 1u);
    EXPECT_EQ(recorder.dialogs()[0].text, "Errors found: \nbefore:2\nafter: 1\n25%");
    EXPECT_EQ(ColumnOnDisk(PictureErrorColumn), (std::vector<std::string>{"", "Error not found", "", ""}));
    // Beside the mark, the row records the path at which its picture was looked for.
    EXPECT_EQ(ColumnOnDisk(ExpectedPictureColumn)[1], Picture(2));
    // The shown row is the one shown before.
    EXPECT_EQ(job.form->SheetRow, 4u);
    // Data Error reads every row, so the current record has to be set back to row 4; if it were
    // left on the last row read, the next Save or Delete would work on that one.
    EXPECT_EQ(mask.State().CurrentImagePath, Picture(4));
    EXPECT_EQ(PictureOf(job.form->ReadBackRow), Picture(4));
}

// With no rows the share would be a division by zero, so the report has to give 0% by itself.
TEST_F(EditModeTest, DataErrorOnAnEmptySheetShowsNoShare)
{
    edit.EditRadioButtonClick();
    DialogRecorder recorder;
    edit.DataErrorsClick();
    ASSERT_EQ(recorder.dialogs().size(), 1u);
    EXPECT_EQ(recorder.dialogs()[0].text, "Errors found: \nbefore:0\nafter: 0\n0%");
}

TEST_F(EditModeTest, MarkDoublesMarksTheEarlierOfTwoEqualRows)
{
    // Rows 2 and 3 have the same figure and differ in the comment alone, which does not keep them
    // from being doubles. The mark goes on row 2, the earlier one; row 1 has another figure.
    MakeRows({{{"Abb1Edit", "01"}}, {{"Abb1Edit", "02"}, {"KommentarEdit", "x"}}, {{"Abb1Edit", "02"}}}, {3});
    edit.EditRadioButtonClick();
    DialogRecorder recorder;
    edit.DeleteDoublesClick();
    ASSERT_EQ(recorder.dialogs().size(), 1u);
    EXPECT_EQ(recorder.dialogs()[0].text, "Doubles found: \n1");
    EXPECT_EQ(ColumnOnDisk(3), (std::vector<std::string>{"", "Error double", ""}));
}

TEST_F(EditModeTest, OpenScanOffersAScanChoiceForAMissingScanAndRestartsTheWatcherOnlyInInputMode)
{
    // The folder does not exist yet, so the first click finds no scan and calls the chooser,
    // without a dialog and without starting the program.
    job.defs.jobs.CurrentJob.ScansDirectory = job.Base() + "/Scans";
    job.defs.jobs.CurrentJob.ScansExtension = ".tif";
    MakeQuotations({"Q1"});
    edit.EditRadioButtonClick();
    std::vector<std::string> runs;
    edit.SetGraphicsRunner([&](const std::string&, const std::string& file) {
        runs.push_back(file);
        return 0;
    });
    int choices = 0;
    edit.SetScanChooser([&] { ++choices; });
    DialogRecorder recorder;
    edit.OpenScanClick();
    EXPECT_EQ(choices, 1);
    EXPECT_TRUE(recorder.dialogs().empty());
    EXPECT_TRUE(runs.empty());

    std::filesystem::create_directories(job.Base() + "/Scans");
    // The name is the plate of the shown row, its number filled up to three digits, plus the
    // extension set above. With the file in place the second click runs the program, and the
    // chooser's count stays at 1.
    testing_support::WriteFile(job.Base() + "/Scans/P007.tif", "scan");
    edit.OpenScanClick();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(choices, 1);
    EXPECT_TRUE(mask.Watcher().ExitFlag());  // edit mode: the watcher stays stopped
}

TEST_F(EditModeTest, OpenScanOpensNoFileOutsideTheScansFolder)
{
    job.defs.jobs.CurrentJob.ScansDirectory = job.Base() + "/Scans";
    job.defs.jobs.CurrentJob.ScansExtension = ".tif";
    std::filesystem::create_directories(job.Base() + "/Scans");
    // This file exists just outside the scans folder, at the place that "../outside" followed by
    // 007.tif leads to. The refusal thus has to come from the path and not from a file that is not
    // there.
    testing_support::WriteFile(job.Base() + "/outside007.tif", "not a scan of this job");
    MakeQuotations({"Q1"});
    edit.EditRadioButtonClick();
    std::vector<std::string> runs;
    edit.SetGraphicsRunner([&](const std::string&, const std::string& file) {
        runs.push_back(file);
        return 0;
    });
    // Slot contents that would lead out of the folder from the front or the back of the name, and
    // one with a line break in it.
    const std::pair<int, std::string> cases[] = {{7, "../outside"}, {33, "/../../x"}, {7, "P\r\n"}};
    for (const auto& [slot, text] : cases) {
        // The whole record is kept and put back after each case, so that every case has just one
        // altered slot.
        const MASKRECORD shown = job.defs.mask;
        job.defs.mask.Slot[static_cast<std::size_t>(slot)] = text;
        DialogRecorder recorder;
        edit.OpenScanClick();
        ASSERT_EQ(recorder.dialogs().size(), 1u) << text;
        EXPECT_NE(recorder.dialogs()[0].text.find("plate scan is not opened"), std::string::npos);
        job.defs.mask = shown;
    }
    EXPECT_TRUE(runs.empty());
}

}  // namespace
}  // namespace entry

namespace entry {
namespace {

TEST_F(EditModeTest, EditModeOnAnotherCulturesRowWritesTheOldSitesFirst)
{
    // The job starts with the culture Awaren, so showing this row on entry makes edit mode change
    // the culture.
    MakeRows({{{"CultureComboBox", "Merowinger"}}});
    SiteRow site;
    site.Slot[SiteCodeSlot] = "N01";
    site.Slot[SiteNameSlot] = "Newsite";
    ASSERT_TRUE(AddSiteName(job.defs, site));
    // Marks the site table as changed but not yet written. It belongs to the culture being left,
    // so it has to reach that culture's file before the other culture takes its place.
    job.defs.SitesChanged = true;
    edit.EditRadioButtonClick();
    EXPECT_EQ(job.defs.settings.ProjectName, "Merowinger");
    EXPECT_FALSE(job.defs.SitesChanged);
    EXPECT_NE(ReadFile(job.Base() + "/Params/Awaren/Awaren.Names.CSV").find("Newsite"), std::string::npos);
}

TEST_F(EditModeTest, EditModeOnAnotherCulturesRowRetriesAFailedSitesWriteAtExitAndKeepsTheRowsTypes)
{
    MakeRows({{{"HauptTypComboBox", "Fibula"}, {"UnterTypComboBox", "Disc fibula"}, {"MaterialComboBox", "Gold"}}});
    // Written into the sheet after the row was made, so that the types come from the job's own
    // culture while the row claims another; they must survive the change of lists.
    job.form->Copy2ExcelAsString(0, "Merowinger", CultureColumn, 1);
    testing_support::DialogRecorder dialogs;
    SiteRow site;
    site.Slot[SiteCodeSlot] = "N01";
    site.Slot[SiteNameSlot] = "Newsite";
    ASSERT_TRUE(AddSiteName(job.defs, site));
    job.defs.SitesChanged = true;
    // A folder where the file should be makes the write fail.
    const std::string names = job.Base() + "/Params/Awaren/Awaren.Names.CSV";
    // A directory cannot be opened as a file for writing, so the write fails in the same way on
    // every run.
    std::filesystem::remove(names);
    std::filesystem::create_directory(names);

    edit.EditRadioButtonClick();
    EXPECT_EQ(job.defs.settings.ProjectName, "Merowinger");
    EXPECT_EQ(dialogs.dialogs().size(), 1u);  // the failed write is reported
    // The change of culture goes ahead despite the failure, and the unwritten table is remembered
    // here so that the exit can try again.
    EXPECT_EQ(mask.State().Lists.UnwrittenSiteRows, (std::set<int>{1}));
    EXPECT_EQ(job.form->CurrentRow.Cell[5], "Disc fibula");
    EXPECT_EQ(job.form->CurrentRow.Cell[45], "Gold");

    // Clears the obstacle, after which the exit writes the kept table and empties the set.
    std::filesystem::remove(names);
    EXPECT_TRUE(mask.ExitButtonClick());
    EXPECT_TRUE(mask.State().Lists.UnwrittenSiteRows.empty());
    EXPECT_NE(ReadFile(names).find("Newsite"), std::string::npos);
    EXPECT_EQ(job.RowsOnDisk().at(0).Cell[5], "Disc fibula");
}

TEST_F(EditModeTest, AFirstColumnThatIsNoCultureKeyOrNoFolderNameIsNotTaken)
{
    // The first value is a path and not a plain folder name, the second is a plain name that no
    // culture has.
    for (const std::string culture : {"../Awaren", "Nowhere"}) {
        MakeQuotations({"Q1"});
        job.form->Copy2ExcelAsString(0, culture, CultureColumn, 1);
        job.defs.SitesChanged = true;
        edit.EditRadioButtonClick();
        EXPECT_EQ(job.defs.settings.ProjectName, "Awaren") << culture;
        // The flag staying set shows that no change of culture was begun, as that would have
        // written the sites first.
        EXPECT_TRUE(job.defs.SitesChanged);
    }
}

TEST_F(EditModeTest, ImageErrorListsSurplusPicturesAndKeepsTheShownRow)
{
    MakeQuotations({"Q1", "Q2"});
    edit.EditRadioButtonClick();
    edit.ForeButtonClick();
    const std::string folder = std::filesystem::path(Picture(2)).parent_path().string();
    // No row has figure 99, as the fixture numbers the figures from 10, but the file lies in the
    // folder of row 2's picture, where the walk finds it.
    testing_support::WriteFile(folder + "/P007.99.Q2.gif", "surplus");
    const auto& book = std::as_const(job.form->Book());
    // The third sheet may not exist yet, which counts as 0 rows. Comparing with this number shows
    // that exactly one row was added, whatever was there before.
    const std::uint32_t reportedBefore = book.SheetCount() > 2 ? book.Sheet(2).LastRow() : 0;
    DialogRecorder recorder;
    view.statuses.clear();
    edit.ImageErrorsClick();
    // The surplus picture, and only it, is listed on the third sheet.
    ASSERT_EQ(book.Sheet(2).LastRow(), reportedBefore + 1);
    // Takes column numbers counted from 1, turns them into the worksheet's count from 0 and reads
    // the newly added row.
    const auto cell = [&](std::uint32_t column) { return book.Sheet(2).CellText(column - 1, reportedBefore + 1); };
    EXPECT_EQ(cell(PictureErrorColumn), "Error n.f.");
    // The file name is taken apart into columns: P007.99.Q2.gif gives P, 7 without its leading
    // zeros, 99 and Q2.
    EXPECT_EQ(cell(39), "P");
    EXPECT_EQ(cell(37), "7");
    EXPECT_EQ(cell(40), "99");
    EXPECT_EQ(cell(53), "Q2");
    EXPECT_EQ(job.form->SheetRow, 2u);
    EXPECT_EQ(mask.State().CurrentImagePath, Picture(2));
    // The walk showed its find-unit folder in the status bar.
    const std::string walked = "ImagePath: 03/Q2/Awaren/Settlement/Testsite/0012a/";
    EXPECT_NE(std::find(view.statuses.begin(), view.statuses.end(), walked), view.statuses.end());
}

TEST_F(EditModeTest, EditImageOpensTheShownRowsPictureAndShowsItAgain)
{
    MakeQuotations({"Q1", "Q2"});
    edit.EditRadioButtonClick();
    std::vector<std::string> runs;
    edit.SetGraphicsRunner([&](const std::string& program, const std::string& file) {
        runs.push_back(program + " " + file);
        return 0;
    });
    // Empties the recorded picture, so that the last check can be met only by showing it anew
    // after the program has ended.
    view.picture.clear();
    edit.EditImageClick();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], "/usr/bin/graphics " + Picture(1));
    EXPECT_EQ(view.picture, Picture(1));
}

TEST_F(EditModeTest, EditImageWithoutAGraphicsProgramSaysWhichIsMissingAndWhereToChooseIt)
{
    MakeQuotations({"Q1"});
    job.defs.settings.GraphicsProgrammPath.clear();
    edit.EditRadioButtonClick();
    testing_support::MessageRecorder messages;
    edit.EditImageClick();
    EXPECT_EQ(messages.messages(), std::vector<std::string>{"The graphics program was not started: none is set.\n"
                                                            "Choose it under Configuration in KorvaneEntry's main "
                                                            "window."});
    EXPECT_EQ(view.picture, Picture(1));
}

TEST_F(EditModeTest, ExitWhoseSaveFailsAsksAndMayCloseAnyway)
{
    MakeQuotations({"Q1"});
    // A folder in the place of the workbook file makes the save fail without a saver being swapped
    // in.
    std::filesystem::create_directory(job.Base() + "/folder.xls");
    job.defs.jobs.CurrentJob.ExcelFileName = job.Base() + "/folder.xls";
    for (const auto answer : {core::DialogButton::No, core::DialogButton::Yes}) {
        DialogRecorder recorder;
        // Answers are used in the order given: the first closes the report of the failed save, the
        // second goes to the question whether to close anyway.
        recorder.Answer(core::DialogButton::OK);  // the save's own report
        recorder.Answer(answer);
        // Reset on each pass, so that the result checked below was set by this exit and not by the
        // one before.
        mask.State().MaskResult = MaskResultAgain;
        EXPECT_EQ(mask.ExitButtonClick(), answer == core::DialogButton::Yes);
        ASSERT_EQ(recorder.dialogs().size(), 2u);
        EXPECT_NE(recorder.dialogs()[1].text.find("Close the mask anyway?"), std::string::npos);
        EXPECT_EQ(mask.State().MaskResult, answer == core::DialogButton::Yes ? MaskResultExit : MaskResultAgain);
    }
}

}  // namespace
}  // namespace entry

namespace entry {
namespace {

TEST_F(EditModeTest, ATypedSiteIsAddedAndAChosenOneBringsItsCode)
{
    MakeQuotations({"Q1"});
    edit.EditRadioButtonClick();
    const std::string shown = job.defs.mask.Slot[5];
    // Leaving the field with the text it already had is no change, even with another code given,
    // and so adds no site. The index -1 stands for text not chosen from the list.
    EXPECT_FALSE(edit.FuOComboBoxExit(shown, -1, "X", "").changed);
    EXPECT_FALSE(job.defs.SitesChanged);

    SiteEntry typed = edit.FuOComboBoxExit("Zzz new site", -1, "Z01", "");
    EXPECT_TRUE(typed.changed);
    // Another site makes the details of the old one invalid, so these fields go back to their
    // starting values, in the mask and, as checked at the end, in the current record.
    EXPECT_EQ(typed.update.texts.at("KomplexEdit"), "");
    EXPECT_EQ(typed.update.texts.at("KAlphaEdit"), "Strf");
    EXPECT_TRUE(job.defs.SitesChanged);
    EXPECT_TRUE(view.saveEnabled);
    const SiteList& list = CurrentSiteList(job.defs);
    ASSERT_GE(list.SiteCount(), 1);
    const auto added = std::find_if(list.Sites.begin(), list.Sites.end(),
                                    [](const SiteRow& row) { return row.Slot[SiteNameSlot] == "Zzz new site"; });
    ASSERT_NE(added, list.Sites.end());
    EXPECT_EQ(added->Slot[SiteCodeSlot], "Z01");
    EXPECT_FALSE(edit.SiteIsNew);

    // The list shows the table as it is now, the new site in its place.
    std::vector<std::string> names;
    for (const SiteRow& row : list.Sites)
        names.push_back(row.Slot[SiteNameSlot]);
    // Compares order as well as content, since an index chosen in the shown list must point to the
    // same row of the table.
    EXPECT_EQ(typed.update.lists.at("FuOComboBox"), names);

    // Index 0 is a choice from the list, so the code comes from the table and replaces the "typed"
    // one.
    const SiteEntry chosen = edit.FuOComboBoxExit(list.Sites.front().Slot[SiteNameSlot], 0, "typed", "");
    EXPECT_TRUE(chosen.changed);
    EXPECT_EQ(chosen.update.texts.at("CodeEdit"), list.Sites.front().Slot[SiteCodeSlot]);
    EXPECT_EQ(job.form->CurrentRow.Cell[30], "Strf");
    EXPECT_EQ(job.form->CurrentRow.Cell[29], "");
}

}  // namespace
}  // namespace entry

namespace entry {
namespace {

// The input mask's texts and edit mode's share the mask's table of texts: a
// text of one must not stand in for a text of the other.
TEST(EditTexts, KeepTheirOwnWordingBesideTheInputMasksTexts)
{
    // The two keys are close to each other, and in a shared table a clash would give one mask the
    // other's wording. Checking the start of the text is enough to tell them apart.
    EXPECT_EQ(EnglishMaskText("SaveJournalRefused").rfind("The picture is not stored", 0), 0u);
    EXPECT_EQ(EditMessageOf("JournalRefused").english.rfind("The journal of the operation", 0), 0u);
}

TEST(FailureMessage, TheFailureAndWhatIsLeftAreSentencesOfTheirOwn)
{
    // An empty notBack gives the sentence that all is as before; otherwise the message lists each
    // picture with its present place. Text added to a reason, such as paths or a system error,
    // appears unchanged in both languages, and so do the entries of notBack.
    const struct {
        EditMessage reason;
        std::vector<std::string> notBack;
        const char* english;
        const char* german;
    } cases[] = {
        {EditMessageOf("SaveRefused"), {},
         "Save failed for row 3: The workbook could not be saved.\nEverything is as it was before.",
         "Speichern ist für Zeile 3 fehlgeschlagen: Die Arbeitsmappe konnte nicht gespeichert werden.\n"
         "Alles ist wie vorher."},
        // A reason of paths and a system error ends as a sentence as well.
        {EditMessageOf("MoveRefused") + "/t/a.gif -> /i/b.gif: File exists", {},
         "Save failed for row 3: The picture could not be moved: /t/a.gif -> /i/b.gif: File exists.\n"
         "Everything is as it was before.",
         "Speichern ist für Zeile 3 fehlgeschlagen: Das Bild konnte nicht verschoben werden: /t/a.gif -> /i/b.gif: "
         "File exists.\nAlles ist wie vorher."},
        {EditMessageOf("RowRefused"), {"/i/b.gif is at /trash/b.gif"},
         "Save failed for row 3: The workbook refused the change of the row.\nThese pictures could not be put back; "
         "each is named with the place where it is now:\n/i/b.gif is at /trash/b.gif",
         "Speichern ist für Zeile 3 fehlgeschlagen: Die Arbeitsmappe hat die Änderung der Zeile abgelehnt.\nDiese "
         "Bilder konnten nicht zurückgelegt werden; jedes steht mit dem Ort, an dem es jetzt liegt:\n/i/b.gif is at "
         "/trash/b.gif"},
    };
    for (const auto& c : cases) {
        const EditMessage message = FailureMessage("Save", 3, c.reason, c.notBack);
        EXPECT_EQ(message.english, c.english);
        EXPECT_EQ(message.german, c.german);
    }
}

}  // namespace
}  // namespace entry
