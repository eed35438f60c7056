#pragma once
// A job of KorvaneEntry for the browser's session and window tests: a base
// folder with its workbook (rows composing pictures below Images), the
// pictures, the settings in a settings file of the test naming the job and
// ProgPath, and a trash in a folder of the test.

#include "browser/startup/browser_session.h"
#include "browser/workbook/tests/workbook_fixture.h"

#include "core/tests/dialog_recorder.h"
#include "core/tests/test_support.h"
#include "entry/images/tests/folder_trash.h"
#include "platform/settings_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace browser_testing {

class BrowserJob {
public:
    BrowserJob()
    {
        namespace fs = std::filesystem;
        fs::create_directories(dir / "base/Params");
        fs::create_directories(dir / "base/jobs");
        fs::create_directories(dir / "bin");
        fs::create_directories(dir / "trash");
        MakeWorkbook(Workbook(), {DemoRow("1", "5", "3"), DemoRow("2", "6", "3")});
        for (const char* figure : {"05", "06"}) {
            const std::string picture = Picture(figure);
            fs::create_directories(fs::path(picture).parent_path());
            testing_support::WriteFile(picture, std::string("GIF89a picture ") + figure);
        }
    }

    std::string Base() const { return dir / "base"; }
    std::string Images() const { return dir / "base/Images"; }
    std::string Workbook() const { return dir / "base/jobs/job.xls"; }
    std::string ProgPath() const { return dir / "bin"; }
    std::string FindUnitFolder() const { return Images() + "/W1/03/0815/Awaren/Hungary/Testsite/0012a"; }
    // The picture of figure "05" (row 1), "06" (row 2) ...
    std::string Picture(const std::string& figure) const { return FindUnitFolder() + "/P007." + figure + ".0815.gif"; }

    std::shared_ptr<platform::SettingsStore> UserStore() const
    {
        return std::make_shared<platform::SettingsStore>(platform::RootKey::HKEY_CURRENT_USER, dir / "user.reg", true);
    }
    // KorvaneEntry's settings: Params with ParamsPath and ProgPath, and the
    // job list when withJob.
    void WriteSettings(bool withJob = true) const
    {
        platform::Registry registry(UserStore());
        const std::string key = "Software\\Vantrel Ltd\\KorvaneEntry 5.0";
        registry.OpenKey(key + "\\Params", true);
        registry.WriteString("ParamsPath", Base() + "/Params");
        registry.WriteString("ProgPath", ProgPath());
        registry.CloseKey();
        if (!withJob)
            return;
        registry.OpenKey(key + "\\Jobs", true);
        registry.WriteString("JobsNumber", "1");
        registry.CloseKey();
        registry.OpenKey(key + "\\Jobs\\Job001", true);
        registry.WriteString("ExcelFileName", Workbook());
        registry.CloseKey();
    }

    testing_support::TempDir dir;
};

// The session over a job, its settings read as the window's creation reads
// them.
class SessionTest : public ::testing::Test {
protected:
    explicit SessionTest(bool withJob = true)
    {
        job.WriteSettings(withJob);
        session.ReadSettings({"KorvaneEntryBrowser"});
    }

    BrowserJob job;
    testing_support::DialogRecorder dialogs;
    platform::Registry user{job.UserStore()};
    platform::Registry machine{std::make_shared<platform::SettingsStore>(
        platform::RootKey::HKEY_LOCAL_MACHINE, job.dir / "machine.reg", false)};
    entry_testing::FolderTrash trash{job.dir / "trash"};
    browser::BrowserSession session{user, machine, trash};
    std::vector<std::string> asked;  // the folders the open dialog was opened in
    browser::BrowserSession::WorkbookChooser Chooser(std::string answer = {})
    {
        return [this, answer](const std::string& folder) {
            asked.push_back(folder);
            return answer;
        };
    }
};

}  // namespace browser_testing
