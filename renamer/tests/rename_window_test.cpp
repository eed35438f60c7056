// Ostrabel's window driven as a user would: drops, clipboard, the
// find-and-replace dialog, sort by date, row deletion and Rename.

#include "renamer/rename_window.h"
#include "renamer/tests/file_tree.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

using namespace testing_support;
using renamer::TRename;

namespace {

// A drag enters the window and drops what it carries.
void DropMime(TRename& window, const QMimeData& mime)
{
    // Both events are sent synchronously, so the window has handled the drop by the time this
    // returns and callers can read the grids at once. The mime data is passed by pointer and has
    // to live through both calls.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &enter);
    // A failed QVERIFY returns from this helper only: no drop is sent, the test is recorded as
    // failed, and the caller still runs on with whatever the grids held before.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &drop);
}

// A drag event whose source proposes a move, as file managers do when no key
// is held.
template <class Event>
class ProposingMove : public Event {
public:
    // Forwards any argument list, so the same template wraps QDragEnterEvent, which is given a
    // QPoint here, and QDropEvent, which is given a QPointF.
    template <class... Args>
    explicit ProposingMove(Args&&... args) : Event(std::forward<Args>(args)...)
    {
        // The event constructors take no proposed action, so the protected fields are overwritten
        // after the base is built. proposedAction() reads the first and dropAction() the second;
        // both must say move. "this->" is needed because the base class depends on the template
        // parameter.
        this->m_defaultAction = Qt::MoveAction;
        this->m_dropAction = Qt::MoveAction;
    }
};

void Drop(TRename& window, const QList<QUrl>& urls)
{
    QMimeData mime;
    mime.setUrls(urls);
    DropMime(window, mime);
}

void DropPaths(TRename& window, const QStringList& paths)
{
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    Drop(window, urls);
}

// Both row bounds are inclusive. With lastRow below firstRow the result is empty, which the drop
// test relies on when it expects no entries and asks for rows 1 to 0.
QStringList Column(const platform::StringGrid* grid, int column, int firstRow, int lastRow)
{
    QStringList cells;
    for (int row = firstRow; row <= lastRow; ++row)
        cells.append(grid->cell(column, row));
    return cells;
}

QStringList Prefixed(const QString& root, const QStringList& names)
{
    QStringList paths;
    for (const QString& name : names)
        paths.append(root + QLatin1Char('/') + name);
    return paths;
}

// Records what the window would have shown in message boxes, so that no box blocks the test. The
// three lists grow together: index i in each belongs to the same message.
struct Messages {
    QList<QMessageBox::Icon> icons;
    QStringList texts;
    QStringList details;
    // The installed function holds a pointer to this object, so it must not be copied elsewhere or
    // moved while the window can still report something. Call it before the action whose messages
    // are wanted.
    void attach(TRename& window)
    {
        window.setMessageFunction([this](QMessageBox::Icon icon, const QString& text, const QString& detail) {
            icons.append(icon);
            texts.append(text);
            details.append(detail);
        });
    }
};

// The text is taken by value because replace() works in place; the caller's string keeps its
// placeholders. Every "{}" in it is replaced, so a text may name the folder several times.
QString Filled(QString text, const QString& root)
{
    return text.replace(QStringLiteral("{}"), root);
}

QStringList Filled(const QStringList& texts, const QString& root)
{
    QStringList filled;
    for (const QString& text : texts)
        filled.append(Filled(text, root));
    return filled;
}

}  // namespace

// Qt Test runs a slot ending in _data first and then the slot of the same name once for each row
// it added. Each run builds its own window and folder; the clipboard is the one thing shared
// between them, so tests that use it set its content themselves.
class RenameWindowTest : public QObject {
    Q_OBJECT
private slots:
    void startsWithTheControlsOfTheFormAndCloses();
    void dropFillsBothGridsAndKeepsRowsOfALargerDrop();
    void dropOfMoreEntriesThanRowsTakesTheFirstAndTells();
    void dropTakesPathsAsBytesAndRefusesInvalidUtf8_data();
    void dropTakesPathsAsBytesAndRefusesInvalidUtf8();
    void dropIsTakenAsCopyOrLinkNeverMove_data();
    void dropIsTakenAsCopyOrLinkNeverMove();
    void clipboardRoundTrip_data();
    void clipboardRoundTrip();
    void copyRefusesNamesWithATabOrALineBreak_data();
    void copyRefusesNamesWithATabOrALineBreak();
    void findAndReplaceChangesOnlyGrid2_data();
    void findAndReplaceChangesOnlyGrid2();
    void keysInTheRealReplaceQuestionReplaceNothing_data();
    void keysInTheRealReplaceQuestionReplaceNothing();
    void sortDateOrdersByModificationTime_data();
    void sortDateOrdersByModificationTime();
    void deletingARowInGrid2DeletesItInGrid1();
    void renameReportsTheCountAndTheFailedRows();
    void renameWarnsWhenRowsWereNotRenamed_data();
    void renameWarnsWhenRowsWereNotRenamed();
};

void RenameWindowTest::startsWithTheControlsOfTheFormAndCloses()
{
    QTemporaryDir dir;
    TRename window;
    window.show();
    // Showing a window is asynchronous; without this wait the checks could run before it is on the
    // screen.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), QStringLiteral("Ostrabel"));
    // The doubled ampersand is how Qt writes a literal "&" in a button text; a single one would
    // mark a shortcut key.
    QCOMPARE(window.ReplaceButton->text(), QStringLiteral("Search && Replace"));
    QCOMPARE(window.RenameButton->toolTip(), QStringLiteral("Rename file_n in window1 to file_n in window2. "));
    QCOMPARE(window.AdvStringGrid1->cell(1, 0), QStringLiteral("Files to Rename"));
    QCOMPARE(window.AdvStringGrid2->cell(1, 0), QStringLiteral("Rename to Files"));
    QCOMPARE(window.AdvStringGrid2->cell(0, 0), QStringLiteral("#"));
    // Row 0 is the header, so 5000 grid rows leave 4999 for entries, the limit that the test of an
    // oversized drop runs into.
    QCOMPARE(window.AdvStringGrid1->gridRows(), 5000);
    // With an empty list the buttons that work on entries are off, while sorting by date stays
    // available.
    QVERIFY(!window.ReplaceButton->isEnabled());
    QVERIFY(!window.RenameButton->isEnabled());
    QVERIFY(!window.ClearButton->isEnabled());
    QVERIFY(window.SortDate->isEnabled());
    QVERIFY(window.close());
}

void RenameWindowTest::dropFillsBothGridsAndKeepsRowsOfALargerDrop()
{
    QTemporaryDir dir;
    // Entries in these lists are written "name=content" for a file and "name/" for a folder.
    // "gone", dropped below, is left out on purpose.
    WriteTree(dir.path(), {"1=", "2=", "3=", "4=", "5=", "f=", "folder/"});
    TRename window;
    // Five rows first, then a drop that yields three. The second drop starts again at row 1, so
    // rows 4 and 5 keep the paths of the first one.
    DropPaths(window, Prefixed(dir.path(), {"1", "2", "3", "4", "5"}));
    Drop(window, {QUrl::fromLocalFile(dir.path() + "/f"), QUrl(QStringLiteral("https://example.org/x")),
                  QUrl::fromLocalFile(dir.path() + "/folder/"), QUrl::fromLocalFile(dir.path() + "/gone")});

    // Of the four URLs the web address is skipped without leaving a gap, the folder loses its
    // trailing slash, and "gone" is taken although nothing of that name exists. Rows 4 and 5 come
    // from the first drop.
    const QStringList expected = Prefixed(dir.path(), {"f", "folder", "gone", "4", "5"});
    // The count follows the last drop, not the number of filled rows: five rows show text, but
    // only the first three belong to the list.
    QCOMPARE(window.entryCount(), 3);
    QCOMPARE(Column(window.AdvStringGrid1, 1, 1, 5), expected);
    QCOMPARE(Column(window.AdvStringGrid2, 1, 1, 5), expected);
    QCOMPARE(Column(window.AdvStringGrid2, 0, 1, 5), (QStringList{"1", "2", "3", "4", "5"}));
    QVERIFY(window.ReplaceButton->isEnabled());
    QVERIFY(window.ClearButton->isEnabled());
    // A drop alone does not enable Rename, since both grids then hold the same paths and there is
    // nothing to rename.
    QVERIFY(!window.RenameButton->isEnabled());

    // Opening the find-and-replace dialog is enough to enable Rename; no replacement has been made
    // at this point.
    window.ReplaceButtonClick();
    QVERIFY(window.RenameButton->isEnabled());
    // Clear empties rows 1 to entryCount(), here 1 to 3, in both the path and the number column.
    // The older rows 4 and 5 stay, and yet the buttons go off because the list is now empty.
    window.ClearButtonClick();
    QCOMPARE(Column(window.AdvStringGrid1, 1, 1, 5), (QStringList{"", "", "", expected[3], expected[4]}));
    QCOMPARE(Column(window.AdvStringGrid2, 0, 1, 5), (QStringList{"", "", "", "4", "5"}));
    QVERIFY(!window.ReplaceButton->isEnabled());
    QVERIFY(!window.RenameButton->isEnabled());
    QVERIFY(!window.ClearButton->isEnabled());
}

void RenameWindowTest::dropOfMoreEntriesThanRowsTakesTheFirstAndTells()
{
    QTemporaryDir dir;
    QStringList paths;
    // Two paths more than fit. None of them exists on disk, which is enough here because entries
    // are taken without looking at the file system.
    for (int i = 1; i <= TRename::MaxEntries + 2; ++i)
        paths.append(dir.path() + QStringLiteral("/%1").arg(i));
    TRename window;
    Messages messages;
    messages.attach(window);
    // Calls the drop handler directly with ready paths, which skips the reading of URLs from mime
    // data. Most tests below fill the grids this way.
    window.PJFormDropFiles1DropFiles(paths);

    QCOMPARE(window.entryCount(), 4999);
    QCOMPARE(window.AdvStringGrid1->cell(1, 4999), dir.path() + "/4999");
    QCOMPARE(window.AdvStringGrid2->cell(0, 4999), QStringLiteral("4999"));
    // The message may arrive only after the handler has returned, so the comparison is retried
    // while events are processed. A plain QCOMPARE could run too early.
    QTRY_COMPARE(messages.texts,
                 QStringList{QStringLiteral("Only the first 4999 entries were taken; 2 entries were left out.")});
}

void RenameWindowTest::dropTakesPathsAsBytesAndRefusesInvalidUtf8_data()
{
    QTest::addColumn<QByteArray>("uriList");  // "{}" for the folder
    QTest::addColumn<QStringList>("list");    // grid 1 afterwards
    QTest::addColumn<QString>("refused");     // the message, "" for none

    // Each refused name is listed on a line of its own below this text, with the bytes that are
    // not valid written as \x and two hex digits.
    const QString refusal = QStringLiteral("These entries were not taken: their names are not valid UTF-8, so "
                                           "they cannot be shown or edited safely:");
    // %EF%BF%BD is the valid UTF-8 form of U+FFFD, while a lone 0xFF is never valid. A decoder
    // that substitutes U+FFFD for bad bytes would turn both names into the same path, so the
    // second would point at the first file. The first must be taken and the second refused.
    QTest::newRow("raw 0xFF beside the replacement character")
        << QByteArray("file://{}/%EF%BF%BD.jpg\r\nfile://{}/%FF.jpg\r\n") << QStringList{"{}/\uFFFD.jpg"}
        << refusal + "\n{}/\\xFF.jpg";
    // 0xFC is "ü" in Latin-1 but cannot stand alone in UTF-8. With no other entry in the drop the
    // list stays empty, yet the drag itself is still accepted, as DropMime checks.
    QTest::newRow("Latin-1 name alone") << QByteArray("file://{}/Fundst%FCck.jpg\r\n") << QStringList{}
                                        << refusal + "\n{}/Fundst\\xFCck.jpg";
    // ED A0 80 follows the three-byte pattern but would encode U+D800, a surrogate, which UTF-8
    // forbids. All three bytes are escaped in the message. The valid entry after it is still
    // taken, so one bad name does not cancel the drop.
    QTest::newRow("encoded surrogate") << QByteArray("file://{}/%ED%A0%80.jpg\r\nfile://{}/b\r\n")
                                       << QStringList{"{}/b"} << refusal + "\n{}/\\xED\\xA0\\x80.jpg";
    // The second line carries the bytes of "ä" and a space unencoded, and lines end in a bare LF.
    // The literal is split after \xA4 because the hex escape would otherwise swallow the "be" of
    // "ber" as further digits.
    QTest::newRow("UTF-8, encoded and raw") << QByteArray("file://{}/Gr%C3%A4ber.jpg\nfile://{}/Gr\xC3\xA4" "ber 2\n")
                                            << QStringList{"{}/Gräber.jpg", "{}/Gräber 2"} << "";
    // A line starting with "#" is a comment, the host "localhost" counts as this machine, "file:/"
    // without a host is accepted, and "c/" is stored as "c".
    QTest::newRow("localhost, file:/ form, comment, trailing slash")
        << QByteArray("# comment\r\nfile://localhost{}/a\r\nfile:{}/b\r\nfile://{}/c/\r\n")
        << QStringList{"{}/a", "{}/b", "{}/c"} << "";
    // A foreign host, a query, an encoded NUL and a web address do not name a local path. They are
    // left out without a message, unlike names with invalid bytes, and only "f" remains.
    QTest::newRow("other host, query, NUL and web left out")
        << QByteArray("file://server{}/a\r\nfile://{}/b?x\r\nfile://{}/c%00d\r\nhttps://example.org/e\r\n"
                      "file://{}/f\r\n")
        << QStringList{"{}/f"} << "";
}

void RenameWindowTest::dropTakesPathsAsBytesAndRefusesInvalidUtf8()
{
    QFETCH(QByteArray, uriList);
    QFETCH(QStringList, list);
    QFETCH(QString, refused);
    QTemporaryDir dir;
    // A file whose name is the replacement character: a lossy reading of the
    // dropped name would rename it.
    WriteTree(dir.path(), {"\uFFFD.jpg=other"});
    TRename window;
    Messages messages;
    messages.attach(window);
    QMimeData mime;
    // The list is set as raw bytes instead of through setUrls(), so the window gets exactly the
    // escapes and line ends of the data row. encodeName() supplies the folder in the bytes the
    // file system uses.
    mime.setData(QStringLiteral("text/uri-list"), uriList.replace("{}", QFile::encodeName(dir.path())));
    DropMime(window, mime);

    QCOMPARE(window.entryCount(), static_cast<int>(list.size()));
    QCOMPARE(Column(window.AdvStringGrid1, 1, 1, static_cast<int>(list.size())), Filled(list, dir.path()));
    if (refused.isEmpty()) {
        // Messages about a drop can come late, so the test lets events run for a moment before it
        // concludes that none was sent.
        QTest::qWait(10);
        QCOMPARE(messages.texts, QStringList{});
    } else {
        QTRY_COMPARE(messages.texts, QStringList{Filled(refused, dir.path())});
        QCOMPARE(messages.icons, QList<QMessageBox::Icon>{QMessageBox::Warning});
    }
    // Dropping only reads names. The file named U+FFFD must still be there with its content,
    // whatever was refused beside it.
    QCOMPARE(ReadTree(dir.path()), QStringList{"\uFFFD.jpg=other"});
}

void RenameWindowTest::dropIsTakenAsCopyOrLinkNeverMove_data()
{
    QTest::addColumn<int>("possible");
    // The row order shows the preference: copy when it is offered, else link, else nothing. A zero
    // equals Qt::IgnoreAction.
    QTest::addColumn<int>("taken");  // 0: the drop is refused

    QTest::newRow("copy or move offered: copy") << int(Qt::CopyAction | Qt::MoveAction) << int(Qt::CopyAction);
    QTest::newRow("link or move offered: link") << int(Qt::LinkAction | Qt::MoveAction) << int(Qt::LinkAction);
    QTest::newRow("only move offered: refused") << int(Qt::MoveAction) << 0;
    QTest::newRow("everything offered: copy") << int(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction)
                                              << int(Qt::CopyAction);
}

// A source that sees its drop taken as a move may delete the originals. The window only lists
// paths, so it must answer with copy or link even when the source proposes a move.
void RenameWindowTest::dropIsTakenAsCopyOrLinkNeverMove()
{
    QFETCH(int, possible);
    QFETCH(int, taken);
    QTemporaryDir dir;
    WriteTree(dir.path(), {"a=A"});
    TRename window;
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(dir.path() + "/a")});
    const auto actions = Qt::DropActions(possible);

    ProposingMove<QDragEnterEvent> enter(QPoint(10, 10), actions, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &enter);
    // The drop is sent even if the enter event was refused, which a real drag would not do. This
    // way the drop handler has to make the same choice by itself.
    ProposingMove<QDropEvent> drop(QPointF(10, 10), actions, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &drop);

    QCOMPARE(enter.isAccepted(), taken != 0);
    QCOMPARE(drop.isAccepted(), taken != 0);
    // The drop action says something only for an accepted event, so it is compared only then.
    if (taken != 0) {
        QCOMPARE(int(enter.dropAction()), taken);
        QCOMPARE(int(drop.dropAction()), taken);
    }
    QCOMPARE(window.entryCount(), taken != 0 ? 1 : 0);
}

void RenameWindowTest::clipboardRoundTrip_data()
{
    QTest::addColumn<QString>("pasted");      // "{}" for the folder
    QTest::addColumn<int>("startRow");
    QTest::addColumn<bool>("byKey");          // Ctrl+V instead of the button
    QTest::addColumn<QStringList>("column1");  // grid 2, rows 1..3
    QTest::addColumn<QString>("refusal");     // "" when the paste is taken

    // Bare names differ from every pasted path, so a refused paste that had written even one row
    // would show up as a changed cell.
    const QStringList edited{"a", "b", "c"};  // grid 2 before the paste
    // %1 is the number of lines and %2 the start row, hence arg(4).arg(1) for four lines from row
    // 1. The "3 rows" are fixed because the test always drops three entries. A final newline ends
    // the last line and does not count as another one.
    const QString pastRows = QStringLiteral("Nothing was pasted: the clipboard holds %1 lines, which from row %2 "
                                            "would run past the end of the list (3 rows).");
    const QString notPaths = QStringLiteral("Nothing was pasted: these lines of the clipboard are not full paths "
                                            "(one path a line, starting with \"/\"):");
    QTest::newRow("LF with a trailing newline") << "{}/x\n{}/y\n{}/z\n" << 1 << false
                                                << QStringList{"{}/x", "{}/y", "{}/z"} << "";
    QTest::newRow("CRLF, by key") << "{}/x\r\n{}/y\r\n{}/z\r\n" << 1 << true << QStringList{"{}/x", "{}/y", "{}/z"}
                                  << "";
    QTest::newRow("CR-only line ends") << "{}/x\r{}/y\r{}/z\r" << 1 << false
                                       << QStringList{"{}/x", "{}/y", "{}/z"} << "";
    // CRLF has to count as one line end while CR and LF alone also count. Reading CRLF as two ends
    // would put an empty line between x and y.
    QTest::newRow("mixed line ends, by key") << "{}/x\r\n{}/y\r{}/z\n" << 1 << true
                                             << QStringList{"{}/x", "{}/y", "{}/z"} << "";
    // Counts CR as a line end in the length check too: four lines from row 1 would need rows 1 to
    // 4. Read as a single line, the text would fit the list and give a different message.
    QTest::newRow("CR-only lines, one more than the list") << "{}/x\r{}/y\r{}/z\r{}/w" << 1 << false << edited
                                                           << pastRows.arg(4).arg(1);
    QTest::newRow("no trailing newline, from row 2") << "{}/x\n{}/y" << 2 << false
                                                     << QStringList{"a", "{}/x", "{}/y"} << "";
    QTest::newRow("a line more than the list") << "{}/x\n{}/y\n{}/z\n{}/w\n" << 1 << false << edited
                                               << pastRows.arg(4).arg(1);
    // Two lines from row 3 would fill rows 3 and 4, one past the last entry. Nothing is written,
    // not even the line that would fit.
    QTest::newRow("past the list from row 3, by key") << "{}/x\n{}/y\n" << 3 << true << edited
                                                      << pastRows.arg(2).arg(3);
    // Row 4998 exists in the grid, but the limit is the end of the list at row 3, so even a single
    // line is refused.
    QTest::newRow("below the list") << "{}/x\n" << 4998 << false << edited << pastRows.arg(1).arg(4998);
    QTest::newRow("a line with a tab") << "{}/x\tmore\n{}/y\n" << 1 << false << edited
                                       << notPaths + "\nLine 1: {}/x\\tmore";
    // An empty line in the middle is neither skipped nor pasted as an empty name. Skipping it
    // would move z up to row 2, beside the wrong source.
    QTest::newRow("an empty line") << "{}/x\n\n{}/z\n" << 1 << false << edited << notPaths + "\nLine 2: ";
    // The NUL is added as a QChar because a C string literal would end there. The message shows it
    // as \0.
    QTest::newRow("a NUL in a line") << QStringLiteral("{}/x") + QChar(0) + "y\n" << 1 << false << edited
                                     << notPaths + "\nLine 1: {}/x\\0y";
    QTest::newRow("bare names") << "x\n{}/y\n z\n" << 1 << true << edited
                                << notPaths + "\nLine 1: x\nLine 3:  z";
    // Line breaks that are no line ends here but are elsewhere: copy refuses
    // them, and so does paste.
    const QString breaks = QStringLiteral("Nothing was pasted: these lines of the clipboard hold a line break "
                                          "inside the line (a vertical tab, form feed, U+0085, U+2028 or U+2029), "
                                          "which other programs take as the end of a line:");
    const struct {
        const char* name;
        char16_t character;
        const char* shown;
    } lineBreaks[] = {{"vertical tab", u'\v', "\\u000b"},
                      {"form feed", u'\f', "\\u000c"},
                      {"next line", 0x85, "\\u0085"},
                      {"line separator", 0x2028, "\\u2028"},
                      {"paragraph separator", 0x2029, "\\u2029"}};
    for (const auto& lineBreak : lineBreaks) {
        const QString split = QStringLiteral("{}/y") + QChar(lineBreak.character) + "{}/z";
        QTest::newRow(lineBreak.name) << "{}/x\n" + split + "\n" << 1 << false << edited
                                      << breaks + "\nLine 2: {}/y" + QLatin1String(lineBreak.shown) + "{}/z";
    }
    QTest::newRow("line separator, by key, before the other checks")
        << QStringLiteral("x\n{}/y") + QChar(0x2028) + "\n{}/z\n{}/w\n" << 1 << true << edited
        << breaks + "\nLine 2: {}/y\\u2028";
}

void RenameWindowTest::clipboardRoundTrip()
{
    QFETCH(QString, pasted);
    QFETCH(int, startRow);
    QFETCH(bool, byKey);
    QFETCH(QStringList, column1);
    QFETCH(QString, refusal);
    QTemporaryDir dir;
    TRename window;
    Messages messages;
    messages.attach(window);
    const QStringList paths = Prefixed(dir.path(), {"a", "b", "c"});
    window.PJFormDropFiles1DropFiles(paths);

    // Copy out: the selected rows, one line each.
    window.AdvStringGrid2->selectCells({1, 1, 1, 3});
    window.ToClipBoardClick();
    // Every copied line ends in a newline, the last one included, which is a form that paste takes
    // back without seeing an extra line.
    QCOMPARE(QGuiApplication::clipboard()->text(), paths.join('\n') + '\n');
    // Emptied so that the check of Ctrl+C cannot pass on the text the button left behind.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(window.AdvStringGrid2, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), paths.join('\n') + '\n');

    // Edit elsewhere and paste back from the selected cell.
    for (int row = 1; row <= 3; ++row)
        window.AdvStringGrid2->setCell(1, row, QFileInfo(paths[row - 1]).fileName());
    QGuiApplication::clipboard()->setText(Filled(pasted, dir.path()));
    // The paste starts at the selected row, so the earlier selection of rows 1 to 3 has to be
    // replaced first.
    window.AdvStringGrid2->selectCells({1, startRow, 1, startRow});
    if (byKey)
        QTest::keyClick(window.AdvStringGrid2, Qt::Key_V, Qt::ControlModifier);
    else
        window.FromClipBoardClick();

    QCOMPARE(Column(window.AdvStringGrid2, 1, 1, 3), Filled(column1, dir.path()));
    // The first row below the list and the header must stay untouched, in the number column as
    // well.
    QCOMPARE(window.AdvStringGrid2->cell(1, 4), QString());
    QCOMPARE(window.AdvStringGrid2->cell(0, 4), QString());
    QCOMPARE(window.AdvStringGrid2->cell(1, 0), QStringLiteral("Rename to Files"));
    // Grid 1 holds the source paths. A paste into grid 2 must not alter them, or Rename would look
    // for files under the wrong names.
    QCOMPARE(Column(window.AdvStringGrid1, 1, 1, 3), paths);
    // The drop left Rename off, so an enabled button here can come only from a paste that was
    // taken.
    QCOMPARE(window.RenameButton->isEnabled(), refusal.isEmpty());
    // Compared without waiting: a refused paste has to report before the click or key press
    // returns, unlike the messages about a drop.
    QCOMPARE(messages.texts, refusal.isEmpty() ? QStringList{} : QStringList{Filled(refusal, dir.path())});
}

void RenameWindowTest::copyRefusesNamesWithATabOrALineBreak_data()
{
    QTest::addColumn<QString>("name");   // of row 2
    QTest::addColumn<QString>("shown");  // in the message

    QTest::newRow("tab") << "new\ttab" << "new\\ttab";
    QTest::newRow("line feed") << "two\nlines" << "two\\nlines";
    QTest::newRow("carriage return") << "cr\rname" << "cr\\rname";
    QTest::newRow("line separator") << QString("ls") + QChar(0x2028) + "name" << "ls\\u2028name";
}

void RenameWindowTest::copyRefusesNamesWithATabOrALineBreak()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    QTemporaryDir dir;
    TRename window;
    Messages messages;
    messages.attach(window);
    // The odd name is passed straight to the handler as row 2 and needs no file on disk. Four
    // entries leave rows 3 and 4 for the copy that must succeed.
    window.PJFormDropFiles1DropFiles(Prefixed(dir.path(), {"a", name, "c", "d"}));
    // A known text in place beforehand shows that a refused copy leaves the clipboard alone
    // instead of clearing it.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    window.AdvStringGrid2->selectCells({1, 1, 1, 3});

    window.ToClipBoardClick();
    QTest::keyClick(window.AdvStringGrid2, Qt::Key_C, Qt::ControlModifier);

    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    const QString expected = QStringLiteral("Nothing was copied: the names of these rows contain a tab or a line "
                                            "break, which would shift the rows when they are pasted back:\nRow 2: ") +
                             dir.path() + '/' + shown;
    // One message for the button and one for Ctrl+C, with the same text: both ways go through the
    // same check.
    QCOMPARE(messages.texts, (QStringList{expected, expected}));
    QCOMPARE(messages.icons, (QList<QMessageBox::Icon>{QMessageBox::Warning, QMessageBox::Warning}));

    // Rows without such a name still copy.
    window.AdvStringGrid2->selectCells({1, 3, 1, 4});
    window.ToClipBoardClick();
    // Row 2 still holds its odd name. Only the selected rows are examined, so it does not block a
    // copy of rows 3 and 4.
    QCOMPARE(QGuiApplication::clipboard()->text(), Prefixed(dir.path(), {"c", "d"}).join('\n') + '\n');
}

void RenameWindowTest::findAndReplaceChangesOnlyGrid2_data()
{
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("replace");
    QTest::addColumn<QString>("options");   // letters: c case, w whole words, f first char, p prompt
    QTest::addColumn<int>("okPresses");     // 0: Replace all
    QTest::addColumn<QString>("answers");   // to "Replace this occurence ?": y/n
    QTest::addColumn<QStringList>("names"); // grid 2 afterwards, "{}" for the folder
    QTest::addColumn<QStringList>("messages");

    // The three names cover a plain match, one in capitals and one inside a longer word, so each
    // search option selects a different set.
    const QStringList unchanged{"{}/img 1.jpg", "{}/IMG-2.jpg", "{}/myimg.jpg"};
    QTest::newRow("all, ignoring case") << "img" << "pic" << "" << 0 << ""
                                        << QStringList{"{}/pic 1.jpg", "{}/pic-2.jpg", "{}/mypic.jpg"}
                                        << QStringList{};
    QTest::newRow("all, case sensitive") << "img" << "pic" << "c" << 0 << ""
                                         << QStringList{"{}/pic 1.jpg", "{}/IMG-2.jpg", "{}/mypic.jpg"}
                                         << QStringList{};
    // The slash, space, hyphen and dot around "img" end a word, so rows 1 and 2 match. In "myimg"
    // the letter before it makes it part of a longer word.
    QTest::newRow("all, whole words") << "img" << "pic" << "w" << 0 << ""
                                      << QStringList{"{}/pic 1.jpg", "{}/pic-2.jpg", "{}/myimg.jpg"}
                                      << QStringList{};
    // Each result begins with the searched text again: "{}/new/img 1.jpg" starts with "{}/".
    // Searching the changed cell from its start would insert "new/" without end, so each cell must
    // be changed just once.
    QTest::newRow("all, from the first char") << "{}/" << "{}/new/" << "f" << 0 << ""
                                              << QStringList{"{}/new/img 1.jpg", "{}/new/IMG-2.jpg",
                                                             "{}/new/myimg.jpg"}
                                              << QStringList{};
    // Cells hold full paths, so their first characters are the folder and "img" is never at the
    // start.
    QTest::newRow("first char only") << "img" << "pic" << "f" << 0 << "" << unchanged
                                     << QStringList{"Could not find text"};
    QTest::newRow("not found") << "zzz" << "pic" << "" << 0 << "" << unchanged
                               << QStringList{"Could not find text"};
    // One answer for each match in row order: yes, no, yes. A "no" keeps that name and the run
    // goes on with the next match.
    QTest::newRow("all, prompting") << "img" << "pic" << "p" << 0 << "yny"
                                    << QStringList{"{}/pic 1.jpg", "{}/IMG-2.jpg", "{}/mypic.jpg"}
                                    << QStringList{};
    // The first three presses replace one match each, and the fourth finds nothing left. The
    // message then differs from "Could not find text", which is for a search without a single
    // match.
    QTest::newRow("Ok one by one, then no more") << "img" << "pic" << "" << 4 << ""
                                                 << QStringList{"{}/pic 1.jpg", "{}/pic-2.jpg", "{}/mypic.jpg"}
                                                 << QStringList{"No more occurences of text img"};
    // Each press handles one match. After the "no" for row 1 the second press goes on to row 2
    // instead of asking about row 1 again, and row 3 is not reached.
    QTest::newRow("Ok, prompting") << "img" << "pic" << "p" << 2 << "ny"
                                   << QStringList{"{}/img 1.jpg", "{}/pic-2.jpg", "{}/myimg.jpg"}
                                   << QStringList{};
}

void RenameWindowTest::findAndReplaceChangesOnlyGrid2()
{
    QFETCH(QString, find);
    QFETCH(QString, replace);
    QFETCH(QString, options);
    QFETCH(int, okPresses);
    QFETCH(QString, answers);
    QFETCH(QStringList, names);
    QFETCH(QStringList, messages);
    QTemporaryDir dir;
    const QString root = dir.path();
    const QStringList paths = Prefixed(root, {"img 1.jpg", "IMG-2.jpg", "myimg.jpg"});
    TRename window;
    window.PJFormDropFiles1DropFiles(paths);
    window.ReplaceButtonClick();
    platform::GridReplaceDialog* dialog = window.AdvGridReplaceDialog1;
    // The dialog must not be modal, so that the grid stays usable while it is open and
    // ReplaceButtonClick() returns with it still showing.
    QVERIFY(dialog->isVisible() && !dialog->isModal());
    QStringList shown;
    // The dialog reports through a function of its own, separate from the one the window uses, so
    // the Messages helper would not catch these texts.
    dialog->setMessageFunction([&](const QString& text) { shown.append(text); });
    int asked = 0;
    dialog->setAskFunction([&](const QString& question) {
        // QCOMPARE leaves its function with a bare "return;" on failure, which does not compile
        // where a button must be returned. The inner lambda, called at once, gives it a void
        // function to leave.
        [&] { QCOMPARE(question, QStringLiteral("Replace this occurence ?")); }();
        return answers.at(asked++) == QLatin1Char('y') ? QMessageBox::Yes : QMessageBox::No;
    });
    // The prompt is not one of the search options; it is set on the dialog separately below.
    platform::GridSearchOptions set;
    set.caseSensitive = options.contains('c');
    set.wholeWords = options.contains('w');
    set.matchFromFirstChar = options.contains('f');
    dialog->setOptions(set);
    dialog->setFindText(QString(find).replace("{}", root));
    dialog->setReplaceText(QString(replace).replace("{}", root));
    dialog->setPromptOnReplace(options.contains('p'));

    // Exactly one of these two runs: zero presses stands for Replace All, and the loop then does
    // nothing.
    if (okPresses == 0)
        QTest::mouseClick(dialog->replaceAllButton(), Qt::LeftButton);
    for (int i = 0; i < okPresses; ++i)
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);

    QStringList expected;
    for (const QString& name : names)
        expected.append(QString(name).replace("{}", root));
    QCOMPARE(Column(window.AdvStringGrid2, 1, 1, 3), expected);
    QCOMPARE(Column(window.AdvStringGrid1, 1, 1, 3), paths);
    QCOMPARE(shown, messages);
    // Every prepared answer must have been used. For the rows without a prompt this also shows
    // that no question was asked.
    QCOMPARE(asked, static_cast<int>(answers.size()));
}

void RenameWindowTest::keysInTheRealReplaceQuestionReplaceNothing_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("replaceAll");
    QTest::newRow("Return, Replace All") << int(Qt::Key_Return) << true;
    QTest::newRow("Escape, Replace All") << int(Qt::Key_Escape) << true;
    QTest::newRow("Return, one by one") << int(Qt::Key_Return) << false;
    QTest::newRow("Escape, one by one") << int(Qt::Key_Escape) << false;
}

// The question before each replacement in the real message box: Return and
// Escape both leave the name as it is.
void RenameWindowTest::keysInTheRealReplaceQuestionReplaceNothing()
{
    QFETCH(int, key);
    QFETCH(bool, replaceAll);
    QTemporaryDir dir;
    const QStringList paths = Prefixed(dir.path(), {"img 1.jpg", "IMG-2.jpg", "myimg.jpg"});
    TRename window;
    window.PJFormDropFiles1DropFiles(paths);
    window.ReplaceButtonClick();
    platform::GridReplaceDialog* dialog = window.AdvGridReplaceDialog1;
    dialog->setFindText(QStringLiteral("img"));
    dialog->setReplaceText(QStringLiteral("pic"));
    dialog->setPromptOnReplace(true);
    // The key is pressed in every message box that comes up, where the
    // keyboard focus is in it.
    int questions = 0;
    // A real message box runs its own event loop and the click that opened it does not return
    // until it is answered. The timer keeps firing inside that loop and presses the key, without
    // which the test would hang.
    QTimer presser;
    connect(&presser, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        // Other boxes get the key too, so that none stays open, but only the replacement question
        // is counted.
        if (box->text() == QStringLiteral("Replace this occurence ?"))
            ++questions;
        QTest::keyClick(box->focusWidget() != nullptr ? box->focusWidget() : box, static_cast<Qt::Key>(key));
    });
    presser.start(10);
    if (replaceAll) {
        QTest::mouseClick(dialog->replaceAllButton(), Qt::LeftButton);
    } else {
        // The first press is answered by the timer before the second click is sent, so the two
        // clicks meet separate questions.
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    }
    presser.stop();
    // Guards against an empty success: the names would also be unchanged if no question had come
    // up. The exact number is left open.
    QVERIFY(questions >= 1);
    QCOMPARE(Column(window.AdvStringGrid2, 1, 1, 3), paths);
}

void RenameWindowTest::sortDateOrdersByModificationTime_data()
{
    QTest::addColumn<QStringList>("entries");  // "name@yyyy-MM-dd hh:mm"; a folder ends in "/", "-" no time
    QTest::addColumn<QStringList>("sorted");

    // Written day first, the dates sort as text to a, c, b: 01.02., 03.01., 15.01. By time the
    // order is c, b, a, so a comparison of formatted dates would fail here.
    QTest::newRow("chronological, not by date text")
        << QStringList{"a@2007-02-01 00:00", "b@2007-01-15 00:00", "c@2007-01-03 00:00"}
        << QStringList{"c", "b", "a"};
    // z is dropped before m, so keeping the drop order for equal times would fail. The newest
    // entry is "a", which rules out a sort by path alone.
    QTest::newRow("equal times by path")
        << QStringList{"z@2020-05-05 10:00", "m@2020-05-05 10:00", "a@2021-01-01 00:00"}
        << QStringList{"m", "z", "a"};
    // An entry that does not exist has no time and goes to the end instead of counting as the
    // oldest. The folder takes part with its own time.
    QTest::newRow("folder by its time, missing entry last")
        << QStringList{"gone@-", "new@2022-01-01 12:00", "dir/@2001-01-01 08:30", "old@1999-12-31 23:59"}
        << QStringList{"old", "dir", "new", "gone"};
}

void RenameWindowTest::sortDateOrdersByModificationTime()
{
    QFETCH(QStringList, entries);
    QFETCH(QStringList, sorted);
    QTemporaryDir dir;
    QStringList paths;
    for (const QString& entry : entries) {
        const QStringList parts = entry.split('@');
        QString name = parts[0];
        if (parts[1] != QLatin1String("-")) {
            WriteTree(dir.path(), {name.endsWith('/') ? name : name + '='});
            const QDateTime time = QDateTime::fromString(parts[1], QStringLiteral("yyyy-MM-dd hh:mm"));
            // The time is set after the entry is written, because writing would replace it with
            // the current one.
            SetModificationTime(dir.path() + '/' + name, time.toSecsSinceEpoch());
        }
        if (name.endsWith('/'))
            name.chop(1);
        paths.append(dir.path() + '/' + name);
    }
    TRename window;
    // The longer drop leaves its last path one row below the list that the second drop sets up.
    // Sorting must stop at the end of the list and not pull that row in.
    window.PJFormDropFiles1DropFiles(paths + QStringList{dir.path() + "/row-above-n"});
    window.PJFormDropFiles1DropFiles(paths);
    // Sorting puts the sources in a new order and fills grid 2 from it again, so a target typed
    // before is lost. The check of grid 2 below expects just that.
    window.AdvStringGrid2->setCell(1, 1, QStringLiteral("/typed/target"));

    window.SortDateClick();

    QCOMPARE(Column(window.AdvStringGrid1, 1, 1, static_cast<int>(paths.size())), Prefixed(dir.path(), sorted));
    QCOMPARE(Column(window.AdvStringGrid2, 1, 1, static_cast<int>(paths.size())), Prefixed(dir.path(), sorted));
    QCOMPARE(window.AdvStringGrid1->cell(1, static_cast<int>(paths.size()) + 1), dir.path() + "/row-above-n");
}

void RenameWindowTest::deletingARowInGrid2DeletesItInGrid1()
{
    QTemporaryDir dir;
    TRename window;
    window.PJFormDropFiles1DropFiles(Prefixed(dir.path(), {"a", "b", "c", "d"}));
    // The list now has three entries, with "d" left over in row 4 from the first drop.
    window.PJFormDropFiles1DropFiles(Prefixed(dir.path(), {"a", "b", "c"}));
    window.AdvStringGrid2->setCurrentCell(1, 2);

    QTest::keyClick(window.AdvStringGrid2, Qt::Key_Delete, Qt::ControlModifier);

    QCOMPARE(window.entryCount(), 2);
    for (const platform::StringGrid* grid : {window.AdvStringGrid1, window.AdvStringGrid2}) {
        // Deleting row 2 moves up everything below it, the left-over "d" included, so it lands in
        // row 3 and row 4 is empty. Both grids must shift alike, or sources and targets would no
        // longer pair up.
        QCOMPARE(Column(grid, 1, 1, 4), Prefixed(dir.path(), {"a", "c", "d"}) + QStringList{""});
        // The numbers are written anew after the shift; if they moved with their rows, this would
        // read 1 and 3.
        QCOMPARE(Column(grid, 0, 1, 2), (QStringList{"1", "2"}));
    }
}

void RenameWindowTest::renameReportsTheCountAndTheFailedRows()
{
    QTemporaryDir dir;
    WriteTree(dir.path(), {"a=A", "b=B", "c=C", "d=D"});
    TRename window;
    Messages messages;
    messages.attach(window);
    // Calls the handler directly, since the button is off at this point. An empty list gives a
    // plain report of zero and no warning.
    window.RenameButtonClick();  // before any drop
    window.PJFormDropFiles1DropFiles(Prefixed(dir.path(), {"a", "b", "c", "d"}));
    window.PJFormDropFiles1DropFiles(Prefixed(dir.path(), {"a", "b", "c"}));
    // The folder "sub" does not exist yet and is made as part of the rename.
    window.AdvStringGrid2->setCell(1, 1, dir.path() + "/sub/A");
    window.AdvStringGrid2->setCell(1, 3, QStringLiteral("c2"));
    window.AdvStringGrid2->setCell(1, 4, dir.path() + "/D");  // above n: not part of the list

    window.RenameButtonClick();

    // Row 1 is renamed and row 3 fails. Row 2 has the same path in both grids and is counted
    // neither as renamed nor as failed.
    QCOMPARE(messages.texts, (QStringList{"0 Files have been successfully renamed!",
                                          "1 Files have been successfully renamed!\n1 row was not renamed."}));
    QCOMPARE(messages.icons, (QList<QMessageBox::Icon>{QMessageBox::Information, QMessageBox::Warning}));
    // Index 1 is the second report; the first belongs to the call before any drop. Details name
    // the row, source, target and reason.
    QCOMPARE(messages.details[1], QStringLiteral("Row 3: %1/c -> c2: not a full path").arg(dir.path()));
    // "d" keeps its name although row 4 held a different target, and "c" is untouched by its
    // refused row.
    QCOMPARE(ReadTree(dir.path()), (QStringList{"b=B", "c=C", "d=D", "sub/", "sub/A=A"}));
}

void RenameWindowTest::renameWarnsWhenRowsWereNotRenamed_data()
{
    QTest::addColumn<QStringList>("targets");  // grid 2 for a, b, c; "{}" for the folder
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("details");

    // Row 2 keeps its path, so three rows give a count of two and still no warning.
    QTest::newRow("all renamed or unchanged")
        << QStringList{"{}/a2", "{}/b", "{}/C"} << int(QMessageBox::Information)
        << "2 Files have been successfully renamed!" << "";
    // Row 2 meets an existing file, which must not be overwritten. The target of row 3 exists on
    // disk as well, but the reason given is the control character, so that check comes first. The
    // break is written as \n to keep each row on one line of the details.
    QTest::newRow("two not renamed")
        << QStringList{"{}/x", "{}/A", "{}/c2\nwith a break"} << int(QMessageBox::Warning)
        << "1 Files have been successfully renamed!\n2 rows were not renamed."
        << "Row 2: {}/b -> {}/A: File exists\nRow 3: {}/c -> {}/c2\\nwith a break: a name holds a control character such as a line break, which is not allowed";
    // The slash leaves no last name to rename to. "new" must not be created as a folder on the way
    // to the refusal.
    QTest::newRow("target ending in a slash")
        << QStringList{"{}/a2", "{}/new/", "{}/c"} << int(QMessageBox::Warning)
        << "1 Files have been successfully renamed!\n1 row was not renamed."
        << "Row 2: {}/b -> {}/new/: the target must name a file or folder";
    // An empty target is a failure and not a request to leave the file alone. "b" fails although
    // it matches the file's own name, because targets have to be full paths.
    QTest::newRow("none renamed") << QStringList{"", "b", "{}/A"} << int(QMessageBox::Warning)
                                  << "0 Files have been successfully renamed!\n3 rows were not renamed."
                                  << "Row 1: {}/a -> : not a full path\nRow 2: {}/b -> b: not a full path\n"
                                     "Row 3: {}/c -> {}/A: File exists";
}

void RenameWindowTest::renameWarnsWhenRowsWereNotRenamed()
{
    QFETCH(QStringList, targets);
    QFETCH(int, icon);
    QFETCH(QString, text);
    QFETCH(QString, details);
    QTemporaryDir dir;
    // Both "a" and "A" are created, so the test needs a file system that tells upper and lower
    // case apart.
    WriteTree(dir.path(), {"a=a", "b=b", "c=c", "A=x", "c2\nwith a break=y"});
    TRename window;
    Messages messages;
    messages.attach(window);
    window.PJFormDropFiles1DropFiles(Prefixed(dir.path(), {"a", "b", "c"}));
    for (int row = 1; row <= 3; ++row)
        window.AdvStringGrid2->setCell(1, row, Filled(targets[row - 1], dir.path()));

    window.RenameButtonClick();

    // Exactly one message is expected, whatever the number of failed rows. The icon was stored as
    // an int in the data table and is turned back here.
    QCOMPARE(messages.icons, QList<QMessageBox::Icon>{QMessageBox::Icon(icon)});
    QCOMPARE(messages.texts, QStringList{Filled(text, dir.path())});
    QCOMPARE(messages.details, QStringList{Filled(details, dir.path())});
    QVERIFY(!QFileInfo::exists(dir.path() + "/new"));  // no folder made for a refused row
}

// Supplies main() with a QApplication, which the widgets need. The test class has Q_OBJECT in a
// source file, so the moc output has to be included at the end, after the class is defined.
QTEST_MAIN(RenameWindowTest)
#include "rename_window_test.moc"
