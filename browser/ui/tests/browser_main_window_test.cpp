// KorvaneEntryBrowser's main window offscreen on a real job, driven as a user
// does: the caption and the program's texts, the job's workbook opened with
// its path in the status line, a picture renamed in the list's in-place
// editor (its row rewritten on disk), Return to KorvaneEntry (closes only
// when KorvaneEntry started, after saving and letting the workbook go), Exit
// after a save that fails (asks; No keeps the window), and the about box.

#include "browser/startup/tests/session_fixture.h"
#include "browser/ui/about_box.h"
#include "browser/ui/browser_main_window.h"

#include "core/safe_files.h"
#include "platform/shell/shell_list.h"
#include "platform/shell/shell_model.h"
#include "platform/shell/tests/shell_test_support.h"
#include "platform/shell/thumbnail_preview.h"
#include "platform/workbook_lock.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include <cerrno>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Converts the fixture's std::string paths to the QString that the window and its model take.
QString Q(const std::string& text) { return QString::fromStdString(text); }

// The in-place editor is a child of the view's viewport and exists only while an item is edited.
// Gives null while none is shown, so a test can poll it. The visibility check passes over an
// editor that is already hidden but not yet deleted.
QLineEdit* VisibleEditor(QAbstractItemView* view)
{
    for (QLineEdit* editor : view->viewport()->findChildren<QLineEdit*>()) {
        if (editor->isVisible())
            return editor;
    }
    return nullptr;
}

// Every GIF below the folder.
std::vector<std::string> Gifs(const std::string& folder)
{
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // The extension is compared with its case, so a file ending in ".GIF" would not be
        // counted.
        if (entry.is_regular_file() && entry.path().extension() == ".gif")
            found.push_back(entry.path().string());
    }
    return found;
}

class BrowserMainWindowTest : public QObject {
    Q_OBJECT

private:
    // The settings are written in the constructor, so they are on disk before Program builds its
    // registries and the window that reads them.
    struct JobWithSettings : browser_testing::BrowserJob {
        JobWithSettings() { WriteSettings(); }
    };
    // One running program per test. The order of the members matters: they are built from top to
    // bottom and destroyed from bottom to top. The job's folder must exist before the registries
    // and the trash that live in it, the session before the window that refers to it, and asked
    // before the chooser that fills it.
    struct Program {
        JobWithSettings job;
        testing_support::DialogRecorder dialogs;
        platform::Registry user{job.UserStore()};
        platform::Registry machine{std::make_shared<platform::SettingsStore>(
            platform::RootKey::HKEY_LOCAL_MACHINE, job.dir / "machine.reg", false)};
        entry_testing::FolderTrash trash{job.dir / "trash"};
        browser::BrowserSession session{user, machine, trash};
        std::vector<std::string> asked;
        // The chooser stands in for the open dialog, which would block an offscreen test. It notes
        // each folder it is asked for, so a test can tell whether the program had to ask at all.
        browser::BrowserMainWindow main{session, trash, {"KorvaneEntryBrowser"}, [this](const std::string& folder) {
                                            asked.push_back(folder);
                                            return std::string();
                                        }};
        // A reference into main, so it has to be declared after it.
        entry::TBrowseKorvane1& window = main.Window();

        QAction* Action(const char* name) { return window.Action(QString::fromLatin1(name)); }
        // StatusBar1 shows how many items are selected, StatusBar2 the path of the open workbook.
        QString Status1() { return qobject_cast<QStatusBar*>(window.Control("StatusBar1"))->currentMessage(); }
        QString Status2() { return qobject_cast<QStatusBar*>(window.Control("StatusBar2"))->currentMessage(); }
        // Changes row 1 in the workbook the session holds, so that closing has something to save.
        // The tests then look for "changed" in the file. QVERIFY returns only from the function it
        // stands in: the helper must be void, and a failure here is recorded but does not stop the
        // calling test.
        void ModifyRow()
        {
            entry::IMAGEDATASET rec;
            QVERIFY(session.Rows().FetchImageRow(1, rec));
            rec.Texts[1] = "changed";
            QVERIFY(session.Index().WriteImageRow(1, rec));
        }
    };

private slots:
    // Qt Test runs each private slot as a test of its own. Each one that needs the program builds
    // a new Program, so no job, setting or dialog answer carries over.
    void theWindowHasTheProgramsCaptionAndTexts()
    {
        Program program;
        QVERIFY(program.window.windowTitle().startsWith(
            "KorvaneEntryBrowser, for KorvaneEntry, Image Database Korvane: Version  "));
        // The version number stands between the two checked pieces and is not compared, so a new
        // number does not break the test.
        QVERIFY(program.window.windowTitle().contains(" Beta,  Build:"));
        QCOMPARE(qobject_cast<QToolButton*>(program.window.Control("MoveBackButton"))->text(), QString("<-"));
        QCOMPARE(qobject_cast<QToolButton*>(program.window.Control("MoveForwardButton"))->text(), QString("->"));
        QCOMPARE(qobject_cast<QComboBox*>(program.window.Control("JamShellCombo1"))->placeholderText(),
                 QString("Arbeitsplatz"));
        QCOMPARE(program.Action("Exit1")->text(), QString("E&xit"));
        // For an action this is its own visible flag, which does not depend on the window being
        // shown; here it is not.
        QVERIFY(program.Action("OpenExcel")->isVisible());
        QVERIFY(program.Action("ReturntoKorvaneEntry1")->isVisible());
    }

    void theJobsWorkbookIsOpenedAndItsPathShown()
    {
        Program program;
        program.window.show();
        program.Action("OpenExcel")->trigger();
        QCOMPARE(program.Status2(), Q(program.job.Workbook()));
        // The current job already names a workbook, so the chooser must not have been called.
        QVERIFY(program.asked.empty());
        QVERIFY(program.session.Form().HoldsWorkbook());
    }

    // The picture renamed in the list to the next figure: the workbook on
    // disk composes the new path, the old file is gone, and exactly one GIF
    // below Images has the picture's bytes.
    void aPictureRenamedInTheListTakesItsRowAlong()
    {
        Program program;
        program.window.show();
        program.main.OpenExcel1();
        const std::string picture = program.job.Picture("05");
        const std::string bytes = testing_support::ReadFile(picture);
        program.window.BrowseFolder(Q(program.job.FindUnitFolder()));
        platform::shell::ShellList* list = program.window.List();
        QAbstractItemView* view = list->ItemView();
        // The whole listing of the folder is shown and the picture laid out
        // (its index looked up anew at every look: the listing may still
        // move the rows) before the user right-clicks it.
        const int entries = static_cast<int>(
            std::distance(fs::directory_iterator(program.job.FindUnitFolder()), fs::directory_iterator()));
        // The model fills in the background, so the count is polled. The directory iterator leaves
        // out "." and "..", which makes its count comparable with the rows of the view.
        QTRY_COMPARE(list->Model()->rowCount(view->rootIndex()), entries);
        QTRY_VERIFY(!view->visualRect(list->Model()->IndexOf(Q(picture))).isEmpty());
        const QModelIndex item = list->Model()->IndexOf(Q(picture));
        view->setFocus();
        // Selects the whole row, as a click by the user would, and drops any earlier selection.
        view->selectionModel()->select(item, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // The item must lie inside the viewport, because the next step clicks at the centre of its
        // rectangle.
        view->scrollTo(item);
        shell_test::ClickMenuEntry(view, view->visualRect(item).center(), "Rename");
        QLineEdit* editor = nullptr;
        // The macro evaluates its expression again at every try, so the assignment searches for
        // the editor anew until it is shown.
        QTRY_VERIFY((editor = VisibleEditor(view)) != nullptr);
        // Selects the extension too, so the typed text replaces the full name whatever part the
        // editor had selected.
        editor->selectAll();
        QTest::keyClicks(editor, "P007.07.0815.gif");
        QTest::keyClick(editor, Qt::Key_Return);
        const std::string renamed = program.job.Picture("07");
        QTRY_VERIFY(fs::exists(renamed));
        QVERIFY(!fs::exists(picture));
        // The window is still open and nothing here asked for a save, so the rename itself must
        // have written the workbook.
        QCOMPARE(browser_testing::CellOnDisk(program.job.Workbook(), 40, 1), std::string("7"));
        QCOMPARE(browser_testing::CellOnDisk(program.job.Workbook(), 40, 2), std::string("6"));
        int copies = 0;
        // Compares contents and not names, so a second copy left under another name or in another
        // folder would be found.
        for (const std::string& gif : Gifs(program.job.Images()))
            copies += testing_support::ReadFile(gif) == bytes ? 1 : 0;
        QCOMPARE(copies, 1);
    }

    // A picture selected and deleted with the Delete button: the status line
    // says nothing is selected and the preview shows nothing.
    void afterADeleteThePreviewShowsNothing()
    {
        Program program;
        program.window.show();
        program.main.OpenExcel1();
        const std::string picture = program.job.Picture("05");
        program.window.BrowseFolder(Q(program.job.FindUnitFolder()));
        platform::shell::ShellList* list = program.window.List();
        QAbstractItemView* view = list->ItemView();
        const int entries = static_cast<int>(
            std::distance(fs::directory_iterator(program.job.FindUnitFolder()), fs::directory_iterator()));
        QTRY_COMPARE(list->Model()->rowCount(view->rootIndex()), entries);
        QTRY_VERIFY(!view->visualRect(list->Model()->IndexOf(Q(picture))).isEmpty());
        view->setFocus();
        // A real click this time, because the preview and the status line have to follow the
        // selection the user makes.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(list->Model()->IndexOf(Q(picture))).center());
        auto* preview = qobject_cast<platform::shell::ThumbnailPreview*>(program.window.Control("Thumbnail"));
        QCOMPARE(preview->File(), Q(picture));
        QCOMPARE(program.Status1(), QString("1 item(s) selected."));

        // Its row names it: the question is answered Yes.
        program.dialogs.Answer(core::DialogButton::Yes);
        // The question comes up while the click is being handled, which is why its answer was
        // queued beforehand. The file is checked straight after the click, without waiting.
        QTest::mouseClick(qobject_cast<QToolButton*>(program.window.Control("DeleteButton")), Qt::LeftButton);
        QVERIFY(!fs::exists(picture));
        // The model learns of the deletion later than the disk, so this check has to wait; the
        // status line and the preview are read only once the row is gone.
        QTRY_VERIFY(!list->Model()->IndexOf(Q(picture)).isValid());
        QCOMPARE(program.Status1(), QString("0 item(s) selected."));
        QCOMPARE(preview->File(), QString());
        QVERIFY(preview->pixmap().isNull());
    }

    // Goes through both outcomes in one program: first nothing can be started from ProgPath, then
    // a program stands there under the expected name.
    void returnClosesTheWindowOnlyWhenKorvaneEntryStarted()
    {
        Program program;
        program.window.show();
        program.main.OpenExcel1();
        const testing_support::MessageRecorder messages;
        program.Action("ReturntoKorvaneEntry1")->trigger();
        QVERIFY(program.window.isVisible());
        // The failed start gives one message and leaves the window open with its workbook still
        // held, so the user can go on working.
        QCOMPARE(messages.messages().size(), std::size_t{1});
        QVERIFY(program.session.Form().HoldsWorkbook());

        // A small helper program takes the place of KorvaneEntry. The copy would throw if the file
        // were already there, so the first attempt surely found none.
        fs::copy_file(KORVANE_ARGV_ECHO, program.job.ProgPath() + "/KorvaneEntry");
        program.ModifyRow();
        program.Action("ReturntoKorvaneEntry1")->trigger();
        QVERIFY(!program.window.isVisible());
        QCOMPARE(browser_testing::CellOnDisk(program.job.Workbook(), 46, 1), std::string("changed"));
        platform::WorkbookLock entryLock;
        // The session is still alive here. The lock can be had only because Return let the
        // workbook go, not because a destructor did.
        QCOMPARE(entryLock.Acquire(program.job.Workbook(), "KorvaneEntry"), platform::WorkbookLockResult::Locked);
    }

    void exitAsksWhenTheSaveFailsAndNoKeepsTheWindow()
    {
        Program program;
        program.window.show();
        program.main.OpenExcel1();
        program.ModifyRow();
        {
            // Makes every rename fail before it happens, as on a full disk; a result of 0 lets the
            // other steps run. The hook ends with the block, so the second Exit below can save.
            const core::ScopedFileStepHook full([](const core::FileStep& step) {
                return !step.after && step.name == "rename" ? ENOSPC : 0;
            });
            // The answers are used in order: OK for the message about the failed save, then No to
            // the question whether to close all the same.
            program.dialogs.Answer(core::DialogButton::OK);
            program.dialogs.Answer(core::DialogButton::No);
            program.Action("Exit1")->trigger();
            QVERIFY(program.window.isVisible());
        }
        QCOMPARE(program.dialogs.dialogs().size(), std::size_t{2});
        // The change was kept in memory after the failed save, so this Exit writes it and closes.
        program.Action("Exit1")->trigger();
        QVERIFY(!program.window.isVisible());
        QCOMPARE(browser_testing::CellOnDisk(program.job.Workbook(), 46, 1), std::string("changed"));
    }

    // The box needs no job or session, so no Program is built here.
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

// Supplies main with a QApplication, which widgets need. The .moc file has to be included because
// a class with Q_OBJECT is declared in this source file.
QTEST_MAIN(BrowserMainWindowTest)
#include "browser_main_window_test.moc"
