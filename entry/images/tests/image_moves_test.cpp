/*
 * Checks the moving of picture files on real folders: a picture either arrives complete at its
 * target or stays where it was, and an existing target is not overwritten. MoveImage is tried
 * within one file system and across two, where a rename is impossible and the picture has to be
 * copied and then removed. MoveImageIfNewer is checked for clearing away source folders that the
 * move has emptied. Tests that need a second file system or append-only folders skip themselves
 * where these are not to be had.
 */
#include "entry/images/image_moves.h"

#include "core/tests/test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>

namespace entry {
namespace {

using testing_support::Exists;
using testing_support::ReadFile;
using testing_support::TempDir;

// Writes a file, creating its folders.
void WriteFile(const std::string& path, const std::string& contents)
{
    // Folders that already exist are no error here, so several files can be written into the same
    // tree.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The qualified name is needed: a plain WriteFile would call this function again without end.
    testing_support::WriteFile(path, contents);
}

TEST(MoveImage, MovesIntoNewFoldersAndLeavesNothingInTemp)
{
    TempDir dir;
    // Only Temp is made beforehand; the four levels from Images down to Q1 are left for the move
    // to create.
    std::filesystem::create_directory(dir / "Temp");
    WriteFile(dir / "Temp/cut.gif", "GIF89a picture");

    const auto outcome = MoveImage("cut.gif", "P007.05.Q1.gif", dir / "Temp", dir / "Images/W1/03/Q1");
    EXPECT_TRUE(outcome.Moved());
    EXPECT_EQ(ReadFile(dir / "Images/W1/03/Q1/P007.05.Q1.gif"), "GIF89a picture");
    EXPECT_FALSE(Exists(dir / "Temp/cut.gif"));
}

TEST(MoveImage, NeverReplacesAnExistingPicture)
{
    TempDir dir;
    WriteFile(dir / "cut.gif", "new");
    WriteFile(dir / "stored.gif", "old");

    EXPECT_EQ(MoveImage("cut.gif", "stored.gif", dir.path(), dir.path()).result, MoveResult::TargetExists);
    EXPECT_EQ(ReadFile(dir / "stored.gif"), "old");
    EXPECT_EQ(ReadFile(dir / "cut.gif"), "new");
}

TEST(MoveImage, AMissingSourceFailsAndCreatesNothing)
{
    TempDir dir;
    const auto outcome = MoveImage("gone.gif", "x.gif", dir.path(), dir / "a/b");
    EXPECT_EQ(outcome.result, MoveResult::Failed);
    EXPECT_EQ(outcome.error, std::errc::no_such_file_or_directory);
    // Looks at the upper folder "a", so it also shows that no part of the target path was made for
    // a source that does not exist.
    EXPECT_FALSE(Exists(dir / "a"));
}

// Temp on one file system, the image tree on another: the copy must end up
// complete at the target and leave no temporary file behind.
TEST(MoveImage, AcrossFileSystemsLeavesOnlyTheFinishedPicture)
{
    const std::string other = testing_support::SecondFileSystem();
    if (other.empty())
        GTEST_SKIP() << testing_support::kNoSecondFileSystem;
    TempDir dir;
    TempDir tempFolder(other);
    const std::string& temp = tempFolder.path();
    WriteFile(temp + "/cut.gif", std::string(100000, 'x'));

    const auto outcome = MoveImage("cut.gif", "P1.01.Q.gif", temp, dir / "Images/W");
    EXPECT_TRUE(outcome.Moved());
    EXPECT_EQ(ReadFile(dir / "Images/W/P1.01.Q.gif"), std::string(100000, 'x'));
    EXPECT_FALSE(Exists(temp + "/cut.gif"));
    // Exactly one entry means the picture is there and no partly written file lies beside it.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir / "Images/W"))
        ++entries;
    EXPECT_EQ(entries, 1);
}

// Sets or clears the append-only flag of a folder: its entries can then not
// be removed, even by root. False where the file system or the process
// cannot.
bool SetAppendOnly(const std::string& folder, bool on)
{
    // The flags are read and set through a descriptor of the folder itself; O_DIRECTORY makes the
    // open fail for anything else.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    int flags = 0;
    // The present flags are read first so that the others are kept, and nothing is written back if
    // the reading failed.
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
}

// The copy is complete but the Temp picture cannot be removed: the move
// fails and leaves the picture only in Temp, so it is never stored twice.
TEST(MoveImage, ATempPictureThatCannotBeRemovedAfterTheCopyIsNotStored)
{
    const std::string other = testing_support::SecondFileSystem();
    if (other.empty())
        GTEST_SKIP() << testing_support::kNoSecondFileSystem;
    TempDir dir;
    TempDir tempFolder(other);
    const std::string& temp = tempFolder.path();
    WriteFile(temp + "/cut.gif", "picture");
    if (!SetAppendOnly(temp, true))
        GTEST_SKIP() << "append-only folders not available";

    const auto outcome = MoveImage("cut.gif", "P1.01.Q.gif", temp, dir / "Images/W");
    // The flag is cleared before anything is checked, because the temporary folder could not be
    // emptied at the end of the test while it is set.
    SetAppendOnly(temp, false);
    EXPECT_EQ(outcome.result, MoveResult::Failed);
    EXPECT_TRUE(Exists(temp + "/cut.gif"));
    // The target folder was created and stays, but the finished copy has been taken out of it
    // again.
    EXPECT_TRUE(std::filesystem::is_empty(dir / "Images/W"));
}

TEST(MoveImageIfNewer, RemovesEmptiedSourceFoldersButNeverTempOrTheImagesFolder)
{
    TempDir dir;
    const std::string images = dir / "Images/";
    WriteFile(dir / "Images/W1/03/old/P1.01.Q.gif", "picture");
    WriteFile(dir / "Temp/cut.gif", "cut");

    // The move leaves "old" empty, then "03", then "W1"; all three go, and the clearing stops at
    // the images folder.
    EXPECT_TRUE(MoveImageIfNewer("P1.01.Q.gif", "P1.01.Q.gif", dir / "Images/W1/03/old", dir / "Images/W2/01",
                                 dir / "Temp", images)
                    .Moved());
    EXPECT_FALSE(Exists(dir / "Images/W1"));
    EXPECT_TRUE(Exists(dir / "Images/W2/01/P1.01.Q.gif"));

    // This move empties Temp itself, which must stay even though it is now an empty source folder.
    EXPECT_TRUE(MoveImageIfNewer("cut.gif", "P1.02.Q.gif", dir / "Temp", dir / "Images/W2/01", dir / "Temp", images)
                    .Moved());
    EXPECT_TRUE(Exists(dir / "Temp"));
}

TEST(MoveImageIfNewer, AnExistingTargetIsAClashEvenWhenItIsOlder)
{
    TempDir dir;
    WriteFile(dir / "Images/a/x.gif", "newer and larger picture");
    WriteFile(dir / "Images/b/x.gif", "old");
    // The time is set relative to the source, so the target is an hour older for certain. Being
    // both older and smaller still does not let it be replaced.
    std::filesystem::last_write_time(dir / "Images/b/x.gif",
                                     std::filesystem::last_write_time(dir / "Images/a/x.gif") - std::chrono::hours(1));

    EXPECT_EQ(MoveImageIfNewer("x.gif", "x.gif", dir / "Images/a", dir / "Images/b", dir / "Temp", dir / "Images/")
                  .result,
              MoveResult::TargetExists);
    EXPECT_EQ(ReadFile(dir / "Images/b/x.gif"), "old");
    EXPECT_TRUE(Exists(dir / "Images/a/x.gif"));
}

}  // namespace
}  // namespace entry
