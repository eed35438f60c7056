/*
 * Checks how SetBaseFolders derives the suite's folders from the path of the parameter folder. The
 * path's last name is cut off to get the base, and the image, temp, help and parameter paths are
 * built below it. A path without a usable parent gives an unconfigured result with empty paths and
 * no dialog; one with a backslash gives the same result plus an error dialog.
 */
#include "entry/params/base_folders.h"

#include "core/tests/dialog_recorder.h"

#include <gtest/gtest.h>

using namespace entry;

TEST(SetBaseFolders, DerivesTheFoldersFromTheParameterFoldersParent)
{
    const auto folders = SetBaseFolders("/data/korvane/Params");
    EXPECT_TRUE(folders.Configured());
    EXPECT_EQ(folders.BaseFolder, "/data/korvane");
    // Ends in a slash, as ParameterFiles does, so a file name can be appended directly; TempFolder
    // has none.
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
        const char* base;  // "": not configured, every folder empty
        bool refused;      // with an error dialog naming the parameter folder
    } cases[] = {
        {"/data/korvane/Params", "/data/korvane", false},
        {"/data/korvane/Params/", "/data/korvane", false},   // trailing separator
        {"/data/korvane/Params//", "/data/korvane", false},  // several
        {"/data/korvane//Params", "/data/korvane", false},   // doubled separator before the last name
        {"Params", "Params", false},                         // no separator: taken whole
        {"relative/Params", "relative", false},
        {"", "", false},         // not configured
        {"/", "", false},        // no parent
        {"/Params", "", false},  // parent would be the root
        // A Windows path taken over with imported settings.
        {"D:\\Data\\Params", "", true},
        {"/data/korvane\\Params", "", true},
        {"/data/a\\b/Params", "", true},
        {"\\", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE('"' + std::string(c.paramsPath) + '"');
        // A new recorder for each case, so that the dialog count below belongs to this path alone.
        testing_support::DialogRecorder dialogs;
        const auto folders = SetBaseFolders(c.paramsPath);
        EXPECT_EQ(folders.BaseFolder, c.base);
        EXPECT_EQ(folders.Configured(), *c.base != '\0');
        if (!folders.Configured()) {
            // An unconfigured result must not leave a partly built path such as "/Images/", which
            // would point below the root.
            for (const std::string& folder : {folders.ImagesFolder, folders.TempFolder, folders.HelpFile,
                                              folders.UpdateNotesFile, folders.ParameterFiles})
                EXPECT_EQ(folder, "");
        }
        // Being unconfigured is not in itself an error: "" and "/" stay silent, while a single
        // backslash gives one dialog.
        ASSERT_EQ(dialogs.dialogs().size(), c.refused ? 1u : 0u);
        if (c.refused) {
            EXPECT_EQ(dialogs.dialogs()[0].type, core::DialogType::Error);
            // The path is quoted exactly as it was given, with its backslashes neither doubled nor
            // converted.
            EXPECT_NE(dialogs.dialogs()[0].text.find('"' + std::string(c.paramsPath) + '"'), std::string::npos)
                << dialogs.dialogs()[0].text;
        }
    }
}
