// The image browser window of KorvaneEntry, offscreen, opened from the input
// mask's Browse buttons over a job whose rows have their pictures in the
// tree: every tool button, menu entry and context-menu entry clicked, the
// files and the workbook read back from disk, a drop handed on with its
// destination, the window taking input while the mask is shown modally,
// and the mask's row kept safe from an operation while it has unsaved edits.

#include "entry/images/image_path.h"
#include "entry/mask/edit_mode.h"
#include "entry/mask/mask_browse.h"
#include "entry/ui/about_box.h"
#include "entry/ui/browse_korvane.h"
#include "entry/ui/tests/key_in_next_box.h"
#include "entry/ui/tests/mask_window_support.h"
#include "platform/shell/folder_combo.h"
#include "platform/shell/properties_dialog.h"
#include "platform/shell/shell_actions.h"
#include "platform/shell/shell_list.h"
#include "platform/shell/shell_model.h"
#include "platform/shell/shell_tree.h"
#include "platform/shell/thumbnail_preview.h"
#include "platform/shell/tests/shell_test_support.h"
#include "platform/widgets/message_dialogs.h"
#include "platform/widgets/window_fit.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <filesystem>

using entry_testing::KeyInNextBox;
using entry_testing::MaskJob;
using platform::shell::Operation;
using platform::shell::OperationOutcome;
using platform::shell::OperationRequest;
namespace fs = std::filesystem;

namespace {

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// Hands every request on to the window's file operations and keeps it.
struct Recorder : platform::shell::OperationHandler {
    explicit Recorder(platform::shell::OperationHandler* next) : next(next) {}
    OperationOutcome Perform(const OperationRequest& request) override
    {
        // Kept before it is handed on, so the request is recorded whatever becomes of the
        // operation.
        requests.push_back(request);
        return next->Perform(request);
    }
    // Not owned; it must outlive the recorder.
    platform::shell::OperationHandler* next;
    std::vector<OperationRequest> requests;
};

// A job of three rows with their pictures, the mask shown with its trash in
// the test's folder.
struct BrowseJob {
    // The order of these members matters. The mask refers to the job's defs and form, and the
    // trash lies under the job's folder, so both are built after the job and destroyed before it.
    // The recorder comes first and thus is there for the whole life of the mask.
    testing_support::DialogRecorder dialogs;
    MaskJob job;
    entry_testing::FolderTrash trash{job.Base() + "/trash"};
    entry::TMask mask{job.defs, *job.form};
    std::vector<entry::DATASET> rows;

    // The rows: the standard record with these changes.
    explicit BrowseJob(const std::vector<std::map<std::string, std::string>>& changes = {
                           {}, {{"Abb1Edit", "06"}}, {{"KomplexEdit", "13"}}})
    {
        mask.UseTrash(trash);
        mask.show();
        entry_testing::AddPictureRows(job, mask, changes);
        // Read back once, here. With the default changes rows 0 and 1 have their pictures in one
        // folder under different figures, and row 2 belongs to another find unit.
        rows = job.RowsOnDisk();
    }
    // The path the row named when the job was set up. It does not follow later moves and renames,
    // which is why the tests can hold it against PicturesOnDisk to see what changed. A row number
    // out of range throws instead of giving a wrong path.
    std::string Picture(std::size_t row) const { return entry_testing::PictureOf(job, rows.at(row)); }
    // The picture each row of the workbook file on disk names.
    std::vector<std::string> PicturesOnDisk()
    {
        std::vector<std::string> pictures;
        // The rows are read anew at each call, not taken from the rows member, so the result shows
        // what an operation has really written.
        for (const entry::DATASET& row : job.RowsOnDisk())
            pictures.push_back(entry_testing::PictureOf(job, row));
        return pictures;
    }
    // An empty find-unit folder beside the first one.
    std::string OtherFindUnit()
    {
        const std::string folder = fs::path(FolderOf(0)).parent_path().string() + "/0014a";
        // An existing folder is accepted, so a second call just returns the same path.
        fs::create_directories(folder);
        return folder;
    }
    std::string FolderOf(std::size_t row) const { return fs::path(Picture(row)).parent_path().string(); }
    entry::TBrowseKorvane1& Browser() { return mask.Browser(); }

    // The browser on folder, its items listed and laid out, the window active.
    entry::TBrowseKorvane1& Open(const std::string& folder)
    {
        entry::TBrowseKorvane1& browser = Browser();
        browser.BrowseFolder(Q(folder));
        browser.show();
        browser.activateWindow();
        platform::shell::ShellList* list = browser.List();
        // The checks sit in a lambda because QVERIFY and QTRY_COMPARE leave their function with a
        // plain return, which does not compile in a function that returns a reference. A failed
        // check is still recorded, but Open goes on and returns the browser.
        [&] {
            QVERIFY(QTest::qWaitForWindowActive(&browser));
            // The model lists a folder in the background, so the row count is compared with the
            // entries on disk until both agree. Selecting earlier could meet an index that is not
            // there yet.
            QTRY_COMPARE(list->Model()->rowCount(list->ItemView()->rootIndex()),
                         static_cast<int>(QDir(Q(folder)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size()));
        }();
        QTest::qWait(20);
        // Lays the items out at once instead of at the next event: Center takes its click position
        // from the items' rectangles, which are right only after the layout.
        list->ItemView()->doItemsLayout();
        return browser;
    }
};

void ClickButton(entry::TBrowseKorvane1& browser, const char* name)
{
    auto* button = qobject_cast<QToolButton*>(browser.Control(name));
    // The cast gives null for a missing control as well as for one that is no tool button, and the
    // test for null comes first so that nothing is called on it. A hidden or disabled button fails
    // here too, as the mouse click would have no effect on it. A failure leaves only this helper;
    // the calling test runs on.
    QVERIFY2(button != nullptr && button->isVisible() && button->isEnabled(), name);
    QTest::mouseClick(button, Qt::LeftButton);
}

// The entry of a menu of the menu bar, opened and clicked with the mouse.
void ClickMenu(entry::TBrowseKorvane1& browser, const QString& menuTitle, const QString& entry)
{
    QMenuBar* bar = browser.menuBar();
    QAction* top = nullptr;
    for (QAction* action : bar->actions()) {
        if (action->text() == menuTitle)
            top = action;
    }
    QVERIFY2(top != nullptr, qPrintable(menuTitle));
    // The titles in the bar are not widgets of their own, so the click goes to the bar, at the
    // middle of the title's rectangle.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
    QMenu* menu = top->menu();
    QTRY_VERIFY(menu->isVisible());
    for (QAction* action : menu->actions()) {
        if (action->text() == entry) {
            QVERIFY2(action->isVisible() && action->isEnabled(), qPrintable(entry));
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            return;
        }
    }
    // Closed before QFAIL returns: an open popup would catch the clicks that follow and make later
    // steps fail as well.
    menu->close();
    QFAIL(qPrintable("no menu entry " + entry));
}

QStringList VisibleEntries(QMenu* menu)
{
    QStringList texts;
    // Hidden entries and separators are passed over, and the & that marks a shortcut letter is
    // taken out, so that the result compares with the texts as the user reads them.
    for (const QAction* action : menu->actions()) {
        if (action->isVisible() && !action->isSeparator())
            texts << action->text().remove('&');
    }
    return texts;
}

QPoint Center(QAbstractItemView* view, const QModelIndex& index)
{
    // Scrolling comes first because the rectangle depends on the scroll position; an item out of
    // view would give a point outside the viewport. The point is in the viewport's coordinates, as
    // the mouse events need it.
    view->scrollTo(index);
    return view->visualRect(index).center();
}

QModelIndex InList(entry::TBrowseKorvane1& browser, const std::string& path)
{
    // The index is invalid as long as the model has not listed the path. After an operation the
    // tests therefore wait for isValid before they select or click the item.
    return browser.List()->Model()->IndexOf(Q(path));
}

void SelectInList(entry::TBrowseKorvane1& browser, const std::vector<std::string>& paths)
{
    QAbstractItemView* view = browser.List()->ItemView();
    // The tool buttons act on the view that has the focus, so the list must have it before one is
    // clicked. The old selection is cleared because the calls below only add to it.
    view->setFocus();
    view->clearSelection();
    for (const std::string& path : paths)
        view->selectionModel()->select(InList(browser, path),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // NoUpdate makes the first path the current item and leaves the selection alone; the short
    // form of setCurrentIndex would reduce several selected items to this one. The list of paths
    // must not be empty.
    view->selectionModel()->setCurrentIndex(InList(browser, paths.front()), QItemSelectionModel::NoUpdate);
}

QString StatusText(entry::TBrowseKorvane1& browser, const char* bar)
{
    return qobject_cast<QStatusBar*>(browser.Control(bar))->currentMessage();
}

QLineEdit* VisibleEditor(QAbstractItemView* view)
{
    // A name being edited has its line edit inside the viewport. One that was just closed can stay
    // there hidden until Qt deletes it, so the editor found has to be visible as well.
    for (QLineEdit* editor : view->viewport()->findChildren<QLineEdit*>()) {
        if (editor->isVisible())
            return editor;
    }
    return nullptr;
}

}  // namespace

class BrowseKorvaneTest : public QObject {
    Q_OBJECT

private slots:
    void windowShowsItsPartsMenusAndCaption()
    {
        BrowseJob b;
        entry::TBrowseKorvane1& browser = b.Open(b.job.Images());
        // Its designed size, as far as the screen holds it.
        QCOMPARE(browser.size(), platform::FitIntoScreen(QSize(958, 799), browser.screen()->availableGeometry()));
        QVERIFY(browser.windowTitle().startsWith("KorvaneEntryBrowser, for KorvaneEntry, Image Database Korvane: "
                                                 "Version  "));
        QVERIFY(browser.windowTitle().contains(" Beta,  Build:"));
        QCOMPARE(browser.Tree()->Root(), Q(b.job.Images()));
        const QStringList menus = {"File", "Browse", "Help", "Options"};
        QStringList titles;
        for (QAction* action : browser.menuBar()->actions())
            titles << action->text();
        QCOMPARE(titles, menus);
        // KorvaneEntry's window opens no workbook of its own and starts no
        // second KorvaneEntry.
        QCOMPARE(VisibleEntries(browser.menuBar()->actions()[0]->menu()), QStringList{"Exit"});
        // Three actions are in the menu although the line above sees just one: the other two exist
        // but do not show.
        QCOMPARE(browser.menuBar()->actions()[0]->menu()->actions().size(), 3);
        QCOMPARE(VisibleEntries(browser.menuBar()->actions()[1]->menu()), QStringList{"Images"});
        QCOMPARE(VisibleEntries(browser.menuBar()->actions()[2]->menu()), QStringList{"About..."});
        QVERIFY(browser.menuBar()->actions()[3]->menu()->actions().isEmpty());
        const std::pair<const char*, const char*> hints[] = {
            {"PropertiesButton", "Show Properties"}, {"LargeIconsButton", "Show Large Icons"},
            {"SmallIconsButton", "Show Small Icons"}, {"IconListButton", "Show List"},
            {"DetailsButton", "Show Details"}, {"TumbnailsButton", "Show Thumbnails"},
            {"ThumbnailSpeedButton", "Enable/Disable Thumbnail Image"}, {"DeleteButton", "Delete"},
            {"ParentButton", "Parent Folder"}, {"NewFolderButton", "New Folder"}};
        for (const auto& [name, hint] : hints)
            QCOMPARE(browser.Control(name)->toolTip(), QString(hint));
        QCOMPARE(qobject_cast<QToolButton*>(browser.Control("MoveBackButton"))->text(), QString(" <-"));
        QCOMPARE(qobject_cast<QToolButton*>(browser.Control("MoveForwardButton"))->text(), QString("-> "));
        QCOMPARE(browser.Control("Thumbnail")->toolTip(), QString("Thumbnail Preview"));
        QVERIFY(browser.Control("NetworkButton") == nullptr);
        // The list's filter lets a picture of the job through.
        QVERIFY(entry::TBrowseKorvane1::ShellListAddItem(Q(b.Picture(0))));

        // The hints of every window of the program go to the bottom line.
        QStatusTipEvent tip("Save the record");
        QApplication::sendEvent(b.mask.Control("SaveButton"), &tip);
        QCOMPARE(StatusText(browser, "StatusBar1"), QString("Save the record"));
    }

    void browseFindUnitOpensThePictureFolderOrItsNearestExistingParent()
    {
        BrowseJob b;
        // The row shown: the first picture's find unit.
        entry_testing::Type(b.mask, MaskJob::Fields());
        entry_testing::ClickOn(b.mask, "BrowseKomplex");
        entry::TBrowseKorvane1& browser = b.Browser();
        // The window may take a moment to appear after the first click. The later clicks find it
        // open and only change its folder, so they are checked without waiting.
        QTRY_VERIFY(browser.isVisible());
        QCOMPARE(browser.List()->Path(), Q(b.FolderOf(0)));
        QCOMPARE(qobject_cast<platform::shell::FolderCombo*>(browser.Control("JamShellCombo1"))->Folder(),
                 Q(b.FolderOf(0)));

        // A find unit with no folder yet: its site's folder.
        entry_testing::Type(b.mask, MaskJob::Fields({{"KomplexEdit", "77"}}));
        entry_testing::ClickOn(b.mask, "BrowseKomplex");
        QCOMPARE(browser.List()->Path(), Q(fs::path(b.FolderOf(0)).parent_path().string()));
        // No picture folder of this co-worker at all: the images folder.
        entry_testing::Type(b.mask, MaskJob::Fields({{"BearbeiterEdit", "W9"}}));
        entry_testing::ClickOn(b.mask, "BrowseKomplex");
        QCOMPARE(browser.List()->Path(), Q(b.job.Images()));

        // The fields still name the co-worker without a folder. That has no bearing on this
        // button, which goes to the job's temp folder.
        entry_testing::ClickOn(b.mask, "BrowseTemp");
        QCOMPARE(browser.List()->Path(), Q(b.job.Temp()));
        QVERIFY(browser.isVisible());
    }

    void browserTakesInputWhileTheMaskIsShownModally()
    {
        BrowseJob b;
        // Made before the mask turns modal and never closed by it, this window is the
        // counter-check: without it, a click reaching the browser could just as well mean that
        // nothing was blocked at all.
        QWidget outsider;  // a window of the program that the modal mask blocks
        auto* outsiderButton = new QToolButton(&outsider);
        outsiderButton->setCheckable(true);
        outsider.show();
        bool detailsShown = false;
        bool outsiderBlocked = false;
        bool closedWithDataEntry = false;
        // BrowseJob has shown the mask without making it modal. It is hidden so that ShowMask can
        // show it afresh, this time modally.
        b.mask.hide();
        // ShowMask does not return before the mask is closed, so the steps are queued first and
        // run inside its event loop. They only set flags, which are checked after the return,
        // because a check failing in here would leave the lambda with the mask still open.
        QTimer::singleShot(0, &b.mask, [&] {
            entry_testing::ClickOn(b.mask, "BrowseTemp");
            entry::TBrowseKorvane1& browser = b.Browser();
            if (!QTest::qWaitForWindowExposed(&browser))
                return;
            // Clicks through the window system, where a modal window blocks
            // the others.
            QWidget* details = browser.Control("DetailsButton");
            // The window handle takes positions in the window, while the button knows its own, so
            // its centre is mapped to the browser first.
            QTest::mouseClick(browser.windowHandle(), Qt::LeftButton, {},
                              details->mapTo(&browser, details->rect().center()));
            detailsShown = browser.List()->Style() == platform::shell::ShellList::ViewStyle::Details &&
                           !browser.List()->Thumbnails();
            QTest::mouseClick(outsider.windowHandle(), Qt::LeftButton, {}, outsiderButton->geometry().center());
            // The button is checkable so that it remembers a click: had one got through, it would
            // be checked now.
            outsiderBlocked = !outsiderButton->isChecked();
            // Leaves data entry from inside the loop, which lets the ShowMask call below return.
            entry_testing::ClickOn(b.mask, "ExitButton");
        });
        QCOMPARE(b.mask.ShowMask(), entry::MaskResultExit);
        // Read after the return, because the browser has to go away together with the mask.
        closedWithDataEntry = !b.Browser().isVisible();
        QVERIFY(outsiderBlocked);
        QVERIFY(detailsShown);
        QVERIFY(closedWithDataEntry);
    }

    void viewButtonsChangeTheListAndThePreview()
    {
        using Style = platform::shell::ShellList::ViewStyle;
        BrowseJob b;
        entry::TBrowseKorvane1& browser = b.Open(b.FolderOf(0));
        platform::shell::ShellList* list = browser.List();
        QVERIFY(list->Thumbnails());
        // LargeIcons stands last on purpose. The step after the loop wants its button unchecked by
        // the thumbnails button, which shows something only if it was checked just before.
        const std::pair<const char*, Style> styles[] = {{"SmallIconsButton", Style::SmallIcons},
                                                        {"IconListButton", Style::List},
                                                        {"DetailsButton", Style::Details},
                                                        {"LargeIconsButton", Style::LargeIcons}};
        for (const auto& [button, style] : styles) {
            ClickButton(browser, button);
            QCOMPARE(list->Style(), style);
            QVERIFY(!list->Thumbnails());
            QVERIFY(qobject_cast<QToolButton*>(browser.Control(button))->isChecked());
        }
        ClickButton(browser, "TumbnailsButton");
        QVERIFY(list->Thumbnails());
        QVERIFY(!qobject_cast<QToolButton*>(browser.Control("LargeIconsButton"))->isChecked());

        QWidget* preview = browser.Control("Thumbnail");
        QVERIFY(preview->isVisible());
        // The button is a switch, so it is clicked twice: the first click hides the preview, the
        // second brings it back. The preview must be visible again for the picture check that
        // follows.
        ClickButton(browser, "ThumbnailSpeedButton");
        QVERIFY(!preview->isVisible());
        ClickButton(browser, "ThumbnailSpeedButton");
        QVERIFY(preview->isVisible());

        // The list's current picture in the preview, the count below.
        SelectInList(browser, {b.Picture(0)});
        // The preview follows the current item, not only the selection, which is why SelectInList
        // sets both. It may come later than the click, hence the retry.
        QTRY_COMPARE(qobject_cast<platform::shell::ThumbnailPreview*>(preview)->File(), Q(b.Picture(0)));
        QCOMPARE(StatusText(browser, "StatusBar1"), QString("1") + entry::ItemsSelectedText);
    }

    void treeButtonsStepThroughTheHistoryAndToTheParent()
    {
        BrowseJob b;
        entry::TBrowseKorvane1& browser = b.Open(b.job.Images());
        // The images folder is the tree's root and nothing was visited before it, so there is no
        // step back, forward or up.
        QVERIFY(!browser.Control("MoveBackButton")->isEnabled());
        QVERIFY(!browser.Control("MoveForwardButton")->isEnabled());
        QVERIFY(!browser.Control("ParentButton")->isEnabled());
        const QString unit = Q(b.FolderOf(0));
        QVERIFY(browser.Tree()->SelectFolder(unit));
        QCOMPARE(StatusText(browser, "StatusBar1"), unit);
        QVERIFY(browser.Control("MoveBackButton")->isEnabled());
        QVERIFY(browser.Control("ParentButton")->isEnabled());

        // The history now runs images folder, find unit, parent of the find unit. Back leads from
        // the parent to the unit; forward leads to the parent again, which is the newest entry, so
        // the forward button is disabled at the end.
        ClickButton(browser, "ParentButton");
        QCOMPARE(browser.Tree()->SelectedFolder(), QFileInfo(unit).path());
        QCOMPARE(browser.List()->Path(), QFileInfo(unit).path());
        ClickButton(browser, "MoveBackButton");
        QCOMPARE(browser.Tree()->SelectedFolder(), unit);
        QVERIFY(browser.Control("MoveForwardButton")->isEnabled());
        ClickButton(browser, "MoveForwardButton");
        QCOMPARE(browser.Tree()->SelectedFolder(), QFileInfo(unit).path());
        QVERIFY(!browser.Control("MoveForwardButton")->isEnabled());
    }

    void deleteNewFolderAndPropertiesButtonsWorkOnTheFocusedView()
    {
        BrowseJob b;
        entry::TBrowseKorvane1& browser = b.Open(b.FolderOf(0));
        SelectInList(browser, {b.Picture(0)});
        QVERIFY(browser.List()->HasFocus());

        ClickButton(browser, "PropertiesButton");
        platform::shell::PropertiesDialog* properties = nullptr;
        // The dialog may belong to the list or to the window, so both are searched. The assignment
        // is part of the condition because the macro evaluates it again at each try, and the
        // pointer found last is then used below.
        QTRY_VERIFY((properties = browser.List()->findChild<platform::shell::PropertiesDialog*>()) != nullptr ||
                    (properties = browser.findChild<platform::shell::PropertiesDialog*>()) != nullptr);
        QCOMPARE(properties->Field("Name"), QFileInfo(Q(b.Picture(0))).fileName());
        properties->close();

        // A row names the picture: deleted only when the user agrees, and
        // the row is left as it is.
        b.dialogs.Answer(core::DialogButton::No);
        // The answer has to be waiting before the click, since the question comes up while the
        // deletion is running and nothing could answer it afterwards.
        ClickButton(browser, "DeleteButton");
        QTRY_COMPARE(b.dialogs.dialogs().size(), 1u);
        QCOMPARE(b.dialogs.dialogs().back().type, core::DialogType::Confirmation);
        QVERIFY(fs::exists(b.Picture(0)));
        b.dialogs.Answer(core::DialogButton::Yes);
        ClickButton(browser, "DeleteButton");
        // Yes sends the picture to the test's trash, so the file leaves its folder and the trash
        // holds one item. The No before it left the count at zero, or the next check would find
        // two.
        QTRY_VERIFY(!fs::exists(b.Picture(0)));
        QCOMPARE(b.trash.Held(), 1);
        // Row 1 has its picture in the same folder; it must stay, as it was not selected.
        QVERIFY(fs::exists(b.Picture(1)));
        QCOMPARE(b.PicturesOnDisk(), (std::vector<std::string>{b.Picture(0), b.Picture(1), b.Picture(2)}));

        ClickButton(browser, "NewFolderButton");
        QTRY_VERIFY(fs::is_directory(b.FolderOf(0) + "/New Folder"));
        // Its name is open for editing.
        QLineEdit* editor = nullptr;
        QTRY_VERIFY((editor = VisibleEditor(browser.List()->ItemView())) != nullptr);
        QCOMPARE(editor->text(), QString("New Folder"));
        // Escape goes to the widget with the focus, which is the editor. The folder keeps its
        // first name and no edit is left open when the window is torn down.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }

    // The question before a picture leaves the place its row names, in the
    // real message box: Return and Escape both leave everything as it was.
    void keysInTheQuestionLeaveThePicturesAndRows_data()
    {
        // Two ways to raise the question, each with two keys. The key travels as an int because
        // that is a type the test table knows without being told, and it is turned back into a
        // Qt::Key in the test.
        QTest::addColumn<bool>("moveFindUnit");
        QTest::addColumn<int>("key");
        QTest::newRow("delete, Return") << false << int(Qt::Key_Return);
        QTest::newRow("delete, Escape") << false << int(Qt::Key_Escape);
        QTest::newRow("find unit into the images folder, Return") << true << int(Qt::Key_Return);
        QTest::newRow("find unit into the images folder, Escape") << true << int(Qt::Key_Escape);
    }

    void keysInTheQuestionLeaveThePicturesAndRows()
    {
        QFETCH(bool, moveFindUnit);
        QFETCH(int, key);
        BrowseJob b;
        entry::TBrowseKorvane1& browser = b.Open(b.FolderOf(0));
        // Taken before the operation, as the list that both the files and the workbook must still
        // match at the end.
        const std::vector<std::string> pictures{b.Picture(0), b.Picture(1), b.Picture(2)};
        // Made after BrowseJob, so that from here on a real box opens instead of the recorder
        // giving an answer.
        platform::MessageDialogs real(QStringLiteral("KorvaneEntry"));
        // Has to be in place before the operation: the box is modal and holds up the call below
        // until a key closes it.
        KeyInNextBox press(static_cast<Qt::Key>(key));
        if (moveFindUnit) {
            // The folder is no picture itself, but rows name pictures inside it, and that is what
            // raises the question. The operation is handed straight to the window's handler, and
            // nothing of it may count as done.
            QCOMPARE(browser.Operations().Perform({Operation::Move, {b.FolderOf(0)}, b.job.Images()}).AnyDone(),
                     false);
        } else {
            SelectInList(browser, {b.Picture(0)});
            ClickButton(browser, "DeleteButton");
        }
        QTRY_VERIFY(press.pressed);
        QVERIFY(press.text.contains(Q(b.Picture(0))));
        // A box still open here would mean that the key did not answer it.
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        for (const std::string& picture : pictures)
            QVERIFY2(fs::exists(picture), picture.c_str());
        QCOMPARE(b.trash.Held(), 0);
        QCOMPARE(b.PicturesOnDisk(), pictures);
    }

    void menuEntriesCloseRootAtTheWorkbookAndShowTheAbout()
    {
        BrowseJob b;
        entry::TBrowseKorvane1& browser = b.Open(b.job.Images());
        ClickMenu(browser, "Browse", "Images");
        // The root moves from the images folder, where Open had put it, to the folder that holds
        // the workbook.
        QCOMPARE(browser.Tree()->Root(), Q(fs::path(b.job.WorkbookFile()).parent_path().string()));

        // The about box is modal: it is looked for, and closed, while it runs.
        bool aboutShown = false;
        QTimer watch;
        // The click on the entry further down returns only after the box is closed, so this timer
        // has to be running before it. It fires inside the box's own event loop every 10 ms and
        // leaves other modal windows alone.
        connect(&watch, &QTimer::timeout, &browser, [&] {
            if (auto* about = dynamic_cast<entry::TAboutBox*>(QApplication::activeModalWidget())) {
                aboutShown = true;
                about->close();
            }
        });
        watch.start(10);
        ClickMenu(browser, "Help", "About...");
        QTRY_VERIFY(aboutShown);
        watch.stop();

        ClickMenu(browser, "File", "Exit");
        QTRY_VERIFY(!browser.isVisible());
    }

    void hiddenWorkbookCommandsUseTheOpenWorkbookAndStartNoShell()
    {
        BrowseJob b;
        entry::TBrowseKorvane1& browser = b.Open(b.job.Images());
        int opened = 0, saved = 0;
        // Both functions count their calls and return true, as the counter is above zero from the
        // first call on. The counts then tell whether the browser used them at all, and how often.
        browser.SetWorkbookRows([&] { return ++opened > 0; }, [&] { return ++saved > 0; });
        // Set beforehand so that the check below can see that opening the workbook clears it.
        browser.WorkbookModified = true;
        // Triggered directly, since the entry is hidden and cannot be reached with the mouse.
        browser.Action("OpenExcel")->trigger();
        QCOMPARE(opened, 1);
        QVERIFY(!browser.WorkbookModified);
        QCOMPARE(StatusText(browser, "StatusBar2"), Q(b.job.WorkbookFile()));

        // A job without a workbook asks for one first; cancelled, nothing is read.
        b.job.defs.jobs.CurrentJob.ExcelFileName.clear();
        browser.SetFileChooser([] { return std::string(); });
        browser.Action("OpenExcel")->trigger();
        // Still 1 from the first time: a cancelled choice reads no rows, and the job stays without
        // a workbook.
        QCOMPARE(opened, 1);
        QVERIFY(b.job.defs.jobs.CurrentJob.ExcelFileName.empty());
        browser.SetFileChooser([&] { return b.job.WorkbookFile(); });
        browser.Action("OpenExcel")->trigger();
        // This time a file is chosen, so the rows are read a second time and the chosen file
        // becomes the job's workbook.
        QCOMPARE(opened, 2);
        QCOMPARE(b.job.defs.jobs.CurrentJob.ExcelFileName, b.job.WorkbookFile());

        std::vector<std::string> started;
        // Stands in for starting a process: the path is noted and success is reported.
        browser.SetProgramStarter([&](const std::string& program) {
            started.push_back(program);
            return true;
        });
        b.job.defs.settings.ProgPath = "/opt/korvane";
        browser.WorkbookModified = true;
        // With changes pending, going back saves them once, asks for the program found under
        // ProgPath and closes the browser.
        browser.Action("ReturntoKorvaneEntry1")->trigger();
        QCOMPARE(saved, 1);
        QCOMPARE(started, std::vector<std::string>{"/opt/korvane/KorvaneEntry"});
        QVERIFY(!browser.isVisible());
    }

    void treePopupExpandsAndCollapsesEverythingBelow()
    {
        BrowseJob b;
        entry::TBrowseKorvane1& browser = b.Open(b.job.Images());
        platform::shell::ShellTree* tree = browser.Tree();
        const QModelIndex root = tree->Model()->IndexOf(Q(b.job.Images()));
        shell_test::ClickMenuEntry(tree, Center(tree, root), "Full Expand");
        const QString unit = Q(b.FolderOf(0));
        // Expanding goes on while the model still lists folders in the background, so both
        // conditions are tried again until they hold. The indexes are looked up anew each time,
        // because one taken earlier could be out of date. The folder above the unit must be open
        // for the unit to show.
        QTRY_VERIFY(tree->Model()->IndexOf(unit).isValid() && tree->isExpanded(tree->Model()->IndexOf(QFileInfo(unit).path())));
        shell_test::ClickMenuEntry(tree, Center(tree, root), "Full Collapse");
        QTRY_VERIFY(!tree->isExpanded(tree->Model()->IndexOf(QFileInfo(unit).path())));
        // The entry the menu was opened on is collapsed too, not just what lies below it.
        QVERIFY(!tree->isExpanded(root));
    }

    void listContextMenuCarriesOutEachCommandAndTheRowsFollow()
    {
        BrowseJob b;
        const std::string unit = b.FolderOf(0);
        const std::string other = b.OtherFindUnit();
        entry::TBrowseKorvane1& browser = b.Open(unit);
        // The pointer stays good for the whole test: Open shows another folder in the same window
        // and does not replace its list.
        QAbstractItemView* view = browser.List()->ItemView();
        const std::string picture = b.Picture(0);
        const auto nameOf = [](const std::string& path) { return fs::path(path).filename().string(); };

        shell_test::ClickMenuEntry(view, Center(view, InList(browser, picture)), "New Folder");
        QTRY_VERIFY(fs::is_directory(unit + "/New Folder"));
        // Ends the edit of the new folder's name, which would otherwise take the keys of the next
        // steps.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);

        // Copy and paste: the row goes with the copy.
        SelectInList(browser, {picture});
        shell_test::ClickMenuEntry(view, Center(view, InList(browser, picture)), "Copy");
        b.Open(other);
        // The folder is still empty, so this point hits no item and the menu is the one of the
        // folder itself.
        shell_test::ClickMenuEntry(view, QPoint(5, 5), "Paste");
        QTRY_VERIFY(fs::exists(other + "/" + nameOf(picture)));
        QVERIFY(fs::exists(picture));
        // Row 0 now names the copy and no fourth row has come in. The file left in the old folder
        // is thereby a picture that no row names, which the deletion at the end of this test
        // relies on.
        QCOMPARE(b.PicturesOnDisk(), (std::vector<std::string>{other + "/" + nameOf(picture), b.Picture(1), b.Picture(2)}));

        // Cut and paste moves the picture and its row.
        b.Open(unit);
        SelectInList(browser, {b.Picture(1)});
        shell_test::ClickMenuEntry(view, Center(view, InList(browser, b.Picture(1))), "Cut");
        b.Open(other);
        shell_test::ClickMenuEntry(view, QPoint(5, 5), "Paste");
        // Only the folder changes in a move; the file name, and with it the figure, stays the
        // same.
        const std::string moved = other + "/" + nameOf(b.Picture(1));
        QTRY_VERIFY(fs::exists(moved));
        QVERIFY(!fs::exists(b.Picture(1)));
        QCOMPARE(b.PicturesOnDisk().at(1), moved);

        // Rename, the name edited in place once the list shows the moved
        // picture (a change of the folder ends an edit): the row takes the
        // new figure.
        QTRY_VERIFY(InList(browser, moved).isValid());
        // Gives late notices about the changed folder time to arrive before the edit starts, as
        // one of them would close the editor.
        QTest::qWait(300);
        SelectInList(browser, {moved});
        shell_test::ClickMenuEntry(view, Center(view, InList(browser, moved)), "Rename");
        QLineEdit* editor = nullptr;
        QTRY_VERIFY((editor = VisibleEditor(view)) != nullptr);
        // The old name is selected whole so that the typed one replaces it, extension included.
        editor->selectAll();
        QTest::keyClicks(editor, "P007.09.Q1.gif");
        QTest::keyClick(editor, Qt::Key_Return);
        const std::string renamed = other + "/P007.09.Q1.gif";
        QTRY_VERIFY(fs::exists(renamed));
        QVERIFY(!fs::exists(moved));
        // The part 09 of the new name has gone into the row's cell 40, so the path composed from
        // the row matches the renamed file again.
        QCOMPARE(b.job.RowsOnDisk().at(1).Cell[40], std::string("09"));
        QCOMPARE(b.PicturesOnDisk().at(1), renamed);

        QTRY_VERIFY(InList(browser, renamed).isValid());
        SelectInList(browser, {renamed});
        shell_test::ClickMenuEntry(view, Center(view, InList(browser, renamed)), "Properties");
        QTRY_VERIFY(browser.findChild<platform::shell::PropertiesDialog*>() != nullptr ||
                    browser.List()->findChild<platform::shell::PropertiesDialog*>() != nullptr);

        // A picture that no row names goes to the trash without a question.
        b.Open(unit);
        // The number of questions so far is the measure, as the steps before may have asked some.
        const auto asked = b.dialogs.dialogs().size();
        SelectInList(browser, {picture});
        shell_test::ClickMenuEntry(view, Center(view, InList(browser, picture)), "Delete");
        QTRY_VERIFY(!fs::exists(picture));
        QCOMPARE(b.dialogs.dialogs().size(), asked);
        // One item, the picture just deleted: copying, moving and renaming have put nothing into
        // the trash.
        QCOMPARE(b.trash.Held(), 1);
        QCOMPARE(b.PicturesOnDisk(), (std::vector<std::string>{other + "/" + nameOf(picture), renamed, b.Picture(2)}));
    }

    void aDropIsHandedOnWithItsDestinationFolder()
    {
        BrowseJob b;
        entry::TBrowseKorvane1& browser = b.Open(fs::path(b.FolderOf(0)).parent_path().string());
        // Placed in front of the handler that the window uses by itself, so the request can be
        // looked at and the drop is still carried out on the disk.
        Recorder recorder(browser.Operations().Next());
        browser.SetRowKeeping(&recorder);
        const std::string target = b.OtherFindUnit();
        browser.List()->ItemView()->doItemsLayout();
        QTRY_VERIFY(InList(browser, target).isValid());
        QAbstractItemView* view = browser.List()->ItemView();
        // The model makes the data for a folder it shows here; the line below then puts the
        // picture's address in its place. The picture itself is one level further down and not in
        // this list.
        std::unique_ptr<QMimeData> data(browser.List()->Model()->mimeData({InList(browser, b.FolderOf(0))}));
        // The dragged item is the picture of the first row.
        data->setUrls({QUrl::fromLocalFile(Q(b.Picture(0)))});
        const QPoint pos = Center(view, InList(browser, target));
        // The same three steps as in a real drag: enter, move and drop, all at one point over the
        // target folder's item. Copy and move are both on offer and no key is held, and the
        // browser is expected to choose the move.
        QDragEnterEvent enter(pos, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(view->viewport(), &enter);
        QDragMoveEvent move(pos, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(view->viewport(), &move);
        QDropEvent drop(pos, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(view->viewport(), &drop);
        // Exactly one request: a drop handled by both the view and the browser would count twice.
        QTRY_COMPARE(recorder.requests.size(), 1u);
        QCOMPARE(recorder.requests[0].operation, Operation::Move);
        QCOMPARE(recorder.requests[0].sources, std::vector<std::string>{b.Picture(0)});
        QCOMPARE(recorder.requests[0].destination, target);
        QVERIFY(fs::exists(target + "/" + fs::path(b.Picture(0)).filename().string()));
        QVERIFY(!fs::exists(b.Picture(0)));
        QCOMPARE(b.PicturesOnDisk().at(0), target + "/" + fs::path(b.Picture(0)).filename().string());
    }

    void thePictureOfAnUnsavedRowInTheMaskIsRefused()
    {
        BrowseJob b;
        entry_testing::ClickOn(b.mask, "EditRadioButton");
        // Records count from 1 and the rows here from 0, so this is the row behind Picture(0).
        entry_testing::GoToRecord(b.mask, 1);
        entry::TBrowseKorvane1& browser = b.Open(b.FolderOf(0));
        // An edit not saved yet: the picture stays where the row says.
        QTest::keyClicks(qobject_cast<QLineEdit*>(b.mask.Control("KommentarEdit")), "x");
        // Makes sure that the typed letter counts as a change; without one there would be nothing
        // to refuse.
        QVERIFY(b.mask.Control("SaveButton")->isEnabled());
        const auto before = b.dialogs.dialogs().size();
        SelectInList(browser, {b.Picture(0)});
        ClickButton(browser, "DeleteButton");
        QTRY_COMPARE(b.dialogs.dialogs().size(), before + 1);
        // The one new dialog is the refusal and not the usual question, so the recorder needs no
        // answer set for it. Only the beginning is compared, as the picture's path comes after it.
        QVERIFY(b.dialogs.dialogs().back().text.starts_with(entry::UnsavedRowRefusal));
        QVERIFY(fs::exists(b.Picture(0)));
        QCOMPARE(b.trash.Held(), 0);
        // Its whole find-unit folder too.
        QCOMPARE(browser.Operations()
                     .Perform({Operation::Move, {b.FolderOf(0)}, b.job.Images()})
                     .AnyDone(),
                 false);
        QVERIFY(fs::exists(b.Picture(0)));
        // Another row's picture is not held back.
        const std::string other = b.OtherFindUnit();
        // This picture lies in the same folder as the refused one, so the refusal goes by the row
        // and not by the folder.
        QVERIFY(browser.Operations().Perform({Operation::Move, {b.Picture(1)}, other}).AnyDone());
        QVERIFY(!fs::exists(b.Picture(1)));
        QCOMPARE(b.PicturesOnDisk().at(1), other + "/" + fs::path(b.Picture(1)).filename().string());
        // The comment typed before is still there: moving another row's picture must not load the
        // mask's record again and drop the unsaved edit.
        QCOMPARE(qobject_cast<QLineEdit*>(b.mask.Control("KommentarEdit"))->text(), QString("x"));
    }

    // A row whose site levels are empty composes its picture's path with
    // empty parts; the refusal names the picture as the file system does.
    void theRefusalNamesThePictureWithoutEmptyLevels()
    {
        BrowseJob b(std::vector<std::map<std::string, std::string>>{{{"SiteTypeComboBox", ""}, {"FuOComboBox", ""}}});
        // Checks the ground for this test: two empty levels leave slashes side by side in the
        // composed path. Without them both spellings would be equal and the comparison at the end
        // would prove nothing.
        QVERIFY(b.Picture(0).find("//") != std::string::npos);
        entry_testing::ClickOn(b.mask, "EditRadioButton");
        entry_testing::GoToRecord(b.mask, 1);
        entry::TBrowseKorvane1& browser = b.Open(b.FolderOf(0));
        QTest::keyClicks(qobject_cast<QLineEdit*>(b.mask.Control("KommentarEdit")), "x");
        const auto before = b.dialogs.dialogs().size();
        // The list knows the picture by the path the file system gives, so the composed path is
        // normalised before it is looked up.
        SelectInList(browser, {entry::NormalisedImagePath(b.Picture(0))});
        ClickButton(browser, "DeleteButton");
        QTRY_COMPARE(b.dialogs.dialogs().size(), before + 1);
        // The whole text is compared here, so the path in the refusal has to be the normalised one
        // to the letter.
        QCOMPARE(b.dialogs.dialogs().back().text,
                 std::string(entry::UnsavedRowRefusal) + entry::NormalisedImagePath(b.Picture(0)));
        QVERIFY(fs::exists(b.Picture(0)));
    }

    void theMaskShowsItsRowAgainAsTheOperationLeftIt()
    {
        BrowseJob b;
        entry_testing::ClickOn(b.mask, "EditRadioButton");
        entry_testing::GoToRecord(b.mask, 1);
        entry::TBrowseKorvane1& browser = b.Open(b.FolderOf(0));
        const std::string renamed = b.FolderOf(0) + "/P007.08.Q1.gif";
        // Nothing is typed into the mask, so the row is free and the rename goes through. For a
        // rename the destination is the full new path and not a folder.
        QVERIFY(browser.Operations().Perform({Operation::Rename, {b.Picture(0)}, renamed}).AnyDone());
        // No record was chosen again in between: the mask has to load its row anew by itself,
        // which turns the figure into 08 and leads its state to the renamed picture.
        QCOMPARE(qobject_cast<QLineEdit*>(b.mask.Control("Abb1Edit"))->text(), QString("08"));
        QVERIFY(b.mask.Controller().State().RowImageFound);
        QCOMPARE(b.mask.Controller().State().CurrentImagePath, renamed);
        QCOMPARE(b.PicturesOnDisk().at(0), renamed);
    }

    void rowsTheMaskChangedAreFoundByTheirNewPaths()
    {
        BrowseJob b;
        const std::string other = b.OtherFindUnit();
        entry::TBrowseKorvane1& browser = b.Open(b.FolderOf(0));
        // This first move makes the handler index the rows as they are now. The last move succeeds
        // only if the index is built again, since the mask changes row 0 in the meantime.
        QVERIFY(browser.Operations().Perform({Operation::Move, {b.Picture(2)}, other}).AnyDone());
        entry_testing::ClickOn(b.mask, "EditRadioButton");
        entry_testing::GoToRecord(b.mask, 1);
        // Then the mask moves the first row's picture to figure 07.
        auto* figure = qobject_cast<QLineEdit*>(b.mask.Control("Abb1Edit"));
        // The figure is selected first so that 07 replaces it instead of being added to it.
        figure->selectAll();
        QTest::keyClicks(figure, "07");
        entry_testing::ClickOn(b.mask, "SaveButton");
        const std::string saved = b.FolderOf(0) + "/P007.07.Q1.gif";
        // Saving renames the picture to suit the new figure; the browser's next operation needs
        // the file under that name.
        QTRY_VERIFY(fs::exists(saved));
        QVERIFY(browser.Operations().Perform({Operation::Move, {saved}, other}).AnyDone());
        // The row followed although the browser had never seen the saved path before. An index
        // kept from the first move would know the picture only under its old figure and leave the
        // row behind.
        QCOMPARE(b.PicturesOnDisk().at(0), other + "/P007.07.Q1.gif");
    }
};

QTEST_MAIN(BrowseKorvaneTest)
#include "browse_korvane_test.moc"
