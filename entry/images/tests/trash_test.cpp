#include "entry/images/trash.h"

#include "core/tests/test_support.h"
#include "platform/tests/scoped_env.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace entry {
namespace {

using testing_support::Exists;
using testing_support::ReadFile;
using testing_support::WriteFile;

// A picture in a temporary images folder moved into a desktop trash of its
// own: HOME and XDG_DATA_HOME point into the folder (and are put back after
// the test), so the home lies on the picture's file system and the trash is
// the one in the data folder, whatever file system the real home is on.
class DesktopTrashTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(dir / "Images");
        WriteFile(picture, "picture");
        std::error_code error;
        place = trash.MoveToTrash(picture, error);
        ASSERT_FALSE(error) << error.message();
        ASSERT_EQ(place, dir / "data/Trash/files/a.gif");
    }

    testing_support::TempDir dir;
    ScopedEnv home{"HOME", dir.path()};
    ScopedEnv dataHome{"XDG_DATA_HOME", dir / "data"};
    const std::string picture = dir / "Images/a.gif";
    DesktopTrash trash;
    std::string place;
};

TEST_F(DesktopTrashTest, AnswersThePlaceInTheTrashAndPutsThePictureBackFromThere)
{
    EXPECT_FALSE(Exists(picture));
    EXPECT_EQ(ReadFile(place), "picture");

    EXPECT_FALSE(trash.Restore(place, picture));
    EXPECT_EQ(ReadFile(picture), "picture");
    EXPECT_FALSE(Exists(place));
    const auto info = std::filesystem::path(place).parent_path().parent_path() / "info" /
                      (std::filesystem::path(place).filename().string() + ".trashinfo");
    EXPECT_FALSE(Exists(info));
}

TEST_F(DesktopTrashTest, RestoreNeverReplacesAFileAtThePicturesPlace)
{
    WriteFile(picture, "newer");
    EXPECT_TRUE(trash.Restore(place, picture));
    EXPECT_EQ(ReadFile(picture), "newer");
    EXPECT_EQ(ReadFile(place), "picture");
}

}  // namespace
}  // namespace entry
