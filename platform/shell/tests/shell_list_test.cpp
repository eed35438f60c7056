// The file list offscreen over a temporary tree: the selection count, the
// view styles and thumbnails, thumbnails made without blocking the window,
// and its Path.

#include "shell_test_support.h"

#include "platform/shell/thumbnail_cache.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QListView>
#include <QMutex>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTreeView>

using namespace shell_test;

// The data table below carries the view style as a column and QFETCH reads it back, which needs
// the enum known to Qt's meta-type system. The macro has to stand at global scope, outside the
// namespace below.
Q_DECLARE_METATYPE(platform::shell::ShellList::ViewStyle)

namespace {

// The format follows from the path's suffix, and an existing file is overwritten, which the test
// of a changed picture relies on. A failed save marks the test as failed but returns from this
// helper only.
void SavePicture(const QString& path, int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QVERIFY(picture.save(path));
}

// Reads the size through the model's decoration role, as a view would. An icon without a pixmap
// has no sizes and gives the invalid QSize(), which the tests take as "no thumbnail yet".
QSize ThumbnailSize(ShellList* list, const QModelIndex& index)
{
    const QIcon icon = list->Model()->data(index, Qt::DecorationRole).value<QIcon>();
    const QList<QSize> sizes = icon.availableSizes();
    return sizes.isEmpty() ? QSize() : sizes.front();
}

}  // namespace

// Each test builds its own temporary tree, so none depends on what another left behind. Clicks and
// property changes are checked at once, while thumbnails arrive later from the background and are
// polled for with QTRY_COMPARE, which keeps the event loop running.
class ShellListTest : public QObject {
    Q_OBJECT

private slots:
    void theSelectionCountFollowsTheClicks()
    {
        Browser b;
        b.Open(b.root + "/A");
        QSignalSpy counts(b.list, &ShellList::selectionCountChanged);
        QAbstractItemView* view = b.list->ItemView();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(b.InList("b.gif")).center());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          view->visualRect(b.InList("a.gif")).center());
        QCOMPARE(counts.last().at(0).toInt(), 2);
        // The paths come back with a.gif first although b.gif was clicked first, so the order is
        // not that of the clicks.
        QCOMPARE(b.list->SelectedPaths(), (QStringList{b.root + "/A/a.gif", b.root + "/A/b.gif"}));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          view->visualRect(b.InList("b.gif")).center());
        QCOMPARE(counts.last().at(0).toInt(), 1);
        // Another folder starts without a selection.
        b.Open(b.root + "/B");
        // The last signal must carry 0: leaving the folder has to announce the lost selection, not
        // just reset the count.
        QCOMPARE(counts.last().at(0).toInt(), 0);
        QCOMPARE(b.list->SelectedCount(), 0);
    }

    void eachViewStyleShowsTheFolderAndKeepsTheSelection_data()
    {
        QTest::addColumn<ShellList::ViewStyle>("style");
        QTest::addColumn<bool>("thumbnails");
        QTest::addColumn<bool>("details");
        QTest::addColumn<int>("mode");  // QListView::ViewMode
        QTest::addColumn<int>("flow");  // QListView::Flow
        QTest::addColumn<int>("iconSize");
        using S = ShellList::ViewStyle;
        QTest::newRow("large icons") << S::LargeIcons << false << false << int(QListView::IconMode)
                                     << int(QListView::LeftToRight) << 48;
        QTest::newRow("small icons") << S::SmallIcons << false << false << int(QListView::ListMode)
                                     << int(QListView::LeftToRight) << 16;
        QTest::newRow("list") << S::List << false << false << int(QListView::ListMode) << int(QListView::TopToBottom)
                              << 16;
        // Details is a tree view without these list settings, so -1 fills columns that the test
        // does not read for this row.
        QTest::newRow("details") << S::Details << false << true << -1 << -1 << -1;
        // The style stays Details here, yet icon mode is expected: thumbnails take precedence over
        // the style.
        QTest::newRow("thumbnails") << S::Details << true << false << int(QListView::IconMode)
                                    << int(QListView::LeftToRight) << 160;
    }

    void eachViewStyleShowsTheFolderAndKeepsTheSelection()
    {
        QFETCH(ShellList::ViewStyle, style);
        QFETCH(bool, thumbnails);
        QFETCH(bool, details);
        QFETCH(int, mode);
        QFETCH(int, flow);
        QFETCH(int, iconSize);
        Browser b;
        b.Open(b.root + "/A");
        // Selected before the style and thumbnails are set, so the checks below show that the
        // selection survives both switches.
        b.SelectInList({"b.gif"});
        b.list->SetViewStyle(style);
        b.list->SetThumbnails(thumbnails);
        // Fetched only after the switches, since details are shown by a QTreeView and the other
        // styles by a QListView.
        QAbstractItemView* view = b.list->ItemView();
        QVERIFY(view->isVisible());
        QCOMPARE(b.list->Path(), b.root + "/A");
        QCOMPARE(b.list->SelectedPaths(), QStringList{b.root + "/A/b.gif"});
        QVERIFY(view->selectionModel()->isSelected(b.InList("b.gif")));
        QCOMPARE(b.list->Thumbnails(), thumbnails);
        if (details) {
            auto* tree = qobject_cast<QTreeView*>(view);
            QVERIFY(tree != nullptr);
            QStringList headers;
            for (int column = 0; column < tree->header()->count(); ++column) {
                if (!tree->isColumnHidden(column))
                    headers << tree->model()->headerData(column, Qt::Horizontal).toString();
            }
            QCOMPARE(headers, (QStringList{"Name", "Size", "Type", "Date Modified"}));
        } else {
            auto* icons = qobject_cast<QListView*>(view);
            QVERIFY(icons != nullptr);
            QCOMPARE(int(icons->viewMode()), mode);
            // Small icons and list share ListMode and 16 pixel icons; only the flow tells them
            // apart.
            if (mode == QListView::ListMode)
                QCOMPARE(int(icons->flow()), flow);
            QCOMPARE(icons->iconSize(), QSize(iconSize, iconSize));
        }
        QVERIFY(view->visualRect(b.InList("a.gif")).isValid());
    }

    void aThumbnailIsMadeInTheBackgroundWithoutBlockingTheWindow()
    {
        Browser b;
        SavePicture(b.root + "/A/wide.png", 400, 200);
        QSemaphore gate;
        QMutex mutex;
        QStringList loaded;
        // The loader notes the file name, then waits at the gate. The mutex is released before the
        // wait, so a held-up reader never keeps the list of names locked. Were the loader called
        // on the GUI thread, the test would stop here, as the gate opens only further down.
        b.list->Cache()->SetLoader([&](const QString& path, const QSize& box) {
            {
                QMutexLocker lock(&mutex);
                loaded << QFileInfo(path).fileName();
            }
            gate.acquire();
            return ThumbnailCache::LoadScaled(path, box);
        });
        b.Open(b.root + "/A");
        b.list->SetThumbnails(true);
        const QModelIndex wide = b.InList("wide.png");
        // The reader is held up, and the list answers all the same.
        QElapsedTimer answered;
        answered.start();
        QCOMPARE(ThumbnailSize(b.list, wide), QSize());
        QVERIFY(answered.elapsed() < 1000);
        // Runs the event loop, so that an answer delivered too early would show in the next check.
        QTest::qWait(50);
        QCOMPARE(ThumbnailSize(b.list, wide), QSize());
        gate.release(100);
        // 400x200 fitted into a box of 160x160 is scaled by 0.4, giving 160x80.
        QTRY_COMPARE(ThumbnailSize(b.list, wide), QSize(160, 80));
        QMutexLocker lock(&mutex);
        QVERIFY(!loaded.contains("c.txt"));
        QVERIFY(!loaded.contains("A1"));
        // The thumbnail was asked for several times while its reader waited, yet the file is
        // loaded once.
        QCOMPARE(loaded.count("wide.png"), 1);
    }

    void aPictureChangedOnDiskGetsANewThumbnail()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + "/p.png";
        SavePicture(path, 400, 200);
        ThumbnailCache cache(QSize(160, 160));
        QVERIFY(cache.Thumbnail(QFileInfo(path)).isNull());  // being made
        QTRY_COMPARE(cache.Thumbnail(QFileInfo(path)).size(), QSize(160, 80));
        SavePicture(path, 100, 300);
        // Each poll builds a new QFileInfo, so the file's current state is seen. The height now
        // sets the scale: 160/300 of 100 is about 53.
        QTRY_COMPARE(cache.Thumbnail(QFileInfo(path)).size(), QSize(53, 160));
        // A small picture is not enlarged.
        SavePicture(path, 30, 20);
        QTRY_COMPARE(cache.Thumbnail(QFileInfo(path)).size(), QSize(30, 20));
    }

    void thePathPropertyTakesFoldersOnly()
    {
        Browser b;
        QSignalSpy changes(b.list, &ShellList::pathChanged);
        // setProperty returns true only for a declared property, so this also checks that "path"
        // is one. The trailing slash is dropped from the stored path.
        QVERIFY(b.list->setProperty("path", b.root + "/B/"));
        QCOMPARE(b.list->property("path").toString(), b.root + "/B");
        QCOMPARE(changes.size(), 1);
        QVERIFY(!b.list->SetPath(b.root + "/A/a.gif"));
        QVERIFY(!b.list->SetPath(b.root + "/missing"));
        QCOMPARE(b.list->Path(), b.root + "/B");
        // The count is still 1: the refused file and the missing folder neither changed the path
        // nor sent a signal.
        QCOMPARE(changes.size(), 1);
    }
};

QTEST_MAIN(ShellListTest)
#include "shell_list_test.moc"
