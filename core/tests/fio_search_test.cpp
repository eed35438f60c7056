/*
 * Tests the search for folder entries by mask and attribute. FioFindFirst starts a search and
 * FioFindNext continues it until one of them returns false, with the state in between held by the
 * caller's FioSearch. FindAll runs this loop for the tests, while the mask comparison and the
 * choice of the attribute are also tested on their own, without files.
 */
#include "core/current_folder.h"
#include "core/fio.h"
#include "core/tests/test_support.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> FindAll(const std::string& mask, std::uint8_t flags)
{
    core::FioSearch search;
    core::DirEntry entry;
    std::vector<std::string> names;
    // The names are not sorted here, so comparing the list also checks the order in which the
    // search delivers them.
    for (bool found = core::FioFindFirst(search, mask, flags, entry); found;
         found = core::FioFindNext(search, entry))
        names.push_back(entry.Name);
    return names;
}

using Names = std::vector<std::string>;

}  // namespace

TEST(FioFindFirst, FolderWithoutEntriesFindsNothing)
{
    TempDir dir;
    EXPECT_EQ(FindAll(dir / "*.*", core::kFaAnyFile), Names{});
    EXPECT_EQ(FindAll(dir / "*.*", core::kFaDirectory), Names{});
    // A missing folder gives an empty result, the same as an empty folder, and no exception.
    EXPECT_EQ(FindAll(dir / "missing/*.*", core::kFaAnyFile), Names{});
}

TEST(FioFindFirst, SelectsEntriesByAttributeInByteOrder)
{
    TempDir dir;
    WriteFile(dir / "a.txt", "a");
    WriteFile(dir / "B.gif", "bb");
    WriteFile(dir / ".hid", "h");
    WriteFile(dir / "ro.txt", "r");
    // Without write permission the file is the one that the read-only row (flags 3) expects.
    fs::permissions(dir / "ro.txt", fs::perms::owner_read | fs::perms::group_read);
    fs::create_directory(dir / "sub");
    fs::create_directory(dir / ".hsub");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    // A link to a folder counts neither as folder nor as ordinary file: it appears with flags 0
    // and 63, but not with 16 or 32.
    fs::create_directory_symlink(dir / "sub", dir / "link");

    struct Case {
        std::uint8_t flags;
        Names expected;
    };
    // Only the lowest set bit selects, so 3 acts like 1 and 48 like 16, while 0 and 63 take every
    // entry. Flag 2 picks names with a leading dot, files and folders alike. Byte order puts the
    // dot before capitals and capitals before small letters.
    const Case cases[] = {
        {0, {".hid", ".hsub", "B.gif", "a.txt", "link", "pipe", "ro.txt", "sub"}},
        {63, {".hid", ".hsub", "B.gif", "a.txt", "link", "pipe", "ro.txt", "sub"}},
        {16, {".hsub", "sub"}},
        {48, {".hsub", "sub"}},
        {3, {"ro.txt"}},
        {2, {".hid", ".hsub"}},
        {4, {"pipe"}},
        {8, {}},
        {32, {".hid", "B.gif", "a.txt", "ro.txt"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindAll(dir / "*.*", c.flags), c.expected) << "flags " << int(c.flags);
}

TEST(FioFindFirst, MatchesMasksWithoutRegardToCaseAndReportsSizes)
{
    TempDir dir;
    WriteFile(dir / "x.gif", "12345");
    WriteFile(dir / "Y.GIF", "1");
    WriteFile(dir / "noext", "");
    WriteFile(dir / "x.gif.bak", "");
    fs::create_directory(dir / "folder.gif");

    // Case is ignored for the match but not for the order, so Y.GIF comes before folder.gif. The
    // archive flag in the next check drops the folder.
    EXPECT_EQ(FindAll(dir / "*.gif", core::kFaAnyFile), (Names{"Y.GIF", "folder.gif", "x.gif"}));
    EXPECT_EQ(FindAll(dir / "*.GIF", core::kFaArchive), (Names{"Y.GIF", "x.gif"}));
    EXPECT_EQ(FindAll(dir / "?.gif", core::kFaAnyFile), (Names{"Y.GIF", "x.gif"}));
    EXPECT_EQ(FindAll(dir / "*.*", core::kFaAnyFile),
              (Names{"Y.GIF", "folder.gif", "noext", "x.gif", "x.gif.bak"}));
    EXPECT_EQ(FindAll(dir / "noext.*", core::kFaAnyFile), Names{"noext"});

    core::FioSearch search;
    core::DirEntry entry;
    // A mask without wildcards still ignores case, and the entry carries the name as it is on
    // disk. Size is in bytes, not blocks: "12345" gives 5.
    ASSERT_TRUE(core::FioFindFirst(search, dir / "X.GIF", core::kFaAnyFile, entry));
    EXPECT_EQ(entry.Name, "x.gif");
    EXPECT_EQ(entry.Size, 5u);
    EXPECT_FALSE(core::FioFindNext(search, entry));

    const std::string saved = core::CurrentFolder();
    core::SetCurrentFolder(dir.path());
    const Names relative = FindAll("y.*", core::kFaAnyFile);
    core::SetCurrentFolder(saved);
    EXPECT_EQ(relative, Names{"Y.GIF"});
}

TEST(FioMaskMatches, FollowsWindowsWildcardRules)
{
    struct Case {
        const char* mask;
        const char* name;
        bool expected;
    };
    // In UTF-8 the ä takes two bytes but matches a single ?. The lone byte E4 in the last row is
    // not valid UTF-8 and counts as one character; its literal is split because the c would
    // otherwise be read as part of the hex escape.
    const Case cases[] = {
        {"*.*", "noext", true},   {"*.*", ".hidden", true}, {"*", "a.b", true},
        {"*.gif", "A.GIF", true}, {"*.gif", "a.gifx", false}, {"a?c", "abc", true},
        {"a?c", "ac", false},     {"*a*b", "xxaYYb", true},  {"x.*", "x", true},
        {"x.*", "xy", false},     {"", "a", false},          {"a*", "", false},
        // "?" takes a whole character, not one byte of it.
        {"Gr?ber.*", "Gräber.CSV", true}, {"Gr??ber.*", "Gräber.CSV", false}, {"*?.gif", "ä.gif", true},
        {"*??.gif", "ä.gif", false},      {"a?c", "a\xE4" "c", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::FioMaskMatches(c.mask, c.name), c.expected) << c.mask << " ~ " << c.name;
}

TEST(FioSearchAttribute, TakesTheLowestSetBitOrAnyEntry)
{
    // 40 is 32 + 8, so 8 wins. 64 has no bit in the range up to 63 and therefore means any entry.
    // 63 and 255 have all six low bits set and also mean any entry, not the lowest bit 1.
    const std::pair<std::uint8_t, std::uint8_t> cases[] = {
        {0, 63}, {16, 16}, {3, 1}, {48, 16}, {64, 63}, {40, 8}, {62, 2}, {63, 63}, {255, 63},
    };
    for (const auto& [flags, attribute] : cases)
        EXPECT_EQ(core::FioSearchAttribute(flags), attribute) << int(flags);
}

TEST(FioFindNext, NestedSearchesKeepTheirOwnState)
{
    TempDir dir;
    fs::create_directories(dir / "a");
    fs::create_directories(dir / "b");
    WriteFile(dir / "a/1", "");
    WriteFile(dir / "a/2", "");
    WriteFile(dir / "b/3", "");

    Names visited;
    core::FioSearch outer;
    core::DirEntry folder;
    // The outer search stays open while FindAll runs another one inside each folder. If both
    // shared their state, the outer loop would lose its place after a and miss b.
    for (bool found = core::FioFindFirst(outer, dir / "*.*", core::kFaDirectory, folder); found;
         found = core::FioFindNext(outer, folder)) {
        for (const std::string& name : FindAll(dir / folder.Name + "/*.*", core::kFaAnyFile))
            visited.push_back(folder.Name + "/" + name);
    }
    EXPECT_EQ(visited, (Names{"a/1", "a/2", "b/3"}));
}
