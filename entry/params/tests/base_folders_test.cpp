#include "entry/params/base_folders.h"

#include "core/tests/dialog_recorder.h"

#include <gtest/gtest.h>

using namespace entry;

TEST(SetBaseFolders, DerivesTheFoldersFromTheParameterFoldersParent)
{
    const auto folders = SetBaseFolders("/data/korvane/Params");
    EXPECT_TRUE(folders.Configured());
    EXPECT_EQ(folders.BaseFolder, "/data/korvane");
    EXPECT_EQ(folders.ImagesFolder, "/data/korvane/Images/");
    EXPECT_EQ(folders.TempFolder, "/data/korvane/Temp");
    EXPECT_EQ(folders.HelpFile, "/data/korvane/Help/KorvaneEntry.chm");
    EXPECT_EQ(folders.UpdateNotesFile, "/data/korvane/Help/Updates.txt");
    EXPECT_EQ(folders.ParameterFiles, "/data/korvane/Params/");
}

TEST(SetBaseFolders, BaseFolderTable)
{
    const struct {
        const char* paramsPath;
        const char* base;
    } cases[] = {
        {"/data/korvane/Params", "/data/korvane"},
        {"/data/korvane/Params/", "/data/korvane"},    // trailing separator
        {"/data/korvane/Params//", "/data/korvane"},   // several
        {"/data/korvane//Params", "/data/korvane"},    // doubled separator before the last name
        {"Params", "Params"},                          // no separator: taken whole
        {"relative/Params", "relative"},
        {"", ""},         // not configured
        {"/", ""},        // no parent
        {"/Params", ""},  // parent would be the root
    };
    for (const auto& c : cases) {
        const auto folders = SetBaseFolders(c.paramsPath);
        EXPECT_EQ(folders.BaseFolder, c.base) << '"' << c.paramsPath << '"';
        EXPECT_EQ(folders.Configured(), *c.base != '\0') << '"' << c.paramsPath << '"';
    }
}

TEST(SetBaseFolders, UnconfiguredLeavesEveryFolderEmpty)
{
    const auto folders = SetBaseFolders("");
    EXPECT_EQ(folders.ImagesFolder, "");
    EXPECT_EQ(folders.TempFolder, "");
    EXPECT_EQ(folders.HelpFile, "");
    EXPECT_EQ(folders.ParameterFiles, "");
}

TEST(SetBaseFolders, ParameterFolderWithABackslashIsRefusedWithAMessageNamingIt)
{
    for (const char* paramsPath : {"D:\\Data\\Params", "/data/korvane\\Params", "/data/a\\b/Params", "\\"}) {
        testing_support::DialogRecorder dialogs;
        const auto folders = SetBaseFolders(paramsPath);
        EXPECT_FALSE(folders.Configured()) << paramsPath;
        EXPECT_EQ(folders.ParameterFiles, "") << paramsPath;
        EXPECT_EQ(folders.TempFolder, "") << paramsPath;
        ASSERT_EQ(dialogs.dialogs().size(), 1u) << paramsPath;
        EXPECT_EQ(dialogs.dialogs()[0].type, core::DialogType::Error);
        EXPECT_NE(dialogs.dialogs()[0].text.find("\"" + std::string(paramsPath) + "\""), std::string::npos)
            << dialogs.dialogs()[0].text;
    }
}

TEST(SetBaseFolders, UsableParameterFolderShowsNoMessage)
{
    testing_support::DialogRecorder dialogs;
    EXPECT_TRUE(SetBaseFolders("/data/korvane/Params").Configured());
    EXPECT_FALSE(SetBaseFolders("").Configured());
    EXPECT_TRUE(dialogs.dialogs().empty());
}
