// The journal of unfinished operations is input like any file of a shared
// job folder: at the open, a journal whose steps name files outside the
// places its operation can touch, or whose steps do not follow each other as
// an operation writes them, is not applied; it is kept aside, the open says
// which file and why, and goes on, every file outside untouched. A job
// folder copied, moved or reached by another mount path with its journal
// is repaired where it is now; where that cannot be decided, the open names
// the pictures concerned and where they are.

#include "entry/mask/pending_repair.h"

#include "core/safe_files.h"
#include "entry/mask/tests/edit_mode_fixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <map>

namespace entry {
namespace {

namespace fs = std::filesystem;
using entry_testing::EditModeTest;
using entry_testing::MaskJob;
using testing_support::DialogRecorder;
using testing_support::Exists;
using testing_support::ReadFile;
using testing_support::TempDir;
using Kind = PendingStep::Kind;

// Every regular file below a folder, with its content.
std::map<std::string, std::string> FilesBelow(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file())
            files[entry.path().string()] = ReadFile(entry.path());
    }
    return files;
}

class JournalPlaces : public EditModeTest {
protected:
    std::string Journal() const { return job.WorkbookFile() + ".pending"; }

    // The job opened anew under `base` (its Params, Images and Temp folders,
    // its workbook job.xls) with the repair; what it told is kept.
    bool OpenAt(const std::string& base)
    {
        job.form->CloseWorkbook();
        other = job.defs;
        other.settings.ParamsPath = base + "/Params";
        SetBaseFolders(other);
        other.jobs.CurrentJob.ExcelFileName = base + "/job.xls";
        reopened = std::make_unique<TXLSForm>(other);
        reopened->SetOpenRepair([this](TXLSForm& form) {
            return RepairPendingOperations(other, form, [this](const std::string& line) { repairLog.push_back(line); });
        });
        DialogRecorder recorder;
        const bool opened = reopened->OpenExcelFile();
        for (const auto& dialog : recorder.dialogs())
            told.push_back(dialog.text);
        return opened;
    }

    // A journal as a hostile or foreign writer made it.
    void WriteJournal(const PendingJournalContents& contents)
    {
        testing_support::WriteFile(Journal(), FormatPendingJournal(contents));
    }
    // The identity and bytes the workbook has now: the journal reads as not
    // saved since.
    PendingJournalContents Current(std::vector<PendingOperation> operations) const
    {
        return {IdentityOf(job.WorkbookFile()), std::move(operations), job.Base(),
                ContentFingerprint(job.WorkbookFile())};
    }

    EnterKorvaneDefs other;
    std::unique_ptr<TXLSForm> reopened;
    std::vector<std::string> told;
    std::vector<std::string> repairLog;
};

// ---- Journals that name places their operations cannot touch ----

class HostileJournal;

struct HostileCase {
    const char* name;
    // The journal, from the job's pictures and a folder outside the job that
    // holds precious.txt and moved.txt.
    std::function<PendingJournalContents(HostileJournal&, const std::string& outside)> journal;
};

void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

class HostileJournal : public JournalPlaces, public testing::WithParamInterface<HostileCase> {
public:
    using JournalPlaces::Current;
    using JournalPlaces::job;
    using JournalPlaces::Picture;
};

TEST_P(HostileJournal, IsKeptAsideAndEveryFileOutsideIsUntouched)
{
    MakeQuotations({"Q1", "Q2"});
    TempDir outside;
    testing_support::WriteFile(outside / "precious.txt", "precious");
    testing_support::WriteFile(outside / "moved.txt", "moved before");
    WriteJournal(GetParam().journal(*this, outside.path()));
    const std::string journal = ReadFile(Journal());
    const auto outsideFiles = FilesBelow(outside.path());
    const auto tree = Tree();

    ASSERT_TRUE(OpenAt(job.Base()));
    EXPECT_EQ(FilesBelow(outside.path()), outsideFiles);
    EXPECT_FALSE(Exists(outside / "moved"));
    EXPECT_EQ(Tree(), tree);
    EXPECT_EQ(trash.Held(), 0);
    EXPECT_EQ(reopened->WorkbookRows, 2u);
    EXPECT_FALSE(Exists(Journal()));
    EXPECT_EQ(ReadFile(Journal() + ".refused"), journal);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(Journal() + ", was not applied: "), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("it is kept as " + Journal() + ".refused"), std::string::npos) << told[0];
    EXPECT_EQ(told[0].find("deleted"), std::string::npos) << told[0];
    EXPECT_EQ(told[0].find(", finished"), std::string::npos) << told[0];
}

INSTANTIATE_TEST_SUITE_P(
    Journals, HostileJournal,
    testing::Values(
        // Read as saved since: only a picture set aside waits to be deleted,
        // but its hidden name is a file outside.
        HostileCase{"SetAsideToAFileOutsideAfterASave",
                    [](HostileJournal& f, const std::string& outside) {
                        PendingJournalContents contents = f.Current(
                            {{"Delete", 2, RowChange::Delete,
                              {{Kind::SetAside, f.Picture(2), outside + "/precious.txt"}}, {}, {}}});
                        contents.workbook.inode += 1;
                        contents.content = *contents.content + 1;
                        return contents;
                    }},
        // A missing picture to the trash "done", then a move outside "left".
        HostileCase{"AMoveOutsideAfterATrashOfAMissingPicture",
                    [](HostileJournal& h, const std::string& outside) {
                        return h.Current({{"Delete", 2, RowChange::None,
                                           {{Kind::Trash, h.job.Images() + "/missing.gif", ""},
                                            {Kind::Move, outside + "/precious.txt", outside + "/moved/stolen.gif"}},
                                           {}, {}}});
                    }},
        // A move outside "done", then the trash of a picture that is still
        // there: the take-back would move the outside file to another name.
        HostileCase{"ATakeBackOfAMoveOutside",
                    [](HostileJournal& h, const std::string& outside) {
                        return h.Current({{"Divide", 2, RowChange::None,
                                           {{Kind::Move, outside + "/original.txt", outside + "/moved.txt"},
                                            {Kind::Trash, h.Picture(2), ""}},
                                           {}, {}}});
                    }}),
    [](const testing::TestParamInfo<HostileCase>& param) { return std::string(param.param.name); });

// Steps inside the tree that no operation writes in this order (a picture
// to the trash, then another picture moved on its own) are not applied
// either: the disk would read as "only a move left".
TEST_F(JournalPlaces, StepsInAnOrderNoOperationWritesAreNotApplied)
{
    MakeQuotations({"Q1", "Q2"});
    const std::string first = Picture(1), second = Picture(2);
    const std::string elsewhere = fs::path(second).parent_path().string() + "/elsewhere.gif";
    WriteJournal(Current({{"Delete", 1, RowChange::None,
                           {{Kind::Trash, first, ""}, {Kind::Move, second, elsewhere}}, {}, {}}}));
    std::error_code error;
    ASSERT_FALSE(trash.MoveToTrash(first, error).empty());
    const auto tree = Tree();

    ASSERT_TRUE(OpenAt(job.Base()));
    EXPECT_EQ(Tree(), tree);
    EXPECT_TRUE(Exists(second));
    EXPECT_FALSE(Exists(elsewhere));
    EXPECT_TRUE(Exists(Journal() + ".refused"));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("its steps do not follow each other as the operation writes them"), std::string::npos)
        << told[0];
}

// A journal kept aside before is not replaced: the next one gets a number.
TEST_F(JournalPlaces, AJournalKeptAsideBeforeIsNotReplaced)
{
    MakeQuotations({"Q1"});
    testing_support::WriteFile(Journal() + ".refused", "kept before");
    WriteJournal(Current({{"Save", 2, RowChange::None, {{Kind::Move, "/etc/hostname", job.Temp() + "/x.gif"}}, {}, {}}}));
    ASSERT_TRUE(OpenAt(job.Base()));
    EXPECT_EQ(ReadFile(Journal() + ".refused"), "kept before");
    EXPECT_TRUE(Exists(Journal() + ".refused.2"));
    EXPECT_FALSE(Exists(job.Temp() + "/x.gif"));
}

// ---- A job folder with its journal, elsewhere ----

enum class Elsewhere { Copied, Moved, OtherMountPath };

struct ElsewhereCase {
    const char* name;
    Elsewhere how;
};

void PrintTo(const ElsewhereCase& c, std::ostream* out) { *out << c.name; }

class JobElsewhere : public JournalPlaces, public testing::WithParamInterface<ElsewhereCase> {
protected:
    // A new record whose save was cut short: its picture is in the tree,
    // its row only in the journal.
    std::string RecordCutShort()
    {
        MakeQuotations({"Q1"});
        const core::ScopedFileStepHook full([this](const core::FileStep& step) {
            return !step.after && step.name == "rename" && step.to == job.WorkbookFile() ? ENOSPC : 0;
        });
        job.PutGif("a.gif");
        mask.ShowRowInMask();
        MaskFields fields = view.shown;
        for (const auto& [control, text] : MaskJob::Fields({{"Abb1Edit", "20"}}))
            fields[control] = text;
        mask.SaveButtonClick(fields);
        EXPECT_EQ(mask.LastSave(), SaveOutcome::FileNotSaved);
        EXPECT_TRUE(Exists(Journal()));
        return Picture(2);
    }

    // The job folder as `cp -a` copies it: contents and times.
    static void CopyJob(const std::string& from, const std::string& to)
    {
        fs::copy(from, to, fs::copy_options::recursive);
        for (const auto& entry : fs::recursive_directory_iterator(from)) {
            const std::string copy = to + entry.path().string().substr(from.size());
            fs::last_write_time(copy, fs::last_write_time(entry.path()));
        }
    }

    // The job's folder where the test put it; the original's place again at
    // the end, for its temporary folder to go.
    std::string Place(Elsewhere how)
    {
        const std::string there = elsewhere / "job";
        switch (how) {
        case Elsewhere::Copied:
            CopyJob(job.Base(), there);
            break;
        case Elsewhere::Moved:
            EXPECT_FALSE(core::MoveFileNoReplace(job.Base(), there));
            movedBack = there;
            break;
        case Elsewhere::OtherMountPath:
            fs::create_directory_symlink(job.Base(), there);
            break;
        }
        return there;
    }

    void TearDown() override
    {
        if (!movedBack.empty()) {
            EXPECT_FALSE(core::MoveFileNoReplace(movedBack, job.Base()));
        }
    }

    TempDir elsewhere;
    std::string movedBack;
};

TEST_P(JobElsewhere, IsRepairedWhereItIsNow)
{
    const std::string stored = RecordCutShort();
    const std::string relative = stored.substr(job.Base().size());
    const auto tree = Tree();
    const std::string disk = Disk();
    const std::string journal = ReadFile(Journal());

    const std::string there = Place(GetParam().how);
    ASSERT_TRUE(OpenAt(there));
    EXPECT_FALSE(Exists(there + "/job.xls.pending"));
    EXPECT_FALSE(Exists(there + "/job.xls.pending.refused"));
    EXPECT_TRUE(Exists(there + relative));
    ASSERT_EQ(reopened->WorkbookRows, 2u);
    DATASET row;
    ASSERT_TRUE(reopened->WorksheetToRow(2, row));
    EXPECT_EQ(row.Cell[40], "20");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("Save, row 2, finished"), std::string::npos) << told[0];
    if (GetParam().how == Elsewhere::Copied) {
        // The original is left as it was, its journal too.
        EXPECT_EQ(Tree(), tree);
        EXPECT_EQ(Disk(), disk);
        EXPECT_EQ(ReadFile(Journal()), journal);
    }
}

INSTANTIATE_TEST_SUITE_P(Jobs, JobElsewhere,
                         testing::Values(ElsewhereCase{"Copied", Elsewhere::Copied},
                                         ElsewhereCase{"Moved", Elsewhere::Moved},
                                         ElsewhereCase{"OtherMountPath", Elsewhere::OtherMountPath}),
                         [](const testing::TestParamInfo<ElsewhereCase>& param) {
                             return std::string(param.param.name);
                         });

// A journal of the first format (no base folder, no fingerprint).
std::string FirstFormat(std::string text)
{
    text.replace(0, text.find('\n'), "KorvaneEntry pending operations 1");
    const std::size_t base = text.find("\nbase\t") + 1;
    text.erase(base, text.find("\noperation\t") + 1 - base);
    return text;
}

// A job moved with a journal of the first format: its paths tell the base
// folder they were written under, and the job is repaired where it is now.
TEST_F(JobElsewhere, AMovedJobWithAJournalOfTheFirstFormatIsRepairedWhereItIsNow)
{
    const std::string stored = RecordCutShort();
    const std::string relative = stored.substr(job.Base().size());
    testing_support::WriteFile(Journal(), FirstFormat(ReadFile(Journal())));

    const std::string there = Place(Elsewhere::Moved);
    ASSERT_TRUE(OpenAt(there));
    EXPECT_FALSE(Exists(there + "/job.xls.pending"));
    EXPECT_TRUE(Exists(there + relative));
    EXPECT_EQ(reopened->WorkbookRows, 2u);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("Save, row 2, finished"), std::string::npos) << told[0];
}

// A job copied with a journal of the first format: whether the workbook was
// saved since cannot be told. Nothing is done; the journal is kept aside and
// the open names the pictures of the operation and where they are.
TEST_F(JobElsewhere, ACopiedJobWithAJournalOfTheFirstFormatNamesThePicturesAndWhereTheyAre)
{
    const std::string stored = RecordCutShort();
    const std::string relative = stored.substr(job.Base().size());
    testing_support::WriteFile(Journal(), FirstFormat(ReadFile(Journal())));

    const std::string there = Place(Elsewhere::Copied);
    const auto copy = FilesBelow(there + "/Images");
    ASSERT_TRUE(OpenAt(there));
    EXPECT_EQ(FilesBelow(there + "/Images"), copy);
    EXPECT_EQ(reopened->WorkbookRows, 1u);
    EXPECT_FALSE(Exists(there + "/job.xls.pending"));
    EXPECT_TRUE(Exists(there + "/job.xls.pending.refused"));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("does not tell whether it was saved since or copied"), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("Save, row 2:\n  " + there + "/Temp/a.gif: missing\n  " + there + relative + ": there"),
              std::string::npos)
        << told[0];
}

}  // namespace
}  // namespace entry
