// The journal of unfinished operations from the operations' side and the
// repair at the next open: saves that failed are written then, in order;
// a disk that fits no step of the operation, or a row that is not the one
// the journal names, stops the open and changes nothing; an operation
// cannot start without its journal.

#include "entry/mask/pending_repair.h"

#include "core/safe_files.h"
#include "entry/mask/tests/edit_mode_fixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <sstream>
#include <tuple>

namespace entry {
namespace {

namespace fs = std::filesystem;
using entry_testing::EditModeTest;
using entry_testing::FieldChanges;
using entry_testing::MaskJob;
using testing_support::DialogRecorder;
using testing_support::Exists;
using testing_support::ReadFile;

class PendingRepair : public EditModeTest {
protected:
    std::string Journal() const { return job.WorkbookFile() + ".pending"; }

    // The next record as the mask shows it, with the example record's fields
    // typed in.
    MaskFields Fill(const FieldChanges& changes)
    {
        mask.ShowRowInMask();
        MaskFields fields = view.shown;
        for (const auto& [control, text] : MaskJob::Fields(changes))
            fields[control] = text;
        return fields;
    }

    // The disk is full for the workbook's saves: the last step of a save,
    // its temporary file renamed over the workbook, is refused.
    void SavesFail()
    {
        full = std::make_unique<core::ScopedFileStepHook>([this](const core::FileStep& step) {
            return !step.after && step.name == "rename" && step.to == job.WorkbookFile() ? ENOSPC : 0;
        });
    }
    void Restore() { full.reset(); }
    std::unique_ptr<core::ScopedFileStepHook> full;
    int journalWrites_ = 0;  // the journal's writes that still find room
    bool picturesFromTempFail_ = false;

    // Data entry ends; the job is opened again with the repair.
    bool OpenAgain(std::vector<std::string>* told = nullptr)
    {
        job.form->CloseWorkbook();
        reopened = std::make_unique<TXLSForm>(job.defs);
        reopened->SetOpenRepair([this](TXLSForm& form) {
            return RepairPendingOperations(job.defs, form, [this](const std::string& line) { repairLog.push_back(line); });
        });
        DialogRecorder recorder;
        const bool opened = reopened->OpenExcelFile();
        if (told != nullptr) {
            for (const auto& dialog : recorder.dialogs())
                told->push_back(dialog.text);
        }
        return opened;
    }

    // A Divide of row 2 in the journal: the piece goes to a hidden name
    // beside the original, the original to the trash, and the piece to the
    // original's name. Answers the hidden name.
    std::string JournalDivide(const std::string& original, const std::string& piece)
    {
        const std::string landing = fs::path(original).parent_path().string() + "/." +
                                    fs::path(original).filename().string() + ".storing-1-0";
        PendingOperation plan{"Divide",
                              2,
                              RowChange::Write,
                              {{PendingStep::Kind::Move, piece, landing},
                               {PendingStep::Kind::Trash, original, ""},
                               {PendingStep::Kind::Move, landing, original}},
                              {},
                              {}};
        EXPECT_TRUE(job.form->WorksheetToRow(2, plan.before));
        plan.values = plan.before;
        EXPECT_FALSE(job.form->Journal().Begin(plan));
        return landing;
    }

    // The disk fills during an operation: the workbook's saves fail, and so
    // does every write of the journal after the first `journalWrites` and
    // every move to the trash, for want of space.
    void DiskFills(int journalWrites)
    {
        trash.refuse = true;
        trash.refusal = std::errc::no_space_on_device;
        const std::string temporary = "." + fs::path(Journal()).filename().string() + ".tmp-";
        full.reset();  // a hook set before ends first
        journalWrites_ = journalWrites;
        full = std::make_unique<core::ScopedFileStepHook>([this, temporary](const core::FileStep& step) {
            if (step.after)
                return 0;
            if (step.name == "rename" && step.to == job.WorkbookFile())
                return ENOSPC;
            if (step.name == "rename" && picturesFromTempFail_ && step.path.starts_with(job.Temp() + "/"))
                return ENOSPC;  // the picture's new folder finds no room
            if (step.name == "write" && fs::path(step.path).filename().string().starts_with(temporary) &&
                journalWrites_-- <= 0)
                return ENOSPC;
            return 0;
        });
    }

    // The picture operation chosen on the shown row and started; the
    // graphics program leaves one picture in Temp.
    InputStart Start(void (EditModeController::*choose)())
    {
        job.defs.jobs.CurrentJob.ScansDirectory = job.Base();
        (edit.*choose)();
        mask.SetGraphicsRunner([this](const std::string&, const std::string&) {
            job.PutGif("piece.gif", 10);
            return 0;
        });
        return mask.InputRadioButtonClick();
    }

    // A new record whose save failed: its row waits in the journal.
    void RecordWaiting()
    {
        SavesFail();
        job.PutGif("waiting.gif");
        mask.SaveButtonClick(Fill({{"Abb1Edit", "30"}}));
        ASSERT_EQ(mask.LastSave(), SaveOutcome::FileNotSaved);
        ASSERT_TRUE(Exists(Journal()));
    }

    std::unique_ptr<TXLSForm> reopened;
    std::vector<std::string> repairLog;
};

TEST_F(PendingRepair, RecordsWhoseSavesFailedAreWrittenInTheirOrderAtTheNextOpen)
{
    MakeQuotations({"Q1"});
    SavesFail();
    for (const char* name : {"a.gif", "b.gif"}) {
        job.PutGif(name);
        mask.SaveButtonClick(Fill({{"Abb1Edit", name[0] == 'a' ? "20" : "21"}}));
        EXPECT_EQ(mask.LastSave(), SaveOutcome::FileNotSaved);
        EXPECT_TRUE(dialogs.dialogs().back().text.ends_with("The row is only in the open workbook, not in its file. "
                                                            "The picture was moved to: " +
                                                            Picture(job.form->WorkbookRows)));
    }
    ASSERT_EQ(job.form->WorkbookRows, 3u);
    ASSERT_TRUE(Exists(Journal()));
    Restore();
    EXPECT_EQ(job.RowsOnDisk().size(), 1u);

    std::vector<std::string> told;
    ASSERT_TRUE(OpenAgain(&told));
    EXPECT_EQ(ColumnOnDisk(40), (std::vector<std::string>{"10", "20", "21"}));
    EXPECT_EQ(ColumnOnDisk(35), (std::vector<std::string>{"1", "2", "3"}));
    for (std::uint32_t row = 1; row <= 3; ++row)
        EXPECT_TRUE(Exists(Picture(row))) << row;
    EXPECT_FALSE(Exists(Journal()));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("Save, row 2, finished"), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("Save, row 3, finished"), std::string::npos) << told[0];
}

TEST_F(PendingRepair, ALaterSaveTakesTheWaitingRowsAlongAndEndsTheJournal)
{
    MakeQuotations({"Q1"});
    SavesFail();
    job.PutGif("a.gif");
    mask.SaveButtonClick(Fill({{"Abb1Edit", "20"}}));
    ASSERT_TRUE(Exists(Journal()));
    Restore();
    job.PutGif("b.gif");
    mask.SaveButtonClick(Fill({{"Abb1Edit", "21"}}));
    EXPECT_EQ(mask.LastSave(), SaveOutcome::Saved);
    EXPECT_FALSE(Exists(Journal()));
    EXPECT_EQ(ColumnOnDisk(40), (std::vector<std::string>{"10", "20", "21"}));
}

TEST_F(PendingRepair, APictureMovedByHandSinceStopsTheOpenAndChangesNothing)
{
    MakeQuotations({"Q1"});
    SavesFail();
    job.PutGif("a.gif");
    mask.SaveButtonClick(Fill({{"Abb1Edit", "20"}}));
    Restore();
    const std::string stored = Picture(2);
    ASSERT_FALSE(core::MoveFileNoReplace(stored, job.Base() + "/elsewhere.gif"));
    const std::string disk = Disk();
    const std::string journal = ReadFile(Journal());

    std::vector<std::string> told;
    EXPECT_FALSE(OpenAgain(&told));
    EXPECT_EQ(Disk(), disk);
    EXPECT_EQ(ReadFile(Journal()), journal);
    EXPECT_FALSE(Exists(stored));
    EXPECT_TRUE(Exists(job.Base() + "/elsewhere.gif"));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("Nothing was changed"), std::string::npos) << told[0];
    EXPECT_NE(told[0].find(stored + ": missing"), std::string::npos) << told[0];
    EXPECT_NE(told[0].find(job.Temp() + "/a.gif: missing"), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("remove " + Journal()), std::string::npos) << told[0];

    // Put back, the next open finishes it.
    ASSERT_FALSE(core::MoveFileNoReplace(job.Base() + "/elsewhere.gif", stored));
    EXPECT_TRUE(OpenAgain());
    EXPECT_EQ(ColumnOnDisk(40), (std::vector<std::string>{"10", "20"}));
    EXPECT_FALSE(Exists(Journal()));
}

TEST_F(PendingRepair, ARowThatIsNotTheOneTheJournalNamesStopsTheOpen)
{
    MakeQuotations({"Q1", "Q2", "Q3"});
    const std::string picture = Picture(2);
    // A Delete of row 2 as the journal has it, whose picture went to the
    // trash; but the workbook's row 2 is another row (sorted by hand).
    PendingOperation plan{"Delete", 2, RowChange::Delete, {{PendingStep::Kind::Trash, picture, ""}}, {}, {}};
    ASSERT_TRUE(job.form->WorksheetToRow(2, plan.before));
    ASSERT_TRUE(job.form->Copy2ExcelAsString(0, "Q9", 53, 2));
    ASSERT_TRUE(job.form->SaveExcelFile());
    ASSERT_FALSE(job.form->Journal().Begin(plan));
    std::error_code error;
    ASSERT_FALSE(trash.MoveToTrash(picture, error).empty());
    const std::string disk = Disk();

    std::vector<std::string> told;
    EXPECT_FALSE(OpenAgain(&told));
    EXPECT_EQ(Disk(), disk);
    EXPECT_TRUE(Exists(Journal()));
    EXPECT_EQ(trash.Held(), 1);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("Delete, row 2: the workbook's row is not the one the operation deleted (its picture: " +
                           picture + ")"),
              std::string::npos)
        << told[0];
}

// ---- A row that no longer matches the journal ----

// The journal's plan for rows 1..3 of the workbook, from the rows as they
// are; `changed` is row 1 as the operation writes it.
using RowPlan = PendingOperation (*)(const DATASET& before, const DATASET& changed);

struct MismatchCase {
    const char* name;
    RowPlan plan;
};

void PrintTo(const MismatchCase& c, std::ostream* out) { *out << c.name; }

class RowNoLongerMatching : public PendingRepair, public testing::WithParamInterface<MismatchCase> {};

// The operation's picture moved, the row still to be written; but the
// workbook's row 1 now names another picture (changed by hand): the repair
// leaves that row as it is, says so, and keeps the journal.
TEST_P(RowNoLongerMatching, IsLeftAsItIsAndNamedAndTheOpenFails)
{
    MakeQuotations({"Q1", "Q2", "Q3"});
    const std::string picture = Picture(1);
    DATASET before;
    ASSERT_TRUE(job.form->WorksheetToRow(1, before));
    DATASET changed = before;
    changed.Cell[40] = "90";
    const std::string moved = PictureOf(changed);
    ASSERT_NE(moved, picture);
    ASSERT_TRUE(job.form->Copy2ExcelAsString(0, "Q9", 53, 1));
    ASSERT_TRUE(job.form->SaveExcelFile());
    PendingOperation plan = GetParam().plan(before, changed);
    plan.steps = {{PendingStep::Kind::Move, picture, moved}};
    ASSERT_FALSE(job.form->Journal().Begin(plan));
    fs::create_directories(fs::path(moved).parent_path());
    ASSERT_FALSE(core::MoveFileNoReplace(picture, moved));
    const std::string disk = Disk();

    std::vector<std::string> told;
    EXPECT_FALSE(OpenAgain(&told));
    EXPECT_EQ(Disk(), disk);
    EXPECT_EQ(ColumnOnDisk(53)[0], "Q9");
    EXPECT_EQ(ColumnOnDisk(40)[0], "10");
    EXPECT_TRUE(Exists(Journal()));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("row 1: the workbook's row 1 is not the one the operation changed (its picture: " +
                           picture + ")"),
              std::string::npos)
        << told[0];
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RowNoLongerMatching,
    testing::Values(MismatchCase{"WrittenWhole",
                                 [](const DATASET& before, const DATASET& changed) {
                                     PendingOperation plan{"ChangeCulture", 0, RowChange::None, {}, {}, {}};
                                     plan.rowWrites = {{1, before, changed}};
                                     return plan;
                                 }},
                    MismatchCase{"FollowingItsPicture",
                                 [](const DATASET& before, const DATASET& changed) {
                                     PendingOperation plan{"Move", 0, RowChange::None, {}, {}, {}};
                                     plan.pathRows = {{1, before, changed}};
                                     return plan;
                                 }}),
    [](const testing::TestParamInfo<MismatchCase>& param) { return std::string(param.param.name); });

// ---- What the message of the repair names ----

// The plan of an operation over several pictures, from the pictures of rows
// 1..3 and the find unit folder beside theirs.
using SeveralPlan = PendingOperation (*)(const std::vector<std::string>& pictures, const std::string& other);

struct NotBegunCase {
    const char* name;
    SeveralPlan plan;
    std::vector<std::size_t> named;  // the pictures (0 = row 1's) the message names
    const char* head;
};

void PrintTo(const NotBegunCase& c, std::ostream* out) { *out << c.name; }

class NotBegun : public PendingRepair, public testing::WithParamInterface<NotBegunCase> {};

TEST_P(NotBegun, NamesEveryPictureOfTheOperation)
{
    MakeQuotations({"Q1", "Q2", "Q3"});
    const std::vector<std::string> pictures = {Picture(1), Picture(2), Picture(3)};
    const std::string other = fs::path(pictures[0]).parent_path().parent_path().string() + "/0013b";
    ASSERT_FALSE(job.form->Journal().Begin(GetParam().plan(pictures, other)));
    const auto tree = Tree();

    std::vector<std::string> told;
    ASSERT_TRUE(OpenAgain(&told));
    EXPECT_EQ(Tree(), tree);
    EXPECT_FALSE(Exists(Journal()));
    std::string list;
    for (const std::size_t i : GetParam().named)
        list += (list.empty() ? "" : ", ") + pictures[i];
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(std::string(GetParam().head) + ", had not begun: the pictures are still at " + list + "."),
              std::string::npos)
        << told[0];
}

PendingStep MoveInto(const std::string& picture, const std::string& folder)
{
    return {PendingStep::Kind::Move, picture, folder + "/" + fs::path(picture).filename().string()};
}

INSTANTIATE_TEST_SUITE_P(
    Operations, NotBegun,
    testing::Values(
        NotBegunCase{"ChangeCultureOfRows1And3",
                     [](const std::vector<std::string>& p, const std::string& other) {
                         PendingOperation plan{"ChangeCulture", 0, RowChange::None, {}, {}, {}};
                         plan.steps = {MoveInto(p[0], other), MoveInto(p[2], other)};
                         plan.rowWrites = {{1, {}, {}}, {3, {}, {}}};
                         return plan;
                     },
                     {0, 2}, "Change Culture, rows 1, 3"},
        NotBegunCase{"MoveOfThreePictures",
                     [](const std::vector<std::string>& p, const std::string& other) {
                         PendingOperation plan{"Move", 0, RowChange::None, {}, {}, {}};
                         plan.steps = {MoveInto(p[0], other), MoveInto(p[1], other), MoveInto(p[2], other)};
                         plan.pathRows = {{1, {}, {}}, {2, {}, {}}, {3, {}, {}}};
                         return plan;
                     },
                     {0, 1, 2}, "Move, rows 1, 2, 3"},
        NotBegunCase{"CopyOfTwoPictures",
                     [](const std::vector<std::string>& p, const std::string& other) {
                         PendingOperation plan{"Copy", 0, RowChange::None, {}, {}, {}};
                         plan.steps = {MoveInto(p[1], other), MoveInto(p[2], other)};
                         for (PendingStep& step : plan.steps)
                             step.kind = PendingStep::Kind::Copy;
                         plan.pathRows = {{2, {}, {}}, {3, {}, {}}};
                         return plan;
                     },
                     {1, 2}, "Copy, rows 2, 3"}),
    [](const testing::TestParamInfo<NotBegunCase>& param) { return std::string(param.param.name); });

// The image browser's move of a folder: the message names the folder and
// the pictures in it, not a picture.
TEST_F(PendingRepair, AFolderMoveThatHadNotBegunNamesTheFolderAndItsPictures)
{
    MakeQuotations({"Q1", "Q1"});
    const std::string folder = fs::path(Picture(1)).parent_path().string();
    ASSERT_EQ(fs::path(Picture(2)).parent_path().string(), folder);
    const std::string target = fs::path(folder).parent_path().string() + "/0013b";
    PendingOperation plan{"Move", 0, RowChange::None, {{PendingStep::Kind::Move, folder, target}}, {}, {}};
    plan.pathRows = {{1, {}, {}}, {2, {}, {}}};
    ASSERT_FALSE(job.form->Journal().Begin(plan));
    const auto tree = Tree();

    std::vector<std::string> told;
    ASSERT_TRUE(OpenAgain(&told));
    EXPECT_EQ(Tree(), tree);
    EXPECT_FALSE(Exists(Journal()));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("Move, rows 1, 2, had not begun: the folder " + folder +
                           " is still there, with the pictures in it: " + fs::path(Picture(1)).filename().string() +
                           ", " + fs::path(Picture(2)).filename().string() + "."),
              std::string::npos)
        << told[0];
    EXPECT_EQ(told[0].find("picture is still"), std::string::npos) << told[0];
}

// An operation that changes no row (a Replace of an unchanged record) is
// complete with its picture steps: it leaves the journal, and the next open
// has nothing to say.
TEST_F(PendingRepair, AReplaceOfAnUnchangedRecordLeavesNoJournal)
{
    MakeQuotations({"Q1", "Q2"});
    edit.EditRadioButtonClick();
    ASSERT_TRUE(edit.GotoButtonClick("2"));
    const std::string old = Picture(2);
    const std::string disk = Disk();
    ASSERT_EQ(Start(&EditModeController::ReplaceImageClick), InputStart::Replace);
    mask.SaveButtonClick(view.shown);
    ASSERT_EQ(ReadFile(old), entry_testing::TinyGif(3, 2));
    ASSERT_EQ(Disk(), disk);
    EXPECT_FALSE(Exists(Journal()));

    std::vector<std::string> told;
    ASSERT_TRUE(OpenAgain(&told));
    EXPECT_EQ(told, std::vector<std::string>{});
}

// Every part of a repair's message ends as a sentence, whatever the last
// part is: no line ends with the separator of the parts.
TEST_F(PendingRepair, AFinishedReplaceIsToldWithoutADanglingSeparator)
{
    MakeQuotations({"Q1", "Q2"});
    const std::string original = Picture(2);
    const std::string piece = job.PutGif("piece.gif");
    const std::string landing = JournalDivide(original, piece);
    PendingOperation plan = job.form->Journal().Read()->operations[0];
    plan.name = "Replace";
    plan.change = RowChange::None;
    ASSERT_FALSE(job.form->Journal().Update(plan));
    ASSERT_FALSE(core::MoveFileNoReplace(piece, landing));
    std::error_code error;
    ASSERT_FALSE(trash.MoveToTrash(original, error).empty());

    std::vector<std::string> told;
    ASSERT_TRUE(OpenAgain(&told));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("Replace, row 2, finished: " + original + " -> trash; " + piece + " -> " + original + "."),
              std::string::npos)
        << told[0];
    std::istringstream lines(told[0]);
    for (std::string line; std::getline(lines, line);)
        EXPECT_FALSE(line.ends_with(";")) << line;
}

// ---- A disk that fills during an operation ----

class FullDisk;

struct FullDiskCase {
    const char* name;
    // On rows 1 and 2 of the job: the operation made ready, then done.
    std::function<void(FullDisk&)> prepare;
    std::function<void(FullDisk&)> run;
    const char* told;  // the operation as a repair would name it
    const char* back = "Everything is as it was before.";  // how its message says so
};

void PrintTo(const FullDiskCase& c, std::ostream* out) { *out << c.name; }

class FullDisk : public PendingRepair, public testing::WithParamInterface<std::tuple<FullDiskCase, bool>> {
public:
    // What the cases use.
    using PendingRepair::edit;
    using PendingRepair::Fill;
    using PendingRepair::job;
    using PendingRepair::picturesFromTempFail_;
    using PendingRepair::mask;
    using PendingRepair::Start;
    using PendingRepair::view;
};

// The operation stops for want of space and puts everything back. Its
// messages say so and name the reason, ask nothing that cannot be done, and
// say what is left: nothing, or, when the journal also holds a record whose
// save failed and cannot be written anew, the journal, which the next open
// tidies without a second report.
TEST_P(FullDisk, AnOperationTakenBackSaysWhatIsLeftAndTheNextOpenSaysNoMore)
{
    const auto& [operation, waiting] = GetParam();
    MakeQuotations({"Q1", "Q2"});
    if (waiting)
        RecordWaiting();
    operation.prepare(*this);
    const auto tree = Tree();
    const auto temp = ReadFile(job.Temp() + "/piece.gif");
    const std::string disk = Disk();

    DialogRecorder recorder;
    DiskFills(1);
    operation.run(*this);
    Restore();
    EXPECT_EQ(Tree(), tree);
    EXPECT_EQ(Disk(), disk);
    EXPECT_EQ(ReadFile(job.Temp() + "/piece.gif"), temp);
    EXPECT_EQ(trash.Held(), 0);
    ASSERT_FALSE(recorder.dialogs().empty());
    std::string said;
    for (const auto& dialog : recorder.dialogs()) {
        EXPECT_NE(dialog.type, core::DialogType::Confirmation) << dialog.text;
        said += dialog.text + "\n";
    }
    EXPECT_NE(said.find("No space left on device"), std::string::npos) << said;
    const std::string& last = recorder.dialogs().back().text;
    EXPECT_NE(last.find(operation.back), std::string::npos) << last;
    const std::string left = "Only the record of the operation stays in " + Journal() +
                             ", which could not be written without it (No space left on device); the next open of the "
                             "job removes it.";
    if (waiting) {
        EXPECT_NE(last.find(left), std::string::npos) << last;
        EXPECT_TRUE(Exists(Journal()));
    } else {
        EXPECT_EQ(last.find(left), std::string::npos) << last;
        EXPECT_FALSE(Exists(Journal()));
    }

    std::vector<std::string> told;
    ASSERT_TRUE(OpenAgain(&told));
    EXPECT_FALSE(Exists(Journal()));
    EXPECT_FALSE(Exists(Journal() + ".ended"));
    EXPECT_EQ(Tree(), tree);
    if (!waiting) {
        EXPECT_EQ(told, std::vector<std::string>{});
        return;
    }
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("Save, row 3, finished"), std::string::npos) << told[0];
    EXPECT_EQ(told[0].find(operation.told), std::string::npos) << told[0];
    EXPECT_EQ(ColumnOnDisk(40), (std::vector<std::string>{"10", "11", "30"}));
}

INSTANTIATE_TEST_SUITE_P(
    Operations, FullDisk,
    testing::Combine(
        testing::Values(
            FullDiskCase{"ChangeCulture",
                         [](FullDisk& f) {
                             for (std::uint32_t row : {1u, 2u})
                                 ASSERT_TRUE(f.job.form->Copy2ExcelAsString(0, "Merowinger", 62, row));
                             f.edit.EditRadioButtonClick();
                             f.job.PutGif("piece.gif");
                         },
                         [](FullDisk& f) { f.edit.RenameCultureClick(); }, "Change Culture"},
            FullDiskCase{"Delete",
                         [](FullDisk& f) {
                             f.edit.EditRadioButtonClick();
                             ASSERT_TRUE(f.edit.GotoButtonClick("2"));
                             f.job.PutGif("piece.gif");
                         },
                         [](FullDisk& f) { f.edit.DelButtonClick(); }, "Delete, row"},
            FullDiskCase{"Divide",
                         [](FullDisk& f) {
                             f.edit.EditRadioButtonClick();
                             ASSERT_TRUE(f.edit.GotoButtonClick("2"));
                             ASSERT_EQ(f.Start(&EditModeController::SeparateImageClick), InputStart::Divide);
                         },
                         [](FullDisk& f) { f.mask.SaveButtonClick(f.view.shown); }, "Divide, row"},
            FullDiskCase{"Replace",
                         [](FullDisk& f) {
                             f.edit.EditRadioButtonClick();
                             ASSERT_TRUE(f.edit.GotoButtonClick("2"));
                             ASSERT_EQ(f.Start(&EditModeController::ReplaceImageClick), InputStart::Replace);
                         },
                         [](FullDisk& f) { f.mask.SaveButtonClick(f.view.shown); }, "Replace, row"},
            FullDiskCase{"NewRecord",
                         [](FullDisk& f) {
                             f.job.PutGif("piece.gif");
                             f.picturesFromTempFail_ = true;
                         },
                         [](FullDisk& f) { f.mask.SaveButtonClick(f.Fill({{"Abb1Edit", "40"}})); }, "Save, row 4",
                         "it stays in the Temp folder and no row was written"}),
        testing::Bool()),
    [](const testing::TestParamInfo<std::tuple<FullDiskCase, bool>>& param) {
        return std::string(std::get<0>(param.param).name) +
               (std::get<1>(param.param) ? "AfterARecordWaitingForItsSave" : "Alone");
    });

// The trash refuses: the question names its reason, and so does the
// message when the user keeps the picture.
TEST_F(PendingRepair, TheTrashQuestionSaysWhyTheTrashRefused)
{
    MakeQuotations({"Q1", "Q2"});
    edit.EditRadioButtonClick();
    ASSERT_TRUE(edit.GotoButtonClick("2"));
    ASSERT_EQ(Start(&EditModeController::ReplaceImageClick), InputStart::Replace);
    const auto tree = Tree();
    trash.refuse = true;
    trash.refusal = std::errc::no_space_on_device;
    DialogRecorder recorder;
    mask.SaveButtonClick(view.shown);
    EXPECT_EQ(Tree(), tree);
    EXPECT_TRUE(Exists(job.Temp() + "/piece.gif"));
    EXPECT_FALSE(Exists(Journal()));
    ASSERT_EQ(recorder.dialogs().size(), 2u);
    EXPECT_EQ(recorder.dialogs()[0].type, core::DialogType::Confirmation);
    EXPECT_TRUE(recorder.dialogs()[0].text.starts_with(
        "The picture cannot be moved to the trash (No space left on device). Delete it for good?"))
        << recorder.dialogs()[0].text;
    EXPECT_NE(recorder.dialogs()[1].text.find("The picture cannot be moved to the trash (No space left on device) and "
                                              "was not deleted for good: " +
                                              Picture(2)),
              std::string::npos)
        << recorder.dialogs()[1].text;
}

// A Divide stores the piece beside the original under a hidden name first;
// the message names the piece and the original, never that hidden name.
TEST_F(PendingRepair, AFinishedDivideIsToldWithThePicturesTheUserKnows)
{
    MakeQuotations({"Q1", "Q2"});
    const std::string original = Picture(2);
    const std::string piece = job.PutGif("piece.gif");
    const std::string landing = JournalDivide(original, piece);
    // The program ended after the original went to the trash.
    ASSERT_FALSE(core::MoveFileNoReplace(piece, landing));
    std::error_code error;
    ASSERT_FALSE(trash.MoveToTrash(original, error).empty());

    std::vector<std::string> told;
    ASSERT_TRUE(OpenAgain(&told));
    EXPECT_EQ(ReadFile(original), entry_testing::TinyGif(3, 2));
    EXPECT_FALSE(Exists(landing));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("Divide, row 2, finished: " + original + " -> trash; " + piece + " -> " + original + ";"),
              std::string::npos)
        << told[0];
    EXPECT_EQ(told[0].find(".storing-"), std::string::npos) << told[0];
}

TEST_F(PendingRepair, AHalfDoneDivideIsTakenBackAndTheRepairIsLogged)
{
    MakeQuotations({"Q1", "Q2"});
    edit.EditRadioButtonClick();
    ASSERT_TRUE(edit.GotoButtonClick("2"));
    const std::string original = Picture(2);
    const std::string piece = job.PutGif("piece.gif");
    // The piece landed beside the original; the original was still to go to
    // the trash when the program ended.
    const std::string landing = JournalDivide(original, piece);
    ASSERT_FALSE(core::MoveFileNoReplace(piece, landing));
    const std::string disk = Disk();

    std::vector<std::string> told;
    ASSERT_TRUE(OpenAgain(&told));
    EXPECT_EQ(ReadFile(original), "picture 2");
    EXPECT_EQ(ReadFile(piece), entry_testing::TinyGif(3, 2));
    EXPECT_FALSE(Exists(landing));
    EXPECT_EQ(trash.Held(), 0);
    EXPECT_EQ(repairLog, (std::vector<std::string>{"Repair Divide; put back; " + landing + "; " + piece + "; row 2"}));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("Divide, row 2, taken back: " + piece + " is back; the rows are as before."),
              std::string::npos)
        << told[0];
}

TEST_F(PendingRepair, NoPictureMovesWithoutItsJournal)
{
    MakeQuotations({"Q1"});
    fs::create_directory(Journal());  // the journal's place is taken
    job.PutGif("a.gif");
    DialogRecorder recorder;
    mask.SaveButtonClick(Fill({{"Abb1Edit", "20"}}));
    EXPECT_EQ(mask.LastSave(), SaveOutcome::NothingSaved);
    EXPECT_TRUE(Exists(job.Temp() + "/a.gif"));
    EXPECT_EQ(job.form->WorkbookRows, 1u);
    ASSERT_EQ(recorder.dialogs().size(), 1u);
    EXPECT_NE(recorder.dialogs()[0].text.find("The picture is not stored: the journal"), std::string::npos);

    // Nor in edit mode.
    edit.EditRadioButtonClick();
    const auto tree = Tree();
    EXPECT_FALSE(edit.DelButtonClick());
    EXPECT_EQ(Tree(), tree);
    EXPECT_EQ(trash.Held(), 0);
    ASSERT_EQ(recorder.dialogs().size(), 2u);
    EXPECT_NE(recorder.dialogs()[1].text.find("Delete failed for row 1"), std::string::npos);
    EXPECT_NE(recorder.dialogs()[1].text.find("journal of the operation could not be written"), std::string::npos);
}

}  // namespace
}  // namespace entry
