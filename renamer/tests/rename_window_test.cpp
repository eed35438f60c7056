// Ostrabel's window driven as a user would: drops, clipboard, the
// find-and-replace dialog, sort by date, row deletion and Rename.

#include "renamer/rename_window.h"
#include "renamer/tests/file_tree.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace testing_support;
using renamer::TRename;

namespace {

void Drop(TRename& window, const QList<QUrl>& urls)
{
    QMimeData mime;
    mime.setUrls(urls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &drop);
}

void DropPaths(TRename& window, const QStringList& paths)
{
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    Drop(window, urls);
}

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

struct Messages {
    QStringList texts;
    QStringList details;
    void attach(TRename& window)
    {
        window.setMessageFunction([this](const QString& text, const QString& detail) {
            texts.append(text);
            details.append(detail);
        });
    }
};

}  // namespace

class RenameWindowTest : public QObject {
    Q_OBJECT
private slots:
    void startsWithTheControlsOfTheFormAndCloses();
    void dropFillsBothGridsAndKeepsRowsOfALargerDrop();
    void dropOfMoreEntriesThanRowsTakesTheFirstAndTells();
    void clipboardRoundTrip_data();
    void clipboardRoundTrip();
    void findAndReplaceChangesOnlyGrid2_data();
    void findAndReplaceChangesOnlyGrid2();
    void sortDateOrdersByModificationTime_data();
    void sortDateOrdersByModificationTime();
    void deletingARowInGrid2DeletesItInGrid1();
    void renameReportsTheCountAndTheFailedRows();
};

void RenameWindowTest::startsWithTheControlsOfTheFormAndCloses()
{
    QTemporaryDir dir;
    TRename window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), QStringLiteral("Ostrabel"));
    QCOMPARE(window.ReplaceButton->text(), QStringLiteral("Search && Replace"));
    QCOMPARE(window.RenameButton->toolTip(), QStringLiteral("Rename file_n in window1 to file_n in window2. "));
    QCOMPARE(window.AdvStringGrid1->cell(1, 0), QStringLiteral("Files to Rename"));
    QCOMPARE(window.AdvStringGrid2->cell(1, 0), QStringLiteral("Rename to Files"));
    QCOMPARE(window.AdvStringGrid2->cell(0, 0), QStringLiteral("#"));
    QCOMPARE(window.AdvStringGrid1->gridRows(), 5000);
    QVERIFY(!window.ReplaceButton->isEnabled());
    QVERIFY(!window.RenameButton->isEnabled());
    QVERIFY(!window.ClearButton->isEnabled());
    QVERIFY(window.SortDate->isEnabled());
    QVERIFY(window.close());
}

void RenameWindowTest::dropFillsBothGridsAndKeepsRowsOfALargerDrop()
{
    QTemporaryDir dir;
    WriteTree(dir.path(), {"1=", "2=", "3=", "4=", "5=", "f=", "folder/"});
    TRename window;
    DropPaths(window, Prefixed(dir.path(), {"1", "2", "3", "4", "5"}));
    Drop(window, {QUrl::fromLocalFile(dir.path() + "/f"), QUrl(QStringLiteral("https://example.org/x")),
                  QUrl::fromLocalFile(dir.path() + "/folder/"), QUrl::fromLocalFile(dir.path() + "/gone")});

    const QStringList expected = Prefixed(dir.path(), {"f", "folder", "gone", "4", "5"});
    QCOMPARE(window.entryCount(), 3);
    QCOMPARE(Column(window.AdvStringGrid1, 1, 1, 5), expected);
    QCOMPARE(Column(window.AdvStringGrid2, 1, 1, 5), expected);
    QCOMPARE(Column(window.AdvStringGrid2, 0, 1, 5), (QStringList{"1", "2", "3", "4", "5"}));
    QVERIFY(window.ReplaceButton->isEnabled());
    QVERIFY(window.ClearButton->isEnabled());
    QVERIFY(!window.RenameButton->isEnabled());

    window.ReplaceButtonClick();
    QVERIFY(window.RenameButton->isEnabled());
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
    for (int i = 1; i <= TRename::MaxEntries + 2; ++i)
        paths.append(dir.path() + QStringLiteral("/%1").arg(i));
    TRename window;
    Messages messages;
    messages.attach(window);
    window.PJFormDropFiles1DropFiles(paths);

    QCOMPARE(window.entryCount(), 4999);
    QCOMPARE(window.AdvStringGrid1->cell(1, 4999), dir.path() + "/4999");
    QCOMPARE(window.AdvStringGrid2->cell(0, 4999), QStringLiteral("4999"));
    QTRY_COMPARE(messages.texts,
                 QStringList{QStringLiteral("Only the first 4999 entries were taken; 2 entries were left out.")});
}

void RenameWindowTest::clipboardRoundTrip_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<int>("startRow");
    QTest::addColumn<QStringList>("column1");  // grid 2, rows 1..3 (or the last two rows)

    QTest::newRow("LF with a trailing newline") << "x\ny\nz\n" << 1 << QStringList{"x", "y", "z"};
    QTest::newRow("CRLF") << "x\r\ny\r\nz\r\n" << 1 << QStringList{"x", "y", "z"};
    QTest::newRow("no trailing newline, from row 2") << "x\ny" << 2 << QStringList{"a", "x", "y"};
    QTest::newRow("extra columns clipped") << "x\tmore\ny\tmore\n" << 1 << QStringList{"x", "y", "c"};
    QTest::newRow("empty line keeps its row") << "x\n\nz\n" << 1 << QStringList{"x", "", "z"};
    QTest::newRow("clipped at the last row") << "x\ny\nz\n" << 4998 << QStringList{"x", "y"};
}

void RenameWindowTest::clipboardRoundTrip()
{
    QFETCH(QString, pasted);
    QFETCH(int, startRow);
    QFETCH(QStringList, column1);
    QTemporaryDir dir;
    TRename window;
    const QStringList paths = Prefixed(dir.path(), {"a", "b", "c"});
    window.PJFormDropFiles1DropFiles(paths);

    // Copy out: the selected rows, one line each.
    window.AdvStringGrid2->selectCells({1, 1, 1, 3});
    window.ToClipBoardClick();
    QCOMPARE(QGuiApplication::clipboard()->text(), paths.join('\n') + '\n');
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(window.AdvStringGrid2, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), paths.join('\n') + '\n');

    // Edit elsewhere and paste back from the selected cell.
    for (int row = 1; row <= 3; ++row)
        window.AdvStringGrid2->setCell(1, row, QFileInfo(paths[row - 1]).fileName());
    QGuiApplication::clipboard()->setText(pasted);
    window.AdvStringGrid2->selectCells({1, startRow, 1, startRow});
    window.FromClipBoardClick();

    const int first = startRow == 4998 ? 4998 : 1;
    QCOMPARE(Column(window.AdvStringGrid2, 1, first, first + static_cast<int>(column1.size()) - 1), column1);
    QCOMPARE(window.AdvStringGrid2->cell(1, 0), QStringLiteral("Rename to Files"));
    QCOMPARE(Column(window.AdvStringGrid1, 1, 1, 3), paths);
    QVERIFY(window.RenameButton->isEnabled());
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

    const QStringList unchanged{"{}/img 1.jpg", "{}/IMG-2.jpg", "{}/myimg.jpg"};
    QTest::newRow("all, ignoring case") << "img" << "pic" << "" << 0 << ""
                                        << QStringList{"{}/pic 1.jpg", "{}/pic-2.jpg", "{}/mypic.jpg"}
                                        << QStringList{};
    QTest::newRow("all, case sensitive") << "img" << "pic" << "c" << 0 << ""
                                         << QStringList{"{}/pic 1.jpg", "{}/IMG-2.jpg", "{}/mypic.jpg"}
                                         << QStringList{};
    QTest::newRow("all, whole words") << "img" << "pic" << "w" << 0 << ""
                                      << QStringList{"{}/pic 1.jpg", "{}/pic-2.jpg", "{}/myimg.jpg"}
                                      << QStringList{};
    QTest::newRow("all, from the first char") << "{}/" << "{}/new/" << "f" << 0 << ""
                                              << QStringList{"{}/new/img 1.jpg", "{}/new/IMG-2.jpg",
                                                             "{}/new/myimg.jpg"}
                                              << QStringList{};
    QTest::newRow("first char only") << "img" << "pic" << "f" << 0 << "" << unchanged
                                     << QStringList{"Could not find text"};
    QTest::newRow("not found") << "zzz" << "pic" << "" << 0 << "" << unchanged
                               << QStringList{"Could not find text"};
    QTest::newRow("all, prompting") << "img" << "pic" << "p" << 0 << "yny"
                                    << QStringList{"{}/pic 1.jpg", "{}/IMG-2.jpg", "{}/mypic.jpg"}
                                    << QStringList{};
    QTest::newRow("Ok one by one, then no more") << "img" << "pic" << "" << 4 << ""
                                                 << QStringList{"{}/pic 1.jpg", "{}/pic-2.jpg", "{}/mypic.jpg"}
                                                 << QStringList{"No more occurences of text img"};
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
    QVERIFY(dialog->isVisible() && !dialog->isModal());
    QStringList shown;
    dialog->setMessageFunction([&](const QString& text) { shown.append(text); });
    int asked = 0;
    dialog->setAskFunction([&](const QString& question) {
        [&] { QCOMPARE(question, QStringLiteral("Replace this occurence ?")); }();
        return answers.at(asked++) == QLatin1Char('y') ? QMessageBox::Yes : QMessageBox::No;
    });
    platform::GridSearchOptions set;
    set.caseSensitive = options.contains('c');
    set.wholeWords = options.contains('w');
    set.matchFromFirstChar = options.contains('f');
    dialog->setOptions(set);
    dialog->setFindText(QString(find).replace("{}", root));
    dialog->setReplaceText(QString(replace).replace("{}", root));
    dialog->setPromptOnReplace(options.contains('p'));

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
    QCOMPARE(asked, static_cast<int>(answers.size()));
}

void RenameWindowTest::sortDateOrdersByModificationTime_data()
{
    QTest::addColumn<QStringList>("entries");  // "name@yyyy-MM-dd hh:mm"; a folder ends in "/", "-" no time
    QTest::addColumn<QStringList>("sorted");

    QTest::newRow("chronological, not by date text")
        << QStringList{"a@2007-02-01 00:00", "b@2007-01-15 00:00", "c@2007-01-03 00:00"}
        << QStringList{"c", "b", "a"};
    QTest::newRow("equal times by path")
        << QStringList{"z@2020-05-05 10:00", "m@2020-05-05 10:00", "a@2021-01-01 00:00"}
        << QStringList{"m", "z", "a"};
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
            SetModificationTime(dir.path() + '/' + name, time.toSecsSinceEpoch());
        }
        if (name.endsWith('/'))
            name.chop(1);
        paths.append(dir.path() + '/' + name);
    }
    TRename window;
    window.PJFormDropFiles1DropFiles(paths + QStringList{dir.path() + "/row-above-n"});
    window.PJFormDropFiles1DropFiles(paths);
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
    window.PJFormDropFiles1DropFiles(Prefixed(dir.path(), {"a", "b", "c"}));
    window.AdvStringGrid2->setCurrentCell(1, 2);

    QTest::keyClick(window.AdvStringGrid2, Qt::Key_Delete, Qt::ControlModifier);

    QCOMPARE(window.entryCount(), 2);
    for (const platform::StringGrid* grid : {window.AdvStringGrid1, window.AdvStringGrid2}) {
        QCOMPARE(Column(grid, 1, 1, 4), Prefixed(dir.path(), {"a", "c", "d"}) + QStringList{""});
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
    window.RenameButtonClick();  // before any drop
    window.PJFormDropFiles1DropFiles(Prefixed(dir.path(), {"a", "b", "c", "d"}));
    window.PJFormDropFiles1DropFiles(Prefixed(dir.path(), {"a", "b", "c"}));
    window.AdvStringGrid2->setCell(1, 1, dir.path() + "/sub/A");
    window.AdvStringGrid2->setCell(1, 3, QStringLiteral("c2"));
    window.AdvStringGrid2->setCell(1, 4, dir.path() + "/D");  // above n: not part of the list

    window.RenameButtonClick();

    QCOMPARE(messages.texts, (QStringList{"0 Files have been successfully renamed!",
                                          "1 Files have been successfully renamed!"}));
    QCOMPARE(messages.details[1], QStringLiteral("Row 3: %1/c -> c2: not a full path").arg(dir.path()));
    QCOMPARE(ReadTree(dir.path()), (QStringList{"b=B", "c=C", "d=D", "sub/", "sub/A=A"}));
}

QTEST_MAIN(RenameWindowTest)
#include "rename_window_test.moc"
