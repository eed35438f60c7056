/*
 * Drives the commands of the main window without windows, processes or a real workbook.
 * MainCommands gets scripted dialogs, a function that records program starts, and for data entry a
 * fake port that logs what the loop asks for. Each fixture test sets up the job history, queues
 * dialog answers, runs a command and then compares the history, the folders the dialogs opened in,
 * the starts and the port's events. The tests at the end check the helpers for folders, help files
 * and the caption directly.
 */
#include "entry/session/main_commands.h"

#include "core/tests/test_support.h"
#include "core/version_strings.h"
#include "entry/session/tests/fake_data_entry_port.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

using entry::JobHistory;
using entry::MainCommands;
using entry_testing::FakeDataEntryPort;
using testing_support::TempDir;

namespace {

// File dialogs that answer from a script and record the folders they were
// opened in.
class ScriptedDialogs : public entry::CommandDialogs {
public:
    // Taken from the front, one for each dialog shown; nullopt stands for a cancelled dialog.
    std::deque<std::optional<std::string>> answers;
    std::vector<std::string> opened;  // "<dialog> <initial folder>"

    std::optional<std::string> ChooseWorkbook(const std::string& folder) override { return Answer("workbook", folder); }
    std::optional<std::string> ChooseWorkbookToEdit(const std::string& folder) override
    {
        return Answer("edit", folder);
    }
    std::optional<std::string> ChooseScanFile(const std::string& folder) override { return Answer("scan", folder); }

private:
    // Records the dialog before it answers, so a cancelled one is counted in opened too. A script
    // that has run out answers like a cancel.
    std::optional<std::string> Answer(const std::string& dialog, const std::string& folder)
    {
        opened.push_back(dialog + " " + folder);
        if (answers.empty())
            return std::nullopt;
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

struct Started {
    std::string program;
    std::vector<std::string> args;
    // Lets the tests compare whole vectors of starts in one expectation.
    bool operator==(const Started&) const = default;
};

class Commands : public testing::Test {
protected:
    // Instead of starting a process, the function passed in notes the program and its arguments in
    // started_.
    Commands() : commands_(defs_, dialogs_, [this](const std::string& program, const std::vector<std::string>& args) {
                     started_.push_back({program, args});
                 })
    {
        defs_.settings.ImagePath = dir_ / "Images";
        defs_.settings.User = "Demo";
    }

    // Names a workbook in the temporary folder but does not create it, so a command finds it
    // missing unless the test writes the file.
    JobHistory Job(const std::string& name) const { return {dir_ / (name + ".xls"), dir_ / "scans", ".tif", 1, 0}; }
    void GiveJobs(int count)
    {
        // Jobs are numbered from 1, and job 1 is also the current one. GiveJobs(2) gives job1.xls
        // and job2.xls in entries 1 and 2.
        for (int i = 1; i <= count; ++i)
            defs_.jobs.JobList[i] = Job("job" + std::to_string(i));
        defs_.jobs.JobCount = count;
        defs_.jobs.CurrentJob = defs_.jobs.JobList[1];
    }

    TempDir dir_;
    entry::EnterKorvaneDefs defs_;
    ScriptedDialogs dialogs_;
    std::vector<Started> started_;
    MainCommands commands_;
    FakeDataEntryPort port_;
};

// The port logs "open" when the loop asks for the workbook, so that event tells whether the loop
// was reached.
bool LoopRan(const FakeDataEntryPort& port)
{
    return std::find(port.events.begin(), port.events.end(), "open") != port.events.end();
}

TEST_F(Commands, DataEntryOnAnExistingWorkbookAsksNothing)
{
    GiveJobs(2);
    // The file has to exist: a named but missing workbook would bring up the dialog.
    testing_support::WriteFile(defs_.jobs.CurrentJob.ExcelFileName, "x");
    // The port has no scripted results, so the first showing of the mask ends the loop and the
    // call returns.
    EXPECT_TRUE(commands_.DataEntry(port_));
    EXPECT_TRUE(dialogs_.opened.empty());
    EXPECT_EQ(port_.events.front(), "input mode");
    EXPECT_TRUE(LoopRan(port_));
    EXPECT_FALSE(defs_.jobs.JobsChanged);
}

TEST_F(Commands, DataEntryWithoutAnyJobAsksInTheCoworkersExcelFolderAndKeepsOneJob)
{
    const std::string chosen = dir_ / "Images/Demo/Excel/Plates.xls";
    // No job is set, so this answer alone supplies the workbook.
    dialogs_.answers = {chosen};
    EXPECT_TRUE(commands_.DataEntry(port_));
    EXPECT_EQ(dialogs_.opened, std::vector<std::string>{"workbook " + (dir_ / "Images/Demo/Excel")});
    // The command has to create the folder itself, since the fixture only names it in ImagePath
    // and User.
    EXPECT_TRUE(std::filesystem::is_directory(dir_ / "Images/Demo/Excel"));
    EXPECT_EQ(defs_.jobs.JobCount, 1);
    EXPECT_EQ(defs_.jobs.CurrentJob.ExcelFileName, chosen);
    EXPECT_EQ(defs_.jobs.JobList[1].ExcelFileName, chosen);
    EXPECT_TRUE(defs_.jobs.JobsChanged);
    EXPECT_TRUE(LoopRan(port_));
}

TEST_F(Commands, DataEntryWithAMissingWorkbookKeepsTheOtherJobs)
{
    // None of the three workbooks exists on disk, so the command asks for a replacement of the
    // current one.
    GiveJobs(3);
    const JobHistory second = defs_.jobs.JobList[2];
    dialogs_.answers = {dir_ / "new.xls"};
    EXPECT_TRUE(commands_.DataEntry(port_));
    // The chosen workbook replaces entry 1 instead of being put before it, so the count stays 3
    // and job 2 keeps its place.
    EXPECT_EQ(defs_.jobs.JobCount, 3);
    EXPECT_EQ(defs_.jobs.JobList[1].ExcelFileName, dir_ / "new.xls");
    EXPECT_EQ(defs_.jobs.JobList[2], second);
}

TEST_F(Commands, DataEntryCancelledWithoutAWorkbookNameShowsNoMask)
{
    dialogs_.answers = {std::nullopt};
    // With neither a name nor a choice there is nothing to open, and the command returns false
    // before the loop.
    EXPECT_FALSE(commands_.DataEntry(port_));
    EXPECT_FALSE(LoopRan(port_));
    EXPECT_EQ(defs_.jobs.JobCount, 0);
    EXPECT_FALSE(defs_.jobs.JobsChanged);
}

TEST_F(Commands, DataEntryCancelledWithAMissingNamedWorkbookStillRunsTheLoop)
{
    GiveJobs(1);
    // Cancelled as well, but the current job has a name. The command keeps that name and goes on
    // to the loop, unlike the case without a job.
    dialogs_.answers = {std::nullopt};
    EXPECT_TRUE(commands_.DataEntry(port_));
    EXPECT_EQ(defs_.jobs.CurrentJob.ExcelFileName, dir_ / "job1.xls");
    EXPECT_TRUE(LoopRan(port_));
}

TEST_F(Commands, NewExcelFilePutsTheNewJobFirstWithItsScans)
{
    GiveJobs(2);
    // The workbook dialog takes the first answer and the scan dialog the second. The scan file is
    // split into its folder, "/plates/book 2", and its extension, ".jpg"; the file name P012 is
    // not kept.
    dialogs_.answers = {dir_ / "new.xls", "/plates/book 2/P012.jpg"};
    EXPECT_TRUE(commands_.NewExcelFile(port_));
    EXPECT_EQ(defs_.jobs.JobCount, 3);
    EXPECT_EQ(defs_.jobs.JobList[1].ExcelFileName, dir_ / "new.xls");
    EXPECT_EQ(defs_.jobs.JobList[1].ScansDirectory, "/plates/book 2");
    EXPECT_EQ(defs_.jobs.JobList[1].ScansExtension, ".jpg");
    // The former first job moves down one place, and the count goes from 2 to 3.
    EXPECT_EQ(defs_.jobs.JobList[2].ExcelFileName, dir_ / "job1.xls");
    EXPECT_TRUE(defs_.jobs.JobsChanged);
    EXPECT_TRUE(LoopRan(port_));
}

TEST_F(Commands, NewExcelFileWithACancelledScanChoiceKeepsTheScansFolder)
{
    GiveJobs(1);
    // The workbook is chosen but the scan dialog is cancelled: the new job is still added and
    // takes over the scans folder of the job before it.
    dialogs_.answers = {dir_ / "new.xls", std::nullopt};
    EXPECT_TRUE(commands_.NewExcelFile(port_));
    EXPECT_EQ(defs_.jobs.JobList[1].ScansDirectory, dir_ / "scans");
    EXPECT_EQ(defs_.jobs.JobCount, 2);
}

TEST_F(Commands, NewExcelFileCancelledLeavesTheHistoryAsItWas)
{
    GiveJobs(2);
    // A copy, so that the comparison below sees a change to any entry of the list.
    const auto before = defs_.jobs.JobList;
    dialogs_.answers = {std::nullopt};
    EXPECT_FALSE(commands_.NewExcelFile(port_));
    EXPECT_EQ(defs_.jobs.JobCount, 2);
    EXPECT_EQ(defs_.jobs.JobList, before);
    EXPECT_EQ(defs_.jobs.CurrentJob, before[1]);
    EXPECT_FALSE(defs_.jobs.JobsChanged);
    EXPECT_FALSE(LoopRan(port_));
    EXPECT_EQ(dialogs_.opened.size(), 1u) << "no scan dialog after a cancelled workbook dialog";
}

TEST_F(Commands, EditExcelFileStartsTheSpreadsheetProgramEachTime)
{
    GiveJobs(1);
    defs_.settings.ExcelProgrammPath = "/usr/bin/localc";
    // Two choices and a cancel for three calls: the cancelled one must start nothing. The name
    // with a space has to arrive as one argument.
    dialogs_.answers = {"/data/a b.xls", "/data/c.xls", std::nullopt};
    commands_.EditExcelFile();
    commands_.EditExcelFile();
    commands_.EditExcelFile();
    EXPECT_EQ(started_, (std::vector<Started>{{"/usr/bin/localc", {"/data/a b.xls"}},
                                              {"/usr/bin/localc", {"/data/c.xls"}}}));
    // The dialog opens in the folder of the current workbook, here the temporary folder that holds
    // job1.xls.
    EXPECT_EQ(dialogs_.opened.front(), "edit " + dir_.path());
}

TEST_F(Commands, UpdateNotesOpenInTheEditor)
{
    defs_.settings.EditorProgrammPath = "mousepad";
    defs_.folders.UpdateNotesFile = "/base/Help/Updates.txt";
    commands_.ShowUpdateNotes();
    EXPECT_EQ(started_, (std::vector<Started>{{"mousepad", {"/base/Help/Updates.txt"}}}));
}

// Without the program set, nothing starts (no file dialog first either) and
// the user reads which program is missing and where to choose it.
TEST_F(Commands, AProgramNotSetIsNamedAndNothingStarts)
{
    GiveJobs(1);
    defs_.folders.UpdateNotesFile = "/base/Help/Updates.txt";
    // An answer is waiting, so if the command did ask for a file first, opened would show it.
    dialogs_.answers = {"/data/a.xls"};
    const struct {
        void (MainCommands::*command)();
        const char* told;
    } cases[] = {
        {&MainCommands::EditExcelFile, "The spreadsheet program was not started: none is set."
                                       "\nChoose it under Configuration in KorvaneEntry's main window."},
        {&MainCommands::ShowUpdateNotes, "The editor was not started: none is set."
                                         "\nChoose it under Configuration in KorvaneEntry's main window."},
    };
    for (const auto& c : cases) {
        // A new recorder for each case, so each command is checked for exactly one message of its
        // own.
        testing_support::MessageRecorder messages;
        (commands_.*c.command)();
        EXPECT_EQ(messages.messages(), std::vector<std::string>{c.told});
    }
    EXPECT_TRUE(started_.empty());
    EXPECT_TRUE(dialogs_.opened.empty());
}

// The user's name is added only if it is a single folder name. An empty name, ".." or one with a
// slash or backslash falls back to the image path alone; a trailing slash on that path is not
// doubled, and an empty path stays empty.
TEST(WorkbookDialogFolder, UsesTheCoworkerOnlyAsOneSafeFolderName)
{
    const struct {
        const char* imagePath;
        const char* user;
        const char* expected;
    } cases[] = {
        {"/data/Images", "Demo", "/data/Images/Demo/Excel"},
        {"/data/Images/", "Anna Maria", "/data/Images/Anna Maria/Excel"},
        {"/data/Images", "", "/data/Images"},
        {"/data/Images", "..", "/data/Images"},
        {"/data/Images", "../../etc", "/data/Images"},
        {"/data/Images", "a/b", "/data/Images"},
        {"/data/Images", "a\\b", "/data/Images"},
        {"", "Demo", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(entry::WorkbookDialogFolder(c.imagePath, c.user), c.expected) << c.user;
}

// Only a dot in the file name counts as the start of an extension. In
// "/x.chm.d/Help/KorvaneEntry.chm" the folder is left alone, and in "/base.d/Help/KorvaneEntry"
// the suffix goes to the very end.
TEST(HelpFile, GermanPutsDEBeforeTheLastExtension)
{
    const struct {
        const char* file;
        bool german;
        const char* expected;
    } cases[] = {
        {"/base/Help/KorvaneEntry.chm", false, "/base/Help/KorvaneEntry.chm"},
        {"/base/Help/KorvaneEntry.chm", true, "/base/Help/KorvaneEntry_DE.chm"},
        {"/x.chm.d/Help/KorvaneEntry.chm", true, "/x.chm.d/Help/KorvaneEntry_DE.chm"},
        {"/base.d/Help/KorvaneEntry", true, "/base.d/Help/KorvaneEntry_DE"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(entry::HelpFileForLanguage(c.file, c.german), c.expected) << c.file;
}

TEST(Caption, JoinsSuiteVersionBuildAndCompiler)
{
    // Fixes the version: the first three numbers become "5.3.3" and the fourth the build, "6502".
    core::SetFileVersionSource([] { return core::FileVersion{5, 3, 3, 6502}; });
    core::SetVersionStrings();
    EXPECT_EQ(entry::MainWindowCaption(", KorvaneEntry: Version  "),
              core::SuiteName + ", KorvaneEntry: Version  5.3.3 Beta,  Build:6502@" + core::CompilerTag);
    // The strings are shared by the whole program, so the source is reset and they are worked out
    // again for the tests that follow.
    core::SetFileVersionSource({});
    core::SetVersionStrings();
}

}  // namespace
