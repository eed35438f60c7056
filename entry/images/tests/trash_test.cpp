#include "entry/images/trash.h"

#include "core/tests/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace entry {
namespace {

using testing_support::Exists;
using testing_support::ReadFile;
using testing_support::WriteFile;

// A picture in a temporary images folder moved into a desktop trash of its
// own (XDG_DATA_HOME points into the folder).
class DesktopTrashTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
        std::filesystem::create_directories(dir / "Images");
        WriteFile(picture, "picture");
        std::error_code error;
        place = trash.MoveToTrash(picture, error);
        ASSERT_FALSE(error) << error.message();
        ASSERT_EQ(place, dir / "data/Trash/files/a.gif");
    }

    testing_support::TempDir dir;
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
