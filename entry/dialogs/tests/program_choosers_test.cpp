/*
 * Runs the four program choosers against a real settings store in a temporary folder, with a
 * scripted file dialog in place of the user. The table Choosers ties each function to its setting,
 * its stored value and its label, and each parameterized test runs once per entry. Effects on the
 * store are found by comparing the file's text before and after a call. Two plain tests at the end
 * cover the folder in which the dialog starts.
 */
#include "entry/dialogs/program_choosers.h"

#include "core/tests/dialog_recorder.h"
#include "core/tests/test_support.h"
#include "entry/params/settings_registry.h"
#include "platform/settings_store.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <sstream>

using entry::Settings;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// A file dialog that answers one file (or nothing) and records its calls.
class ScriptedProgramDialogs : public entry::ProgramDialogs {
public:
    // Without a value the dialog acts as cancelled, which is also the state of a new object.
    std::optional<std::string> answer;
    std::vector<std::pair<std::string, std::string>> opened;  // filter label, folder

    std::optional<std::string> ChooseProgram(const std::string& filterLabel, const std::string& folder) override
    {
        opened.emplace_back(filterLabel, folder);
        return answer;
    }
};

using Chooser = bool (*)(Settings&, platform::Registry&, entry::ProgramDialogs&);

struct ChooserCase {
    const char* name;
    Chooser choose;
    std::string Settings::*setting;
    const char* value;   // the Config value it writes
    const char* filter;  // the label its dialog offers
};

// The fixture uses this table too, to fill every setting, so a new chooser needs its entry here
// and its writer call in the constructor.
const ChooserCase Choosers[] = {
    {"Browser", entry::ConfigChooseBrowser, &Settings::BrowserProgrammPath, "BrowserProgrammPath", "Image browser"},
    {"PaintProgram", entry::ConfigChoosePaintProgram, &Settings::GraphicsProgrammPath, "GraphicsProgrammPath",
     "Graphics program"},
    {"Editor", entry::ConfigChooseEditor, &Settings::EditorProgrammPath, "EditorProgrammPath", "Editor"},
    {"Excel", entry::ConfigChooseExcel, &Settings::ExcelProgrammPath, "ExcelProgrammPath", "Spreadsheet program"},
};

std::vector<std::string> SortedLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // set_difference needs both inputs sorted; sorting also makes the comparison independent of
    // the order of lines in the file.
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The lines of `after` that `before` does not have.
std::vector<std::string> AddedLines(const std::string& before, const std::string& after)
{
    const std::vector<std::string> a = SortedLines(before);
    const std::vector<std::string> b = SortedLines(after);
    std::vector<std::string> added;
    std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(added));
    return added;
}

void PrintTo(const ChooserCase& c, std::ostream* out) { *out << c.name; }

// Each test gets a new folder, store and settings, with four different programs set, so that a
// write to the wrong value can be seen.
class ProgramChooser : public testing::TestWithParam<ChooserCase> {
protected:
    ProgramChooser()
    {
        std::filesystem::create_directories(dir_ / "bin");
        program_ = dir_ / "bin/tool";
        // The tests do not run this file. What counts is that it is a regular file and gets
        // execute permission from the chmod that follows.
        WriteFile(program_, "#!/bin/sh\n");
        ::chmod(program_.c_str(), 0755);
        // Every program set, as a user has them, all in the store.
        for (const ChooserCase& c : Choosers)
            settings_.*c.setting = "/opt/" + std::string(c.name) + "/run";
        entry::WriteBrowserProgramPath(registry_, settings_);
        entry::WriteGraphicsProgramPath(registry_, settings_);
        entry::WriteEditorProgramPath(registry_, settings_);
        entry::WriteExcelProgramPath(registry_, settings_);
        // Taken after the four writes, this is the state against which the tests compare the
        // store.
        stored_ = ReadFile(storeFile_);
    }

    // The order of these members matters: they are built from top to bottom, the store's path
    // needs the folder, and the registry needs the path.
    TempDir dir_;
    std::string storeFile_ = dir_ / "user.reg";
    platform::Registry registry_{
        std::make_shared<platform::SettingsStore>(platform::RootKey::HKEY_CURRENT_USER, storeFile_, true)};
    Settings settings_;
    std::string program_;
    std::string stored_;
    ScriptedProgramDialogs dialogs_;
    testing_support::DialogRecorder messages_;
};

TEST_P(ProgramChooser, ConfirmedSetsTheProgramAndWritesExactlyItsOneValue)
{
    const ChooserCase& c = GetParam();
    dialogs_.answer = program_;
    const Settings before = settings_;
    EXPECT_TRUE(c.choose(settings_, registry_, dialogs_));
    EXPECT_EQ(settings_.*c.setting, program_);
    for (const ChooserCase& other : Choosers) {
        // Comparing the member pointers skips the one setting that was meant to change.
        if (other.setting != c.setting) {
            EXPECT_EQ(settings_.*other.setting, before.*other.setting) << other.name;
        }
    }
    const std::string written = ReadFile(storeFile_);
    // The two comparisons together show a replacement of one line. For the editor, the line with
    // "/opt/Editor/run" goes and one with the new program comes, and no other line differs.
    EXPECT_EQ(AddedLines(stored_, written),
              std::vector<std::string>{"\"" + std::string(c.value) + "\"=\"" + program_ + "\""});
    EXPECT_EQ(AddedLines(written, stored_),
              std::vector<std::string>{"\"" + std::string(c.value) + "\"=\"/opt/" + c.name + "/run\""});
    ASSERT_EQ(dialogs_.opened.size(), 1u);
    // The label is expected in English, the first of the two languages in the text table.
    EXPECT_EQ(dialogs_.opened[0].first, c.filter);
    EXPECT_TRUE(messages_.dialogs().empty());
}

TEST_P(ProgramChooser, CancelledLeavesSettingAndStoreUnchanged)
{
    const ChooserCase& c = GetParam();
    dialogs_.answer = std::nullopt;
    EXPECT_FALSE(c.choose(settings_, registry_, dialogs_));
    EXPECT_EQ(settings_.*c.setting, "/opt/" + std::string(c.name) + "/run");
    EXPECT_EQ(ReadFile(storeFile_), stored_);
    // Cancelling is no error, so no message may appear.
    EXPECT_TRUE(messages_.dialogs().empty());
}

TEST_P(ProgramChooser, AFileThatCannotRunIsRefused)
{
    const ChooserCase& c = GetParam();
    WriteFile(dir_ / "bin/notes.txt", "text");
    ::chmod((dir_ / "bin/notes.txt").c_str(), 0644);
    // The three answers fail for different reasons: a file without execute permission, a folder
    // and a path that does not exist.
    for (const std::string& file : {dir_ / "bin/notes.txt", dir_ / "bin", dir_ / "bin/missing"}) {
        dialogs_.answer = file;
        EXPECT_FALSE(c.choose(settings_, registry_, dialogs_)) << file;
        EXPECT_EQ(settings_.*c.setting, "/opt/" + std::string(c.name) + "/run");
        EXPECT_EQ(ReadFile(storeFile_), stored_);
    }
    // One message for each refused file; a cancelled choice would have shown none.
    ASSERT_EQ(messages_.dialogs().size(), 3u);
    EXPECT_EQ(messages_.dialogs()[0].text,
              "This file is not a program that can be run; the setting stays as it was:\n" + dir_ / "bin/notes.txt");
    EXPECT_EQ(messages_.dialogs()[0].type, core::DialogType::Error);
}

// The case names become part of the test names, so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(Choosers, ProgramChooser, testing::ValuesIn(Choosers),
                         [](const testing::TestParamInfo<ChooserCase>& param) { return std::string(param.param.name); });

TEST(ProgramDialogFolder, IsTheFolderOfTheProgramWhenItExistsElseUsrBin)
{
    TempDir dir;
    // The program itself does not exist here; only its folder has to.
    EXPECT_EQ(entry::ProgramDialogFolder(dir / "paint"), dir.path());
    EXPECT_EQ(entry::ProgramDialogFolder(dir / "gone/paint"), "/usr/bin");
    EXPECT_EQ(entry::ProgramDialogFolder(""), "/usr/bin");
    EXPECT_EQ(entry::ProgramDialogFolder("gimp"), "/usr/bin");
    // The root is a folder like any other and must not turn into an empty path.
    EXPECT_EQ(entry::ProgramDialogFolder("/gimp"), "/");
}

TEST(ProgramChooserFolder, TheDialogStartsInTheFolderOfTheProgramSetNow)
{
    TempDir dir;
    platform::Registry registry{
        std::make_shared<platform::SettingsStore>(platform::RootKey::HKEY_CURRENT_USER, dir / "user.reg", true)};
    Settings settings;
    ScriptedProgramDialogs dialogs;
    // The scripted dialog has no answer, so both calls end as cancelled, yet each still records
    // the folder it was given.
    entry::ConfigChooseEditor(settings, registry, dialogs);
    // The file is not created, since the start folder depends on the path alone.
    settings.EditorProgrammPath = dir / "editor";
    entry::ConfigChooseEditor(settings, registry, dialogs);
    ASSERT_EQ(dialogs.opened.size(), 2u);
    EXPECT_EQ(dialogs.opened[0].second, "/usr/bin");
    EXPECT_EQ(dialogs.opened[1].second, dir.path());
}

}  // namespace
