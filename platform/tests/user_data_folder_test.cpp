/*
 * Checks how the data folder is derived from XDG_DATA_HOME and HOME, and how it is created, with
 * access for its owner only. Each test sets the variables before it asks, since the answer must
 * follow the environment of the moment.
 */
#include "platform/user_data_folder.h"

#include "core/tests/test_support.h"
#include "platform/tests/scoped_env.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using testing_support::TempDir;
using testing_support::WriteFile;

struct FolderCase {
    // std::nullopt stands for a variable that is not set, an empty string for one set to nothing;
    // both lead on to HOME.
    std::optional<std::string> dataHome;
    std::optional<std::string> home;
    const char* expected;
};

TEST(UserDataFolderTest, FollowsXdgDataHomeThenHome)
{
    const FolderCase cases[] = {
        {"/data", "/home/u", "/data/korvane"},
        {std::nullopt, "/home/u", "/home/u/.local/share/korvane"},
        {"", "/home/u", "/home/u/.local/share/korvane"},
        {"relative/data", "/home/u", "/home/u/.local/share/korvane"},  // a relative value is ignored
        {std::nullopt, std::nullopt, ""},
        {std::nullopt, "home", ""},
    };
    for (const FolderCase& c : cases) {
        ScopedEnv dataHome("XDG_DATA_HOME", c.dataHome);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(platform::UserDataFolder(), c.expected) << c.dataHome.value_or("(unset)");
    }
}

TEST(UserDataFolderTest, CreatesTheFolderForTheUserOnly)
{
    const TempDir dir;
    // Neither a nor b has been made, so the missing parents must be created too.
    ScopedEnv dataHome("XDG_DATA_HOME", dir.path() + "/a/b");
    const std::string folder = platform::CreateUserDataFolder();
    ASSERT_EQ(folder, dir.path() + "/a/b/korvane");
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(platform::CreateUserDataFolder(), folder);  // an existing folder is fine
}

TEST(UserDataFolderTest, RefusesAFileInThePlaceOfTheFolder)
{
    const TempDir dir;
    WriteFile(dir.path() + "/korvane", "not a folder");
    ScopedEnv dataHome("XDG_DATA_HOME", dir.path());
    // An empty string reports the failure.
    EXPECT_EQ(platform::CreateUserDataFolder(), "");
}

}  // namespace
