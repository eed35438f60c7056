/*
 * Tests the redirection table, which maps file name patterns to folders, along with its
 * line-splitting, trimming and file-closing helpers. Most tests write small table files, load them
 * with LoadRedirection and then read the global arrays, whose entries count from 1, or ask
 * LookupRedirection and FindRedirected for a folder. The table, the search results and the current
 * folder are shared by the whole process, so the fixture resets the table and switches folders
 * around each test. Relative names therefore resolve in the test's own temporary folder.
 */
#include "core/current_folder.h"
#include "core/errors.h"
#include "core/redirection.h"
#include "core/tests/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace core;
using testing_support::MessageRecorder;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// Every test starts with an empty table and its own folder, which is also
// the current folder while it runs.
class RedirectionTest : public ::testing::Test {
protected:
    // The old folder is stored by the initializer, before the body switches to the temporary one.
    RedirectionTest() : previousFolder_(CurrentFolder())
    {
        ResetRedirection();
        SetCurrentFolder(dir_.path());
    }
    ~RedirectionTest() override
    {
        // The destructor body runs before the members are destroyed, so the current folder has
        // left dir_ by the time dir_ goes away.
        SetCurrentFolder(previousFolder_);
        ResetRedirection();
    }

    std::string Folder(const std::string& name) const
    {
        std::filesystem::create_directories(dir_ / name);
        return dir_ / name;
    }

    TempDir dir_;
    std::string previousFolder_;
};

}  // namespace

TEST_F(RedirectionTest, ReadsEntriesSkippingCommentsEmptyLinesAndLinesWithoutEquals)
{
    // 300 characters with the slash, so the limit of 256 must cut it.
    const std::string longFolder = "/" + std::string(299, 'f');
    WriteFile(dir_ / "table.red", "(* comment\r\n\r\n*.CSV = /data \r\nPlan*.txt=/plans\r\n   \r\na=b=c\r\n"
                                  "\tx = /tab\r\nlong=" + longFolder + "\r\n");
    LoadRedirection("table.red", 0);

    // Eight lines are written; the comment and the empty line are dropped while reading, which
    // leaves six.
    EXPECT_EQ(RedirectionLineCount, 6);  // the blank line is kept, then gives no entry
    ASSERT_EQ(RedirectionCount, 5);
    EXPECT_EQ(RedirectionNames[1], "*.CSV");
    EXPECT_EQ(RedirectionValues[1], "/data");
    EXPECT_EQ(RedirectionNames[2], "Plan*.txt");
    EXPECT_EQ(RedirectionValues[2], "/plans");
    EXPECT_EQ(RedirectionNames[3], "a");
    // Only the first "=" separates; later ones belong to the folder.
    EXPECT_EQ(RedirectionValues[3], "b=c");
    EXPECT_EQ(RedirectionNames[4], "\tx");  // only blanks are trimmed
    EXPECT_EQ(RedirectionValues[5], longFolder.substr(0, 256));
    EXPECT_TRUE(UseRedirection);
    EXPECT_EQ(CurrentRedirectionFile, "table.red");

    // The folder is cut after 256 characters, not bytes.
    ResetRedirection();
    const std::string umlauts = "/" + std::string(15, 'x');
    std::string wide = umlauts;
    for (int i = 0; i < 250; ++i)
        wide += "\xC3\xA4";
    WriteFile(dir_ / "wide.red", "w=" + wide + "\n");
    LoadRedirection("wide.red", 0);
    ASSERT_EQ(RedirectionCount, 1);
    // The 16 ASCII characters leave room for 240 of the 250 umlauts, at two bytes each: 16 + 480 =
    // 496 bytes. A cut by bytes would give 256.
    EXPECT_EQ(RedirectionValues[1].size(), 16u + 240u * 2u);
}

TEST_F(RedirectionTest, SplitEqualsLineGivesTrimmedPartsAndCutsTheLastOne)
{
    const std::string ae = "\xC3\xA4";
    std::string wide;
    for (int i = 0; i < 300; ++i)
        wide += ae;
    struct Case {
        std::string line;
        std::size_t count;
        std::vector<std::string> parts;
    };
    // The last part requested takes the rest of the line, further "=" included, and missing parts
    // come back empty, so the result has as many parts as were asked for.
    const std::vector<Case> cases = {
        {" *.CSV = /data ", 2, {"*.CSV", "/data"}},
        {"a=b=c", 2, {"a", "b=c"}},
        {"D1 = S1 = P1", 3, {"D1", "S1", "P1"}},
        {"D=S=P=Q", 3, {"D", "S", "P=Q"}},
        {"only", 3, {"only", "", ""}},
        {"D4=S4", 3, {"D4", "S4", ""}},
        {"x=" + wide, 2, {"x", wide.substr(0, 256 * ae.size())}},
        {"x=y=" + std::string(300, 'p') + "  ", 3, {"x", "y", std::string(256, 'p')}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitEqualsLine(c.line, c.count), c.parts) << c.line;
}

TEST_F(RedirectionTest, FilesAppendInOrderAndReloadAppendsAgain)
{
    WriteFile(dir_ / "one.red", "a=/1\nb=/2\n");
    // The last line has no line break and must still give an entry.
    WriteFile(dir_ / "two.red", "c=/3\nd=/4\ne=/5");
    LoadRedirection("one.red", 0);
    LoadRedirection("two.red", 0);
    ASSERT_EQ(RedirectionCount, 5);
    EXPECT_EQ(RedirectionNames[1], "a");
    EXPECT_EQ(RedirectionNames[5], "e");
    EXPECT_EQ(CurrentRedirectionFile, "two.red");

    // With 0 the file that is already current is not read again; with 1 it is, and its three
    // entries are added a second time: 5 + 3 = 8.
    LoadRedirection("two.red", 0);
    EXPECT_EQ(RedirectionCount, 5);
    LoadRedirection("two.red", 1);
    EXPECT_EQ(RedirectionCount, 8);
    EXPECT_EQ(RedirectionNames[6], "c");

    // A missing file changes nothing; an empty one names the current file but gives no entries.
    LoadRedirection("missing.red", 0);
    EXPECT_EQ(CurrentRedirectionFile, "two.red");
    WriteFile(dir_ / "empty.red", "");
    LoadRedirection("empty.red", 0);
    EXPECT_EQ(RedirectionCount, 8);
    EXPECT_EQ(CurrentRedirectionFile, "empty.red");
}

TEST_F(RedirectionTest, LookupTakesTheFirstMatchingFolderThatHoldsTheFile)
{
    const std::string first = Folder("first");
    const std::string second = Folder("second");
    // "x.txt" matches the first two patterns and not the third, so the order of the two folders
    // decides the lookups below.
    WriteFile(dir_ / "table.red", "*.txt=" + first + "\nx.*=" + second + "\nnone=" + first + "\n");
    LoadRedirection("table.red", 0);
    ASSERT_EQ(RedirectionCount, 3);

    std::string dir;
    LookupRedirection(dir, "x.txt");  // neither folder holds it: the last matching folder
    EXPECT_EQ(dir, second);
    EXPECT_FALSE(Found);
    EXPECT_FALSE(FindRedirected("x.txt"));

    WriteFile(second + "/x.txt", "");
    // The first folder matches but lacks the file, so the search goes on to the second.
    LookupRedirection(dir, "x.txt");
    EXPECT_EQ(dir, second);
    EXPECT_TRUE(Found);
    EXPECT_EQ(FoundPath, second + "/x.txt");

    // Now both folders hold the file, and the earlier entry wins.
    WriteFile(first + "/x.txt", "");
    EXPECT_TRUE(FindRedirected("x.txt"));
    EXPECT_EQ(RedirectedDir, first);
    EXPECT_EQ(FoundPath, first + "/x.txt");

    // Patterns are case-sensitive and anchored at both ends.
    LookupRedirection(dir, "X.TXT");
    // No pattern matches, so there is no last matching folder to fall back on and the result is
    // empty.
    EXPECT_EQ(dir, "");
    WriteFile(Folder(".;") + "/unmatched", "");  // a folder of that odd name must not be searched
    EXPECT_FALSE(FindRedirected("unmatched"));
    // FindRedirected marks the missing match with ".;", where LookupRedirection gives an empty
    // folder.
    EXPECT_EQ(RedirectedDir, ".;");
    EXPECT_EQ(FoundPath, "");
}

TEST_F(RedirectionTest, WildcardsAndItemSetsTakeAnUmlautAsOneCharacter)
{
    const std::string graves = Folder("graves");
    const std::string finds = Folder("finds");
    WriteFile(graves + "/Gräber.CSV", "");
    WriteFile(finds + "/Fundstück 12.txt", "");
    WriteFile(dir_ / "table.red", "Gr?ber.CSV=" + graves + "\r\nFundst[äöü]ck*=" + finds + "\r\n");
    LoadRedirection("table.red", 0);
    ASSERT_EQ(RedirectionCount, 2);

    EXPECT_TRUE(FindRedirected("Gräber.CSV"));
    EXPECT_EQ(FoundPath, graves + "/Gräber.CSV");
    EXPECT_TRUE(FindRedirected("Fundstück 12.txt"));
    EXPECT_EQ(FoundPath, finds + "/Fundstück 12.txt");
}

TEST_F(RedirectionTest, EmptyTableLooksInTheCurrentFolder)
{
    std::string dir = "old";
    LookupRedirection(dir, "x.txt");
    // A table without entries gives ".", unlike a filled table in which nothing matches.
    EXPECT_EQ(dir, ".");
    EXPECT_FALSE(FindRedirected("x.txt"));
    WriteFile(dir_ / "x.txt", "");
    EXPECT_TRUE(FindRedirected("x.txt"));
    EXPECT_EQ(FoundPath, "./x.txt");
}

TEST_F(RedirectionTest, FileFoundOnlyThroughTheTableIsReadFromThere)
{
    const std::string elsewhere = Folder("elsewhere");
    // The entry sends names ending in ".red" to the other folder, so the second load finds its
    // file through the table that the first one filled.
    WriteFile(dir_ / "main.red", "*.red=" + elsewhere + "\n");
    WriteFile(elsewhere + "/more.red", "m=/m\n");
    LoadRedirection("main.red", 0);
    LoadRedirection("more.red", 0);
    ASSERT_EQ(RedirectionCount, 2);
    EXPECT_EQ(RedirectionNames[2], "m");
    // The name is kept as it was passed, not as the path found, so loading the same name again is
    // recognized and adds nothing.
    EXPECT_EQ(CurrentRedirectionFile, "more.red");
    LoadRedirection("more.red", 0);
    EXPECT_EQ(RedirectionCount, 2);
}

TEST_F(RedirectionTest, TableStopsAt2000EntriesAndReportsItOnce)
{
    std::string lines;
    // 100 lines more than the table can hold; they must cause one message, not one each.
    for (int i = 1; i <= 2100; ++i)
        lines += "p" + std::to_string(i) + "=/f\n";
    WriteFile(dir_ / "big.red", lines);
    WriteFile(dir_ / "small.red", "s=/s\n");
    MessageRecorder messages;
    LoadRedirection("big.red", 0);
    EXPECT_EQ(RedirectionCount, kMaxRedirections);
    EXPECT_EQ(RedirectionNames[2000], "p2000");
    EXPECT_EQ(messages.messages().size(), 1u);

    // The table is already full, so this load adds nothing but reports once more.
    LoadRedirection("small.red", 0);
    EXPECT_EQ(RedirectionCount, kMaxRedirections);
    EXPECT_EQ(messages.messages().size(), 2u);
}

TEST_F(RedirectionTest, TrimBlanks)
{
    for (const auto& [text, expected] : std::vector<std::pair<std::string, std::string>>{
             {"  a b  ", "a b"}, {"   ", ""}, {"", ""}, {"\ta\t", "\ta\t"}}) {
        std::string s = text;
        TrimBlanks(s);
        EXPECT_EQ(s, expected);
    }
    std::string s = "  a  ";
    TrimLeftBlanks(s);
    EXPECT_EQ(s, "a  ");
    s = "  a  ";
    TrimRightBlanks(s);
    EXPECT_EQ(s, "  a");
}

TEST_F(RedirectionTest, CloseFileCheckedClosesOrReportsAndClearsTheHandle)
{
    WriteFile(dir_ / "t.txt", "a\n");
    FileM2 file;
    FioReset("t.txt", file);
    // The copy refers to the same slot and goes stale once the file is closed through the
    // original.
    FileM2 copy = file;
    MessageRecorder messages;
    CloseFileChecked(file);
    EXPECT_EQ(file.Slot, 0);
    EXPECT_EQ(file.Name, "");
    EXPECT_FALSE(FioIsValid(copy));  // it was really closed
    EXPECT_TRUE(messages.messages().empty());

    // Closing the stale copy reports the name and still clears the handle. The message joins text
    // and name without a blank.
    CloseFileChecked(copy);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0], "Illegal Filet.txt");
    EXPECT_EQ(copy.Slot, 0);

    FileM2 unnamed;
    // A slot that is not open but has no name is cleared without a message, so the count stays at
    // one.
    unnamed.Slot = 5000;
    CloseFileChecked(unnamed);
    CloseFileChecked(unnamed);
    EXPECT_EQ(messages.messages().size(), 1u);
}
