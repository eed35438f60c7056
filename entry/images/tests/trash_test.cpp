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

TEST(DesktopTrash, AnswersThePlaceInTheTrashAndPutsThePictureBackFromThere)
{
    testing_support::TempDir dir;
    ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    std::filesystem::create_directories(dir / "Images");
    const std::string picture = dir / "Images/a.gif";
    WriteFile(picture, "picture");

    DesktopTrash trash;
    std::error_code error;
    const std::string place = trash.MoveToTrash(picture, error);
    ASSERT_FALSE(error) << error.message();
    ASSERT_FALSE(place.empty());
    EXPECT_EQ(place, dir / "data/Trash/files/a.gif");
    EXPECT_FALSE(Exists(picture));
    EXPECT_EQ(ReadFile(place), "picture");

    EXPECT_FALSE(trash.Restore(place, picture));
    EXPECT_EQ(ReadFile(picture), "picture");
    EXPECT_FALSE(Exists(place));
    const auto info = std::filesystem::path(place).parent_path().parent_path() / "info" /
                      (std::filesystem::path(place).filename().string() + ".trashinfo");
    EXPECT_FALSE(Exists(info));
}

TEST(DesktopTrash, RestoreNeverReplacesAFileAtThePicturesPlace)
{
    testing_support::TempDir dir;
    ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    std::filesystem::create_directories(dir / "Images");
    const std::string picture = dir / "Images/a.gif";
    WriteFile(picture, "picture");
    DesktopTrash trash;
    std::error_code error;
    const std::string place = trash.MoveToTrash(picture, error);
    ASSERT_FALSE(error);
    WriteFile(picture, "newer");
    EXPECT_TRUE(trash.Restore(place, picture));
    EXPECT_EQ(ReadFile(picture), "newer");
    EXPECT_EQ(ReadFile(place), "picture");
    EXPECT_EQ(place, dir / "data/Trash/files/a.gif");
}

}  // namespace
}  // namespace entry
