/*
 * Tests reading text files through FileM2 handles. FioReset or FioOpenRead opens a file and takes
 * a slot, RdStr, RdInt and RdLn read from it and keep Eof and Eoln up to date, and FioClose gives
 * the slot back. Slots are shared by the whole program and limited in number, so a handle left
 * open would shift the slot numbers that other tests expect. Depending on the call, failures show
 * as an IoError, in core::LastError or as a recorded message.
 */
#include "core/current_folder.h"
#include "core/errors.h"
#include "core/fio.h"
#include "core/tests/test_support.h"

#include <gtest/gtest.h>
#include <ostream>
#include <vector>

using namespace testing_support;

namespace {

// Holds what one RdStr call leaves behind, so that a whole sequence of reads can be compared at
// once.
struct Read {
    std::string line;
    bool eof;
    bool eoln;
    bool operator==(const Read&) const = default;
};

// Lets gtest print a mismatch in readable form; it finds the operator because it stands in the
// same namespace as Read.
std::ostream& operator<<(std::ostream& out, const Read& r)
{
    return out << "{\"" << r.line << "\", eof " << r.eof << ", eoln " << r.eoln << "}";
}

// Calls RdStr until Eof, recording the line and the flags after each call.
std::vector<Read> ReadAllLines(const std::string& path)
{
    core::FileM2 file;
    core::FioReset(path, file);
    std::vector<Read> reads;
    // Reads at least once, since even an empty file yields one empty line with Eof set. The limit
    // of 10 ends the loop should Eof never come.
    do {
        std::string line = "unchanged";
        core::RdStr(file, line);
        reads.push_back({line, file.Eof, file.Eoln});
    } while (!file.Eof && reads.size() < 10);
    core::FioClose(file);
    return reads;
}

}  // namespace

TEST(FioRdStr, ReadsLinesWithPascalEofAndStickyEoln)
{
    struct Case {
        const char* what;
        std::string content;
        std::vector<Read> expected;
    };
    // Eof comes with the last line, not with a further read, whether or not a newline ends the
    // file. Eoln is set when the reader stands at another line end or at the end of the file, and
    // then stays set: in "a\n\nb" it is already true after a, because an empty line follows. Bytes
    // that are not UTF-8 are converted, so FC becomes C3 BC, and a byte-order mark is dropped.
    const Case cases[] = {
        {"two lines", "a\nb\n", {{"a", false, false}, {"b", true, true}}},
        {"no final newline", "a\nb", {{"a", false, false}, {"b", true, true}}},
        {"empty file", "", {{"", true, true}}},
        {"CRLF", "a\r\nb\r\n", {{"a", false, false}, {"b", true, true}}},
        {"lone CR", "x\r\ry", {{"x", false, true}, {"", false, true}, {"y", true, true}}},
        {"empty line sets Eoln for good", "a\n\nb",
         {{"a", false, true}, {"", false, true}, {"b", true, true}}},
        {"final empty line", "a\n\n", {{"a", false, true}, {"", true, true}}},
        {"Windows-1252", "M\xfcller;\x80\r\n", {{"M\xc3\xbcller;\xe2\x82\xac", true, true}}},
        {"UTF-8 with byte-order mark", "\xef\xbb\xbf\xc3\xa9t\xc3\xa9\n", {{"\xc3\xa9t\xc3\xa9", true, true}}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(dir / "t.txt", c.content);
        EXPECT_EQ(ReadAllLines(dir / "t.txt"), c.expected);
    }
}

TEST(FioRdInt, ReadsIntegersAcrossBlanksAndLineEnds)
{
    TempDir dir;
    // The dollar sign marks a hexadecimal number: $1F is 16 + 15 = 31.
    WriteFile(dir / "n.txt", "12 -3\r\n$1F\n\n  7 tail\nlast");
    core::FileM2 file;
    core::FioReset(dir / "n.txt", file);
    EXPECT_EQ(core::RdInt(file), 12);
    EXPECT_FALSE(file.Eoln);
    EXPECT_EQ(core::RdInt(file), -3);  // ends its line: the line end is skipped
    EXPECT_FALSE(file.Eoln);
    EXPECT_EQ(core::RdInt(file), 31);
    EXPECT_EQ(core::RdInt(file), 7);   // blank line passed over
    // RdInt stops right behind the digits, so the blank before tail is still there for RdStr.
    std::string rest;
    core::RdStr(file, rest);
    EXPECT_EQ(rest, " tail");
    EXPECT_FALSE(file.Eof);
    EXPECT_THROW(core::RdInt(file), core::IoError);  // "last" is no integer
    core::FioClose(file);

    WriteFile(dir / "end.txt", "5\n  \n");
    core::FioReset(dir / "end.txt", file);
    EXPECT_EQ(core::RdInt(file), 5);
    EXPECT_EQ(core::RdInt(file), 0);  // nothing but blanks left
    EXPECT_TRUE(file.Eof);
    // Another RdLn at the end of the file is no error, unlike the one on the closed handle below.
    core::RdLn(file);
    EXPECT_TRUE(file.Eof);
    EXPECT_FALSE(file.Eoln);
    core::FioClose(file);
    EXPECT_THROW(core::RdLn(file), core::IoError);  // closed handle
}

TEST(FioReset, MissingFileThrowsAndTakesNoSlot)
{
    TempDir dir;
    // FioAllocSlot only names the next free slot and does not take it. The same answer after both
    // failed opens shows that they kept none.
    const std::int32_t freeSlot = core::FioAllocSlot();
    core::FileM2 file;
    EXPECT_THROW(core::FioReset(dir / "missing.txt", file), core::IoError);
    EXPECT_THROW(core::FioReset(dir.path(), file), core::IoError);  // a folder
    EXPECT_EQ(core::FioAllocSlot(), freeSlot);
    EXPECT_EQ(file.Slot, 0);
}

TEST(FioOpenRead, CleansTheCallersNameAndResolvesAgainstCurrentFolder)
{
    TempDir dir;
    WriteFile(dir / "a-b.csv", "line\n");
    const std::string saved = core::CurrentFolder();
    core::SetCurrentFolder(dir.path());
    std::string name = "a\\b.csv";
    core::FileM2 file;
    // The name is resolved when the file is opened, so the current folder can be restored before
    // the first read. Cleaning turns the backslash into a hyphen, both in the caller's string and
    // in file.Name.
    core::FioOpenRead(name, file);
    core::SetCurrentFolder(saved);
    EXPECT_EQ(name, "a-b.csv");
    EXPECT_EQ(file.Name, "a-b.csv");
    EXPECT_EQ(file.Opened, 1);
    EXPECT_EQ(file.State, 0);
    EXPECT_GE(file.Slot, core::kFioFirstSlot);
    std::string line;
    core::RdStr(file, line);
    EXPECT_EQ(line, "line");
    core::FioClose(file);
}

TEST(FioClose, StaleCopyCannotCloseASlotTakenByAnotherFile)
{
    TempDir dir;
    WriteFile(dir / "a.txt", "a\n");
    WriteFile(dir / "b.txt", "b\n");
    core::FileM2 a;
    core::FioReset(dir / "a.txt", a);
    // The copy keeps the slot number after a is closed, and b is about to receive that same
    // number.
    const core::FileM2 copy = a;
    core::FioClose(a);

    core::FileM2 b;
    core::FioReset(dir / "b.txt", b);
    ASSERT_EQ(b.Slot, a.Slot);  // the freed slot is handed out again

    core::LastError = core::kFioOk;
    core::FileM2 stale = copy;
    // The slot number alone would make this close b's file. The stale handle has to be recognised
    // as invalid and the slot left alone.
    core::FioClose(stale);  // second close from an old copy
    core::FioClose(a);      // and from the closed handle itself
    EXPECT_EQ(core::LastError, core::kFioInvalidHandle);
    EXPECT_EQ(stale.ErrorCode, core::kFioInvalidHandle);
    EXPECT_TRUE(core::FioIsValid(b));

    MessageRecorder recorder;
    std::string line = "kept";
    // Reading from the invalid handle reports one message and leaves the caller's string as it
    // was.
    core::RdStr(stale, line);
    EXPECT_EQ(line, "kept");
    ASSERT_EQ(recorder.messages().size(), 1u);
    EXPECT_EQ(recorder.messages()[0], "RdStr from invalid File: " + dir / "a.txt");

    core::RdStr(b, line);
    EXPECT_EQ(line, "b");
    core::FioClose(b);
    EXPECT_FALSE(core::FioIsValid(b));
}

TEST(FioAllocSlot, HandsOutSlotsFiveToThousandThenThrows)
{
    TempDir dir;
    WriteFile(dir / "f.txt", "x\n");
    EXPECT_EQ(core::FioAllocSlot(), core::kFioFirstSlot);
    // Both ends belong to the range, hence the + 1. The files fill every slot, so the next request
    // must fail.
    std::vector<core::FileM2> files(core::kFioLastSlot - core::kFioFirstSlot + 1);
    for (core::FileM2& f : files)
        core::FioReset(dir / "f.txt", f);
    EXPECT_EQ(files.front().Slot, core::kFioFirstSlot);
    EXPECT_EQ(files.back().Slot, core::kFioLastSlot);
    EXPECT_THROW(core::FioAllocSlot(), core::IoError);
    core::FileM2 extra;
    EXPECT_THROW(core::FioReset(dir / "f.txt", extra), core::IoError);
    // Frees all slots again; without this, later tests could not open any file.
    for (core::FileM2& f : files)
        core::FioClose(f);
    EXPECT_EQ(core::FioAllocSlot(), core::kFioFirstSlot);
}

TEST(FioFileSize, CountsWhole128ByteBlocksOfValidHandles)
{
    TempDir dir;
    WriteFile(dir / "s.txt", std::string(383, 'x'));
    core::FileM2 file;
    core::FioReset(dir / "s.txt", file);
    // 383 bytes are 2 whole blocks of 128 (256 bytes), and the remaining 127 bytes do not count.
    EXPECT_EQ(core::FioFileSize(file), 2u);
    EXPECT_FALSE(core::FioIOFailed(file));
    core::FioClose(file);
    core::LastError = core::kFioOk;
    // Size 0 alone could also mean a file shorter than one block; LastError tells the invalid
    // handle apart.
    EXPECT_EQ(core::FioFileSize(file), 0u);
    EXPECT_EQ(core::LastError, core::kFioInvalidHandle);
}

TEST(FioFileAge, LaterModificationGivesLargerStampAndMissingGivesMinusOne)
{
    TempDir dir;
    WriteFile(dir / "old.txt", "o");
    WriteFile(dir / "new.txt", "n");
    const auto now = std::filesystem::file_time_type::clock::now();
    std::filesystem::last_write_time(dir / "old.txt", now - std::chrono::hours(2));
    core::FileM2 older;
    core::FileM2 newer;
    core::FioReset(dir / "old.txt", older);
    core::FioReset(dir / "new.txt", newer);
    // Compared as unsigned numbers, so that a stamp with its top bit set counts as large and not
    // as negative.
    EXPECT_GT(static_cast<std::uint32_t>(core::FioFileAge(newer)),
              static_cast<std::uint32_t>(core::FioFileAge(older)));
    core::FioClose(older);
    core::FioClose(newer);

    core::FileM2 missing;
    // This handle was never opened and carries nothing but a name, so the age has to be looked up
    // by that name.
    missing.Name = dir / "gone.txt";
    EXPECT_EQ(core::FioFileAge(missing), -1);
}
