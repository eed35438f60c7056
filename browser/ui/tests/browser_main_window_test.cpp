// KorvaneEntryBrowser's main window offscreen, driven through its menu
// commands: the caption, the job's workbook opened at start with its path in
// the status bar, Return to KorvaneEntry (closes only when KorvaneEntry
// started), Exit after a save that fails (asks, No keeps the window), and
// the about box.

#include "browser/startup/tests/session_fixture.h"
#include "browser/ui/about_box.h"
#include "browser/ui/browser_main_window.h"

#include "core/safe_files.h"
#include "platform/workbook_lock.h"

#include <QAction>
#include <QLabel>
#include <QTest>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

class BrowserMainWindowTest : public QObject {
    Q_OBJECT

private:
    struct JobWithSettings : browser_testing::BrowserJob {
        JobWithSettings() { WriteSettings(); }
    };
    struct Program {
        JobWithSettings job;
        testing_support::DialogRecorder dialogs;
        platform::Registry user{job.UserStore()};
        platform::Registry machine{std::make_shared<platform::SettingsStore>(
            platform::RootKey::HKEY_LOCAL_MACHINE, job.dir / "machine.reg", false)};
        entry_testing::FolderTrash trash{job.dir / "trash"};
        browser::BrowserSession session{user, machine, trash};
        std::vector<std::string> asked;
        browser::BrowserMainWindow window{session, {"KorvaneEntryBrowser"}, [this](const std::string& folder) {
                                              asked.push_back(folder);
                                              return std::string();
                                          }};
        void ModifyRow()
        {
            entry::IMAGEDATASET rec;
            QVERIFY(session.Rows().FetchImageRow(1, rec));
            rec.Texts[1] = "changed";
            QVERIFY(session.Index().WriteImageRow(1, rec));
        }
    };

private slots:
    void theJobsWorkbookIsOpenedAndItsPathShown()
    {
        Program program;
        QVERIFY(program.window.windowTitle().startsWith(
            "KorvaneEntryBrowser, for KorvaneEntry, Image Database Korvane: Version  "));
        QVERIFY(program.window.windowTitle().contains(" Beta,  Build:"));
        program.window.show();
        program.window.openExcelAction()->trigger();
        QCOMPARE(program.window.statusBar2()->text(), QString::fromStdString(program.job.Workbook()));
        QVERIFY(program.asked.empty());
        QVERIFY(program.session.Form().HoldsWorkbook());
    }

    void returnClosesTheWindowOnlyWhenKorvaneEntryStarted()
    {
        Program program;
        program.window.show();
        program.window.OpenExcel1();
        const testing_support::MessageRecorder messages;
        program.window.returnAction()->trigger();
        QVERIFY(program.window.isVisible());
        QCOMPARE(messages.messages().size(), std::size_t{1});
        QVERIFY(program.session.Form().HoldsWorkbook());

        fs::copy_file(KORVANE_ARGV_ECHO, program.job.ProgPath() + "/KorvaneEntry");
        program.ModifyRow();
        program.window.returnAction()->trigger();
        QVERIFY(!program.window.isVisible());
        QCOMPARE(browser_testing::CellOnDisk(program.job.Workbook(), 46, 1), std::string("changed"));
        platform::WorkbookLock entryLock;
        QCOMPARE(entryLock.Acquire(program.job.Workbook(), "KorvaneEntry"), platform::WorkbookLockResult::Locked);
    }

    void exitAsksWhenTheSaveFailsAndNoKeepsTheWindow()
    {
        Program program;
        program.window.show();
        program.window.OpenExcel1();
        program.ModifyRow();
        {
            const core::ScopedFileStepHook full([](const core::FileStep& step) {
                return !step.after && step.name == "rename" ? ENOSPC : 0;
            });
            program.dialogs.Answer(core::DialogButton::OK);
            program.dialogs.Answer(core::DialogButton::No);
            program.window.exitAction()->trigger();
            QVERIFY(program.window.isVisible());
        }
        QCOMPARE(program.dialogs.dialogs().size(), std::size_t{2});
        program.window.exitAction()->trigger();
        QVERIFY(!program.window.isVisible());
        QCOMPARE(browser_testing::CellOnDisk(program.job.Workbook(), 46, 1), std::string("changed"));
    }

    void theAboutBoxNamesTheSuiteAndTheVersion()
    {
        browser::TAboutBox about;
        QCOMPARE(about.windowTitle(), QString("AboutWinVantrel"));
        QCOMPARE(about.productLabel()->text(), QString("WinVantrel. Programm Package for Archaeology"));
        QVERIFY(about.versionLabel()->text().startsWith("Version  5.0.0"));
        QVERIFY(about.versionLabel()->text().contains(" Beta,  Build:"));
    }
};

}  // namespace

QTEST_MAIN(BrowserMainWindowTest)
#include "browser_main_window_test.moc"
