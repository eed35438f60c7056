// Edit mode's sort buttons, the culture rename and Undo, on real workbooks
// and temporary image trees: what the rows on disk, the pictures in the tree
// and the mask show afterwards.

#include "entry/mask/edit_mode.h"
#include "entry/mask/pending_repair.h"
#include "entry/workbook/pending_journal.h"

#include "entry/mask/tests/edit_mode_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>

namespace entry {
namespace {

namespace fs = std::filesystem;
using entry_testing::EditModeTest;
using entry_testing::FieldChanges;
using entry_testing::MaskJob;
using entry_testing::TinyGif;
using testing_support::DialogRecorder;
using testing_support::Exists;
using testing_support::ReadFile;

constexpr int NewCulture = 62, Comment = 49, Count = 36;

// ---- Sort buttons ----

struct SortCase {
    void (EditModeController::*button)();
    std::uint8_t order;
    const char* sortedBy;
    const char* nextItem;
    const char* lastItem;
    std::uint32_t first, second;  // sheet rows at positions 1 and 2
};

void PrintTo(const SortCase& c, std::ostream* os)
{
    *os << c.sortedBy;
}

class SortButton : public EditModeTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(SortButton, ShowsItsOrdersCaptionsAndFirstRow)
{
    const SortCase& c = GetParam();
    MakeRows({{{"ZitatEdit", "Q3"}, {"BearbeiterEdit", "W2"}, {"KomplexEdit", "7"}, {"Abb1Edit", "10"}},
              {{"ZitatEdit", "Q1"}, {"BearbeiterEdit", "W3"}, {"KomplexEdit", "30"}, {"Abb1Edit", "11"}},
              {{"ZitatEdit", "Q2"}, {"BearbeiterEdit", "W1"}, {"KomplexEdit", "12"}, {"Abb1Edit", "12"}}});
    edit.EditRadioButtonClick();
    edit.DateTimeButtonClick();
    edit.LastButtonClick();

    (edit.*c.button)();
    EXPECT_EQ(job.form->ActiveOrder, c.order);
    EXPECT_EQ(editView.order, c.order);
    EXPECT_EQ(editView.captions.sortedBy, c.sortedBy);
    EXPECT_EQ(editView.captions.nextItem, c.nextItem);
    EXPECT_EQ(editView.captions.lastItem, c.lastItem);
    EXPECT_EQ(job.form->RowPosition, 1u);
    EXPECT_EQ(job.form->SheetRow, c.first);
    EXPECT_EQ(mask.State().CurrentImagePath, Picture(c.first));
    EXPECT_EQ(view.picture, Picture(c.first));
    EXPECT_EQ(view.shown.at("SortIndexEdit"), "1");
    // The first of three rows of different quotations, every picture there.
    EXPECT_EQ(editView.buttons, (MoveButtons{false, false, true, true, true, false, false, false}));
    edit.ForeButtonClick();
    EXPECT_EQ(job.form->SheetRow, c.second);
}

INSTANTIATE_TEST_SUITE_P(
    EditMode, SortButton,
    ::testing::Values(SortCase{&EditModeController::ZitatButtonClick, QuotationOrderIndex, "Quotation",
                               ">  Quotation forward", "Quotation back  <", 2, 3},
                      SortCase{&EditModeController::BearbeiterButtonClick, CoWorkerOrderIndex, "Bearbeiter",
                               "> Co-worker forward", "Co-worker back <", 3, 1},
                      SortCase{&EditModeController::KomplexButtonClick, ComplexOrderIndex, "Complex",
                               "> Complex forward", "Complex back <", 1, 3}),
    [](const ::testing::TestParamInfo<SortCase>& order) { return std::string(order.param.sortedBy); });

// ---- Culture rename ----

class CultureRenameTest : public EditModeTest {
protected:
    // The picture path of a row with culture in column 1.
    std::string PictureIn(std::uint32_t sheetRow, const std::string& culture)
    {
        DATASET row;
        job.form->WorksheetToRow(sheetRow, row);
        row.Cell[CultureColumn] = culture;
        return PictureOf(row);
    }
    void Pending(std::uint32_t sheetRow, const std::string& culture)
    {
        ASSERT_TRUE(job.form->Copy2ExcelAsString(0, culture, NewCulture, sheetRow));
    }
};

TEST_F(CultureRenameTest, TwoPendingRowsTakeTheirCultureWithTheirPicturesAndTheShownRowIsReadAgain)
{
    MakeQuotations({"Q1", "Q2", "Q3"});
    Pending(1, "Merowinger");
    Pending(3, "Slavs");
    ASSERT_TRUE(job.form->SaveExcelFile());
    job.defs.settings.IsAdministrator = true;
    edit.EditRadioButtonClick();  // row 1 shown
    const std::string old1 = Picture(1), old3 = Picture(3), kept = Picture(2);
    const std::string new1 = PictureIn(1, "Merowinger"), new3 = PictureIn(3, "Slavs");

    DialogRecorder recorder;
    const auto result = edit.RenameCultureClick();
    EXPECT_EQ(result.renamed, 2u);
    EXPECT_TRUE(result.skipped.empty());
    EXPECT_TRUE(result.saved);
    EXPECT_EQ(ColumnOnDisk(CultureColumn), (std::vector<std::string>{"Merowinger", "Awaren", "Slavs"}));
    EXPECT_EQ(ColumnOnDisk(NewCulture), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(ReadFile(new1), "picture 1");
    EXPECT_EQ(ReadFile(new3), "picture 3");
    EXPECT_EQ(ReadFile(kept), "picture 2");
    EXPECT_FALSE(Exists(old1));
    EXPECT_FALSE(Exists(old3));
    EXPECT_FALSE(Exists(job.Images() + "/W1/03/Q1/Awaren"));  // emptied folders removed
    EXPECT_FALSE(Exists(PendingJournalPath(job.WorkbookFile())));
    EXPECT_EQ(log.size(), 2u);
    ASSERT_EQ(recorder.dialogs().size(), 1u);
    EXPECT_NE(recorder.dialogs()[0].text.find("2 of 2 rows"), std::string::npos);

    // The shown row as the sheet holds it now, its picture at the new place.
    EXPECT_EQ(job.form->SheetRow, 1u);
    EXPECT_EQ(job.form->ReadBackRow.Cell[CultureColumn], "Merowinger");
    EXPECT_EQ(view.shown.at("CultureComboBox"), "Merowinger");
    EXPECT_EQ(mask.State().CurrentImagePath, new1);
    EXPECT_TRUE(mask.State().RowImageFound);

    // A Save right after rewrites only the shown row, its picture in place.
    MaskFields fields = view.shown;
    fields["KommentarEdit"] = "seen";
    edit.FieldEdited();
    mask.SaveButtonClick(fields);
    EXPECT_EQ(ColumnOnDisk(Comment), (std::vector<std::string>{"seen", "", ""}));
    EXPECT_EQ(ColumnOnDisk(CultureColumn), (std::vector<std::string>{"Merowinger", "Awaren", "Slavs"}));
    EXPECT_EQ(ReadFile(new1), "picture 1");
    EXPECT_EQ(recorder.dialogs().size(), 1u);
}

TEST_F(CultureRenameTest, RowsThatCannotTakeTheirCultureAreSkippedWithBothColumnsKeptAndNamedInOneMessage)
{
    MakeRows({{{"Abb1Edit", "11"}},
              {{"Abb1Edit", "12"}},
              {{"Abb1Edit", "13"}},
              {{"Abb1Edit", "14"}},
              {{"Abb1Edit", "15"}, {"KommentarEdit", "first"}},
              {{"Abb1Edit", "15"}, {"KommentarEdit", "second"}},
              {{"Abb1Edit", "17"}},
              {{"Abb1Edit", "18"}},
              {{"Abb1Edit", "18"}, {"CultureComboBox", "Merowinger"}},
              {{"Abb1Edit", "20"}},
              {{"Abb1Edit", "21"}}},
             {7});
    // A culture mapping whose key could lead out of the tree.
    CultureMappingRow unsafe;
    unsafe.Field = {"", "..", "", "Awaren", "Awaren", "Awaren"};
    job.defs.cultureMapping.Rows.push_back(unsafe);
    const std::string inTheWay = PictureIn(1, "Merowinger");
    fs::create_directories(fs::path(inTheWay).parent_path());
    testing_support::WriteFile(inTheWay, "in the way");
    ASSERT_TRUE(job.form->Copy2ExcelAsString(0, "x", Count, 4));
    // A file where row 11's new culture folder would be made.
    const fs::path blocked = fs::path(PictureIn(11, "Slavs")).parent_path();
    fs::create_directories(blocked.parent_path());
    testing_support::WriteFile(blocked.string(), "not a folder");
    const struct {
        std::uint32_t row;
        const char* culture;
        const char* reason;  // empty: taken
    } rows[] = {
        {1, "Merowinger", "a picture is already at the new place of its picture: "},
        {2, "Nowhere", "\"Nowhere\" is no culture of the culture mapping"},
        {3, "../Images", "\"../Images\" cannot be a folder name"},
        {4, "Slavs", "Field no Number"},
        {5, "Slavs", "row 6 names the same picture: "},
        {7, "Merowinger", ""},  // its picture is missing: written, nothing moved
        {8, "Merowinger", "row 9 already names the new place of its picture: "},
        {10, "..", "\"..\" cannot be a folder name"},
        {11, "Slavs", "The picture could not be moved: "},
    };
    for (const auto& r : rows)
        Pending(r.row, r.culture);
    ASSERT_TRUE(job.form->SaveExcelFile());
    const auto before = job.RowsOnDisk();
    const auto tree = Tree();
    edit.EditRadioButtonClick();

    DialogRecorder recorder;
    const auto result = edit.RenameCultureClick();
    EXPECT_EQ(result.renamed, 1u);
    EXPECT_EQ(result.skipped, (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 8, 10, 11}));
    EXPECT_TRUE(result.saved);
    EXPECT_EQ(Tree(), tree);
    EXPECT_FALSE(Exists(PendingJournalPath(job.WorkbookFile())));
    ASSERT_EQ(recorder.dialogs().size(), 1u);
    const std::string& text = recorder.dialogs()[0].text;
    EXPECT_NE(text.find("1 of 9 rows"), std::string::npos) << text;
    const auto after = job.RowsOnDisk();
    ASSERT_EQ(after.size(), before.size());
    for (const auto& r : rows) {
        const auto& row = after[r.row - 1];
        if (*r.reason == '\0') {
            EXPECT_EQ(row.Cell[CultureColumn], r.culture);
            EXPECT_EQ(row.Cell[NewCulture], "");
            continue;
        }
        EXPECT_EQ(row.Cell, before[r.row - 1].Cell) << "row " << r.row;
        EXPECT_NE(text.find("row " + std::to_string(r.row) + ": " + r.reason), std::string::npos) << text;
    }
    EXPECT_EQ(after[5].Cell, before[5].Cell);
    EXPECT_EQ(after[8].Cell, before[8].Cell);
}

TEST_F(CultureRenameTest, WithoutANewCultureNothingChanges)
{
    MakeQuotations({"Q1", "Q2"});
    Pending(2, "Awaren");  // the culture it has
    ASSERT_TRUE(job.form->SaveExcelFile());
    edit.EditRadioButtonClick();
    const std::string disk = Disk();
    const auto tree = Tree();
    DialogRecorder recorder;
    const auto result = edit.RenameCultureClick();
    EXPECT_EQ(result.renamed, 0u);
    EXPECT_TRUE(result.skipped.empty());
    EXPECT_FALSE(result.saved);
    EXPECT_EQ(Disk(), disk);
    EXPECT_EQ(Tree(), tree);
    ASSERT_EQ(recorder.dialogs().size(), 1u);
    EXPECT_NE(recorder.dialogs()[0].text.find("no row holds a new culture"), std::string::npos);
}

// The one save fails: every row taken is put back in the open workbook and
// its picture moved back. Until then the journal held the whole run, so a
// crash at the save would have been finished at the next open.
class CultureRenameSaveTest : public CultureRenameTest {
protected:
    void SetUp() override
    {
        MakeQuotations({"Q1", "Q2", "Q3"});
        Pending(1, "Merowinger");
        Pending(3, "Slavs");
        ASSERT_TRUE(job.form->SaveExcelFile());
        edit.EditRadioButtonClick();
        old1 = Picture(1);
        old3 = Picture(3);
        new1 = PictureIn(1, "Merowinger");
        new3 = PictureIn(3, "Slavs");
        disk = Disk();
        tree = Tree();
    }
    // A failing save that first checks the state a crash at the save leaves:
    // both pictures at their new places, the whole run one operation of the
    // journal with both moves and both rows.
    void FailTheSave(std::function<void()> meanwhile = {})
    {
        edit.SetWorkbookSaver([this, meanwhile] {
            EXPECT_EQ(ReadFile(new1), "picture 1");
            EXPECT_EQ(ReadFile(new3), "picture 3");
            const auto journal = ParsePendingJournal(ReadFile(PendingJournalPath(job.WorkbookFile())));
            EXPECT_TRUE(journal.has_value());
            if (journal) {
                EXPECT_EQ(journal->operations.size(), 1u);
                for (const PendingOperation& operation : journal->operations) {
                    EXPECT_EQ(operation.steps, (std::vector<PendingStep>{{PendingStep::Kind::Move, old1, new1},
                                                                         {PendingStep::Kind::Move, old3, new3}}));
                    EXPECT_EQ(operation.rowWrites.size(), 2u);
                    for (const PendingRowWrite& rowWrite : operation.rowWrites) {
                        const bool first = rowWrite.row == 1;
                        EXPECT_EQ(rowWrite.values.Cell[CultureColumn], first ? "Merowinger" : "Slavs");
                        EXPECT_EQ(rowWrite.values.Cell[NewCulture], "");
                        EXPECT_EQ(rowWrite.before.Cell[CultureColumn], "Awaren");
                    }
                }
            }
            if (meanwhile)
                meanwhile();
            return false;
        });
    }
    // The job opened again, with the repair of its journal.
    void Reopen()
    {
        job.form->CloseWorkbook();
        EnterKorvaneDefs defs = job.defs;
        TXLSForm reopened(defs);
        reopened.SetOpenRepair(
            [&](TXLSForm& form) { return RepairPendingOperations(defs, form, [](const std::string&) {}); });
        ASSERT_TRUE(reopened.OpenExcelFile());
        EXPECT_FALSE(Exists(PendingJournalPath(job.WorkbookFile())));
    }
    std::string Held(std::uint32_t row, int column)
    {
        DATASET held;
        job.form->WorksheetToRow(row, held);
        return held.Cell[static_cast<std::size_t>(column)];
    }

    std::string old1, old3, new1, new3, disk;
    std::map<std::string, std::string> tree;
};

TEST_F(CultureRenameSaveTest, PutsEveryRowAndPictureBack)
{
    FailTheSave();
    DialogRecorder recorder;
    const auto result = edit.RenameCultureClick();
    EXPECT_EQ(result.renamed, 0u);
    EXPECT_FALSE(result.saved);
    EXPECT_EQ(Tree(), tree);
    EXPECT_FALSE(Exists(fs::path(new1).parent_path()));  // folders made for the move removed
    EXPECT_EQ(Disk(), disk);
    for (std::uint32_t row : {1u, 3u}) {
        EXPECT_EQ(Held(row, CultureColumn), "Awaren");
        EXPECT_EQ(Held(row, NewCulture), row == 1 ? "Merowinger" : "Slavs");
    }
    EXPECT_FALSE(mask.State().WorkbookChanged);
    ASSERT_EQ(recorder.dialogs().size(), 1u);
    const std::string& text = recorder.dialogs()[0].text;
    EXPECT_NE(text.find("could not be saved, so the 2 rows"), std::string::npos) << text;
    EXPECT_NE(text.find("Everything is as it was before."), std::string::npos) << text;
    EXPECT_EQ(view.shown.at("CultureComboBox"), "Awaren");

    // The journal's moves are found undone: the next open changes nothing.
    Reopen();
    EXPECT_EQ(ColumnOnDisk(CultureColumn), (std::vector<std::string>{"Awaren", "Awaren", "Awaren"}));
    EXPECT_EQ(Tree(), tree);
}

// A picture that cannot go back (its old folder became a file meanwhile)
// keeps its row naming it at the new place; the message names it, and the
// next open finishes the whole rename from the journal.
TEST_F(CultureRenameSaveTest, NamesAPictureThatCannotGoBackAndTheNextOpenFinishesTheWholeRename)
{
    const std::string oldFolder = fs::path(old1).parent_path().string();
    FailTheSave([&oldFolder] {
        fs::remove(oldFolder);
        testing_support::WriteFile(oldFolder, "not a folder");
    });
    DialogRecorder recorder;
    const auto result = edit.RenameCultureClick();
    EXPECT_FALSE(result.saved);
    EXPECT_EQ(ReadFile(new1), "picture 1");
    EXPECT_EQ(ReadFile(oldFolder), "not a folder");
    EXPECT_EQ(ReadFile(old3), "picture 3");
    EXPECT_FALSE(Exists(new3));
    EXPECT_EQ(Held(1, CultureColumn), "Merowinger");
    EXPECT_EQ(Held(3, CultureColumn), "Awaren");
    EXPECT_EQ(Held(3, NewCulture), "Slavs");
    EXPECT_TRUE(mask.State().WorkbookChanged);
    ASSERT_EQ(recorder.dialogs().size(), 1u);
    const std::string& text = recorder.dialogs()[0].text;
    EXPECT_NE(text.find("could not be put back"), std::string::npos) << text;
    EXPECT_NE(text.find(new1), std::string::npos) << text;
    EXPECT_EQ(text.find(new3), std::string::npos) << text;

    // The program ends without a save; the next open finishes both rows.
    Reopen();
    EXPECT_EQ(ColumnOnDisk(CultureColumn), (std::vector<std::string>{"Merowinger", "Awaren", "Slavs"}));
    EXPECT_EQ(ColumnOnDisk(NewCulture), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(ReadFile(new1), "picture 1");
    EXPECT_EQ(ReadFile(new3), "picture 3");
    EXPECT_FALSE(Exists(old3));
}

// The journal cannot be written: no picture of the run moves and no row
// takes its culture, not even one whose picture is missing: the rename is
// one operation.
TEST_F(CultureRenameTest, WithoutItsJournalNothingChanges)
{
    MakeQuotations({"Q1", "Q2"}, {2});
    Pending(1, "Merowinger");
    Pending(2, "Slavs");
    ASSERT_TRUE(job.form->SaveExcelFile());
    const std::string journal = PendingJournalPath(job.WorkbookFile());
    fs::create_directories(journal + "/in the way");
    edit.EditRadioButtonClick();
    const auto tree = Tree();

    DialogRecorder recorder;
    const auto result = edit.RenameCultureClick();
    EXPECT_EQ(result.skipped, (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(result.renamed, 0u);
    EXPECT_EQ(Tree(), tree);
    EXPECT_EQ(ColumnOnDisk(CultureColumn), (std::vector<std::string>{"Awaren", "Awaren"}));
    EXPECT_EQ(ColumnOnDisk(NewCulture), (std::vector<std::string>{"Merowinger", "Slavs"}));
    ASSERT_EQ(recorder.dialogs().size(), 1u);
    const std::string& text = recorder.dialogs()[0].text;
    for (const char* row : {"row 1: ", "row 2: "}) {
        const std::size_t at = text.find(row);
        ASSERT_NE(at, std::string::npos) << text;
        EXPECT_NE(text.substr(at, text.find('\n', at) - at).find("ournal of the operation could not be written"),
                  std::string::npos)
            << text;
    }
}

// ---- Undo ----

TEST_F(EditModeTest, UndoInInputModeShowsTheRecordTakenBackReadyToBeSavedAgain)
{
    MakeRows({{{"ZitatEdit", "Q1"}, {"Abb1Edit", "10"}}, {{"ZitatEdit", "Q2"}, {"Abb1Edit", "11"}}});
    const std::string picture = Picture(2);
    const std::string gif = TinyGif(3, 2);
    testing_support::WriteFile(picture, gif);
    ASSERT_TRUE(edit.UndoClick());
    EXPECT_EQ(ReadFile(job.Temp() + "/undo.gif"), gif);
    EXPECT_FALSE(Exists(picture));
    EXPECT_EQ(ColumnOnDisk(53), (std::vector<std::string>{"Q1"}));
    EXPECT_EQ(job.form->WorkbookRows, 1u);
    EXPECT_EQ(view.shown.at("ZitatEdit"), "Q2");
    EXPECT_EQ(view.shown.at("Abb1Edit"), "11");
    EXPECT_EQ(view.shown.at("GesamtEdit"), "1");
    EXPECT_EQ(mask.State().MaskResult, MaskResultAgain);
    EXPECT_TRUE(mask.State().RecordUnchanged);

    // Saved again, the record takes its picture back from Temp.
    mask.SaveButtonClick(view.shown);
    EXPECT_EQ(ColumnOnDisk(53), (std::vector<std::string>{"Q1", "Q2"}));
    EXPECT_EQ(ReadFile(picture), gif);
    EXPECT_FALSE(Exists(job.Temp() + "/undo.gif"));
}

// Refused, changing nothing: "undo.gif" waits, the picture is missing, a
// picture operation is chosen. An empty sheet does nothing at all.
TEST_F(EditModeTest, UndoThatCannotTakeTheLastRowBackChangesNothing)
{
    {
        DialogRecorder recorder;
        EXPECT_FALSE(edit.UndoClick());
        EXPECT_TRUE(recorder.dialogs().empty());
    }
    const struct {
        const char* name;
        const char* said;
    } cases[] = {{"waiting", "undo.gif"}, {"missing", "missing"}, {"chosen", "Divide, Insert or Replace"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(job.Images());
        fs::create_directory(job.Images());
        fs::remove(job.Temp() + "/undo.gif");
        MakeQuotations({"Q1", "Q2"});
        edit.EditRadioButtonClick();
        if (c.name == std::string("waiting"))
            testing_support::WriteFile(job.Temp() + "/undo.gif", "waiting");
        if (c.name == std::string("missing"))
            fs::remove(Picture(2));
        if (c.name == std::string("chosen"))
            edit.SeparateImageClick();
        const auto tree = Tree();
        const std::string disk = Disk();
        const auto shown = view.shown;
        DialogRecorder recorder;
        EXPECT_FALSE(edit.UndoClick());
        ASSERT_EQ(recorder.dialogs().size(), 1u);
        EXPECT_NE(recorder.dialogs()[0].text.find(c.said), std::string::npos) << recorder.dialogs()[0].text;
        EXPECT_EQ(Tree(), tree);
        EXPECT_EQ(Disk(), disk);
        EXPECT_EQ(view.shown, shown);
        EXPECT_EQ(job.form->WorkbookRows, 2u);
    }
}

// The record taken back in edit mode is shown in input mode with its
// picture, the orders follow the deleted row, and Save appends the record
// anew without writing over another row.
TEST_F(EditModeTest, UndoInEditModeShowsTheRecordInInputModeAndSaveAppendsIt)
{
    MakeQuotations({"Q1", "Q3", "Q4", "Q2"});  // quotation order: rows 1, 4, 2, 3
    const std::string picture = Picture(4);
    const std::string gif = TinyGif(3, 2);
    testing_support::WriteFile(picture, gif);
    edit.EditRadioButtonClick();
    ASSERT_TRUE(edit.GotoButtonClick("2"));  // Q3, position 3
    const std::vector<DATASET> before = job.RowsOnDisk();
    ASSERT_TRUE(edit.UndoClick());  // row 4 (Q2, position 2) taken back

    EXPECT_EQ(job.form->WorkbookRows, 3u);
    for (std::uint32_t p = 1; p <= 3; ++p)
        EXPECT_EQ(job.form->SortedRow(p), p);
    EXPECT_FALSE(mask.State().EditMode);
    EXPECT_FALSE(view.editControls);
    EXPECT_FALSE(editView.navigation);
    EXPECT_EQ(view.shown.at("ZitatEdit"), "Q2");
    EXPECT_EQ(view.picture, job.Temp() + "/undo.gif");
    EXPECT_TRUE(view.saveEnabled);

    mask.SaveButtonClick(view.shown);
    const std::vector<DATASET> after = job.RowsOnDisk();
    ASSERT_EQ(after.size(), 4u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(after[i].Cell, before[i].Cell) << i;
    for (std::size_t column = 1; column < before[3].Cell.size(); ++column) {
        if (column != 56 && column != 57) {  // the date and time of the new save
            EXPECT_EQ(after[3].Cell[column], before[3].Cell[column]) << column;
        }
    }
    EXPECT_EQ(ReadFile(picture), gif);
    EXPECT_FALSE(Exists(job.Temp() + "/undo.gif"));
}

TEST_F(EditModeTest, UndoInInputModeAfterEditModeKeepsTheOrdersInStep)
{
    MakeQuotations({"Q3", "Q1", "Q2"});
    edit.EditRadioButtonClick();
    mask.InputRadioButtonClick();
    ASSERT_TRUE(edit.UndoClick());  // row 3, position 2 of the quotation order
    std::set<std::uint32_t> rows;
    for (std::uint32_t p = 1; p <= job.form->WorkbookRows; ++p)
        rows.insert(job.form->SortedRow(p));
    EXPECT_EQ(rows, (std::set<std::uint32_t>{1, 2}));
}

TEST_F(EditModeTest, UndoDuringASearchEndsItAndShowsTheRecordTakenBack)
{
    MakeQuotations({"Q1", "Q2", "Q3"});
    edit.EditRadioButtonClick();  // row 1
    edit.SuchCheckBoxClick();
    ASSERT_TRUE(edit.UndoClick());
    EXPECT_FALSE(mask.State().SearchMode);
    EXPECT_FALSE(mask.State().EditMode);
    EXPECT_FALSE(editView.searching);
    EXPECT_EQ(view.shown.at("ZitatEdit"), "Q3");
    EXPECT_EQ(ColumnOnDisk(53), (std::vector<std::string>{"Q1", "Q2"}));
}

}  // namespace
}  // namespace entry
