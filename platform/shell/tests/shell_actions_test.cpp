// The commands of the tree and the list through their real context menus,
// names edited in place, drops, and the clipboard offscreen over temporary
// trees: what the operation handler is asked for, and what is on disk
// afterwards.

#include "shell_test_support.h"

#include "core/messages.h"
#include "core/tests/dialog_recorder.h"
#include "platform/shell/folder_combo.h"
#include "platform/shell/properties_dialog.h"
#include "platform/shell/thumbnail_cache.h"
#include "platform/translation.h"

#include <QClipboard>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QFormLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QImage>
#include <QMimeData>
#include <QPointer>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QUrl>
#include <sys/stat.h>

using namespace shell_test;

// QTest::addColumn<Operation>() and QFETCH(Operation, ...) pass the enum through Qt's meta-type
// system, which needs this declaration. It has to stand at global scope and ahead of the first
// use.
Q_DECLARE_METATYPE(platform::shell::Operation)

namespace {

// Answers in the viewport's coordinates, which is why the events that use the point go to the
// viewport and not to the view.
QPoint Center(QAbstractItemView* view, const QModelIndex& index)
{
    // Scrolled first: visualRect() of an item out of sight lies outside the viewport, and a click
    // there would miss it.
    view->scrollTo(index);
    return view->visualRect(index).center();
}

// A point of the view's viewport where there is no item.
QPoint Beside(QAbstractItemView* view)
{
    // Five pixels in from the bottom right corner, where a short list has no items. If an item
    // does reach that far the answer is a null point; the drop test checks for it with isNull()
    // before going on.
    const QPoint corner(view->viewport()->width() - 5, view->viewport()->height() - 5);
    return view->indexAt(corner).isValid() ? QPoint() : corner;
}

// Data as a file manager outside this program would offer it: plain file URLs and no mark of our
// own. The paths should be absolute, and the caller owns the result.
QMimeData* OutsideFiles(const QStringList& paths)
{
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data->setUrls(urls);
    return data;
}

// Drags data over the view to pos and drops it there as the user does;
// answers whether the drop was taken (always as a copy).
bool Drop(QAbstractItemView* view, const QPoint& pos, QMimeData* data, Qt::KeyboardModifiers modifiers = {})
{
    // A copy is the one action on offer, for our own data as well. A move therefore cannot be read
    // from the drop action; it has to show in the request that follows.
    const Qt::DropActions offered = Qt::CopyAction;
    // Enter, move and drop are sent in the order a real drag has, each to the viewport. The events
    // only refer to data, so it must live through all three and stays the caller's to delete.
    QDragEnterEvent enter(pos, offered, data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(view->viewport(), &enter);
    QDragMoveEvent move(pos, offered, data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(view->viewport(), &move);
    QDropEvent drop(pos, offered, data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(view->viewport(), &drop);
    // One refusal along the way counts as a refusal of the whole: a user whose pointer shows "not
    // allowed" during the move could not drop there either.
    const bool taken = drop.isAccepted() && enter.isAccepted() && move.isAccepted();
    // Answering with a move would tell the program the files came from that it may remove them, so
    // a drop accepted with another action does not count as taken.
    if (taken && drop.dropAction() != Qt::CopyAction)
        return false;
    return taken;
}

// The newest request the handler was given. There must be one, as back() of an empty container is
// undefined; call it again after each step instead of keeping the reference, since a further
// request may move the stored ones.
const OperationRequest& Last(const Browser& b)
{
    return b.handler.requests.back();
}

}  // namespace

// Tests with a Browser have a fixture of their own, act on it through menus, keys, drops or the
// model, then compare the recorded request and the files on disk. QCOMPARE right after a step
// means the effect is there when the step returns; the QTRY forms run the event loop for effects
// that come later. A slot with a partner ending in _data runs once for each row of it, and the
// columns are fetched by name, so names and types must agree on both sides.
class ShellActionsTest : public QObject {
    Q_OBJECT

private slots:
    // Follows one file through the clipboard: Cut alone touches nothing, Paste in the other folder
    // makes the request, and the outcome is reported by signal.
    void cutAndPasteMovesAndIsReported()
    {
        Browser b;
        // Registered before the spy is made, since QSignalSpy can record an argument only if its
        // type is known to the meta-type system.
        qRegisterMetaType<OperationRequest>();
        qRegisterMetaType<OperationOutcome>();
        QSignalSpy performed(&b.operations, &ShellOperations::operationPerformed);
        b.Open(b.root + "/A");
        QAbstractItemView* view = b.list->ItemView();
        ClickMenuEntry(view, Center(view, b.InList("a.gif")), "Cut");
        b.Open(b.root + "/B");
        ClickMenuEntry(view, Beside(view), "Paste");
        // One request after both commands: the cut itself asked for nothing.
        QCOMPARE(b.handler.requests.size(), 1u);
        QCOMPARE(Last(b).operation, Operation::Move);
        QCOMPARE(Last(b).sources, Paths({b.root + "/A/a.gif"}));
        QCOMPARE(Last(b).destination, (b.root + "/B").toStdString());
        QCOMPARE(Read(b.root + "/B/a.gif"), QByteArray("a"));
        QVERIFY(!Exists(b.root + "/A/a.gif"));
        QCOMPARE(performed.size(), 1);
        // The outcome is the signal's second argument, hence index 1.
        const auto outcome = performed.front().at(1).value<OperationOutcome>();
        QCOMPARE(outcome.items.size(), 1u);
        QCOMPARE(outcome.items[0].result, ItemResult::Done);
        // The request's destination is the folder, root/B, while the outcome's target is the full
        // path the item ended up at, root/B/a.gif.
        QCOMPARE(outcome.items[0].target, (b.root + "/B/a.gif").toStdString());
        // The cut files moved: nothing is left to paste.
        QVERIFY(!b.listActions->Action(ShellActions::Command::Paste)->isEnabled());
    }

    void copyAndPasteCopiesAndCanBePastedAgain()
    {
        Browser b;
        b.Open(b.root + "/A");
        // Both files are selected and the menu is opened on one of them, so the command has to
        // cover the whole selection and not just the item under the pointer.
        b.SelectInList({"a.gif", "b.gif"});
        QAbstractItemView* view = b.list->ItemView();
        ClickMenuEntry(view, Center(view, b.InList("b.gif")), "Copy");
        // Pasted into the folder selected in the tree, through the tree's menu.
        ClickMenuEntry(b.tree, Center(b.tree, b.tree->Model()->IndexOf(b.root + "/B")), "Paste");
        QCOMPARE(Last(b).operation, Operation::Copy);
        QCOMPARE(Last(b).sources, Paths({b.root + "/A/a.gif", b.root + "/A/b.gif"}));
        QCOMPARE(Last(b).destination, (b.root + "/B").toStdString());
        QCOMPARE(Read(b.root + "/B/a.gif"), QByteArray("a"));
        QCOMPARE(Read(b.root + "/B/b.gif"), QByteArray("b"));
        QCOMPARE(Read(b.root + "/A/a.gif"), QByteArray("a"));
        // Unlike after a pasted cut, the sources are still where they were, so the same clipboard
        // can be pasted once more.
        QVERIFY(b.listActions->Action(ShellActions::Command::Paste)->isEnabled());
    }

    // The tree's commands are about its selected folder, the one clicked.
    void theTreesCutAndCopyPutItsFolderOnTheClipboard_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<Operation>("operation");
        QTest::newRow("Cut") << "Cut" << Operation::Move;
        QTest::newRow("Copy") << "Copy" << Operation::Copy;
    }

    void theTreesCutAndCopyPutItsFolderOnTheClipboard()
    {
        QFETCH(QString, command);
        QFETCH(Operation, operation);
        Browser b;
        // A file inside the folder, so that the checks at the end can tell that its contents
        // travelled with it.
        Write(b.root + "/A/A2/p.gif", "p");
        // The list shows A while the menu is opened on A2 in the tree. A command that took its
        // sources from the list would not name A2.
        b.Open(b.root + "/A");
        ClickMenuEntry(b.tree, Center(b.tree, b.tree->Model()->IndexOf(b.root + "/A/A2")), command);
        b.Open(b.root + "/B");
        QAbstractItemView* view = b.list->ItemView();
        ClickMenuEntry(view, Beside(view), "Paste");
        QCOMPARE(b.handler.requests.size(), 1u);
        QCOMPARE(Last(b).operation, operation);
        QCOMPARE(Last(b).sources, Paths({b.root + "/A/A2"}));
        QCOMPARE(Last(b).destination, (b.root + "/B").toStdString());
        QCOMPARE(Read(b.root + "/B/A2/p.gif"), QByteArray("p"));
        // One check for both rows: after Copy the original must still exist, after Cut it must
        // not.
        QCOMPARE(Exists(b.root + "/A/A2/p.gif"), operation == Operation::Copy);
    }

    // Rename in the tree's menu merely opens an editor; the request is made when Return commits
    // the text.
    void aFolderNameEditedInTheTreeIsARename()
    {
        Browser b;
        Write(b.root + "/A/A2/p.gif", "p");
        ClickMenuEntry(b.tree, Center(b.tree, b.tree->Model()->IndexOf(b.root + "/A/A2")), "Rename");
        QLineEdit* editor = nullptr;
        // The editor may open a little after the click, so it is looked up again until it is
        // there. The assignment sits inside the condition for that reason.
        QTRY_VERIFY((editor = NameEditor(b.tree)) != nullptr);
        QCOMPARE(editor->text(), QStringLiteral("A2"));
        // With everything selected the keys replace the whole name, whatever part the editor had
        // selected on opening.
        editor->selectAll();
        QTest::keyClicks(editor, "A3");
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(b.handler.requests.size(), 1u);
        QCOMPARE(Last(b).operation, Operation::Rename);
        QCOMPARE(Last(b).sources, Paths({b.root + "/A/A2"}));
        // For a rename the destination is the complete new path, not the folder as it is for a
        // move or a copy.
        QCOMPARE(Last(b).destination, (b.root + "/A/A3").toStdString());
        QCOMPARE(Read(b.root + "/A/A3/p.gif"), QByteArray("p"));
        QVERIFY(!Exists(b.root + "/A/A2"));
    }

    void theTreesNewFolderIsMadeInTheFolderClickedAndOpenedForEditing()
    {
        Browser b;
        // The plain name is taken beforehand, so the first free one is "New Folder (2)".
        QDir().mkpath(b.root + "/B/New Folder");
        ClickMenuEntry(b.tree, Center(b.tree, b.tree->Model()->IndexOf(b.root + "/B")), "New Folder");
        QCOMPARE(b.handler.requests.size(), 1u);
        QCOMPARE(Last(b).operation, Operation::NewFolder);
        QCOMPARE(Last(b).destination, (b.root + "/B/New Folder (2)").toStdString());
        QVERIFY(QFileInfo(b.root + "/B/New Folder (2)").isDir());
        QLineEdit* editor = nullptr;
        QTRY_VERIFY((editor = NameEditor(b.tree)) != nullptr);
        QCOMPARE(editor->text(), QStringLiteral("New Folder (2)"));
        // The new folder has become the selected one, although the click was on its parent B.
        QCOMPARE(b.tree->SelectedFolder(), b.root + "/B/New Folder (2)");
        // Escape gives up the edit and leaves the folder with the name it was made with. The count
        // staying at one shows that no rename followed.
        QTest::keyClick(editor, Qt::Key_Escape);
        QCOMPARE(b.handler.requests.size(), 1u);
    }

    void theTreesPropertiesAreThoseOfTheFolderClicked()
    {
        Browser b;
        ClickMenuEntry(b.tree, Center(b.tree, b.tree->Model()->IndexOf(b.root + "/A")), "Properties");
        PropertiesDialog* dialog = nullptr;
        // The dialog is found as a child of the window, and waited for until it is also visible,
        // as its fields are read next.
        QTRY_VERIFY((dialog = b.window.findChild<PropertiesDialog*>()) != nullptr && dialog->isVisible());
        QCOMPARE(dialog->Field("Name"), QStringLiteral("A"));
        // The location is the parent folder, so for root/A it is root itself.
        QCOMPARE(dialog->Field("Location"), b.root);
        QCOMPARE(dialog->Field("Type"), QStringLiteral("Folder"));
        dialog->close();
        // Showing properties changes nothing on disk and does not go through the operation
        // handler.
        QVERIFY(b.handler.requests.empty());
    }

    void aNameEditedInPlaceIsARenameToTheNewFullPath()
    {
        Browser b;
        b.Open(b.root + "/A");
        QAbstractItemView* view = b.list->ItemView();
        // The list's counterpart of the rename in the tree, here with a file: the extension is
        // part of the typed text and of the requested path.
        ClickMenuEntry(view, Center(view, b.InList("a.gif")), "Rename");
        QLineEdit* editor = nullptr;
        QTRY_VERIFY((editor = NameEditor(view)) != nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, "z.gif");
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(b.handler.requests.size(), 1u);
        QCOMPARE(Last(b).operation, Operation::Rename);
        QCOMPARE(Last(b).sources, Paths({b.root + "/A/a.gif"}));
        QCOMPARE(Last(b).destination, (b.root + "/A/z.gif").toStdString());
        QCOMPARE(Read(b.root + "/A/z.gif"), QByteArray("a"));
        QVERIFY(!Exists(b.root + "/A/a.gif"));
    }

    // The picture's thumbnail is made while its new name is typed: the name
    // typed is the one asked for.
    void aThumbnailArrivingWhileANameIsTypedKeepsTheName()
    {
        // The pictures are read only once the name has been typed.
        QSemaphore typed;
        // Declared after the semaphore and so destroyed before it, because the loader set below
        // holds a reference to the semaphore.
        Browser b;
        // Declared after the browser, so it runs before the browser is destroyed. When a check
        // fails and the test returns early, loads still waiting for a permit are let go; otherwise
        // they would wait for good.
        const auto release = qScopeGuard([&typed] { typed.release(100); });
        // Stands in for reading the file: it waits for a permit, then answers a red picture
        // whatever the path and size. It must be set before thumbnails are turned on and the
        // folder is opened, or a picture could be read too soon. It cannot run on the test's
        // thread, which would then never reach the release.
        b.list->Cache()->SetLoader([&typed](const QString&, const QSize&) {
            typed.acquire();
            QImage image(8, 8, QImage::Format_RGB32);
            image.fill(Qt::red);
            return image;
        });
        b.list->SetThumbnails(true);
        b.Open(b.root + "/A");
        QAbstractItemView* view = b.list->ItemView();
        b.SelectInList({"a.gif"});
        view->setFocus();
        QTest::keyClick(view, Qt::Key_F2);
        // A QPointer, as the view may delete the editor while the thumbnail arrives. It turns null
        // then, and the check below fails cleanly instead of reading a deleted object.
        QPointer<QLineEdit> editor;
        QTRY_VERIFY((editor = NameEditor(view)) != nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, "z.gif");
        // Each load takes one permit, so this lets up to a hundred pictures through, more than the
        // folder needs.
        typed.release(100);
        const QFileInfo picture(b.root + "/A/a.gif");
        // Waiting here runs the event loop, so the view hears of the finished thumbnail while the
        // editor is still open.
        QTRY_VERIFY(!b.list->Cache()->Thumbnail(picture).isNull());
        QVERIFY(editor);
        // When an item's data changes, a Qt item view fills the open editor from the model again.
        // That would put "a.gif" back over the typed name, and Return would then commit the old
        // one.
        QCOMPARE(editor->text(), QStringLiteral("z.gif"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(b.handler.requests.size(), 1u);
        QCOMPARE(Last(b).destination, (b.root + "/A/z.gif").toStdString());
    }

    void aNameThatCannotBeOneIsRefusedWithoutARequest_data()
    {
        // Each name fails to be one entry of the folder in a different way: "x/y.gif" would point
        // into a folder x, ".." is the folder above, and a line break is refused although Unix
        // file systems would store it.
        QTest::addColumn<QString>("name");
        QTest::newRow("a separator") << "x/y.gif";
        QTest::newRow("the parent folder") << "..";
        QTest::newRow("a line break") << "x\ny.gif";
    }

    void aNameThatCannotBeOneIsRefusedWithoutARequest()
    {
        QFETCH(QString, name);
        Browser b;
        // In place before the name is set, since the refusal is observed through the message it
        // records.
        testing_support::DialogRecorder dialogs;
        b.Open(b.root + "/A");
        // Set on the model directly, with the role Qt's delegates use when they commit an editor,
        // so the check is the model's own and does not depend on what an editor lets one type.
        b.list->Model()->setData(b.InList("a.gif"), name, Qt::EditRole);
        // The message may come after setData() has returned, so it is waited for. Checking that
        // there was no request makes sense only after that.
        QTRY_COMPARE(dialogs.dialogs().size(), 1u);
        QVERIFY(b.handler.requests.empty());
        QCOMPARE(Read(b.root + "/A/a.gif"), QByteArray("a"));
    }

    void deleteHandsTheSelectedItemsToTheTrash()
    {
        Browser b;
        b.Open(b.root + "/A");
        b.SelectInList({"a.gif", "A1"});
        QAbstractItemView* view = b.list->ItemView();
        ClickMenuEntry(view, Center(view, b.InList("a.gif")), "Delete");
        QCOMPARE(Last(b).operation, Operation::Delete);
        // The items were selected as a.gif, then A1, but are handed over as A1, then a.gif: the
        // order of selection does not decide the order of the sources.
        QCOMPARE(Last(b).sources, Paths({b.root + "/A/A1", b.root + "/A/a.gif"}));
        // A deletion names no destination; where the trash is remains the handler's business. In
        // these tests it is the folder b.trash.
        QCOMPARE(Last(b).destination, std::string());
        QCOMPARE(Read(b.trash + "/a.gif"), QByteArray("a"));
        QVERIFY(QFileInfo(b.trash + "/A1").isDir());
        QVERIFY(!Exists(b.root + "/A/a.gif"));

        // The tree's command is about its selected folder.
        ClickMenuEntry(b.tree, Center(b.tree, b.tree->Model()->IndexOf(b.root + "/B")), "Delete");
        // The list still shows A, so B can only have come from the tree.
        QCOMPARE(Last(b).sources, Paths({b.root + "/B"}));
        QVERIFY(QFileInfo(b.trash + "/B").isDir());
    }

    // The new folder's name is in the language chosen.
    void newFolderTakesAFreeNameAndOpensItForEditing_data()
    {
        // The entry is the menu's text in that language. The names are those expected from using
        // it twice in the same folder, the second time with the first name already taken.
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("English") << platform::kEnglish << "New Folder"
                                 << QStringList{"New Folder", "New Folder (2)"};
        QTest::newRow("German") << platform::kGerman << "Neuer Ordner"
                                << QStringList{"Neuer Ordner", "Neuer Ordner (2)"};
    }

    void newFolderTakesAFreeNameAndOpensItForEditing()
    {
        QFETCH(int, language);
        QFETCH(QString, entry);
        QFETCH(QStringList, names);
        Browser b;
        b.Open(b.root + "/B");
        // Changed after the browser was built and the folder opened: the menu and the new name
        // must follow the language of the moment.
        platform::SetActiveLanguage(language);
        // The active language is shared by the whole program. The guard puts English back even
        // when a failed check returns early; otherwise later tests would look for English entries
        // in a German menu.
        const auto english = qScopeGuard([] { platform::SetActiveLanguage(platform::kEnglish); });
        QAbstractItemView* view = b.list->ItemView();
        // The folder made in the first pass stays, which is what forces the "(2)" in the second.
        for (const QString& name : names) {
            ClickMenuEntry(view, Beside(view), entry);
            QCOMPARE(Last(b).operation, Operation::NewFolder);
            QVERIFY(Last(b).sources.empty());
            // As with a rename, the destination is the full path of the folder to make; there are
            // no sources.
            QCOMPARE(Last(b).destination, (b.root + "/B/" + name).toStdString());
            QVERIFY(QFileInfo(b.root + "/B/" + name).isDir());
            QLineEdit* editor = nullptr;
            QTRY_VERIFY((editor = NameEditor(view)) != nullptr);
            // The editor must belong to the new folder, so that folder has to be the list's
            // current item.
            QCOMPARE(b.list->CurrentPath(), b.root + "/B/" + name);
            QCOMPARE(editor->text(), name);
            // Closes the editor so that the next pass can open the menu, and keeps the name given.
            QTest::keyClick(editor, Qt::Key_Escape);
        }
        // Two folders, two requests: neither Escape led to a rename.
        QCOMPARE(b.handler.requests.size(), 2u);
    }

    void propertiesShowNameSizeTimesAndPermissions()
    {
        Browser b;
        b.Open(b.root + "/A");
        // Read and write for the owner, read for the group and nothing for others, which is "rw-r"
        // followed by five dashes in the dialog.
        QVERIFY(QFile::setPermissions(b.root + "/A/a.gif", QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        QAbstractItemView* view = b.list->ItemView();
        ClickMenuEntry(view, Center(view, b.InList("a.gif")), "Properties");
        PropertiesDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = b.window.findChild<PropertiesDialog*>()) != nullptr && dialog->isVisible());
        QCOMPARE(dialog->Field("Name"), QStringLiteral("a.gif"));
        QCOMPARE(dialog->Field("Location"), b.root + "/A");
        // The file holds the single letter "a", so this also covers the singular; sizes other than
        // one say "bytes".
        QCOMPARE(dialog->Field("Size"), QStringLiteral("1 byte"));
        QCOMPARE(dialog->Field("Permissions"), QStringLiteral("rw-r-----"));
        QCOMPARE(dialog->Field("Modified"),
                 QFileInfo(b.root + "/A/a.gif").lastModified().toString("yyyy-MM-dd HH:mm:ss"));
        dialog->close();
        // A closed dialog must go away and not linger as a child of the window, where a later
        // search would find it instead of a new one. Its removal may need the event loop, hence
        // the wait.
        QTRY_VERIFY(b.window.findChild<PropertiesDialog*>() == nullptr);
        QVERIFY(b.handler.requests.empty());
    }

    // With German chosen as the interface language, the menu, its status
    // tips and the properties dialog are German; English again afterwards.
    void theMenuAndPropertiesFollowTheLanguageChosen_data()
    {
        // The entries are in the order of the menu and include the & of their shortcut keys, since
        // the test compares the raw action texts. Two positions matter: the fifth entry must be
        // the delete command and the last one the properties.
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("deleteTip");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("close");
        QTest::newRow("German") << platform::kGerman
                                << QStringList{"Aus&schneiden", "&Kopieren", "&Einfügen", "&Umbenennen", "&Löschen",
                                               "&Neuer Ordner", "&Eigenschaften"}
                                << "Die gewählten Einträge in den Papierkorb verschieben"
                                << "Eigenschaften von a.gif"
                                << QStringList{"Name:", "Typ:", "Ort:", "Größe:", "Erstellt:", "Geändert:",
                                               "Zugegriffen:", "Rechte:", "Eigentümer:", "Gruppe:"}
                                << "1 Byte" << "Schließen";
        QTest::newRow("English") << platform::kEnglish
                                 << QStringList{"Cu&t", "&Copy", "&Paste", "Rena&me", "&Delete", "Ne&w Folder",
                                                "P&roperties"}
                                 << "Move the selected items to the trash"
                                 << "a.gif Properties"
                                 << QStringList{"Name:", "Type:", "Location:", "Size:", "Created:", "Modified:",
                                                "Accessed:", "Permissions:", "Owner:", "Group:"}
                                 << "1 byte" << "Close";
    }

    void theMenuAndPropertiesFollowTheLanguageChosen()
    {
        QFETCH(int, language);
        QFETCH(QStringList, entries);
        QFETCH(QString, deleteTip);
        QFETCH(QString, title);
        QFETCH(QStringList, labels);
        QFETCH(QString, size);
        QFETCH(QString, close);
        Browser b;
        b.Open(b.root + "/A");
        platform::SetActiveLanguage(language);
        const auto english = qScopeGuard([] { platform::SetActiveLanguage(platform::kEnglish); });
        QAbstractItemView* view = b.list->ItemView();
        const QPoint pos = Center(view, b.InList("a.gif"));
        // The menu is opened by hand here, because it has to stay open while its texts and status
        // tips are read. The event takes the position twice, in the viewport and on the screen.
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, view->viewport()->mapToGlobal(pos));
        QApplication::sendEvent(view->viewport(), &event);
        QMenu* menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr);
        QStringList shown;
        QString tip;
        // Separators are actions too, but have no place in the expected entries.
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                continue;
            shown << action->text();
            // Index 4 is the delete entry in both rows. If the menu gains an entry above it, this
            // index has to move along with the lists.
            if (action->text() == entries.at(4))
                tip = action->statusTip();
        }
        QCOMPARE(shown, entries);
        QCOMPARE(tip, deleteTip);
        // Properties is the last action. Clicking at its real place in the menu triggers it as the
        // user would and closes the menu.
        QAction* properties = menu->actions().constLast();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(properties).center());
        PropertiesDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = b.window.findChild<PropertiesDialog*>()) != nullptr && dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), title);
        QStringList labelsShown;
        auto* form = dialog->findChild<QFormLayout*>();
        QVERIFY(form != nullptr);
        // Reads the label of each row from top to bottom, so the order of the rows is checked
        // along with their wording.
        for (int row = 0; row < form->rowCount(); ++row) {
            auto* label = qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::LabelRole)->widget());
            QVERIFY(label != nullptr);
            labelsShown << label->text();
        }
        QCOMPARE(labelsShown, labels);
        // Fields are looked up by their English name whatever the language: in the German run
        // "Size" finds the row labelled "Größe:" and answers "1 Byte".
        QCOMPARE(dialog->Field("Size"), size);
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        QVERIFY(buttons != nullptr);
        // The button is found by its standard role and not by its text, which is the thing being
        // checked.
        QCOMPARE(buttons->button(QDialogButtonBox::Close)->text(), close);
        dialog->close();
        QTRY_VERIFY(b.window.findChild<PropertiesDialog*>() == nullptr);
    }

    void aNameThatCannotBeOneIsRefusedInGermanWithGermanChosen()
    {
        Browser b;
        testing_support::DialogRecorder dialogs;
        b.Open(b.root + "/A");
        platform::SetActiveLanguage(platform::kGerman);
        const auto english = qScopeGuard([] { platform::SetActiveLanguage(platform::kEnglish); });
        b.list->Model()->setData(b.InList("a.gif"), QStringLiteral("x/y.gif"), Qt::EditRole);
        QTRY_COMPARE(dialogs.dialogs().size(), 1u);
        // The whole sentence is compared, including the German quotation marks, low before and
        // high after the separator.
        QCOMPARE(QString::fromStdString(dialogs.dialogs()[0].text),
                 QStringLiteral("Ein Name kann kein \u201E/\u201C enthalten."));
        QVERIFY(b.handler.requests.empty());
    }

    // A folder of the combo box that is gone is named in the language chosen,
    // and the combo box stays on the current folder.
    void aFolderComboNamesAGoneFolderInTheLanguageChosen_data()
    {
        // The message has the folder's path in its middle, and that is known only once the
        // temporary folder exists. The rows therefore hold the text on either side of it.
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("English") << platform::kEnglish << QStringLiteral("The folder \u201C")
                                 << QStringLiteral("\u201D does not exist.");
        QTest::newRow("German") << platform::kGerman << QStringLiteral("Der Ordner \u201E")
                                << QStringLiteral("\u201C existiert nicht.");
    }

    void aFolderComboNamesAGoneFolderInTheLanguageChosen()
    {
        QFETCH(int, language);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QTemporaryDir dir;
        const QString gone = dir.path() + "/gone";
        QVERIFY(QDir().mkpath(gone + "/inner"));
        FolderCombo combo;
        // Set while both folders still exist, so that the combo box lists them; they are removed
        // only afterwards, leaving entries for folders that are gone.
        combo.SetFolder(gone + "/inner");
        QVERIFY(QDir(gone).removeRecursively());
        platform::SetActiveLanguage(language);
        const auto english = qScopeGuard([] { platform::SetActiveLanguage(platform::kEnglish); });
        std::vector<std::string> messages;
        // Catches the messages for as long as it lives. It is declared after the vector its
        // function writes to, so it is gone before the vector is.
        const core::ScopedMessageSink sink([&messages](const std::string& text) { messages.push_back(text); });
        QSignalSpy activated(&combo, &FolderCombo::folderActivated);
        // The signal the combo box gives when the user picks an entry. The last entry is the
        // current folder, inner, so the one before it is its parent, gone.
        emit combo.activated(combo.count() - 2);
        QCOMPARE(messages.size(), 1u);
        QCOMPARE(QString::fromStdString(messages[0]), before + gone + after);
        // The choice failed, so nobody may be told to go to that folder.
        QCOMPARE(activated.count(), 0);
        QCOMPARE(combo.currentIndex(), combo.count() - 1);
    }

    void aFoldersSizeCountsWhatIsInItButNoLinkedFolder()
    {
        QTemporaryDir dir;
        Write(dir.path() + "/F/a", QByteArray(1000, 'a'));
        Write(dir.path() + "/F/sub/b", QByteArray(2000, 'b'));
        Write(dir.path() + "/outside/big", QByteArray(50000, 'x'));
        // A link inside F to a folder outside it. Following it would add the 50,000 bytes of big,
        // and a link back to a folder above could make the count run in circles.
        QVERIFY(QFile::link(dir.path() + "/outside", dir.path() + "/F/linked"));
        // 1,000 bytes in F and 2,000 in its subfolder; the linked folder adds nothing.
        QCOMPARE(SizeOnDisk(dir.path() + "/F"), 3000);
        PropertiesDialog dialog({dir.path() + "/F", dir.path() + "/outside/big"});
        QCOMPARE(dialog.Field("Items"), QStringLiteral("2"));
        // The sizes of the items are added up: 3,000 + 50,000 = 53,000 bytes, and 53,000 / 1,024
        // is 51.76, shown as 51.8 KB.
        QCOMPARE(dialog.Field("Size"), QStringLiteral("51.8 KB (53,000 bytes)"));
        PropertiesDialog one({dir.path() + "/F"});
        // 3,000 / 1,024 is 2.93, so one decimal gives 2.9 KB.
        QCOMPARE(one.Field("Size"), QStringLiteral("2.9 KB (3,000 bytes)"));
        QCOMPARE(one.Field("Type"), QStringLiteral("Folder"));
    }

    void aDropBecomesARequestForTheFolderUnderThePointer_data()
    {
        // Source and destination are relative to root. In rows where the drop is refused, the
        // operation and the destination are not looked at.
        QTest::addColumn<bool>("own");  // dragged from the views, else from another program
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("control");
        QTest::addColumn<QString>("target");  // "tree:<folder>", "list:<item>" or "list:" beside the items
        QTest::addColumn<bool>("taken");
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QString>("destination");
        // Our own files move unless Ctrl is held, while those of another program are copied in the
        // rows below.
        QTest::newRow("onto a folder of the tree") << true << "A/a.gif" << false << "tree:B" << true
                                                   << Operation::Move << "B";
        QTest::newRow("with Ctrl held") << true << "A/a.gif" << true << "tree:B" << true << Operation::Copy << "B";
        QTest::newRow("onto a folder of the list") << true << "A/a.gif" << false << "list:A1" << true
                                                   << Operation::Move << "A/A1";
        QTest::newRow("from another program") << false << "../outside.gif" << false << "list:" << true
                                              << Operation::Copy << "A";
        QTest::newRow("another program's, onto a folder") << false << "../outside.gif" << false << "tree:B"
                                                          << true << Operation::Copy << "B";
        // The file is already in the folder shown, so moving it there would change nothing and the
        // drop is refused.
        QTest::newRow("beside the items of its own folder") << true << "A/a.gif" << false << "list:" << false
                                                            << Operation::Move << "";
        // A file cannot take a drop itself, so the folder shown in the list takes it: B/x.gif goes
        // to A, not to b.gif.
        QTest::newRow("onto a file of the list") << true << "B/x.gif" << false << "list:b.gif" << true
                                                 << Operation::Move << "A";
        QTest::newRow("a folder onto itself") << true << "A" << false << "tree:A" << false << Operation::Move << "";
    }

    void aDropBecomesARequestForTheFolderUnderThePointer()
    {
        QFETCH(bool, own);
        QFETCH(QString, source);
        QFETCH(bool, control);
        QFETCH(QString, target);
        QFETCH(bool, taken);
        QFETCH(Operation, operation);
        QFETCH(QString, destination);
        Browser b;
        Write(b.dir.path() + "/outside.gif", "o");
        Write(b.root + "/B/x.gif", "x");
        b.Open(b.root + "/A");
        // Resolves the "..", so root/../outside.gif becomes the path of the file written above and
        // can be compared with the request's source as it stands.
        const QString sourcePath = QDir::cleanPath(b.root + '/' + source);
        std::unique_ptr<QMimeData> data;
        if (own) {
            // The folder A dragged onto itself comes from the tree's model, as the list shows what
            // is in A and not A itself. The other rows use the list's model, even B/x.gif, which
            // is not in the folder shown.
            ShellItemModel* model = target.startsWith("tree") && source == "A" ? b.tree->Model() : b.list->Model();
            // mimeData() makes a new object that belongs to the caller, so it is held here until
            // the drop is over. It answers null when there is nothing to drag, which the check
            // below catches.
            data.reset(model->mimeData({model->IndexOf(sourcePath)}));
        } else {
            data.reset(OutsideFiles({sourcePath}));
        }
        QVERIFY(data != nullptr);
        QAbstractItemView* view = nullptr;
        QPoint pos;
        // What follows the first colon: "B" for "tree:B", and empty for "list:", which means
        // beside the items.
        const QString name = target.section(':', 1);
        if (target.startsWith("tree")) {
            view = b.tree;
            pos = Center(view, b.tree->Model()->IndexOf(b.root + '/' + name));
        } else {
            view = b.list->ItemView();
            pos = name.isEmpty() ? Beside(view) : Center(view, b.InList(name));
        }
        QVERIFY(!pos.isNull());
        QCOMPARE(Drop(view, pos, data.get(), control ? Qt::ControlModifier : Qt::NoModifier), taken);
        if (!taken) {
            // A request comes some time after its drop, so finding none at once would prove
            // nothing. The short wait gives a wrong one time to appear.
            QTest::qWait(20);
            QVERIFY(b.handler.requests.empty());
            return;
        }
        // The request follows once the drop has finished.
        QVERIFY(b.handler.requests.empty());
        QTRY_COMPARE(b.handler.requests.size(), 1u);
        QCOMPARE(Last(b).operation, operation);
        QCOMPARE(Last(b).sources, Paths({sourcePath}));
        QCOMPARE(Last(b).destination, (b.root + '/' + destination).toStdString());
        // The file keeps its name on arrival: A/a.gif dropped on A1 is expected at
        // root/A/A1/a.gif.
        const QString arrived = b.root + '/' + destination + '/' + QFileInfo(sourcePath).fileName();
        QVERIFY(Exists(arrived));
        // The source must be left behind by a copy and gone after a move.
        QCOMPARE(Exists(sourcePath), operation == Operation::Copy);
    }

    void aDragOutOfTheViewsOffersACopyOnly_data()
    {
        // The names are listed in the order the drag is expected to carry them, because the URLs
        // are compared as a list: the folder A1 before b.gif.
        QTest::addColumn<bool>("fromTree");
        QTest::addColumn<QStringList>("selected");  // in the list, or the tree's folder
        QTest::newRow("a picture of the list") << false << QStringList{"a.gif"};
        QTest::newRow("a picture and a folder of the list") << false << QStringList{"A1", "b.gif"};
        QTest::newRow("a folder of the tree") << true << QStringList{"B"};
    }

    // The views' drags run through a runner that records them: a real drag
    // waits for a drop.
    void aDragOutOfTheViewsOffersACopyOnly()
    {
        QFETCH(bool, fromTree);
        QFETCH(QStringList, selected);
        Browser b;
        b.Open(b.root + "/A");
        // What is kept of a drag. The values are copied out because the mime data belongs to the
        // QDrag and goes away with it.
        struct Started {
            Qt::DropActions actions;
            Qt::DropAction defaultAction = Qt::IgnoreAction;
            QList<QUrl> urls;
            std::optional<DropRequest> dropHere;  // the data dropped onto root/A/A2
        };
        std::vector<Started> started;
        // Takes the place of the real drag, records what it was given and answers that nothing was
        // dropped. What a drop on A2 would ask for is worked out in here, while the data still
        // exists.
        SetDragRunner([&](QDrag& drag, Qt::DropActions actions, Qt::DropAction defaultAction) {
            started.push_back(
                {actions, defaultAction, drag.mimeData()->urls(), RequestForDrop(drag.mimeData(), {}, b.root + "/A/A2")});
            return Qt::IgnoreAction;
        });
        // An empty runner brings back the real drag. The guard runs before the locals the runner
        // refers to are destroyed, and also when a check fails.
        const auto restore = qScopeGuard([] { SetDragRunner({}); });
        QAbstractItemView* view = b.list->ItemView();
        QModelIndex index;
        QList<QUrl> expected;
        if (fromTree) {
            view = b.tree;
            index = b.tree->Model()->IndexOf(b.root + '/' + selected.front());
            expected << QUrl::fromLocalFile(b.root + '/' + selected.front());
        } else {
            b.SelectInList(selected);
            // The last of the selected items is the one pressed. As it is selected already,
            // pressing it keeps the others selected and the drag takes them all.
            index = b.InList(selected.back());
            for (const QString& name : selected)
                expected << QUrl::fromLocalFile(b.root + "/A/" + name);
        }
        const QPoint from = Center(view, index);
        // Twice the drag distance in each direction. With a distance of 10, the halfway point is
        // already 10 + 10 = 20 away from the press and the end 40, so both moves exceed the
        // threshold.
        const QPoint to = from + QPoint(2, 2) * QApplication::startDragDistance();
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(view->viewport(), (from + to) / 2);  // the view sees a drag begin
        QTest::mouseMove(view->viewport(), to);               // and starts it
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
        QCOMPARE(started.size(), 1u);
        // Other programs are offered no move, so the files stay in place whatever a foreign drop
        // target would prefer.
        QCOMPARE(started[0].actions, Qt::DropActions(Qt::CopyAction));
        QCOMPARE(started[0].defaultAction, Qt::CopyAction);
        QCOMPARE(started[0].urls, expected);
        // Dropped back onto our own views, the same drag moves.
        QVERIFY(started[0].dropHere.has_value());
        QCOMPARE(started[0].dropHere->operation, Operation::Move);
        QVERIFY(b.handler.requests.empty());
    }

    void otherProgramsAreOfferedCopiesOnly_data()
    {
        // The format and content of a row are added to a copy made by ClipboardData(), to see
        // which marks turn it into a cut. An empty format adds nothing.
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QByteArray>("content");  // "" none added
        QTest::addColumn<bool>("cut");
        QTest::newRow("our copy") << QByteArray() << QByteArray() << false;
        QTest::newRow("a cut of another program") << QByteArray("x-special/gnome-copied-files")
                                                  << QByteArray("cut\nfile:///tmp/a.gif") << true;
        // Our own mark counts only with the content this process gives it, so the format's
        // presence alone does not make a cut.
        QTest::newRow("another process's mark") << QByteArray("application/x-korvane-shell-cut")
                                                << QByteArray("not this process") << false;
    }

    void otherProgramsAreOfferedCopiesOnly()
    {
        QFETCH(QByteArray, format);
        QFETCH(QByteArray, content);
        QFETCH(bool, cut);
        // Nothing here touches the real clipboard or the disk: the paths are merely turned into
        // URLs and back, so the files need not exist.
        std::unique_ptr<QMimeData> data(ClipboardData({"/tmp/a.gif"}, false));
        if (!format.isEmpty())
            data->setData(QString::fromLatin1(format), content);
        const ClipboardFiles files = FilesOnClipboard(data.get());
        QCOMPARE(files.paths, QStringList{"/tmp/a.gif"});
        QCOMPARE(files.cut, cut);

        // Our own cut is a move for us, and a copy for everyone else.
        std::unique_ptr<QMimeData> ours(ClipboardData({"/tmp/a.gif", "/tmp/b c.gif"}, true));
        QVERIFY(FilesOnClipboard(ours.get()).cut);
        // Says "copy" although this is a cut, and the space in the name becomes %20 as URLs
        // require.
        QCOMPARE(ours->data("x-special/gnome-copied-files"),
                 QByteArray("copy\nfile:///tmp/a.gif\nfile:///tmp/b%20c.gif"));
        // The standard list of URLs ends every line, the last one included, with a carriage return
        // and a line feed.
        QCOMPARE(ours->data("text/uri-list"), QByteArray("file:///tmp/a.gif\r\nfile:///tmp/b%20c.gif\r\n"));
        // KDE programs take this format as the sign of a cut, so it must be absent for them to
        // copy.
        QVERIFY(!ours->hasFormat("application/x-kde-cutselection"));
    }

    void anotherProgramsFilesArePastedAsTheyWereOffered_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QByteArray>("header");  // before the file's URL
        QTest::addColumn<Operation>("operation");
        QTest::newRow("a cut") << QByteArray("x-special/gnome-copied-files") << QByteArray("cut\n")
                               << Operation::Move;
        QTest::newRow("a copy") << QByteArray("x-special/gnome-copied-files") << QByteArray("copy\n")
                                << Operation::Copy;
        // A bare list of URLs does not say whether the files were cut, so it is pasted as a copy.
        QTest::newRow("a list of files") << QByteArray("text/uri-list") << QByteArray() << Operation::Copy;
    }

    // Another program's cut is a move this program does itself.
    void anotherProgramsFilesArePastedAsTheyWereOffered()
    {
        QFETCH(QByteArray, format);
        QFETCH(QByteArray, header);
        QFETCH(Operation, operation);
        Browser b;
        Write(b.dir.path() + "/outside.gif", "o");
        auto* data = new QMimeData;
        // For the first row the content reads "cut", a line break, then the encoded URL. The line
        // break is part of the header column.
        data->setData(QString::fromLatin1(format),
                      header + QUrl::fromLocalFile(b.dir.path() + "/outside.gif").toEncoded());
        // The clipboard takes ownership of the data, which is why it is neither held nor deleted
        // here.
        QGuiApplication::clipboard()->setMimeData(data);
        b.Open(b.root + "/B");
        QAbstractItemView* view = b.list->ItemView();
        ClickMenuEntry(view, Beside(view), "Paste");
        QCOMPARE(Last(b).operation, operation);
        QCOMPARE(Last(b).sources, Paths({b.dir.path() + "/outside.gif"}));
        QCOMPARE(Read(b.root + "/B/outside.gif"), QByteArray("o"));
        // After a cut our paste has to remove the original itself; after the other two rows it
        // must still be there.
        QCOMPARE(Exists(b.dir.path() + "/outside.gif"), operation == Operation::Copy);
    }

    void aPasteNeverReplacesWhatIsThere()
    {
        Browser b;
        // A file of the same name with other contents, so that reading it afterwards shows whose
        // file is there.
        Write(b.root + "/B/a.gif", "theirs");
        testing_support::DialogRecorder dialogs;
        b.Open(b.root + "/A");
        QAbstractItemView* view = b.list->ItemView();
        ClickMenuEntry(view, Center(view, b.InList("a.gif")), "Cut");
        b.Open(b.root + "/B");
        ClickMenuEntry(view, Beside(view), "Paste");
        // The paste is still asked for as a move. The clash is found when the request is carried
        // out, not before.
        QCOMPARE(Last(b).operation, Operation::Move);
        QCOMPARE(Read(b.root + "/B/a.gif"), QByteArray("theirs"));
        // Both files are unharmed: the one in the way was not replaced, and the cut one was not
        // removed from its folder.
        QCOMPARE(Read(b.root + "/A/a.gif"), QByteArray("a"));
        QCOMPARE(dialogs.dialogs().size(), 1u);
        QVERIFY(QString::fromStdString(dialogs.dialogs()[0].text).contains("already exists"));
        // Still on the clipboard: the cut file did not move.
        QVERIFY(b.listActions->Action(ShellActions::Command::Paste)->isEnabled());
    }
};

// Supplies main() with a QApplication, which widgets need, and runs the slots. The include after
// it brings in the moc output, needed because the class with Q_OBJECT is defined in this source
// and not in a header.
QTEST_MAIN(ShellActionsTest)
#include "shell_actions_test.moc"
