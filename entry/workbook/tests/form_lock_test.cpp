// One writer per job workbook: the form opens and saves only under the
// workbook's lock, a second writer (another form, another process) is
// refused and writes nothing, and what crashed saves and operations left is
// dealt with at the open.

#include "entry/workbook/tests/workbook_fixture.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace entry;
using workbook_testing::WorkbookFormTest;

namespace {

// The process is the one holding the lock, which is the test's own when the holder is another form
// in it.
std::string InUse(const std::string& workbook, pid_t process)
{
    return "The workbook " + workbook + " is in use by KorvaneEntry (process " + std::to_string(process) +
           "). Close it there and try again.";
}

TEST_F(WorkbookFormTest, ASecondFormOnTheWorkbookIsRefusedAndWritesNothing)
{
    OpenWith({{{1, "Awaren"}}});
    const std::string onDisk = testing_support::ReadFile(JobFile());

    // The copied definitions lead the second form to the same job file, so both compete for one
    // lock.
    EnterKorvaneDefs otherDefs = defs;
    TXLSForm second(otherDefs);
    testing_support::DialogRecorder dialogs;
    EXPECT_FALSE(second.OpenExcelFile());
    ASSERT_EQ(dialogs.dialogs().size(), 1u);
    EXPECT_EQ(dialogs.dialogs()[0].text, InUse(JobFile(), ::getpid()));

    // Nor does it write when it only wants to save (Save, Exit).
    second.WorkbookRows = 1;
    // The save asks for the lock by itself, although the open before it was refused, and so brings
    // a second dialog. The recorder keeps both, hence the count of two.
    EXPECT_FALSE(second.SaveExcelFile());
    ASSERT_EQ(dialogs.dialogs().size(), 2u);
    EXPECT_EQ(dialogs.dialogs()[1].text, InUse(JobFile(), ::getpid()));
    EXPECT_EQ(testing_support::ReadFile(JobFile()), onDisk);

    // The end of data entry frees the workbook.
    form.CloseWorkbook();
    EXPECT_TRUE(second.OpenExcelFile());
    EXPECT_EQ(second.WorkbookRows, 1u);
    // The lock has changed hands: the form that gave it up is now the one refused.
    EXPECT_FALSE(form.SaveExcelFile());
}

TEST_F(WorkbookFormTest, AGermanUserIsToldInGerman)
{
    OpenWith({});
    EnterKorvaneDefs otherDefs = defs;
    TXLSForm second(otherDefs);
    const std::string language = Defs().settings.Language;
    Defs().settings.Language = "Deutsch";
    testing_support::DialogRecorder dialogs;
    EXPECT_FALSE(second.OpenExcelFile());
    // Put back before the ASSERT below, which leaves the test when it fails and would let later
    // tests run in German.
    Defs().settings.Language = language;
    ASSERT_EQ(dialogs.dialogs().size(), 1u);
    EXPECT_EQ(dialogs.dialogs()[0].text, "Die Arbeitsmappe " + JobFile() + " wird von KorvaneEntry (Prozess " +
                                             std::to_string(::getpid()) +
                                             ") benutzt. Bitte dort schließen und erneut versuchen.");
}

// Another KorvaneEntry process holds the job: the open is refused with its
// process named and nothing is written; once it is killed the job opens.
TEST_F(WorkbookFormTest, AnotherProcessHoldingTheJobIsNamedUntilItEnds)
{
    WriteWorkbook(JobFile(), {{{1, "Awaren"}}});
    // The child reports through the pipe whether its open succeeded. The parent's read waits for
    // that byte, so the parent tries the workbook only once the child holds it.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        testing_support::DialogRecorder quiet;
        const char answer = form.OpenExcelFile() ? '1' : '0';
        [[maybe_unused]] const auto written = ::write(ready[1], &answer, 1);
        // The child must not return from the test, or it would run the rest of the suite a second
        // time. Pausing here also keeps its form, and with it the lock, alive until the kill.
        for (;;)
            ::pause();
    }
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    ASSERT_EQ(answer, '1');
    // Read only after the child's open, because an open may itself save the workbook.
    const std::string onDisk = testing_support::ReadFile(JobFile());

    {
        testing_support::DialogRecorder dialogs;
        EXPECT_FALSE(form.OpenExcelFile());
        ASSERT_EQ(dialogs.dialogs().size(), 1u);
        EXPECT_EQ(dialogs.dialogs()[0].text, InUse(JobFile(), child));
        EXPECT_EQ(testing_support::ReadFile(JobFile()), onDisk);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // The killed child had no chance to give up the lock, so its end alone must free it. The
    // waitpid before this makes sure that it has ended.
    EXPECT_TRUE(form.OpenExcelFile());
}

TEST_F(WorkbookFormTest, TheOpenRemovesOnlyTheTemporaryFilesOfItsOwnCutShortSaves)
{
    WriteWorkbook(JobFile(), {});
    // The names that count as leftovers: a dot, the name of the workbook, its journal or the
    // journal's ended mark, then ".tmp-" and six letters or digits.
    const std::vector<std::string> leftovers = {".job.xls.tmp-AbC123", ".job.xls.tmp-000000",
                                                ".job.xls.pending.tmp-xyZ789", ".job.xls.pending.ended.tmp-Q1w2E3"};
    // Each name misses the pattern in one point: five characters, seven, no leading dot, another
    // workbook, a hyphen among the six, no ".tmp".
    const std::vector<std::string> others = {".job.xls.tmp-AbC12",  ".job.xls.tmp-AbC1234", "job.xls.tmp-AbC123",
                                             ".jab.xls.tmp-AbC123", ".job.xls.tmp-AbC-12", ".job.xls.pending-AbC123"};
    for (const auto& name : leftovers)
        testing_support::WriteFile(dir / name, "80 MB of a workbook");
    for (const auto& name : others)
        testing_support::WriteFile(dir / name, "someone else's");
    // "folder" has six letters, so the name fits the pattern and only being a directory spares it.
    std::filesystem::create_directory(dir / ".job.xls.tmp-folder");

    ASSERT_TRUE(form.OpenExcelFile());
    for (const auto& name : leftovers)
        EXPECT_FALSE(testing_support::Exists(dir / name)) << name;
    for (const auto& name : others)
        EXPECT_TRUE(testing_support::Exists(dir / name)) << name;
    EXPECT_TRUE(std::filesystem::is_directory(dir / ".job.xls.tmp-folder"));
}

TEST_F(WorkbookFormTest, TheRepairRunsOnTheReadWorkbookBeforeItIsSavedAndCanRefuseTheOpen)
{
    WriteWorkbook(JobFile(), {{{1, "Awaren"}}});
    const std::string onDisk = testing_support::ReadFile(JobFile());
    std::uint32_t rowsSeen = 0;
    // The repair sees the row already read while the file still has its old bytes, which places it
    // between reading and saving. Returning false makes the open fail.
    form.SetOpenRepair([&](TXLSForm& opened) {
        rowsSeen = opened.WorkbookRows;
        EXPECT_EQ(testing_support::ReadFile(JobFile()), onDisk);  // not yet renumbered and saved
        return false;
    });
    EXPECT_FALSE(form.OpenExcelFile());
    // Starts at 0, so a 1 also shows that the repair was called at all.
    EXPECT_EQ(rowsSeen, 1u);
    EXPECT_EQ(testing_support::ReadFile(JobFile()), onDisk);
    EXPECT_EQ(observer.masksShown, 0);

    // A refused open keeps no lock.
    EnterKorvaneDefs otherDefs = defs;
    TXLSForm second(otherDefs);
    EXPECT_TRUE(second.OpenExcelFile());
}

TEST_F(WorkbookFormTest, AMissingWorkbookWithUnfinishedOperationsIsNotCreatedAfresh)
{
    testing_support::WriteFile(JobFile() + ".pending", "operations");
    testing_support::DialogRecorder dialogs;
    EXPECT_FALSE(form.OpenExcelFile());
    ASSERT_EQ(dialogs.dialogs().size(), 1u);
    // Only the journal's path is looked for, so the rest of the message may change without
    // breaking the test.
    EXPECT_NE(dialogs.dialogs()[0].text.find(JobFile() + ".pending"), std::string::npos);
    EXPECT_FALSE(testing_support::Exists(JobFile()));
    // The refusal must leave the journal as it was, since it is the only record of the unfinished
    // operations.
    EXPECT_EQ(testing_support::ReadFile(JobFile() + ".pending"), "operations");
}

}  // namespace
