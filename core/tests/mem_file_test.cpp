/*
 * Checks files that are held in memory between open and close. Opening takes the lowest free slot
 * and stores its number in the handle, where 0 means closed; writes gather lines, and MemClose
 * saves them and frees the slot. A handle opened for reading delivers its lines one by one and is
 * never saved. The slots are shared by all handles, so the slot numbers expected here hold only
 * while earlier files have been closed.
 */
#include "core/errors.h"
#include "core/mem_file.h"
#include "core/tests/test_support.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using namespace core;
using namespace testing_support;

// Every test closes the handles it opens, so each starts with all slots free.

TEST(MemFile, WritesBuildLinesAndCloseSavesThemWithLineFeeds)
{
    using Write = std::function<void(MemFile&)>;
    const Write a = [](MemFile& f) { MemWriteStr(f, "a"); };
    const Write b = [](MemFile& f) { MemWriteStr(f, "b"); };
    const Write c = [](MemFile& f) { MemWriteChar(f, 'c'); };
    const Write ln = [](MemFile& f) { MemWriteLn(f); };
    struct Case {
        const char* name;
        std::vector<Write> writes;
        std::string bytes;
    };
    // The save ends the last line itself if needed: a, b, line end, c gives "ab\nc\n". It does not
    // add another end after a final empty line, so two line ends give "\n\n" and not three.
    for (const auto& t : std::vector<Case>{{"two lines, last one not ended", {a, b, ln, c}, "ab\nc\n"},
                                           {"two line ends on a new file", {ln, ln}, "\n\n"},
                                           {"line end on an empty line adds it", {a, ln, ln, b}, "a\n\nb\n"},
                                           {"text after text joins the line", {a, b, c}, "abc\n"}}) {
        SCOPED_TRACE(t.name);
        TempDir dir;
        std::string name = dir / "x.csv";
        MemFile file;
        MemOpenWrite(name, file);
        // Slot 1 each time, because the case before has closed its file.
        EXPECT_EQ(file.Slot, 1);
        for (const auto& write : t.writes)
            write(file);
        EXPECT_FALSE(Exists(name)) << "nothing is written before the close";
        MemClose(file);
        EXPECT_EQ(ReadFile(name), t.bytes);
        EXPECT_EQ(file.Slot, 0);
        EXPECT_FALSE(MemIsOpen(file));
    }
}

TEST(MemFile, SaveReplacesAnExistingFile)
{
    TempDir dir;
    std::string name = dir / "sites.csv";
    // Longer than the new content and with CRLF ends, so anything left of the old file would show
    // in the comparison.
    WriteFile(name, "old;content\r\nmore\r\n");
    MemFile file;
    MemOpenWrite(name, file);
    MemWriteStr(file, "new");
    MemClose(file);
    EXPECT_EQ(ReadFile(name), "new\n");
    int entries = 0;
    // The folder may hold sites.csv and nothing else after the save.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
        ++entries;
    EXPECT_EQ(entries, 1) << "no temporary file is left behind";
}

TEST(MemFile, CloseLeavesTheDiskUntouchedWithoutWritesOrForReadFiles)
{
    TempDir dir;
    // The CRLF ends make even a rewrite of the same lines visible, since a save would write plain
    // line feeds.
    const std::string original = "h1;h2\r\nrow\r\n";

    // Created for writing but nothing written: the existing file stays.
    std::string name = dir / "a.csv";
    WriteFile(name, original);
    MemFile file;
    MemOpenWrite(name, file);
    MemClose(file);
    EXPECT_EQ(ReadFile(name), original);

    // Created for writing, nothing written, no file: none is created.
    std::string missing = dir / "none.csv";
    MemOpenWrite(missing, file);
    MemClose(file);
    EXPECT_FALSE(Exists(missing));

    // Opened for reading: never saved, whatever is written to the handle.
    MemOpenRead(name, file);
    // Writing to a read handle raises no error; the text is simply not saved at the close.
    MemWriteStr(file, "x");
    MemWriteLn(file);
    MemWriteChar(file, 'y');
    MemClose(file);
    EXPECT_EQ(ReadFile(name), original);
}

TEST(MemFile, ReadsLinesWithAnyLineEndAndSetsEof)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    };
    // The single byte \xfc is not valid UTF-8 on its own and is converted to \xc3\xbc, while the
    // text that starts with a byte-order mark loses the mark and keeps its letters as they are.
    for (const auto& t : std::vector<Case>{{"CRLF", "a\r\nb\r\n", {"a", "b"}},
                                           {"LF, last line not ended", "a\nb", {"a", "b"}},
                                           {"CR", "a\rb\r", {"a", "b"}},
                                           {"empty lines kept", "a\r\n\r\nb\n", {"a", "", "b"}},
                                           {"header only", "h1;h2\r\n", {"h1;h2"}},
                                           {"Windows-1252", "M\xfc"
                                                            "hle\r\n",
                                            {"M\xc3\xbc"
                                             "hle"}},
                                           {"UTF-8 with byte-order mark", "\xef\xbb\xbf\xc3\xa4\n", {"\xc3\xa4"}}}) {
        SCOPED_TRACE(t.name);
        TempDir dir;
        std::string name = dir / "in.txt";
        WriteFile(name, t.bytes);
        MemFile file;
        MemOpenRead(name, file);
        EXPECT_FALSE(file.WriteMode);
        std::vector<std::string> read;
        std::string line;
        // Eof is set by the read that delivers the last line, not by a further one. For "a\nb" the
        // second read gives "b" and sets Eof, so a caller must use the line before testing Eof, or
        // it loses the last one.
        do {
            EXPECT_FALSE(file.Eof);
            MemReadLine(file, line);
            read.push_back(line);
        } while (!file.Eof);
        EXPECT_EQ(read, t.lines);
        // Reading on after the end gives empty lines and Eof stays set.
        line = "old";
        MemReadLine(file, line);
        EXPECT_EQ(line, "");
        EXPECT_TRUE(file.Eof);
        MemClose(file);
    }

    // An empty file gives one empty line and Eof at the first read.
    TempDir dir;
    std::string name = dir / "empty.txt";
    WriteFile(name, "");
    MemFile file;
    MemOpenRead(name, file);
    std::string line = "old";
    MemReadLine(file, line);
    EXPECT_EQ(line, "");
    EXPECT_TRUE(file.Eof);
    MemClose(file);
}

TEST(MemFile, OpenCleansTheCallersName)
{
    TempDir dir;
    WriteFile(dir / "a-b!.csv", "content\n");
    // The open call rewrites the caller's variable: the backslash becomes '-' and '?' becomes '!'.
    // The slashes of the folder path stay.
    std::string name = dir / "a\\b?.csv";
    MemFile file;
    MemOpenRead(name, file);
    EXPECT_EQ(name, dir / "a-b!.csv");
    EXPECT_EQ(file.Name, name);
    std::string line;
    MemReadLine(file, line);
    EXPECT_EQ(line, "content");
    MemClose(file);

    // The folder has to exist beforehand, since a save does not create it. Here the blanks before
    // the slash are dropped and '*' becomes '.'.
    std::filesystem::create_directory(dir / "x");
    name = dir / "x  /y*.csv";
    MemOpenWrite(name, file);
    EXPECT_EQ(name, dir / "x/y..csv");
    MemWriteStr(file, "1");
    MemClose(file);
    EXPECT_EQ(ReadFile(dir / "x/y..csv"), "1\n");
}

TEST(MemFile, OpenTakesTheFirstFreeSlotAndCloseIsHarmlessTwice)
{
    TempDir dir;
    std::string n1 = dir / "1", n2 = dir / "2", n3 = dir / "3", n4 = dir / "4";
    MemFile f1, f2, f3, f4;
    MemOpenWrite(n1, f1);
    MemOpenWrite(n2, f2);
    MemOpenWrite(n3, f3);
    EXPECT_EQ(f1.Slot, 1);
    EXPECT_EQ(f2.Slot, 2);
    EXPECT_EQ(f3.Slot, 3);

    // Keeps slot number 1 while the close sets the number in f1 to 0.
    const MemFile staleCopyOf1 = f1;
    MemClose(f1);
    MemClose(f1);  // closed already: nothing happens
    EXPECT_EQ(f1.Slot, 0);
    MemOpenWrite(n4, f4);
    EXPECT_EQ(f4.Slot, 1);

    // A stale copy of the first handle does not close the file now in its slot.
    MemFile stale = staleCopyOf1;
    // Slot 1 now belongs to f4, so the slot number alone must not decide what is closed. If it
    // did, the write to f4 below would fail.
    MemClose(stale);
    MemWriteStr(f4, "four");
    MemClose(f4);
    EXPECT_EQ(ReadFile(n4), "four\n");

    // A closed handle cannot be used for reading or writing any more.
    std::string line;
    EXPECT_THROW(MemReadLine(f1, line), IoError);
    EXPECT_THROW(MemWriteStr(f1, "x"), IoError);

    MemClose(f2);
    MemClose(f3);
    // With every file closed the first free slot is 1 again, whereas an argument of 3 is refused.
    EXPECT_EQ(MemAllocSlot(0), 1);
    EXPECT_THROW(MemAllocSlot(3), RangeError);
}

TEST(MemFile, AllSlotsInUseRaisesIoError)
{
    std::vector<MemFile> files(MemSlotCount);
    // Slots count from 1, so file i gets slot i + 1 and the last one gets MemSlotCount.
    for (int i = 0; i < MemSlotCount; ++i)
        MemCreate("f" + std::to_string(i), files[static_cast<std::size_t>(i)]);
    EXPECT_EQ(files.back().Slot, MemSlotCount);
    MemFile extra;
    EXPECT_THROW(MemCreate("extra", extra), IoError);
    // The failed call leaves the handle closed, so it can be used again below.
    EXPECT_EQ(extra.Slot, 0);
    for (auto& f : files)
        MemClose(f);  // nothing written: no file is created
    MemCreate("again", extra);
    EXPECT_EQ(extra.Slot, 1);
    MemClose(extra);
}

TEST(MemFile, FailedOpenOrSaveTakesNoSlotAndReportsTheError)
{
    TempDir dir;
    MemFile file;
    std::string missing = dir / "missing.csv";
    EXPECT_THROW(MemOpenRead(missing, file), IoError);
    EXPECT_EQ(file.Slot, 0);

    std::string name = dir / "no-such-folder/sites.csv";
    // Opening for writing does not touch the disk, so the missing folder is noticed only when
    // MemClose saves.
    MemOpenWrite(name, file);
    MemWriteStr(file, "site");
    // Caught by hand rather than with EXPECT_THROW, because the error code is checked too.
    try {
        MemClose(file);
        ADD_FAILURE() << "a save into a missing folder must throw";
    } catch (const IoError& e) {
        EXPECT_EQ(e.code(), ENOENT);
    }
    // The handle is closed although the save failed, so the close cannot simply be repeated to
    // save the text.
    EXPECT_EQ(file.Slot, 0);
    EXPECT_FALSE(MemIsOpen(file));
    EXPECT_FALSE(Exists(dir / "no-such-folder"));

    MemFile next;
    MemCreate(dir / "next", next);
    EXPECT_EQ(next.Slot, 1) << "the failed save released its slot";
    MemClose(next);
}
