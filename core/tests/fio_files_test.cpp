/*
 * Exercises the file and folder operations of core/fio against real files: existence checks,
 * creating, deleting and copying, the decisions whether a copy or update is due, and the removal
 * of emptied folders. Each test builds its tree below a TempDir and looks at the disk as well as
 * at the results. Failures arrive in different ways, as a false result, through core::LastError or
 * as a core::StreamError. The core's current folder is shared by the whole program, so a test that
 * moves it puts it back before it ends.
 */
#include "core/current_folder.h"
#include "core/errors.h"
#include "core/fio.h"
#include "core/tests/test_support.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>

using namespace testing_support;
namespace fs = std::filesystem;

TEST(ExistsDirectory, AnswersAlikeWithAndWithoutTrailingSlashAndRefusesEmpty)
{
    TempDir dir;
    WriteFile(dir / "file", "x");
    EXPECT_TRUE(core::ExistsDirectory(dir.path()));
    EXPECT_TRUE(core::ExistsDirectory(dir.path() + "/"));
    // The two checks exclude each other: the plain file fails ExistsDirectory and passes
    // FioFileExists, the folder does the reverse.
    EXPECT_FALSE(core::ExistsDirectory(dir / "file"));
    EXPECT_FALSE(core::ExistsDirectory(dir / "missing"));
    EXPECT_TRUE(core::FioFileExists(dir / "file"));
    EXPECT_FALSE(core::FioFileExists(dir.path()));

    // The recorder has to exist before the call that reports. Comparing the whole list demands
    // exactly one message.
    MessageRecorder recorder;
    EXPECT_FALSE(core::ExistsDirectory(""));
    EXPECT_EQ(recorder.messages(), std::vector<std::string>{"ExistsDirectory called with empty string"});
}

TEST(FioDeleteAndCreate, ReportResultsThroughLastError)
{
    TempDir dir;
    WriteFile(dir / "f", "x");
    fs::create_directory(dir / "folder");
    struct Case {
        const char* what;
        void (*run)(const std::string&);
        std::string name;
        std::int32_t lastError;
    };
    // The rows depend on their order: the first deletes f, so the second meets a missing file, and
    // the fourth creates new, so the fifth meets an existing folder. Sorting or removing rows
    // changes what later ones see.
    const Case cases[] = {
        {"delete a file", core::FioDeleteFile, dir / "f", core::kFioOk},
        {"delete a missing file", core::FioDeleteFile, dir / "f", core::kFioDeleteFailed},
        {"delete a folder", core::FioDeleteFile, dir / "folder", core::kFioDeleteFailed},
        {"create a folder", core::FioCreateDir, dir / "new", core::kFioOk},
        {"create an existing folder", core::FioCreateDir, dir / "new", core::kFioCreateDirFailed},
        {"create below a missing folder", core::FioCreateDir, dir / "no/such", core::kFioCreateDirFailed},
    };
    for (const Case& c : cases) {
        // Wipes the result of the row before. Neighbouring rows can expect the same code, so a
        // call that stored nothing would otherwise pass on the leftover.
        core::LastError = -1;
        c.run(c.name);
        EXPECT_EQ(core::LastError, c.lastError) << c.what;
    }
    // A refused delete must also leave the folder in place, which the error code alone does not
    // show.
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
    EXPECT_TRUE(fs::is_directory(dir / "new"));
}

TEST(FioForceDirectories, CreatesEveryMissingFolderAbsoluteOrRelative)
{
    TempDir dir;
    // Only a exists beforehand, so the call below has to create b and then c inside it.
    fs::create_directory(dir / "a");
    EXPECT_TRUE(core::FioForceDirectories(dir / "a/b/c"));
    EXPECT_TRUE(fs::is_directory(dir / "a/b/c"));
    // Everything exists by now: true means that the folder is there, not that it was created. The
    // trailing slash adds no further, nameless folder.
    EXPECT_TRUE(core::FioForceDirectories(dir / "a/b/c/"));
    EXPECT_TRUE(core::FioForceDirectories("/"));
    EXPECT_FALSE(core::FioForceDirectories(""));

    // The relative name r/s must end up below the folder that is current during the call. The
    // result is kept and checked after the old folder is back.
    const std::string saved = core::CurrentFolder();
    core::SetCurrentFolder(dir.path());
    const bool relative = core::FioForceDirectories("r/s");
    core::SetCurrentFolder(saved);
    EXPECT_TRUE(relative);
    EXPECT_TRUE(fs::is_directory(dir / "r/s"));

    // A plain file in the middle of the path cannot hold a folder. The call has to fail without
    // replacing the file, so its content is read again.
    WriteFile(dir / "file", "x");
    EXPECT_FALSE(core::FioForceDirectories(dir / "file/sub"));
    EXPECT_EQ(core::LastError, core::kFioCreateDirFailed);
    EXPECT_EQ(ReadFile(dir / "file"), "x");
}

TEST(FioCopyFile, CopiesOverTargetsAndThrowsStreamErrorsLeavingTargetIntact)
{
    TempDir dir;
    WriteFile(dir / "src", "new content");
    WriteFile(dir / "dst", "old");
    core::FioCopyFile(dir / "src", dir / "dst");
    EXPECT_EQ(ReadFile(dir / "dst"), "new content");
    // Source and target are one file here. Emptying the target before the source is read would
    // lose the content.
    core::FioCopyFile(dir / "src", dir / "src");
    EXPECT_EQ(ReadFile(dir / "src"), "new content");

    // The first copy overwrote dst, so it gets its old content back. The two failures below, a
    // missing source and a folder as source, must leave it untouched.
    WriteFile(dir / "dst", "old");
    EXPECT_THROW(core::FioCopyFile(dir / "missing", dir / "dst"), core::StreamError);
    EXPECT_THROW(core::FioCopyFile(dir.path(), dir / "dst"), core::StreamError);
    EXPECT_EQ(ReadFile(dir / "dst"), "old");
    EXPECT_THROW(core::FioCopyFile(dir / "src", dir / "no/such/dst"), core::StreamError);
    // src and dst are the 2 entries expected, so no failed copy has left a partial or temporary
    // file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

TEST(CopyWithDirectories, CleansNamesAndCreatesTheTargetFolders)
{
    TempDir dir;
    WriteFile(dir / "x.gif", "gif");
    // Cleaning drops the blank before a slash and turns ? into ! and * into a dot, so "a
    // /b?/x*.gif" becomes "a/b!/x..gif". None of the three target folders exists yet.
    EXPECT_TRUE(core::CopyWithDirectories(dir / "x.gif", dir / "Images/a /b?/x*.gif"));
    EXPECT_EQ(ReadFile(dir / "Images/a/b!/x..gif"), "gif");
    EXPECT_THROW(core::CopyWithDirectories(dir / "none.gif", dir / "Images/y.gif"), core::StreamError);
}

TEST(NeedsCopy, IsFalseOnlyWhenBothFilesExist)
{
    TempDir dir;
    WriteFile(dir / "src", "s");
    WriteFile(dir / "dst", "d");
    EXPECT_FALSE(core::NeedsCopy(dir / "src", dir / "dst"));
    EXPECT_TRUE(core::NeedsCopy(dir / "src", dir / "none"));
    // A missing source answers true as well, so true does not promise that a copy can succeed.
    EXPECT_TRUE(core::NeedsCopy(dir / "none", dir / "dst"));
    EXPECT_EQ(core::FioAllocSlot(), core::kFioFirstSlot);  // the probe was closed again
}

TEST(NeedsUpdate, ComparesAgeAndSizeIn128ByteBlocks)
{
    struct Case {
        const char* what;
        std::size_t sourceBytes;
        std::size_t targetBytes;
        int sourceAgeHours;  // hours before now
        int targetAgeHours;
        bool expected;
    };
    // Sizes compare in whole 128-byte blocks, rounded down: 300 and 260 bytes are both 2 blocks,
    // 200 bytes are 1 and 100 bytes are 0. An update is due when the source is newer or the block
    // counts differ in its favour; a target that is newer and has more blocks stays, as the last
    // row shows.
    const Case cases[] = {
        {"as new and as large", 300, 300, 1, 1, false},
        {"shorter by less than a block, same block count", 300, 260, 1, 1, false},
        {"one block shorter", 300, 200, 1, 1, true},
        {"source newer", 100, 100, 1, 2, true},
        {"source older and larger by a block", 300, 100, 2, 1, true},
        {"source older and smaller", 100, 300, 2, 1, false},
    };
    TempDir dir;
    // One clock reading serves both files, so equal ages give equal time stamps. Two readings
    // could differ and make one file look newer.
    const auto now = fs::file_time_type::clock::now();
    for (const Case& c : cases) {
        WriteFile(dir / "src", std::string(c.sourceBytes, 's'));
        WriteFile(dir / "dst", std::string(c.targetBytes, 'd'));
        // Set after the writes, since writing renews the modification time. A larger age means an
        // older file.
        fs::last_write_time(dir / "src", now - std::chrono::hours(c.sourceAgeHours));
        fs::last_write_time(dir / "dst", now - std::chrono::hours(c.targetAgeHours));
        EXPECT_EQ(core::NeedsUpdate(dir / "src", dir / "dst"), c.expected) << c.what;
    }
    EXPECT_TRUE(core::NeedsUpdate(dir / "src", dir / "none"));
    EXPECT_TRUE(core::NeedsUpdate(dir / "none", dir / "dst"));
    EXPECT_EQ(core::FioAllocSlot(), core::kFioFirstSlot);  // both handles were closed
}

TEST(RemoveEmptyFolders, RemovesEmptiedFoldersUpToTheFirstThatHoldsAnEntry)
{
    TempDir dir;
    fs::create_directories(dir / "I/x/y");
    WriteFile(dir / "I/other.gif", "keep");
    std::string path = dir / "I/x/y";
    EXPECT_TRUE(core::RemoveEmptyFolders(path, dir.path()));
    EXPECT_EQ(path, dir / "I/");
    EXPECT_FALSE(Exists(dir / "I/x"));
    EXPECT_EQ(ReadFile(dir / "I/other.gif"), "keep");
}

TEST(RemoveEmptyFolders, NeverRemovesTheStopFolderOrAbove)
{
    TempDir dir;
    fs::create_directories(dir / "Images/a/b");
    // path ends with a slash and the stop folder does not, so the two must be recognised as the
    // same folder in either spelling.
    std::string path = dir / "Images/a/b/";
    EXPECT_TRUE(core::RemoveEmptyFolders(path, dir / "Images"));
    EXPECT_EQ(path, dir / "Images/");
    EXPECT_TRUE(fs::is_directory(dir / "Images"));
    EXPECT_FALSE(Exists(dir / "Images/a"));

    std::string stop = dir / "Images";
    EXPECT_TRUE(core::RemoveEmptyFolders(stop, dir / "Images"));  // empty, but the stop folder
    EXPECT_TRUE(fs::is_directory(dir / "Images"));
}

TEST(RemoveEmptyFolders, WithoutAStopFolderRemovesNothing)
{
    // An empty stop is no folder at all, not the current folder: the climb
    // would otherwise be bounded only by wherever the program happens to stand.
    TempDir dir;
    fs::create_directories(dir / "a/b");
    const std::string saved = core::CurrentFolder();
    // Makes the temporary folder current, so that taking the empty stop for the current folder
    // would remove b and a and fail the checks below.
    core::SetCurrentFolder(dir.path());
    std::string path = dir / "a/b";
    const bool empty = core::RemoveEmptyFolders(path, "");
    core::SetCurrentFolder(saved);
    // The result says that the starting folder was empty, not that anything was removed. A folder
    // with an entry, or a missing one, gives false in the next test.
    EXPECT_TRUE(empty);
    EXPECT_EQ(path, dir / "a/b");
    EXPECT_TRUE(fs::is_directory(dir / "a/b"));
}

TEST(RemoveEmptyFolders, LeavesAFolderWithHiddenEntriesAlone)
{
    TempDir dir;
    fs::create_directories(dir / "a/b");
    // An emptiness check that passed over names with a leading dot would take b for empty.
    WriteFile(dir / "a/b/.hidden", "x");
    std::string path = dir / "a/b";
    EXPECT_FALSE(core::RemoveEmptyFolders(path, dir.path()));
    EXPECT_EQ(path, dir / "a/b");
    EXPECT_TRUE(Exists(dir / "a/b/.hidden"));

    std::string missing = dir / "none";
    EXPECT_FALSE(core::RemoveEmptyFolders(missing, dir.path()));
}

namespace {

// Restores the core's current folder when a test leaves.
class CurrentFolderGuard {
public:
    // Declare the guard after the TempDir: locals are destroyed in reverse order, so the current
    // folder has left the temporary tree before the TempDir goes.
    CurrentFolderGuard() : saved_(core::CurrentFolder()) {}
    ~CurrentFolderGuard() { core::SetCurrentFolder(saved_); }
    // A copy would restore the folder a second time, at whatever moment it happened to be
    // destroyed.
    CurrentFolderGuard(const CurrentFolderGuard&) = delete;
    CurrentFolderGuard& operator=(const CurrentFolderGuard&) = delete;

private:
    std::string saved_;
};

}  // namespace

TEST(RemoveEmptyFolders, CurrentFolderMovesUpToTheFirstFolderThatRemains)
{
    // Folders below the temporary folder; "" is the temporary folder itself.
    struct Case {
        const char* what;
        std::string path;
        std::string stop;
        std::string current;
        std::string expectedCurrent;
    };
    // When the current folder is among the removed ones, the closest remaining folder above takes
    // its place: removing I/x/y and I/x leaves I, whether I/x/y or I/x was current. A current
    // folder outside the removed ones stays as it is.
    const Case cases[] = {
        {"up to the first folder holding an entry", "I/x/y", "", "I/x/y", "I"},
        {"up to the stop folder", "Images/a/b", "Images", "Images/a/b", "Images"},
        {"from a folder in the middle of the removed ones", "I/x/y", "", "I/x", "I"},
        {"relative to the current folder", "x/y", "", "I", "I"},
        {"another folder stays current", "I/x/y", "", "Images", "Images"},
        {"a folder above stays current", "I/x/y", "", "", ""},
        {"nothing removed at the stop", "Empty", "Empty", "Empty", "Empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row needs a fresh tree, because the removals of one would change the start of the
        // next.
        TempDir dir;
        fs::create_directories(dir / "I/x/y");
        fs::create_directories(dir / "Images/a/b");
        fs::create_directories(dir / "Empty");
        WriteFile(dir / "I/other.gif", "keep");
        auto at = [&](const std::string& name) { return name.empty() ? dir.path() : dir / name; };
        CurrentFolderGuard guard;
        core::SetCurrentFolder(at(c.current));
        // A name beginning with x/ stays relative and resolves against the current folder I. The
        // other rows, I/x/y among them, become full paths.
        std::string path = c.path.starts_with("x/") ? c.path : at(c.path);
        EXPECT_TRUE(core::RemoveEmptyFolders(path, at(c.stop)));
        EXPECT_EQ(core::CurrentFolder(), at(c.expectedCurrent));
        EXPECT_TRUE(fs::is_directory(core::CurrentFolder()));
    }
}

TEST(RemoveEmptyFolders, AFolderSearchAfterwardsLooksInTheFolderThatRemains)
{
    TempDir dir;
    fs::create_directories(dir / "I/x/y");
    WriteFile(dir / "I/other.gif", "keep");
    CurrentFolderGuard guard;
    core::SetCurrentFolder(dir / "I/x/y");
    std::string path = dir / "I/x/y";
    ASSERT_TRUE(core::RemoveEmptyFolders(path, dir.path()));
    core::FioSearch search;
    core::DirEntry entry;
    ASSERT_TRUE(core::FioFindFirst(search, "*.gif", core::kFaAnyFile, entry));
    EXPECT_EQ(entry.Name, "other.gif");
}

TEST(CutLastFolder, CurrentFolderMovesUpWithTheCut)
{
    TempDir dir;
    fs::create_directories(dir / "a/empty");
    fs::create_directories(dir / "a/full");
    WriteFile(dir / "a/full/f", "x");
    CurrentFolderGuard guard;

    // The folder to cut is empty and current at once. It is removed, and its parent becomes
    // current, written without the slash that path carries.
    core::SetCurrentFolder(dir / "a/empty");
    std::string path = dir / "a/empty/";
    core::CutLastFolder(path);
    EXPECT_FALSE(Exists(dir / "a/empty"));
    EXPECT_EQ(core::CurrentFolder(), dir / "a");

    // A folder that is kept: path and current folder still move up together.
    core::SetCurrentFolder(dir / "a/full");
    path = dir / "a/full";
    core::CutLastFolder(path);
    EXPECT_EQ(ReadFile(dir / "a/full/f"), "x");
    EXPECT_EQ(core::CurrentFolder(), dir / "a");

    // Cutting another folder leaves the current folder where it is.
    fs::create_directories(dir / "b");
    core::SetCurrentFolder(dir / "a/full");
    path = dir / "b";
    core::CutLastFolder(path);
    EXPECT_FALSE(Exists(dir / "b"));
    EXPECT_EQ(core::CurrentFolder(), dir / "a/full");
}

TEST(CutLastFolder, CutsTheNameAndRemovesOnlyAnEmptyFolder)
{
    TempDir dir;
    const std::string longName(150, 'n');
    fs::create_directories(dir / longName);
    fs::create_directories(dir / "full");
    WriteFile(dir / "full/f", "x");

    // The name of 150 characters must be cut whole. What remains is the parent with its trailing
    // slash.
    std::string path = dir / (longName + "/");
    core::CutLastFolder(path);
    EXPECT_EQ(path, dir.path() + "/");
    EXPECT_FALSE(Exists(dir / longName));

    // The cut of path does not depend on the removal: a folder with content stays on disk, yet its
    // name still goes.
    path = dir / "full";
    core::CutLastFolder(path);
    EXPECT_EQ(path, dir.path() + "/");
    EXPECT_EQ(ReadFile(dir / "full/f"), "x");

    // An empty path names no folder: the current folder stays, even when empty.
    fs::create_directory(dir / "current");
    const std::string saved = core::CurrentFolder();
    core::SetCurrentFolder(dir / "current");
    path.clear();
    core::CutLastFolder(path);
    core::SetCurrentFolder(saved);
    EXPECT_EQ(path, "");
    EXPECT_TRUE(fs::is_directory(dir / "current"));
}
