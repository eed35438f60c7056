/*
 * Checks the file primitives on real files in temporary folders: moving and copying without
 * replacing, saving atomically, judging whether a path lies below a folder, and removing files and
 * emptied folders. A typical test builds a small tree, makes one call, and then looks both at the
 * answer and at what is left on the disk, because a refused call must leave everything as it was.
 * Tables of cases get a fresh folder per case where the call changes files. Some tests change the
 * umask, which belongs to the whole process, and put it back afterwards. The tests across file
 * systems are skipped where no second one is found.
 */
#include "core/safe_files.h"
#include "core/tests/test_support.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace testing_support;
namespace fs = std::filesystem;

TEST(MoveFileNoReplace, MovesFileToFreeName)
{
    TempDir dir;
    WriteFile(dir / "a.gif", "picture");
    // An `std::error_code` is true when it holds an error, so EXPECT_FALSE means that the call
    // succeeded.
    EXPECT_FALSE(core::MoveFileNoReplace(dir / "a.gif", dir / "b.gif"));
    EXPECT_FALSE(Exists(dir / "a.gif"));
    EXPECT_EQ(ReadFile(dir / "b.gif"), "picture");
}

TEST(MoveFileNoReplace, RefusesExistingTargetsAndKeepsBoth)
{
    struct Case {
        const char* name;
        bool targetIsFolder;
    };
    for (const Case c : {Case{"onto a file", false}, Case{"onto an empty folder", true}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFile(dir / "a", "source");
        if (c.targetIsFolder)
            fs::create_directory(dir / "b");
        else
            WriteFile(dir / "b", "target");
        // A plain rename(2) would replace the file without a word and would answer EISDIR for the
        // folder. The move has to give the same "file exists" for both.
        const auto ec = core::MoveFileNoReplace(dir / "a", dir / "b");
        EXPECT_EQ(ec, std::errc::file_exists);
        EXPECT_EQ(ReadFile(dir / "a"), "source");
        if (c.targetIsFolder)
            EXPECT_TRUE(fs::is_directory(dir / "b"));
        else
            EXPECT_EQ(ReadFile(dir / "b"), "target");
    }
}

TEST(MoveFileNoReplace, RefusesFolderOntoFolderAndDanglingLink)
{
    TempDir dir;
    fs::create_directories(dir / "src/inner");
    // An empty folder is the telling case: rename(2) lets one folder replace another that is
    // empty.
    fs::create_directory(dir / "dst");
    EXPECT_EQ(core::MoveFileNoReplace(dir / "src", dir / "dst"), std::errc::file_exists);
    EXPECT_TRUE(fs::is_directory(dir / "src/inner"));

    WriteFile(dir / "f", "x");
    // The link points nowhere, so a check that follows links would call the name free, and a plain
    // rename would then replace the link. The name itself counts as taken.
    fs::create_symlink(dir / "nowhere", dir / "link");
    EXPECT_EQ(core::MoveFileNoReplace(dir / "f", dir / "link"), std::errc::file_exists);
    EXPECT_EQ(ReadFile(dir / "f"), "x");
}

TEST(MoveFileNoReplace, MovesFolderWithContents)
{
    TempDir dir;
    fs::create_directories(dir / "old/sub");
    WriteFile(dir / "old/sub/p.gif", "p");
    EXPECT_FALSE(core::MoveFileNoReplace(dir / "old", dir / "new"));
    EXPECT_EQ(ReadFile(dir / "new/sub/p.gif"), "p");
    EXPECT_FALSE(Exists(dir / "old"));
}

TEST(MoveFileNoReplace, MissingSourceOrTargetFolderFails)
{
    TempDir dir;
    EXPECT_EQ(core::MoveFileNoReplace(dir / "missing", dir / "b"), std::errc::no_such_file_or_directory);
    WriteFile(dir / "a", "a");
    // Only some error is asked for here. The missing folders are not created, and the source
    // stays.
    EXPECT_TRUE(core::MoveFileNoReplace(dir / "a", dir / "no/such/folder/b"));
    EXPECT_EQ(ReadFile(dir / "a"), "a");
}

TEST(MoveFileNoReplace, CaseOnlyRenameOnCaseSensitiveFileSystem)
{
    TempDir dir;
    WriteFile(dir / "abc.gif", "1");
    // Where case matters, ABC.gif is simply another free name, so the move needs no special
    // handling.
    EXPECT_FALSE(core::MoveFileNoReplace(dir / "abc.gif", dir / "ABC.gif"));
    EXPECT_EQ(ReadFile(dir / "ABC.gif"), "1");
    // A second, different file whose name differs only in case is a real target.
    WriteFile(dir / "abc.gif", "2");
    EXPECT_EQ(core::MoveFileNoReplace(dir / "abc.gif", dir / "ABC.gif"), std::errc::file_exists);
    EXPECT_EQ(ReadFile(dir / "abc.gif"), "2");
    EXPECT_EQ(ReadFile(dir / "ABC.gif"), "1");
}

TEST(MoveFileNoReplace, HardLinkedSecondNameIsNotReplaced)
{
    TempDir dir;
    WriteFile(dir / "a.gif", "1");
    // For two names of the same file, rename(2) reports success and does nothing. The move must
    // not pass that on as a success; it has to see the second name as taken.
    fs::create_hard_link(dir / "a.gif", dir / "A.gif");
    EXPECT_EQ(core::MoveFileNoReplace(dir / "a.gif", dir / "A.gif"), std::errc::file_exists);
    EXPECT_TRUE(Exists(dir / "a.gif"));
}

TEST(MoveFileNoReplace, AcrossFileSystemsCopiesAndRemovesTheSource)
{
    // The move must then copy, flush and remove the source.
    const std::string other = SecondFileSystem();
    if (other.empty())
        GTEST_SKIP() << kNoSecondFileSystem;
    TempDir dir;
    // The second folder is made on the other file system, so a rename between the two cannot work.
    TempDir there(other);
    WriteFile(dir / "p.gif", std::string(200000, 'x'));
    const std::string target = there / "p.gif";
    EXPECT_FALSE(core::MoveFileNoReplace(dir / "p.gif", target));
    EXPECT_EQ(ReadFile(target), std::string(200000, 'x'));
    EXPECT_FALSE(Exists(dir / "p.gif"));
    // And back onto an existing file: refused, both intact.
    WriteFile(dir / "q.gif", "q");
    // The refusal must also hold on the copying path, where no rename can guard the name.
    EXPECT_EQ(core::MoveFileNoReplace(target, dir / "q.gif"), std::errc::file_exists);
    EXPECT_EQ(ReadFile(dir / "q.gif"), "q");
    EXPECT_EQ(ReadFile(target), std::string(200000, 'x'));
}

TEST(MoveFileNoReplace, AcrossFileSystemsKeepsModeAndOwner)
{
    // As mv does: the umask does not narrow the mode, and the owner stays
    // where the process may set it (as root).
    const std::string other = SecondFileSystem();
    if (other.empty())
        GTEST_SKIP() << kNoSecondFileSystem;
    TempDir dir;
    TempDir there(other);
    const bool root = ::geteuid() == 0;
    // Only root may give a file to another user, so other users check against their own ids.
    // chown(2) takes plain numbers, so no account with these ids has to exist.
    const uid_t owner = root ? 1234 : ::geteuid();
    const gid_t group = root ? 2345 : ::getegid();
    const std::string target = there / "p.gif";
    // With this mask, a file created with mode 0664 comes out as 0644, so the move has to set the
    // mode explicitly. The mask is put back after the loop.
    const mode_t oldMask = ::umask(022);
    // 0400 is a source that its owner may not write, yet the copy of it must still be filled.
    // 02775 carries the set-group-ID bit, which a change of owner after the mode was set could
    // clear.
    for (const mode_t mode : {mode_t{0664}, mode_t{0640}, mode_t{0400}, mode_t{02775}}) {
        SCOPED_TRACE(mode);
        // The previous round left its result here, and the move would refuse the taken name. In
        // the first round there is nothing to remove, which `fs::remove` does not treat as an
        // error.
        fs::remove(target);
        WriteFile(dir / "p.gif", "p");
        ASSERT_EQ(::chmod((dir / "p.gif").c_str(), mode), 0);
        if (root) {
            ASSERT_EQ(::chown((dir / "p.gif").c_str(), owner, group), 0);
        }
        ASSERT_EQ(::chmod((dir / "p.gif").c_str(), mode), 0);  // chown clears set-ID bits
        EXPECT_FALSE(core::MoveFileNoReplace(dir / "p.gif", target));
        struct stat st {};
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        // The mask 07777 drops the file type but keeps the set-ID and sticky bits along with the
        // permissions.
        EXPECT_EQ(st.st_mode & 07777, mode);
        EXPECT_EQ(st.st_uid, owner);
        EXPECT_EQ(st.st_gid, group);
        EXPECT_EQ(ReadFile(target), "p");
    }
    ::umask(oldMask);
}

namespace {

// The entries of a folder, sorted.
std::vector<std::string> NamesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(AtomicWriteFile, ANewFileGetsTheUmasksModeAndAReplacedFileKeepsItsOwn)
{
    struct Case {
        const char* name;
        mode_t umask;
        mode_t before;  // 0: no file yet
        mode_t after;
    };
    // A new file gets 0666 less the umask: 0666 without the bits of 027 is 0640. A save puts a new
    // file in the place of the old one, so the old mode has to be carried over: 0755 stays 0755
    // even under umask 077, and 0604 does not gain group access.
    for (const Case& c : {
             Case{"new, umask 022", 022, 0, 0644},
             Case{"new, umask 027", 027, 0, 0640},
             Case{"new, umask 077", 077, 0, 0600},
             Case{"replaced 0640", 022, 0640, 0640},
             Case{"replaced 0604", 022, 0604, 0604},
             Case{"replaced 0755", 077, 0755, 0755},
             Case{"replaced 0600", 022, 0600, 0600},
         }) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        if (c.before != 0) {
            WriteFile(dir / "f.txt", "one");
            // chmod(2) ignores the umask, so the old file has exactly this mode whatever mask the
            // process started with.
            ASSERT_EQ(::chmod((dir / "f.txt").c_str(), c.before), 0);
        }
        // The mask is changed only around the call under test, so it does not affect how the old
        // file was set up.
        const mode_t oldMask = ::umask(c.umask);
        const auto ec = core::AtomicWriteFile(dir / "f.txt", "two");
        ::umask(oldMask);
        EXPECT_FALSE(ec) << ec.message();
        EXPECT_EQ(ReadFile(dir / "f.txt"), "two");
        struct stat st {};
        ASSERT_EQ(::stat((dir / "f.txt").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.after);
        EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"f.txt"});  // no temporary file left
    }
}

TEST(AtomicReplaceFile, InterruptedWriteLeavesOldFile)
{
    TempDir dir;
    WriteFile(dir / "book.xls", "old contents");
    // The writer fails half-way (returns false) and then throws: in both cases
    // the old file is untouched and the temporary file is gone.
    auto ec = core::AtomicReplaceFile(dir / "book.xls", [](const std::string& temp) {
        // The old file is untouched by this because the writer is handed the temporary path.
        // Returning false must keep the half-written file from being renamed.
        WriteFile(temp, "half");
        return false;
    });
    EXPECT_TRUE(ec);
    // The exception has to reach the caller unchanged rather than become an error code, and the
    // temporary file must be removed on the way out.
    EXPECT_THROW(core::AtomicReplaceFile(dir / "book.xls",
                                         [](const std::string& temp) -> bool {
                                             // The lambda only throws, so its return type would be
                                             // deduced as void; hence the explicit `-> bool`.
                                             WriteFile(temp, "half");
                                             throw std::runtime_error("disk full");
                                         }),
                 std::runtime_error);
    EXPECT_EQ(ReadFile(dir / "book.xls"), "old contents");
    EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"book.xls"});
}

TEST(AtomicWriteFile, SavesThroughASymbolicLink)
{
    TempDir dir;
    fs::create_directory(dir / "real");
    WriteFile(dir / "real/book.xls", "old");
    fs::create_symlink(dir / "real/book.xls", dir / "book.xls");
    EXPECT_FALSE(core::AtomicWriteFile(dir / "book.xls", "new"));
    // Renaming over the path as given would put a regular file where the link was and leave
    // real/book.xls old. The save has to find the link's target first and replace that.
    EXPECT_TRUE(fs::is_symlink(dir / "book.xls"));
    EXPECT_EQ(ReadFile(dir / "real/book.xls"), "new");
}

TEST(AtomicWriteFile, MissingFolderFails)
{
    TempDir dir;
    // A save does not create the folders that are missing on the way to its file.
    EXPECT_TRUE(core::AtomicWriteFile(dir / "missing/f.txt", "x"));
}

TEST(IsBelow, Table)
{
    TempDir dir;
    fs::create_directories(dir / "Images/a");
    fs::create_directory(dir / "Images2");
    // The link leads to the parent of Images, so "Images/escape/x" is really "x" in the temporary
    // folder, outside Images although its text begins with it.
    fs::create_directory_symlink(dir.path(), dir / "Images/escape");
    struct Case {
        std::string path;
        bool below;
    };
    const std::string images = dir / "Images";
    // The folder is not below itself, with or without a trailing slash. The path need not exist,
    // as "new/deeper" shows. "a/../b" ends at Images/b and counts, while "a/../.." climbs to the
    // parent and does not. Images2 shares the first letters but is another folder, so comparing
    // text prefixes is not enough.
    for (const auto& c : std::vector<Case>{
             {images + "/a/p.gif", true},
             {images + "/new/deeper/p.gif", true},
             {images + "/a/../b", true},
             {images, false},
             {images + "/", false},
             {images + "/a/../..", false},
             {images + "/../Images2/p.gif", false},
             {dir / "Images2/p.gif", false},
             {images + "/escape/x", false},
             {"", false},
         }) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(core::IsBelow(images, c.path), c.below);
    }
    // Extra slashes in the folder or in the path change nothing.
    EXPECT_TRUE(core::IsBelow(images + "/", images + "//a"));
}

TEST(IsBelow, DotDotAfterALinkIsResolvedAsTheSystemDoes)
{
    // "Images/link/.." is the parent of the link's target, not "Images": a
    // path that climbs out of a linked folder lands wherever the system
    // takes it, and only there may it be judged.
    TempDir dir;
    const std::string images = dir / "Images";
    fs::create_directories(images);
    fs::create_directories(dir / "elsewhere/deep");
    fs::create_directory_symlink(dir / "elsewhere/deep", images + "/link");
    WriteFile(dir / "elsewhere/victim.gif", "keep");
    // The link leads to elsewhere/deep, so its ".." is elsewhere and the path means
    // elsewhere/victim.gif. Shortened as text it would become Images/victim.gif and wrongly count
    // as below.
    EXPECT_FALSE(core::IsBelow(images, images + "/link/../victim.gif"));
    // The same holds when the last parts do not exist yet: the link and the ".." are resolved
    // first, and the rest is added to the result.
    EXPECT_FALSE(core::IsBelow(images, images + "/link/../new/p.gif"));
    EXPECT_FALSE(core::IsBelow(images, images + "/link/p.gif"));  // the link leads out as well
}

// PathsBelow answers for every path what IsBelow and a look at the file
// answer, whether it looks the file up below the folder it holds open or,
// for a link it may not follow there, the long way.
TEST(PathsBelow, AnswersAsIsBelowAndALookAtTheFile)
{
    TempDir dir;
    const std::string images = dir / "Images";
    fs::create_directories(images + "/a/deep");
    WriteFile(images + "/a/p.gif", "p");
    WriteFile(dir / "outside.gif", "o");
    fs::create_directory_symlink("a", images + "/inner");               // stays inside
    fs::create_directory_symlink(images + "/a", images + "/absolute");  // absolute, but inside
    fs::create_directory_symlink(dir.path(), images + "/escape");       // leads out
    // Read from Images/a, "../../Images/a" climbs to the temporary folder and comes back to
    // Images/a, so a path through it ends inside although it leaves on the way.
    fs::create_directory_symlink("../../Images/a", images + "/a/round"); // out and back in
    fs::create_symlink("p.gif", images + "/a/same.gif");
    fs::create_symlink("../../outside.gif", images + "/a/out.gif");
    fs::create_symlink(dir / "outside.gif", images + "/a/outabsolute.gif");
    fs::create_symlink("nothing.gif", images + "/a/dangling.gif");
    // A FIFO exists but is not a regular file. Opening one just to look may block until a writer
    // comes, so this entry also shows that the check returns.
    ASSERT_EQ(::mkfifo((images + "/a/fifo.gif").c_str(), 0600), 0);
    fs::create_directory_symlink(images, dir / "ImagesLink");

    struct Case {
        std::string below;  // spelled below the folder as given
        bool regularInside;
    };
    // What counts is where a path ends: "/escape/Images/a/p.gif" goes out and comes back in, so it
    // is true, while "/escape/outside.gif" stays out. "/a/p.gif/" is false because a trailing
    // slash asks for a folder, and "/a/deep" is inside but is a folder itself.
    const std::vector<Case> cases = {
        {"/a/p.gif", true},           {"//a//p.gif", true},        {"/a/deep/../p.gif", true},
        {"/inner/p.gif", true},       {"/absolute/p.gif", true},   {"/a/round/p.gif", true},
        {"/escape/Images/a/p.gif", true}, {"/a/same.gif", true},   {"/escape/outside.gif", false},
        {"/a/out.gif", false},        {"/a/outabsolute.gif", false}, {"/a/dangling.gif", false},
        {"/a/fifo.gif", false},       {"/a/deep", false},          {"/a/missing.gif", false},
        {"/missing/p.gif", false},    {"/a/p.gif/", false},        {"/../outside.gif", false},
        {"/..", false},               {"", false},                 {"/", false},
    };
    // stat(2) follows links, so a link to a regular file counts as one and a dangling link fails.
    const auto regularFile = [](const std::string& path) {
        struct stat status {};
        return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
    };
    for (const std::string& folder : {images, dir / "ImagesLink"}) {
        // The folder is given directly and through a link, each with and without a trailing slash;
        // none of the four spellings may change an answer.
        for (const std::string& root : {folder, folder + "/"}) {
            const core::PathsBelow below(root);
            for (const Case& c : cases) {
                // When the folder is given as ImagesLink, the second path names the same file
                // through Images. It shares no text with the folder as given, yet it must be found
                // below it.
                for (const std::string& path : {folder + c.below, images + c.below}) {
                    SCOPED_TRACE(root + " holds " + path);
                    EXPECT_EQ(below.Holds(path), core::IsBelow(root, path));
                    EXPECT_EQ(below.HoldsRegularFile(path), core::IsBelow(root, path) && regularFile(path));
                    // The two checks above only show that both ways agree. This one ties them to
                    // the table, so they cannot be wrong together.
                    EXPECT_EQ(below.HoldsRegularFile(path), c.regularInside);
                }
            }
            EXPECT_FALSE(below.HoldsRegularFile(dir / "outside.gif"));
            EXPECT_FALSE(below.HoldsRegularFile(""));
        }
    }
    // A folder that does not exist can still be given: the object is built and finds no regular
    // file below it, not even one that exists elsewhere.
    const core::PathsBelow none(dir / "NoFolder");
    EXPECT_FALSE(none.HoldsRegularFile(dir / "NoFolder/p.gif"));
    EXPECT_FALSE(none.HoldsRegularFile(images + "/a/p.gif"));
}

TEST(RemoveEmptiedFolders, StopsAtFirstNonEmptyFolderAndNeverAtOrAboveStop)
{
    TempDir dir;
    const std::string images = dir / "Images";
    fs::create_directories(images + "/x/y/z");
    WriteFile(images + "/x/keep.gif", "k");
    // The climb removes z and then y, which makes 2, and stops at x because keep.gif is in it.
    EXPECT_EQ(core::RemoveEmptiedFolders(images + "/x/y/z", images), 2);
    EXPECT_FALSE(Exists(images + "/x/y"));
    EXPECT_TRUE(Exists(images + "/x/keep.gif"));

    fs::remove(images + "/x/keep.gif");
    // Now x is empty and goes, which makes 1. The climb ends at the stop folder before trying to
    // remove it.
    EXPECT_EQ(core::RemoveEmptiedFolders(images + "/x", images), 1);
    EXPECT_TRUE(fs::is_directory(images));  // the stop folder stays, though empty

    // A folder outside the stop folder is never touched.
    fs::create_directory(dir / "outside");
    // The folder is empty and could be removed, so the 0 comes from its place outside the stop
    // folder alone.
    EXPECT_EQ(core::RemoveEmptiedFolders(dir / "outside", images), 0);
    EXPECT_TRUE(Exists(dir / "outside"));

    // A folder holding only a hidden file is not removed (rmdir is not recursive).
    fs::create_directory(images + "/h");
    WriteFile(images + "/h/.hidden", "");
    EXPECT_EQ(core::RemoveEmptiedFolders(images + "/h", images), 0);
    EXPECT_TRUE(Exists(images + "/h/.hidden"));
}

namespace {

// Every entry below root, sorted, links not followed; folders end in "/".
std::vector<std::string> TreeOf(const std::string& root)
{
    std::vector<std::string> entries;
    // By default this iterator lists a link to a folder but does not enter it, so entries behind
    // home/Pictures appear only under data.
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        std::string name = entry.path().lexically_relative(root).string();
        // The link is asked about first because `is_directory` follows links and would mark a link
        // to a folder with "/". Links end in "@".
        if (entry.is_symlink())
            name += "@";
        else if (entry.is_directory())
            name += "/";
        entries.push_back(name);
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

}  // namespace

TEST(RemoveEmptiedFolders, ClimbsThePathAsWrittenAndNeverThroughALink)
{
    // home/Pictures is a link to data/pics/alice; the folders behind it are
    // not the ones the caller named.
    struct Case {
        const char* name;
        const char* folder;  // below the temporary folder
        const char* stop;
        int removed;
        std::vector<std::string> after;
    };
    // The tree before the call. A case with 0 removed must find exactly this again.
    const std::vector<std::string> all{"data/", "data/pics/", "data/pics/alice/", "data/pics/alice/sub/",
                                       "home/", "home/Pictures@", "home/empty/"};
    // "Pictures/../empty" is home/empty as text; the system would look for data/pics/empty, which
    // is not there. With the stop at "data", the folder really lies below it, but not as written,
    // so nothing is removed. With the link itself as the stop, sub is below it as written and
    // goes, and the climb ends at the link, so data/pics/alice stays although it is now empty.
    for (const Case& c : {
             Case{"the link itself", "home/Pictures", "home", 0, all},
             Case{"a folder behind the link", "home/Pictures/sub", "", 0, all},
             Case{"spelled through the link, stop spelled without", "home/Pictures/sub", "data", 0, all},
             Case{"'..' taken on the text", "home/Pictures/../empty", "home", 1,
                  {"data/", "data/pics/", "data/pics/alice/", "data/pics/alice/sub/", "home/", "home/Pictures@"}},
             Case{"stop is the link: the folders below it are the caller's", "home/Pictures/sub", "home/Pictures", 1,
                  {"data/", "data/pics/", "data/pics/alice/", "home/", "home/Pictures@", "home/empty/"}},
         }) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        fs::create_directories(dir / "data/pics/alice/sub");
        fs::create_directories(dir / "home/empty");
        // The link's target is read from the folder that holds the link, so "../data" leads from
        // home to data beside it.
        fs::create_directory_symlink("../data/pics/alice", dir / "home/Pictures");
        EXPECT_EQ(core::RemoveEmptiedFolders(dir / c.folder, dir / c.stop), c.removed);
        EXPECT_EQ(TreeOf(dir.path()), c.after);
    }
}

TEST(RemoveRegularFile, DeletesOnlyARegularFile)
{
    TempDir dir;
    WriteFile(dir / "picture.gif", "picture");
    fs::create_directory(dir / "folder");
    fs::create_symlink(dir / "picture.gif", dir / "link.gif");

    EXPECT_EQ(core::RemoveRegularFile(dir / "folder"), std::make_error_code(std::errc::is_a_directory));
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
    // The link is refused as it stands and not followed: neither the link nor the picture it
    // points to may go.
    EXPECT_EQ(core::RemoveRegularFile(dir / "link.gif"), std::make_error_code(std::errc::operation_not_permitted));
    EXPECT_TRUE(fs::is_symlink(dir / "link.gif"));
    EXPECT_EQ(ReadFile(dir / "picture.gif"), "picture");

    EXPECT_FALSE(core::RemoveRegularFile(dir / "picture.gif"));
    EXPECT_FALSE(Exists(dir / "picture.gif"));
    // A second removal is an error, not a quiet success, so the caller can tell that there was
    // nothing to delete.
    EXPECT_EQ(core::RemoveRegularFile(dir / "picture.gif"),
              std::make_error_code(std::errc::no_such_file_or_directory));
}

TEST(CopyFileNoReplace, CopiesContentPermissionsAndTimesAndKeepsTheSource)
{
    TempDir dir;
    const std::string content(300000, 'g');
    WriteFile(dir / "a.gif", content);
    // Under this mask a newly created file gets no rights for group and others, at most 0600. The
    // copy can only show 0644 if the mode is set from the source afterwards.
    const mode_t oldMask = ::umask(077);
    ASSERT_EQ(::chmod((dir / "a.gif").c_str(), 0644), 0);
    // The first entry is the access time and the second the modification time. Only the seconds of
    // the second are compared below, so a file system with coarser times passes as well.
    const struct timespec times[2] = {{1000000000, 0}, {1100000000, 500}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (dir / "a.gif").c_str(), times, 0), 0);
    EXPECT_FALSE(core::CopyFileNoReplace(dir / "a.gif", dir / "b.gif"));
    ::umask(oldMask);
    EXPECT_EQ(ReadFile(dir / "b.gif"), content);
    EXPECT_EQ(ReadFile(dir / "a.gif"), content);
    struct stat st {};
    ASSERT_EQ(::stat((dir / "b.gif").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_EQ(st.st_mtim.tv_sec, 1100000000);
    EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{"a.gif", "b.gif"}));
}

TEST(CopyFileNoReplace, RefusesWhatItMustNotCopyAndLeavesNothingBehind)
{
    struct Case {
        const char* name;
        const char* from;
        const char* to;
        std::errc error;
    };
    // "onto a folder" must fail and not put the copy inside the folder, as cp would. As a source,
    // a folder and a link each get their own error. The line break is refused by the copy itself,
    // since Linux file systems generally accept such a name.
    for (const Case& c : {
             Case{"onto a file", "a.gif", "taken.gif", std::errc::file_exists},
             Case{"onto a folder", "a.gif", "folder", std::errc::file_exists},
             Case{"onto a dangling link", "a.gif", "dangling", std::errc::file_exists},
             Case{"a missing source", "missing.gif", "new.gif", std::errc::no_such_file_or_directory},
             Case{"a folder", "folder", "new", std::errc::is_a_directory},
             Case{"a link to a file (never followed)", "link.gif", "new.gif", std::errc::operation_not_permitted},
             Case{"into a missing folder", "a.gif", "no/such/new.gif", std::errc::no_such_file_or_directory},
             Case{"a name with a line break", "a.gif", "new\n.gif", std::errc::invalid_argument},
         }) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFile(dir / "a.gif", "source");
        WriteFile(dir / "taken.gif", "taken");
        fs::create_directory(dir / "folder");
        fs::create_symlink(dir / "nowhere", dir / "dangling");
        fs::create_symlink(dir / "a.gif", dir / "link.gif");
        // The list is taken after the setup, so comparing it again shows both a target that was
        // created and a temporary file left behind.
        const std::vector<std::string> before = NamesIn(dir.path());
        EXPECT_EQ(core::CopyFileNoReplace(dir / c.from, dir / c.to), c.error);
        EXPECT_EQ(NamesIn(dir.path()), before);
        EXPECT_EQ(ReadFile(dir / "a.gif"), "source");
        EXPECT_EQ(ReadFile(dir / "taken.gif"), "taken");
        // A copy placed inside the folder would not show in the list above, which covers only the
        // top level.
        EXPECT_TRUE(fs::is_empty(dir / "folder"));
    }
}
