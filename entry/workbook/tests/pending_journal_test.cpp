// The journal of unfinished operations: any path and cell text survives the
// file, a broken file is refused as a whole, and the file lives from the
// first planned operation to the save that holds them all.

#include "entry/workbook/pending_journal.h"

#include "core/safe_files.h"
#include "core/tests/test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

namespace {

using entry::PendingJournal;
using entry::PendingOperation;
using entry::PendingStep;
using entry::RowChange;
using testing_support::Exists;
using testing_support::TempDir;

PendingOperation Operation(const std::string& text)
{
    PendingOperation operation;
    operation.name = "Save";
    operation.row = 17;
    operation.change = RowChange::Write;
    operation.steps = {{PendingStep::Kind::Move, "/base/Temp/" + text, "/base/Images/a/" + text},
                       {PendingStep::Kind::Trash, "/base/Images/old " + text, ""},
                       {PendingStep::Kind::SetAside, "/base/Images/x.gif", "/base/Images/.x.gif.deleting-1-0"},
                       {PendingStep::Kind::Copy, "/base/Images/b/" + text, "/base/Images/c/" + text}};
    for (int column = 1; column <= 83; ++column)
        operation.values.Cell[static_cast<std::size_t>(column)] = text + std::to_string(column);
    operation.before.Cell[28] = text;
    operation.pathRows.resize(2);
    operation.pathRows[0].row = 4;
    operation.pathRows[0].before.Cell[53] = "0815";
    operation.pathRows[0].after.Cell[1] = text;
    operation.pathRows[1].row = 9;
    operation.pathRows[1].after.Cell[55] = text + "03";
    operation.rowWrites.resize(2);
    operation.rowWrites[0].row = 3;
    operation.rowWrites[0].before.Cell[62] = text;
    operation.rowWrites[0].values.Cell[1] = text;
    operation.rowWrites[1].row = 5;
    operation.rowWrites[1].values.Cell[83] = text + "x";
    return operation;
}

class JournalText : public testing::TestWithParam<std::string> {};

TEST_P(JournalText, KeepsEveryTextAsItIs)
{
    entry::PendingJournalContents contents;
    contents.workbook = {true, 2049, 1234567, 40960, 1700000000, 999999999};
    contents.operations = {Operation(GetParam()), Operation(GetParam() + GetParam())};
    contents.operations[1].change = RowChange::Delete;
    const auto parsed = entry::ParsePendingJournal(entry::FormatPendingJournal(contents));
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, contents);
}

INSTANTIATE_TEST_SUITE_P(Texts, JournalText,
                         testing::Values("plain", "", "a;b;c", "two\nlines", "crlf\r\n", "tab\there", "back\\slash",
                                         "\\n not a line break", "ends with \\", "Gräber & Hügel",
                                         std::string("not utf-8 \xff\xfe", 12), "end", "\t\n\\"));

TEST(JournalParse, RefusesAnythingButAWholeJournal)
{
    entry::PendingJournalContents contents;
    contents.operations = {Operation("x")};
    const std::string text = entry::FormatPendingJournal(contents);
    const auto valueLine = text.find("value\t1\t");
    const std::string broken[] = {
        "",
        text.substr(0, text.size() - 1),                     // the last line cut
        text.substr(0, text.rfind("end\n")),                 // the operation not ended
        "KorvaneEntry pending operations 3" + text.substr(text.find('\n')),  // a format not known
        text.substr(0, valueLine) + "value\t84\tx\n" + text.substr(valueLine),
        text.substr(0, valueLine) + "value\t1\tbad \\q escape\n" + text.substr(valueLine),
        text.substr(0, valueLine) + "clone\ta\tb\n" + text.substr(valueLine),
        text.substr(0, valueLine) + "pathafter\t1\tx\n" + text.substr(valueLine),  // no row before it
    };
    for (const std::string& candidate : broken)
        EXPECT_FALSE(entry::ParsePendingJournal(candidate).has_value()) << candidate.substr(0, 80);
    EXPECT_TRUE(entry::ParsePendingJournal(text).has_value());
}

// A journal written by the first format (no base folder, no fingerprint)
// is still read: the files a crash left behind rely on it.
TEST(JournalParse, ReadsTheFirstFormat)
{
    entry::PendingJournalContents contents;
    contents.workbook = {true, 2049, 1234567, 40960, 1700000000, 5};
    contents.operations = {Operation("x")};
    std::string text = entry::FormatPendingJournal(contents);
    text.replace(0, text.find('\n'), "KorvaneEntry pending operations 1");
    const std::size_t base = text.find("base\t");
    text.erase(base, text.find("operation\t") - base);
    const auto parsed = entry::ParsePendingJournal(text);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, contents);
    // The lines of the second format are no part of the first.
    EXPECT_FALSE(entry::ParsePendingJournal(text.substr(0, base) + "base\t/job\ncontent\t1\n" + text.substr(base))
                     .has_value());
}

// The journal records the base folder and the fingerprint of the workbook's
// bytes when its first operation began.
TEST(JournalFingerprint, TellsBytesApart)
{
    TempDir dir;
    const std::string a = dir / "a", b = dir / "b";
    testing_support::WriteFile(a, "book 1");
    testing_support::WriteFile(b, "book 2");
    ASSERT_TRUE(entry::ContentFingerprint(a).has_value());
    EXPECT_NE(entry::ContentFingerprint(a), entry::ContentFingerprint(b));
    testing_support::WriteFile(b, "book 1");
    EXPECT_EQ(entry::ContentFingerprint(a), entry::ContentFingerprint(b));
    EXPECT_FALSE(entry::ContentFingerprint(dir / "none").has_value());
    EXPECT_FALSE(entry::ContentFingerprint(dir.path()).has_value());
}

class JournalFile : public testing::Test {
protected:
    JournalFile()
    {
        testing_support::WriteFile(Workbook(), "book 1");
        journal.SetWorkbook(Workbook());
    }
    std::string Workbook() const { return dir / "job.xls"; }
    std::string File() const { return dir / "job.xls.pending"; }
    // A save: the workbook file replaced.
    void Save(const std::string& contents)
    {
        ASSERT_FALSE(core::AtomicWriteFile(Workbook(), contents));
        journal.WorkbookSaved();
    }
    std::size_t Recorded() const
    {
        const auto contents = journal.Read();
        return contents ? contents->operations.size() : 0;
    }

    TempDir dir;
    PendingJournal journal;
};

TEST_F(JournalFile, RecordsTheBaseFolderAndTheWorkbooksBytesWhenItBegins)
{
    journal.SetBaseFolder("/jobs/site");
    ASSERT_FALSE(journal.Begin(Operation("a")));
    const auto contents = journal.Read();
    ASSERT_TRUE(contents.has_value());
    EXPECT_EQ(contents->base, "/jobs/site");
    EXPECT_EQ(contents->content, entry::ContentFingerprint(Workbook()));
}

TEST_F(JournalFile, AnOperationIsRecordedBeforeItsStepsAndLeavesWithTheSave)
{
    ASSERT_FALSE(journal.Begin(Operation("a")));
    ASSERT_TRUE(Exists(File()));
    EXPECT_EQ(journal.Read()->operations[0], Operation("a"));
    EXPECT_EQ(journal.Read()->workbook, entry::IdentityOf(Workbook()));

    // The save comes before the steps are committed: the journal waits.
    Save("book 2");
    EXPECT_TRUE(Exists(File()));
    journal.Done();
    EXPECT_FALSE(Exists(File()));
}

TEST_F(JournalFile, OperationsWhoseSaveFailedWaitForTheNextSave)
{
    ASSERT_FALSE(journal.Begin(Operation("a")));
    journal.Done();  // its save failed
    ASSERT_FALSE(journal.Begin(Operation("b")));
    EXPECT_EQ(Recorded(), 2u);
    journal.Drop();  // refused: no trace
    EXPECT_EQ(Recorded(), 1u);
    EXPECT_EQ(journal.Read()->operations[0].values, Operation("a").values);

    // The Exit's save.
    Save("book 2");
    EXPECT_FALSE(Exists(File()));
}

TEST_F(JournalFile, AnOperationDroppedAloneLeavesNoFile)
{
    ASSERT_FALSE(journal.Begin(Operation("a")));
    PendingOperation changed = Operation("a");
    changed.steps[0].to = "/base/Images/a/next";
    ASSERT_FALSE(journal.Update(changed));
    EXPECT_EQ(journal.Read()->operations[0].steps[0].to, "/base/Images/a/next");
    journal.Drop();
    EXPECT_FALSE(Exists(File()));
}

TEST_F(JournalFile, OperationsOfAnEarlierVersionOfTheWorkbookAreNotCarriedOver)
{
    ASSERT_FALSE(journal.Begin(Operation("a")));
    journal.Done();
    // The workbook was replaced without this journal knowing (its file holds
    // the operation).
    ASSERT_FALSE(core::AtomicWriteFile(Workbook(), "book 2, longer"));
    ASSERT_FALSE(journal.Begin(Operation("b")));
    ASSERT_EQ(Recorded(), 1u);
    EXPECT_EQ(journal.Read()->operations[0].values, Operation("b").values);
    EXPECT_EQ(journal.Read()->workbook, entry::IdentityOf(Workbook()));
}

TEST_F(JournalFile, AJournalFoundAtTheOpenIsLeftToTheRepair)
{
    testing_support::WriteFile(File(), "found");
    Save("book 2");
    EXPECT_TRUE(Exists(File()));
    EXPECT_FALSE(journal.Read().has_value());
}

TEST_F(JournalFile, AnOperationThatChangesNoRowLeavesWhenItIsDone)
{
    PendingOperation replace = Operation("a");
    replace.name = "Replace";
    replace.change = RowChange::None;
    replace.pathRows.clear();
    replace.rowWrites.clear();
    ASSERT_FALSE(journal.Begin(replace));
    EXPECT_FALSE(journal.Done());
    EXPECT_FALSE(Exists(File()));

    // After one that waits for a save, only the waiting one stays.
    ASSERT_FALSE(journal.Begin(Operation("a")));
    journal.Done();
    ASSERT_FALSE(journal.Begin(replace));
    EXPECT_FALSE(journal.Done());
    ASSERT_EQ(Recorded(), 1u);
    EXPECT_EQ(journal.Read()->operations[0], Operation("a"));
}

// The disk is full: the journal cannot be rewritten without the operation
// that ended, so the mark says that its last operation has ended; the next
// write of the journal takes the mark away first.
TEST_F(JournalFile, AnOperationThatEndsOnAFullDiskIsMarkedAsEnded)
{
    const std::string temporary = "." + std::filesystem::path(File()).filename().string() + ".tmp-";
    ASSERT_FALSE(journal.Begin(Operation("a")));
    journal.Done();  // its save failed
    ASSERT_FALSE(journal.Begin(Operation("b")));
    const std::string written = testing_support::ReadFile(File());
    {
        const core::ScopedFileStepHook full([&](const core::FileStep& step) {
            return !step.after && step.name == "write" &&
                           std::filesystem::path(step.path).filename().string().starts_with(temporary)
                       ? ENOSPC
                       : 0;
        });
        EXPECT_EQ(journal.Drop(), std::errc::no_space_on_device);
    }
    EXPECT_EQ(testing_support::ReadFile(File()), written);
    EXPECT_TRUE(journal.LastEnded());
    EXPECT_TRUE(Exists(File() + ".ended"));

    ASSERT_FALSE(journal.Begin(Operation("c")));
    EXPECT_FALSE(journal.LastEnded());
    ASSERT_EQ(Recorded(), 2u);
    EXPECT_EQ(journal.Read()->operations[1].values, Operation("c").values);
    journal.Done();
    Save("book 2");
    EXPECT_FALSE(Exists(File()));
    EXPECT_FALSE(Exists(File() + ".ended"));
}

TEST_F(JournalFile, AJournalThatCannotBeWrittenRefusesTheOperation)
{
    std::filesystem::create_directory(File());  // its place is taken
    EXPECT_TRUE(journal.Begin(Operation("a")));
    EXPECT_FALSE(journal.InProgress());
}

}  // namespace
