// The browser's session on a real job: the job's workbook opened (asking when
// there is none or it cannot be opened), a rename below the images folder
// rewriting the picture's row on disk, operations refused while no workbook
// is held, the return to KorvaneEntry (saved first, the lock let go,
// KorvaneEntry started without arguments) and the close.

#include "browser/startup/tests/session_fixture.h"

#include "core/safe_files.h"
#include "platform/tests/xls_test_support.h"
#include "platform/workbook_lock.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace browser {
namespace {

namespace fs = std::filesystem;
using browser_testing::CellOnDisk;
using browser_testing::SessionTest;
using testing_support::Exists;
using testing_support::ReadFile;
using Rows = std::vector<std::uint32_t>;

// Chooser() without an argument answers with an empty path, as a cancelled dialog would, and notes
// each folder it was asked in. An empty asked list therefore shows that the path came from the
// settings alone. The rows count from 0 in the sheet, so Rows{1} is the sheet's second row, the
// first one DemoRow filled.
TEST_F(SessionTest, TheJobsWorkbookIsOpenedAndItsPicturesFindTheirRows)
{
    ASSERT_TRUE(session.OpenExcel(Chooser()));
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(session.WorkbookPath(), job.Workbook());
    EXPECT_EQ(session.TreeRoot(), job.Base());
    EXPECT_EQ(session.ImagesFolder(), job.Images());
    EXPECT_EQ(session.Index().RowsOfPicture(job.Picture("05")), Rows{1});
    EXPECT_EQ(session.Index().RowsOfPicture(job.Picture("06")), Rows{2});
    EXPECT_TRUE(session.Form().HoldsWorkbook());
    EXPECT_TRUE(dialogs.dialogs().empty());
}

TEST_F(SessionTest, AMissingWorkbookIsNamedAndTheOpenDialogAsksInItsFolder)
{
    // The move answers false for success. It has to succeed, since the workbook must be gone from
    // the path in the settings while a readable one waits under the name the chooser gives.
    ASSERT_FALSE(core::MoveFileNoReplace(job.Workbook(), job.dir / "moved.xls"));
    EXPECT_TRUE(session.OpenExcel(Chooser(job.dir / "moved.xls")));
    // The dialog starts in the folder of the workbook that could not be opened, without its file
    // name.
    EXPECT_EQ(asked, (std::vector<std::string>{job.Base() + "/jobs"}));
    ASSERT_EQ(dialogs.dialogs().size(), 1u);
    EXPECT_EQ(dialogs.dialogs()[0].text,
              "The workbook " + job.Workbook() + " cannot be opened: No such file or directory.");
    EXPECT_EQ(session.WorkbookPath(), job.dir / "moved.xls");
    // The chosen path also replaces the job's entry in the settings held in memory, so that
    // session and settings name the same workbook.
    EXPECT_EQ(session.Settings().CurrentJob.ExcelFileName, job.dir / "moved.xls");
}

// Keep moves the file and rewrites and saves the row in one call. The test therefore reads the
// workbook from disk instead of asking the session for its rows.
TEST_F(SessionTest, ARenameBelowTheImagesFolderRewritesThePicturesRowOnDisk)
{
    ASSERT_TRUE(session.OpenExcel(Chooser()));
    const entry::KeepOutcome outcome =
        session.Keep({entry::KeepOperation::Rename, {job.Picture("05")}, job.Picture("08")});
    ASSERT_EQ(outcome.items.size(), 1u);
    EXPECT_EQ(outcome.items[0].result, entry::KeptResult::Done);
    EXPECT_TRUE(outcome.saved);
    // Column 40 holds the figure without the leading zero of the file name: "05" stands as 5, and
    // renaming to "08" writes 8. Row 2 keeps its 6, which shows that the rename touched no
    // neighbouring row.
    EXPECT_EQ(CellOnDisk(job.Workbook(), 40, 1), "8");
    EXPECT_EQ(CellOnDisk(job.Workbook(), 40, 2), "6");
    EXPECT_TRUE(Exists(job.Picture("08")));
    EXPECT_FALSE(Exists(job.Picture("05")));
    EXPECT_FALSE(session.WorkbookModified());
}

// A rewritten cell takes the type KorvaneEntry's field mapping gives its
// column, as KorvaneEntry's own save writes it; without a mapping the cells
// stay texts.
struct MappedRenameCase {
    const char* name;
    // Decides whether the job's Params folder gets the mapping file before the settings are read
    // again.
    bool withMapping;
    const char* figureCell;  // as the other reader dumps it: type, tab, value
};

// The base class has already read the settings by the time this constructor runs, when no mapping
// file was there. The file is thus copied first and ReadSettings called a second time; without
// that second call both cases would run without a mapping.
class MappedRename : public SessionTest, public testing::WithParamInterface<MappedRenameCase> {
protected:
    MappedRename()
    {
        if (GetParam().withMapping) {
            fs::copy_file(std::string(KORVANE_SAMPLE_DIR) + "/Params/KorvaneEntry.Fields_Mappings.CSV",
                          job.Base() + "/Params/KorvaneEntry.Fields_Mappings.CSV");
            session.ReadSettings({"KorvaneEntryBrowser"});
        }
    }
};

TEST_P(MappedRename, WritesTheFigureWithItsColumnsType)
{
    // The cell's type is read back by an independent reader, which needs python3-xlrd; where it is
    // absent the case is skipped, not failed.
    if (!xls_test::PeersAvailable())
        GTEST_SKIP() << "python3-xlrd is not installed";
    ASSERT_TRUE(session.OpenExcel(Chooser()));
    const entry::KeepOutcome outcome =
        session.Keep({entry::KeepOperation::Rename, {job.Picture("05")}, job.Picture("08")});
    ASSERT_EQ(outcome.items[0].result, entry::KeptResult::Done);
    ASSERT_TRUE(outcome.saved);
    xls_test::RunPeer({"dump", job.Workbook(), job.dir / "dump.txt"});
    // cell, sheet, row, column (from 0), xlrd type (1 text, 2 number), value
    EXPECT_NE(ReadFile(job.dir / "dump.txt").find(std::string("cell\t0\t1\t39\t") + GetParam().figureCell + "\n"),
              std::string::npos);
    EXPECT_TRUE(dialogs.dialogs().empty());
}

// GoogleTest finds this by argument lookup and shows the case's name; without it a failure would
// print the struct as raw bytes.
void PrintTo(const MappedRenameCase& c, std::ostream* out) { *out << c.name; }

INSTANTIATE_TEST_SUITE_P(Cases, MappedRename,
                         testing::Values(MappedRenameCase{"WithKorvaneEntrysMapping", true, "2\t8.0"},
                                         MappedRenameCase{"WithoutAMapping", false, "1\t8"}));

// Without a workbook held, nothing below the images folder moves: its rows
// could not follow.
TEST_F(SessionTest, NothingBelowTheImagesFolderMovesWhileNoWorkbookIsHeld)
{
    // The workbook is compared byte for byte with this copy, so even a save that changed no cell
    // value but wrote the file anew with other bytes would be noticed.
    const std::string bytes = ReadFile(job.Workbook());
    const entry::KeepOutcome outcome =
        session.Keep({entry::KeepOperation::Move, {job.Picture("05")}, job.Images()});
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_TRUE(Exists(job.Picture("05")));
    EXPECT_EQ(ReadFile(job.Workbook()), bytes);
    ASSERT_EQ(dialogs.dialogs().size(), 1u);
    EXPECT_EQ(dialogs.dialogs()[0].text, "Nothing was done: " + job.Picture("05") +
                                             " lies below the images folder, and no workbook is open, so its rows "
                                             "could not follow. Open the job's workbook and try again.");
}

TEST_F(SessionTest, NothingMovesOverAWorkbookAnotherProgramWroteMeanwhile)
{
    ASSERT_TRUE(session.OpenExcel(Chooser()));
    browser_testing::MakeWorkbook(job.dir / "other.xls", {browser_testing::DemoRow("1", "5", "3")});
    // The copy writes straight to the job's path while the session still holds rows it read
    // earlier. The file now has one row and the session two, so rows saved from memory would no
    // longer match what is on disk.
    fs::copy_file(job.dir / "other.xls", job.Workbook(), fs::copy_options::overwrite_existing);
    const entry::KeepOutcome outcome =
        session.Keep({entry::KeepOperation::Rename, {job.Picture("05")}, job.Picture("08")});
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_TRUE(Exists(job.Picture("05")));
    EXPECT_FALSE(Exists(job.Picture("08")));
    ASSERT_EQ(dialogs.dialogs().size(), 1u);
    EXPECT_NE(dialogs.dialogs()[0].text.find("was changed by another program since it was read"), std::string::npos);
}

class ReturnToKorvaneEntry : public SessionTest {
protected:
    // The started program inherits the environment, which is how the path of the echo file reaches
    // it without an argument. The variable is unset in the destructor so that later tests in this
    // process do not see it.
    ReturnToKorvaneEntry() { ::setenv("KORVANE_ECHO_FILE", (job.dir / "echo").c_str(), 1); }
    ~ReturnToKorvaneEntry() override { ::unsetenv("KORVANE_ECHO_FILE"); }

    // Row 1 rewritten in memory only, as after a save that failed.
    void ModifyRow()
    {
        entry::IMAGEDATASET rec;
        // A failing ASSERT leaves this helper but not the calling test, which would go on with an
        // unmodified row.
        ASSERT_TRUE(session.Rows().FetchImageRow(1, rec));
        rec.Texts[1] = "changed";
        ASSERT_TRUE(session.Index().WriteImageRow(1, rec));
        ASSERT_TRUE(session.WorkbookModified());
    }
    // What the started program was given: its working folder, then its
    // arguments from argv[0] on.
    std::vector<std::string> Echo()
    {
        // The program writes its record at once, ending it with "END".
        std::string record;
        // Waits at most 3000 times 10 ms, about 30 seconds. The started program runs on its own,
        // so the file may be missing or half written; a record counts as complete when it ends in
        // "END".
        for (int i = 0; i < 3000 && !record.ends_with("END"); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            record = Exists(job.dir / "echo") ? ReadFile(job.dir / "echo") : "";
        }
        std::vector<std::string> fields;
        // Each field ends with a zero byte, so "/bin", "/bin/KorvaneEntry" and "END" give two
        // fields: the text after the last zero byte is dropped. A record that never came gives an
        // empty list.
        for (std::size_t start = 0, end; (end = record.find('\0', start)) != std::string::npos; start = end + 1)
            fields.push_back(record.substr(start, end - start));
        return fields;
    }
};

TEST_F(ReturnToKorvaneEntry, TheWorkbookIsSavedAndLetGoBeforeKorvaneEntryStartsWithoutArguments)
{
    fs::copy_file(KORVANE_ARGV_ECHO, job.ProgPath() + "/KorvaneEntry");
    ASSERT_TRUE(session.OpenExcel(Chooser()));
    ModifyRow();
    ASSERT_TRUE(session.ReturnToKorvaneEntry());
    EXPECT_EQ(CellOnDisk(job.Workbook(), 46, 1), "changed");
    EXPECT_FALSE(session.WorkbookModified());
    platform::WorkbookLock entryLock;
    // A second lock object plays the started program. It gets the lock only if the session has
    // released its own.
    EXPECT_EQ(entryLock.Acquire(job.Workbook(), "KorvaneEntry"), platform::WorkbookLockResult::Locked);
    EXPECT_EQ(Echo(), (std::vector<std::string>{job.ProgPath(), job.ProgPath() + "/KorvaneEntry"}));
    EXPECT_TRUE(dialogs.dialogs().empty());
}

TEST_F(ReturnToKorvaneEntry, AMissingKorvaneEntryIsNamedAndTheWorkbookStaysHeld)
{
    ASSERT_TRUE(session.OpenExcel(Chooser()));
    // This failure goes to the message log and not to a dialog, so the recorder must be in place
    // before the call.
    const testing_support::MessageRecorder messages;
    EXPECT_FALSE(session.ReturnToKorvaneEntry());
    EXPECT_EQ(messages.messages(),
              (std::vector<std::string>{"The program " + job.ProgPath() +
                                        "/KorvaneEntry was not executed: it was not found (No such file or "
                                        "directory)."}));
    EXPECT_TRUE(session.Form().HoldsWorkbook());
    platform::WorkbookLock entryLock;
    // InUse proves that the session still holds the lock after the failed start, so it can go on
    // working with its workbook.
    EXPECT_EQ(entryLock.Acquire(job.Workbook(), "KorvaneEntry"), platform::WorkbookLockResult::InUse);
}

TEST_F(ReturnToKorvaneEntry, AFailedSaveKeepsTheBrowserAndStartsNothing)
{
    fs::copy_file(KORVANE_ARGV_ECHO, job.ProgPath() + "/KorvaneEntry");
    ASSERT_TRUE(session.OpenExcel(Chooser()));
    ModifyRow();
    // The hook makes the step "rename" fail with ENOSPC before it is carried out and lets the
    // other steps pass with 0. The save thus breaks off as on a full disk, and the change stays in
    // memory.
    const core::ScopedFileStepHook full([](const core::FileStep& step) {
        return !step.after && step.name == "rename" ? ENOSPC : 0;
    });
    EXPECT_FALSE(session.ReturnToKorvaneEntry());
    EXPECT_TRUE(session.WorkbookModified());
    EXPECT_TRUE(session.Form().HoldsWorkbook());
    // A program started by mistake would need a moment to write its echo; the pause gives it that
    // time before its absence is taken as proof. The program was copied into place above, so a
    // start would have worked.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(Exists(job.dir / "echo"));
}

TEST_F(ReturnToKorvaneEntry, ACloseAsksWhenTheSaveFailsAndNoKeepsTheWindow)
{
    ASSERT_TRUE(session.OpenExcel(Chooser()));
    ModifyRow();
    const core::ScopedFileStepHook full([](const core::FileStep& step) {
        return !step.after && step.name == "rename" ? ENOSPC : 0;
    });
    // The answers are used in the order given: OK for the first dialog, No for the question
    // whether to close. No makes MayClose answer false.
    dialogs.Answer(core::DialogButton::OK);
    dialogs.Answer(core::DialogButton::No);
    EXPECT_FALSE(session.MayClose());
    ASSERT_EQ(dialogs.dialogs().size(), 2u);
    EXPECT_EQ(dialogs.dialogs()[1].buttons, (core::DialogButtons{core::DialogButton::No, core::DialogButton::Yes}));
    // The hook is still in force, so the save fails again. This time Yes lets the window close
    // although the row was not saved.
    dialogs.Answer(core::DialogButton::OK);
    dialogs.Answer(core::DialogButton::Yes);
    EXPECT_TRUE(session.MayClose());
}

// Passing false leaves the job list out of the settings, while ParamsPath and ProgPath are still
// written.
class SessionWithoutJobs : public SessionTest {
protected:
    SessionWithoutJobs() : SessionTest(false) {}
};

TEST_F(SessionWithoutJobs, WithoutAJobTheDialogAsksAndACancelOpensNothing)
{
    EXPECT_FALSE(session.OpenExcel(Chooser()));
    // With no workbook path there is no folder to start in, so the chooser gets an empty one. Its
    // empty answer counts as a cancel, which raises no error dialog, and the tree falls back to
    // the home folder.
    EXPECT_EQ(asked, (std::vector<std::string>{""}));
    EXPECT_EQ(session.WorkbookPath(), "");
    EXPECT_EQ(session.TreeRoot(), std::getenv("HOME"));
    EXPECT_TRUE(dialogs.dialogs().empty());
}

}  // namespace
}  // namespace browser
