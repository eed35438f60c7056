// The text-file layer in the browser program's quiet mode, and the reading
// fault that both modes share.

#include "browser/suite/tests/suite_test_support.h"
#include "core/errors.h"
#include "core/fio.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

using namespace suite_testing;

namespace {

// Adds nothing to SuiteTest; the separate name groups the quiet-mode tests apart from the
// FioEntryMode test at the end.
class FioQuiet : public SuiteTest {};

// The text a write routine leaves in a fresh file.
template <class WriteFn>
std::string Written(const std::string& path, WriteFn write)
{
    // The rewrite starts the file afresh, so the cases can share one path without seeing each
    // other's text.
    core::FileM2 file;
    core::FioRewrite(path, file);
    write(file);
    core::FioClose(file);
    return testing_support::ReadFile(path);
}

}  // namespace

TEST_F(FioQuiet, PaddedAndIntegerWritesFillToTheFieldWithoutTruncating)
{
    struct Case {
        const char* what;
        std::function<void(core::FileM2&)> write;
        std::string expected;
    };
    // The width counts characters, not bytes: the umlaut takes two bytes in UTF-8 but still gets
    // three blanks in a field of 4. The literals are split before "ber" because b and e are hex
    // digits and would be read into the escape.
    const std::vector<Case> cases = {
        {"right-aligned", [](core::FileM2& f) { core::FioWritePadded(f, "42", 5); }, "   42"},
        {"left-aligned", [](core::FileM2& f) { core::FioWritePadded(f, "42", -5); }, "42   "},
        {"field too narrow", [](core::FileM2& f) { core::FioWritePadded(f, "42", 1); }, "42"},
        {"longer text whole", [](core::FileM2& f) { core::FioWritePadded(f, "abcdef", 3); }, "abcdef"},
        {"umlaut right-aligned", [](core::FileM2& f) { core::FioWritePadded(f, "\xC3\xA4", 4); }, "   \xC3\xA4"},
        {"umlaut left-aligned", [](core::FileM2& f) { core::FioWritePadded(f, "\xC3\xA4", -4); }, "\xC3\xA4   "},
        {"word with umlauts",
         [](core::FileM2& f) { core::FioWritePadded(f, "Gr\xC3\xA4" "ber", 8); }, "  Gr\xC3\xA4" "ber"},
        {"unsigned -1", [](core::FileM2& f) { core::FioWriteInt(f, -1, 0); }, "4294967295"},
        {"signed -1", [](core::FileM2& f) { core::FioWriteSignedInt(f, -1, 4); }, "  -1"},
        {"char, string, line end",
         [](core::FileM2& f) {
             core::FioWriteChar(f, 'x');
             core::FioWriteStr(f, "yz");
             core::FioWriteLn(f);
         },
         "xyz\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Written(Path("w.txt"), c.write), c.expected);
    }
}

TEST_F(FioQuiet, FailedHandleCheckStopsSignedWritesUntilAPaddedWrite)
{
    // A handle that was never opened is invalid, and checking it also clears the shared FioOk.
    core::FileM2 invalid;
    EXPECT_FALSE(core::FioIsValid(invalid));
    EXPECT_FALSE(core::FioOk);
    EXPECT_EQ(Written(Path("w.txt"),
                      [&](core::FileM2& f) {
                          // The check concerns another handle, yet the cleared FioOk makes the
                          // next signed write to the open file f do nothing.
                          core::FioIsValid(invalid);
                          core::FioWriteSignedInt(f, 7, 0);  // dropped
                          // The padded write goes through and ends the blocked state, so the 8
                          // after it is written and the file holds "|8".
                          core::FioWritePadded(f, "|", 0);
                          core::FioWriteSignedInt(f, 8, 0);
                      }),
              "|8");
}

TEST_F(FioQuiet, SlotsFromFiveAndWrittenTextVisibleBeforeTheClose)
{
    core::FileM2 first;
    core::FileM2 second;
    core::FioRewrite(Path("a.txt"), first);
    core::FioRewrite(Path("b.txt"), second);
    // Slots are given out in the order of opening, starting at 5. The exact numbers hold only if
    // no earlier file is still open.
    EXPECT_EQ(first.Slot, 5);
    EXPECT_EQ(second.Slot, 6);
    EXPECT_EQ(core::NameTable(5), Path("a.txt"));
    core::FioWriteStr(first, "kept");
    // Reads the file by its path while the handle is still open, so the text must have reached the
    // file by then.
    EXPECT_EQ(Read("a.txt"), "kept");
    core::FioCloseChecked(first);
    core::FioCloseChecked(second);
    // Closing also frees the name kept for the slot.
    EXPECT_EQ(core::NameTable(5), "");
}

TEST_F(FioQuiet, AppendCreatesAMissingFileAndAddsToAnExistingOne)
{
    Write("log.txt", "one\n");
    core::FileM2 file;
    core::FioAppend(Path("log.txt"), file);
    core::FioWriteStr(file, "two\n");
    core::FioClose(file);
    EXPECT_EQ(Read("log.txt"), "one\ntwo\n");

    // The same handle variable is used again after its close; this time there is no file to add
    // to.
    core::FioAppend(Path("new.txt"), file);
    core::FioWriteStr(file, "first");
    core::FioClose(file);
    EXPECT_EQ(Read("new.txt"), "first");
}

TEST_F(FioQuiet, FailedCreateGivesAnInvalidHandleThatWritesAndClosesNothing)
{
    core::FileM2 file;
    // The folder "missing" does not exist, so the file cannot be created; slot 0 marks the invalid
    // handle.
    core::FioRewrite(Path("missing/x.txt"), file);
    EXPECT_EQ(file.Slot, 0);
    EXPECT_EQ(core::LastError, core::kFioInvalidHandle);
    EXPECT_TRUE(core::FioIOFailed(file));
    core::FioWriteStr(file, "lost");
    EXPECT_NO_THROW(core::FioCloseChecked(file));
    // The failed rewrite must not have created the parent folder either.
    EXPECT_FALSE(Exists("missing"));
}

TEST_F(FioQuiet, FullSlotTableGivesAnInvalidHandleInsteadOfRaising)
{
    Write("f.txt", "x\n");
    // One handle for each slot, both ends included, hence the + 1.
    std::vector<core::FileM2> files(core::kFioLastSlot - core::kFioFirstSlot + 1);
    for (core::FileM2& f : files)
        core::FioReset(Path("f.txt"), f);
    core::FileM2 extra;
    // Set to the good value first, so that the error checked below must come from this rewrite.
    core::LastError = core::kFioOk;
    EXPECT_NO_THROW(core::FioRewrite(Path("extra.txt"), extra));
    EXPECT_EQ(extra.Slot, 0);
    EXPECT_EQ(core::LastError, core::kFioInvalidHandle);
    EXPECT_NO_THROW(core::FioReset(Path("f.txt"), extra));
    EXPECT_EQ(extra.Slot, 0);
    // The end-of-file mark lets a read loop on the failed handle stop.
    EXPECT_TRUE(extra.Eof);
    // The slot table is shared by the whole process, so the slots are given back here.
    for (core::FileM2& f : files)
        core::FioClose(f);
}

TEST_F(FioQuiet, MoveNeverReplacesAnExistingFile)
{
    Write("old.txt", "old");
    Write("taken.txt", "taken");
    core::FioMoveFile(Path("old.txt"), Path("taken.txt"));
    // The refused move is reported with this code, and both files keep their content.
    EXPECT_EQ(core::LastError, core::kFioDeleteFailed);
    EXPECT_EQ(Read("old.txt"), "old");
    EXPECT_EQ(Read("taken.txt"), "taken");

    core::FioMoveFile(Path("old.txt"), Path("new.txt"));
    EXPECT_EQ(core::LastError, core::kFioOk);
    EXPECT_EQ(Read("new.txt"), "old");
    EXPECT_FALSE(Exists("old.txt"));
}

TEST_F(FioQuiet, NameWithAControlCharacterOpensNothing)
{
    Write("a.txt", "content\n");
    // The length 2 keeps the NUL in the string; without it the text would end before its first
    // character. A path handed on as a C string would stop at the NUL and name the existing a.txt.
    for (const std::string& suffix : {std::string("\0x", 2), std::string("\n")}) {
        SCOPED_TRACE(suffix == "\n" ? "line feed" : "NUL");
        core::FileM2 file;
        EXPECT_NO_THROW(core::FioReset(Path("a.txt") + suffix, file));
        EXPECT_TRUE(core::FioIOFailed(file));
        std::string line = "old";
        core::RdStr(file, line);
        EXPECT_EQ(line, "");
        EXPECT_TRUE(file.Eof);
        core::FioClose(file);

        core::FioRewrite(Path("a.txt") + suffix, file);
        EXPECT_EQ(file.Slot, 0);
        core::FioWriteStr(file, "overwritten");
        // Shows that the name was neither cut at the NUL nor opened for writing.
        EXPECT_EQ(Read("a.txt"), "content\n");
        EXPECT_FALSE(Exists("a.txt\n"));
    }
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(FioQuiet, RewriteThatRefusesLinksLeavesTheLinkAndItsTarget)
{
    Write("target.txt", "precious");
    std::filesystem::create_symlink(Path("target.txt"), Path("link.txt"));
    // A link without a target matters by itself: creating a file through it would make
    // nowhere.txt.
    std::filesystem::create_symlink(Path("nowhere.txt"), Path("dangling.txt"));
    for (const char* name : {"link.txt", "dangling.txt"}) {
        SCOPED_TRACE(name);
        core::FileM2 file;
        core::FioRewrite(Path(name), file, core::FioLinks::Refuse);
        EXPECT_EQ(file.Slot, 0);
        EXPECT_TRUE(core::FioIOFailed(file));
        core::FioWriteStr(file, "written");
        // is_symlink looks at the link itself, so it also holds for the dangling one.
        EXPECT_TRUE(std::filesystem::is_symlink(Path(name)));
    }
    EXPECT_EQ(Read("target.txt"), "precious");
    EXPECT_FALSE(Exists("nowhere.txt"));

    core::FileM2 file;
    core::FioRewrite(Path("link.txt"), file);  // by default a link is followed
    core::FioWriteStr(file, "written");
    core::FioClose(file);
    EXPECT_EQ(Read("target.txt"), "written");
}

TEST_F(FioQuiet, FileThatCannotBeOpenedReadsAsEmptyWithoutRaising)
{
    core::FileM2 file;
    EXPECT_NO_THROW(core::FioReset(Path("missing.txt"), file));
    EXPECT_TRUE(core::FioIOFailed(file));
    // The old text shows that the failed read clears the line instead of leaving it.
    std::string line = "old";
    core::RdStr(file, line);
    EXPECT_EQ(line, "");
    EXPECT_TRUE(file.Eof);
    EXPECT_TRUE(messages.messages().empty());
    core::FioClose(file);
}

TEST_F(FioQuiet, NonIntegerReadsAsZeroAndMessagesCarryThePrefix)
{
    Write("n.txt", "12 x\n");
    core::FileM2 file;
    core::FioReset(Path("n.txt"), file);
    EXPECT_EQ(core::RdInt(file), 12);
    // The "x" is no integer and gives 0 without an exception.
    EXPECT_EQ(core::RdInt(file), 0);
    core::FioClose(file);
    EXPECT_EQ(core::RdInt(file), 0);  // closed: at its end
    EXPECT_TRUE(file.Eof);
    EXPECT_NO_THROW(core::RdLn(file));

    // An empty name is used because it produces a message, on which the prefix can be checked.
    EXPECT_FALSE(core::ExistsDirectory(""));
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0], "FIO.ExistsDirectory called with empty string");
}

TEST_F(FioQuiet, ReadLoopOnAClosedHandleEndsWithOneMessage)
{
    Write("a.txt", "1\n2\n3\n");
    core::FileM2 file;
    core::FioReset(Path("a.txt"), file);
    // The copy still carries the slot number after the original is closed, so it stands for a
    // handle that has gone stale.
    core::FileM2 copy = file;
    core::FioClose(file);
    std::string line = "old";
    int reads = 0;
    // reads counts only the rounds after which Eof is still false; the limit of 10 keeps a failure
    // from looping forever. With Eof set by the first read it stays 0.
    do {
        core::RdStr(copy, line);
    } while (!copy.Eof && ++reads < 10);
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(line, "");
    EXPECT_TRUE(copy.Eoln);
    // A second read on the same stale handle must not add another message.
    core::RdStr(copy, line);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0], "FIO.RdStr from invalid File: " + Path("a.txt"));
}

// Uses TEST without the fixture, so the core's default mode applies. Unlike in the quiet mode, the
// line keeps its old text and the message has no "FIO." prefix.
TEST(FioEntryMode, ReadLoopOnAClosedHandleEndsWithOneMessageAndKeepsTheLine)
{
    testing_support::TempDir dir;
    testing_support::WriteFile(dir / "a.txt", "1\n2\n");
    testing_support::MessageRecorder messages;
    // Stops the test at once if an earlier test has left the quiet mode switched on.
    ASSERT_TRUE(core::CurrentFioMode().RaiseOnFailure);
    core::FileM2 file;
    core::FioReset(dir / "a.txt", file);
    core::FileM2 copy = file;
    core::FioClose(file);
    std::string line = "kept";
    int reads = 0;
    do {
        core::RdStr(copy, line);
    } while (!copy.Eof && ++reads < 10);
    core::RdStr(copy, line);
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(line, "kept");
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0], "RdStr from invalid File: " + dir / "a.txt");
    // In this mode a missing file raises, where the quiet mode gives a handle that reads as empty.
    EXPECT_THROW(core::FioReset(dir / "missing.txt", file), core::IoError);
}
