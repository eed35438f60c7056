/*
 * Checks how the suite's settings and project list are read from a registry kept in a file. Each
 * test writes string values through Set, reads them back through ReadSettings or ReadProjectList
 * and compares the global records that these fill. Writer and reader open separate Registry
 * objects on the same store, so what they share is the store and not an open key. A test that
 * needs absent values swaps in a store on a new file.
 */
#include "browser/suite/project_list.h"
#include "browser/suite/suite_file_names.h"
#include "browser/suite/suite_registry.h"

#include "browser/suite/tests/suite_test_support.h"
#include "core/suite_records.h"
#include "platform/registry.h"

#include <gtest/gtest.h>
#include <map>
#include <optional>

using namespace browser;
using namespace suite_testing;
using platform::Registry;

namespace {

class SuiteRegistry : public SuiteTest {
protected:
    SuiteRegistry()
        : store(std::make_shared<platform::SettingsStore>(platform::RootKey::HKEY_CURRENT_USER, dir / "user.reg",
                                                          true))
    {
    }

    // Writes the values (a missing optional writes nothing) under the key.
    void Set(const std::string& key, const std::map<std::string, std::optional<std::string>>& values)
    {
        Registry registry(store);
        // A failed ASSERT leaves just this helper; the calling test runs on with the values
        // missing.
        ASSERT_TRUE(registry.OpenKey(key, true));
        for (const auto& [name, value] : values) {
            if (value) {
                ASSERT_TRUE(registry.WriteString(name, *value));
            }
        }
    }

    void ReadSettings()
    {
        Registry registry(store);
        ReadSuiteRegistry(registry);
    }

    // Replaced during a test to begin with no values. Set and ReadSettings use whichever store is
    // current, so the swap must come before both.
    std::shared_ptr<platform::SettingsStore> store;
};

const std::string kParams = "Software\\Vantrel Ltd\\Vantrel\\Params";
const std::string kProjects = "Software\\Vantrel Ltd\\Vantrel\\Projects";

}  // namespace

TEST_F(SuiteRegistry, KeyNamesFollowTheProductName)
{
    // The names are compared after a read, since reading the settings is the step under test that
    // yields them.
    ReadSettings();
    EXPECT_EQ(SuiteProductName, "Vantrel");
    EXPECT_EQ(SuiteBaseKey, "Software\\Vantrel Ltd\\Vantrel");
    EXPECT_EQ(SuiteParamsKey, kParams);
    EXPECT_EQ(SuiteProjectsKey, kProjects);
}

TEST_F(SuiteRegistry, OnClearsAFlagAndEverythingElseSetsIt)
{
    // The match is exact: "on" in small letters, an empty text and a missing value all leave the
    // flag set.
    const std::optional<std::string> values[] = {"On", "on", "Off", "1", "", std::nullopt};
    const bool expected[] = {false, true, true, true, true, true};
    for (std::size_t i = 0; i < std::size(values); ++i) {
        SCOPED_TRACE(values[i].value_or("<missing>"));
        // A new file for each value, so the missing one at the end cannot find what an earlier
        // pass wrote.
        store = std::make_shared<platform::SettingsStore>(platform::RootKey::HKEY_CURRENT_USER,
                                                          dir / ("user" + std::to_string(i) + ".reg"), true);
        Set(kParams, {{"Frequency", values[i]}, {"Security", values[i]}, {"SplashScreen", values[i]},
                      {"KillOnError", values[i]}});
        ReadSettings();
        const core::VantrelPara& s = core::SuiteSettings;
        EXPECT_EQ(s.Frequency, expected[i]);
        EXPECT_EQ(s.Security, expected[i]);
        EXPECT_EQ(s.SplashScreen, expected[i]);
        EXPECT_EQ(s.KillOnError, expected[i]);
    }
}

TEST_F(SuiteRegistry, HelpIsClearOnlyForHtmlHelpAndBroadthNeverRaises)
{
    struct Case {
        const char* help;
        bool expected;
        const char* broadth;
        std::int32_t width;
    };
    // A trailing blank already spoils "HTMLHelp". Text that is not wholly a number gives 0, so
    // "1e3" is neither 1000 nor 1, while "-3" is taken as it stands without a range check.
    const Case cases[] = {{"HTMLHelp", false, "12", 12}, {"htmlhelp", true, "x", 0}, {"", true, " ", 0},
                          {"WinHelp", true, "-3", -3},  {"HTMLHelp ", true, "1e3", 0}};
    for (const Case& c : cases) {
        Set(kParams, {{"Help", c.help}, {"Broadth", c.broadth}});
        ASSERT_NO_THROW(ReadSettings());
        EXPECT_EQ(core::SuiteSettings.Help, c.expected) << c.help;
        EXPECT_EQ(core::SuiteSettings.Broadth, c.width) << c.broadth;
    }
}

TEST_F(SuiteRegistry, GhostScriptFoldersCutWholeNames)
{
    struct Case {
        const char* value;
        const char* folder;
        const char* fonts;
    };
    const Case cases[] = {
        {"C:\\gs\\gs8.54\\bin\\gswin32c.exe", "C:\\gs\\gs8.54\\bin\\", "C:\\gs\\fonts\\"},
        {"/opt/gs/gs10/bin/gs", "/opt/gs/gs10/bin/", "/opt/gs/fonts/"},
        {"%GhostScript%", "%GhostScript%", "%GhostScript%"},
        {"gswin32c.exe", "gswin32c.exe", "gswin32c.exefonts/"},
        {"C:\\gs\\bin\\abcdefghijklmnopqrstuvwxy.exe", "C:\\gs\\bin\\", "C:\\fonts\\"},  // 29 characters
        {"", "", ""},
    };
    for (const Case& c : cases) {
        Set(kParams, {{"GhostScript", c.value}});
        ReadSettings();
        EXPECT_EQ(core::SuiteSettings.GhostScriptFolder, c.folder) << c.value;
        EXPECT_EQ(core::SuiteSettings.GhostScriptFonts, c.fonts) << c.value;
    }
}

TEST_F(SuiteRegistry, MissingKeyGivesEmptyTextsZeroAndSetFlags)
{
    Set(kParams, {{"Language", "E"}, {"ProgDir", "/opt/vantrel"}});
    ReadSettings();
    EXPECT_EQ(core::SuiteSettings.Language, "E");
    EXPECT_EQ(core::SuiteSettings.ProgDir, "/opt/vantrel");

    // The settings from the first read are still in the global record, so this second read must
    // overwrite them and not merely skip what it cannot find.
    store = std::make_shared<platform::SettingsStore>(platform::RootKey::HKEY_CURRENT_USER, dir / "empty.reg", true);
    ReadSettings();
    const core::VantrelPara& s = core::SuiteSettings;
    EXPECT_EQ(s.Language, "");
    EXPECT_EQ(s.ProgDir, "");
    EXPECT_EQ(s.MainDirTemp, "");
    EXPECT_EQ(s.Broadth, 0);
    // Flags are true for an absent key just as for an absent value, because "On" alone clears
    // them.
    EXPECT_TRUE(s.Frequency && s.Help && s.KillOnError && s.Security && s.SplashScreen);
}

TEST_F(SuiteRegistry, ProjectListIsCompactedAndBounded)
{
    struct Case {
        const char* what;
        std::optional<std::string> count;
        std::map<std::string, std::optional<std::string>> entries;
        std::vector<std::string> expected;
        bool diagnostic;
    };
    std::map<std::string, std::optional<std::string>> many;
    for (int n = 1; n <= 150; ++n) {
        // Entry names carry three digits, so 7 becomes "Project007" and 150 "Project150".
        const std::string number = (n < 10 ? "00" : n < 100 ? "0" : "") + std::to_string(n);
        many["Project" + number] = "P" + number;
    }
    // The count is the highest number looked at, not the number of names: with "4", Project001 and
    // Project004 are found and moved together as A, D. A missing, negative or unreadable count
    // gives an empty list and a diagnostic file.
    const Case cases[] = {
        {"gap", "3", {{"Project001", "A"}, {"Project002", ""}, {"Project003", "C"}}, {"A", "C"}, false},
        {"two gaps in a row", "4", {{"Project001", "A"}, {"Project004", "D"}}, {"A", "D"}, false},
        {"missing count", std::nullopt, {{"Project001", "A"}}, {}, true},
        {"negative count", "-1", {{"Project001", "A"}}, {}, true},
        {"no number", "x", {{"Project001", "A"}}, {}, true},
        {"150 entries", "150", many, {}, false},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store = std::make_shared<platform::SettingsStore>(platform::RootKey::HKEY_CURRENT_USER,
                                                          dir / ("p" + std::to_string(++run) + ".reg"), true);
        auto values = c.entries;
        values["activeProjects"] = c.count;
        Set(kProjects, values);
        // Each case gets its own folder, so a diagnostic left by an earlier case cannot be
        // mistaken for a new one.
        const std::string folder = dir / ("diag" + std::to_string(run));
        std::filesystem::create_directory(folder);
        Registry registry(store);
        ReadProjectList(registry, [&] { return folder; });
        const std::string diagnostic = folder + "/" + kProjectListDiagnosticName;
        EXPECT_EQ(testing_support::Exists(diagnostic), c.diagnostic);
        if (c.diagnostic) {
            // The diagnostic holds the key that was read, followed by a line break.
            EXPECT_EQ(testing_support::ReadFile(diagnostic), kProjects + "\n");
        }
        // The expected list of this case is left empty and not compared. 150 entries are cut to
        // 100, and the last place must hold "P100". A missing count compares unequal here, so it
        // takes the other branch.
        if (c.count == "150") {
            EXPECT_EQ(ProjectCount, 100u);
            EXPECT_EQ(ProjectList[100], "P100");
        } else {
            // The list counts from 1, so element 0 is skipped and the names end at index
            // ProjectCount.
            EXPECT_EQ(std::vector<std::string>(ProjectList.begin() + 1, ProjectList.begin() + 1 + ProjectCount),
                      c.expected);
        }
        // The first listed project becomes the current project name, and an empty list leaves that
        // name empty.
        EXPECT_EQ(core::ProjectNames.projectName, ProjectCount ? ProjectList[1] : "");
    }
}
