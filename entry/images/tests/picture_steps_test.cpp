/*
 * Checks that file steps on pictures can be taken back: PictureSteps moves files or puts them into
 * a trash, remembers each step that succeeded, and either undoes them all or commits them. Each
 * test starts with one stored picture and one new one, and a FolderTrash that can be told to
 * refuse. The results are read from the files on disk, the trash's count and the log lines. The
 * file log, which puts a time in front of each line, is tested by itself at the end.
 */
#include "entry/images/picture_steps.h"

#include "core/tests/test_support.h"
#include "entry/images/tests/folder_trash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace entry {
namespace {

using entry_testing::FolderTrash;
using testing_support::Exists;
using testing_support::ReadFile;
using testing_support::WriteFile;

class PictureStepsTest : public ::testing::Test {
protected:
    PictureStepsTest()
    {
        std::filesystem::create_directories(Images() + "/a");
        std::filesystem::create_directories(Temp());
        WriteFile(Images() + "/a/old.gif", "old");
        WriteFile(Temp() + "/new.gif", "new");
    }
    std::string Images() const { return dir / "Images"; }
    std::string Temp() const { return dir / "Temp"; }

    testing_support::TempDir dir;
    FolderTrash trash{dir / "Trash"};
    std::vector<std::string> log;
    // Declared last because it is built from dir and trash, and its callback writes into log.
    // "Replace" and 5 come back in each log line as the first field and as "row 5".
    PictureSteps steps{trash, [this](const std::string& line) { log.push_back(line); }, Images(), "Replace", 5};
};

TEST_F(PictureStepsTest, UndoPutsEveryPictureBackInReverseOrderAndRemovesTheFoldersItMade)
{
    // The folders b and b/c do not exist yet; the move makes them, and Undo has to remove them
    // again without touching Images itself.
    ASSERT_TRUE(steps.Move(Temp() + "/new.gif", Images() + "/b/c/.new.tmp").Moved());
    std::error_code error;
    ASSERT_TRUE(steps.ToTrash(Images() + "/a/old.gif", error));
    // This works only after the step before it: a move onto a picture that is still there is
    // refused.
    ASSERT_TRUE(steps.Move(Images() + "/b/c/.new.tmp", Images() + "/a/old.gif").Moved());
    EXPECT_EQ(ReadFile(Images() + "/a/old.gif"), "new");

    EXPECT_TRUE(steps.Undo().empty());
    EXPECT_EQ(ReadFile(Images() + "/a/old.gif"), "old");
    EXPECT_EQ(ReadFile(Temp() + "/new.gif"), "new");
    EXPECT_FALSE(Exists(Images() + "/b"));
    EXPECT_TRUE(Exists(Images()));
    EXPECT_EQ(trash.Held(), 0);
    // Three steps and three undo lines. log[1] is the second step, the trash, and log[3] is the
    // first line Undo wrote.
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log[1], "Replace; trash; " + Images() + "/a/old.gif; " + (dir / "Trash") + "/1-old.gif; row 5");
    EXPECT_EQ(log[3].substr(0, 14), "Replace; undo;");
}

TEST_F(PictureStepsTest, APictureThatCannotComeBackIsListedWithItsPlace)
{
    std::error_code error;
    ASSERT_TRUE(steps.ToTrash(Images() + "/a/old.gif", error));
    trash.refuseRestore = true;
    const auto notBack = steps.Undo();
    ASSERT_EQ(notBack.size(), 1u);
    EXPECT_NE(notBack[0].find(Images() + "/a/old.gif: " + (dir / "Trash") + "/1-old.gif"), std::string::npos);
}

TEST_F(PictureStepsTest, ARefusingTrashLeavesThePictureAndRecordsNothing)
{
    trash.refuse = true;
    std::error_code error;
    EXPECT_FALSE(steps.ToTrash(Images() + "/a/old.gif", error));
    EXPECT_TRUE(error);
    EXPECT_TRUE(Exists(Images() + "/a/old.gif"));
    EXPECT_TRUE(steps.Empty());
}

TEST_F(PictureStepsTest, APictureSetAsideForDeletionGoesOnlyAtCommitAndComesBackOnUndo)
{
    std::error_code error;
    ASSERT_TRUE(steps.SetAsideForDeletion(Images() + "/a/old.gif", error));
    EXPECT_FALSE(Exists(Images() + "/a/old.gif"));
    steps.Undo();
    EXPECT_EQ(ReadFile(Images() + "/a/old.gif"), "old");

    ASSERT_TRUE(steps.SetAsideForDeletion(Images() + "/a/old.gif", error));
    steps.Commit();
    // An empty folder shows that Commit left no copy behind under another name either.
    EXPECT_TRUE(std::filesystem::is_empty(Images() + "/a"));
    EXPECT_TRUE(steps.Empty());
}

TEST_F(PictureStepsTest, AMoveOntoAnExistingPictureIsRefusedAndNotRecorded)
{
    WriteFile(Images() + "/a/new.gif", "other");
    EXPECT_EQ(steps.Move(Temp() + "/new.gif", Images() + "/a/new.gif").result, MoveResult::TargetExists);
    EXPECT_EQ(ReadFile(Images() + "/a/new.gif"), "other");
    EXPECT_TRUE(steps.Empty());
}

TEST(FileStepLog, AppendsEachLineWithItsTime)
{
    testing_support::TempDir dir;
    const std::string file = dir / "steps.log";
    const StepLog log = FileStepLog(file);
    log("Delete; trash; a; b; row 1");
    log("Delete; undo; b; a; row 1");
    const std::string text = ReadFile(file);
    // Two line ends show that the second call added to the file and did not replace it.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
    EXPECT_NE(text.find("; Delete; trash; a; b; row 1\n"), std::string::npos);
    EXPECT_EQ(text[4], '-');  // yyyy-mm-dd hh:mm:ss in front
}

}  // namespace
}  // namespace entry
