// The folder tree and the link that keeps the browser's parts on one folder,
// offscreen over a temporary tree: the history, the parent folder at each
// level, full expand and collapse, and the list, combo box and preview
// following the folder and the selection.

#include "shell_test_support.h"

#include "core/safe_files.h"

using namespace shell_test;

class ShellTreeTest : public QObject {
    Q_OBJECT

private slots:
    void theRootIsTheOneTopNodeAndNothingOutsideItCanBeSelected()
    {
        Browser b;
        QDir().mkpath(b.dir.path() + "/sibling");
        QCOMPARE(b.tree->SelectedFolder(), b.root);
        QCOMPARE(b.tree->Model()->rowCount(b.tree->rootIndex()), 1);
        QCOMPARE(b.tree->Model()->FilePath(b.tree->Model()->index(0, 0, b.tree->rootIndex())), b.root);
        QVERIFY(!b.tree->SelectFolder(b.dir.path() + "/sibling"));
        QVERIFY(!b.tree->SelectFolder(b.root + "/A/a.gif"));
        QCOMPARE(b.tree->SelectedFolder(), b.root);
    }

    void backAndForwardFollowTheFoldersSelected()
    {
        Browser b;
        const auto state = [&b] { return QList<bool>{b.tree->CanGoBack(), b.tree->CanGoForward()}; };
        QCOMPARE(state(), (QList<bool>{false, false}));
        QVERIFY(b.tree->SelectFolder(b.root + "/A"));
        QCOMPARE(state(), (QList<bool>{true, false}));
        // A click in the tree is a step of the history as well.
        const QModelIndex folderB = b.tree->Model()->IndexOf(b.root + "/B");
        b.tree->scrollTo(folderB);
        QTest::mouseClick(b.tree->viewport(), Qt::LeftButton, {}, b.tree->visualRect(folderB).center());
        QCOMPARE(b.tree->SelectedFolder(), b.root + "/B");
        b.tree->GoBack();
        QCOMPARE(b.tree->SelectedFolder(), b.root + "/A");
        QCOMPARE(state(), (QList<bool>{true, true}));
        b.tree->GoBack();
        QCOMPARE(b.tree->SelectedFolder(), b.root);
        QCOMPARE(state(), (QList<bool>{false, true}));
        b.tree->GoForward();
        QCOMPARE(b.tree->SelectedFolder(), b.root + "/A");
        // A new folder chosen drops the steps forward.
        QVERIFY(b.tree->SelectFolder(b.root + "/A/A1"));
        QCOMPARE(state(), (QList<bool>{true, false}));
        // A folder that is gone is passed over.
        QVERIFY(QDir(b.root + "/A").rmdir("A2") || true);
        b.tree->GoBack();
        QCOMPARE(b.tree->SelectedFolder(), b.root + "/A");
        QVERIFY(!core::MoveFileNoReplace((b.root + "/A/A1").toStdString(), (b.root + "/A1-moved").toStdString()));
        b.tree->GoForward();
        QCOMPARE(b.tree->SelectedFolder(), b.root + "/A");
        QCOMPARE(state(), (QList<bool>{true, false}));
        // A new root starts a new history.
        b.tree->SetRoot(b.root + "/A");
        QCOMPARE(state(), (QList<bool>{false, false}));
    }

    void theParentIsThereOnlyBelowTheRoot_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("parent");
        QTest::newRow("the root") << "" << 0 << "";
        QTest::newRow("level 1") << "/A" << 1 << "";
        QTest::newRow("level 2") << "/A/A1" << 2 << "/A";
    }

    void theParentIsThereOnlyBelowTheRoot()
    {
        QFETCH(QString, folder);
        QFETCH(int, level);
        QFETCH(QString, parent);
        Browser b;
        QVERIFY(b.tree->SelectFolder(b.root + folder));
        QCOMPARE(b.tree->Level(), level);
        b.tree->SelectParent();
        QCOMPARE(b.tree->SelectedFolder(), b.root + parent);
    }

    void fullExpandOpensEveryFolderBelowButNoLinkAndFullCollapseClosesThem()
    {
        Browser b;
        QDir().mkpath(b.root + "/A/A1/deep/deeper");
        QVERIFY(QFile::link(b.root, b.root + "/A/A1/loop"));
        QVERIFY(b.tree->SelectFolder(b.root + "/A"));
        b.tree->FullExpand();
        ShellItemModel* model = b.tree->Model();
        QTRY_VERIFY(model->IndexOf(b.root + "/A/A1/deep").isValid() &&
                    b.tree->isExpanded(model->IndexOf(b.root + "/A/A1/deep")));
        QVERIFY(b.tree->isExpanded(model->IndexOf(b.root + "/A")));
        QVERIFY(b.tree->isExpanded(model->IndexOf(b.root + "/A/A1")));
        QTRY_VERIFY(model->IndexOf(b.root + "/A/A1/loop").isValid());
        QTest::qWait(100);
        QVERIFY(!b.tree->isExpanded(model->IndexOf(b.root + "/A/A1/loop")));
        QVERIFY(!b.tree->isExpanded(model->IndexOf(b.root + "/B")));
        b.tree->FullCollapse();
        for (const char* folder : {"/A", "/A/A1", "/A/A1/deep"})
            QVERIFY2(!b.tree->isExpanded(model->IndexOf(b.root + folder)), folder);
    }

    // The expand arrow of a folder, clicked as a user does: there when it
    // holds a folder (also one not read yet), not for an empty folder or one
    // with files or hidden folders only; it comes when a folder is made in
    // the selected folder and goes when its last folder is removed.
    void aFolderCanBeExpandedOnlyWhenItHoldsAFolder()
    {
        Browser b;
        QDir().mkpath(b.root + "/B/.hidden");
        Write(b.root + "/B/file.gif", "f");
        QDir().mkpath(b.root + "/C");
        ShellItemModel* model = b.tree->Model();
        QTRY_VERIFY(model->IndexOf(b.root + "/C").isValid());
        // A click on the arrow left of the folder's name.
        const auto clickArrow = [&](const QString& folder) {
            const QModelIndex index = model->IndexOf(b.root + folder);
            const QRect name = b.tree->visualRect(index);
            QTest::mouseClick(b.tree->viewport(), Qt::LeftButton, {},
                              QPoint(name.left() - b.tree->indentation() / 2, name.center().y()));
            return b.tree->isExpanded(index);
        };
        QVERIFY(!clickArrow("/B"));
        QVERIFY(!clickArrow("/C"));
        QVERIFY(clickArrow("/A"));
        QVERIFY(!model->hasChildren(model->IndexOf(b.root + "/B")));

        QVERIFY(b.tree->SelectFolder(b.root + "/C"));
        QVERIFY(QDir().mkpath(b.root + "/C/new"));
        QTRY_VERIFY(model->IndexOf(b.root + "/C/new").isValid());
        QVERIFY(clickArrow("/C"));

        QVERIFY(QDir(b.root + "/A").rmdir("A1"));
        QVERIFY(QDir(b.root + "/A").rmdir("A2"));
        QTRY_VERIFY(!model->IndexOf(b.root + "/A/A2").isValid());
        QVERIFY(!model->hasChildren(model->IndexOf(b.root + "/A")));
    }

    // The preview shows the picture the list has selected: nothing once the
    // selection is gone, the picture deleted with it.
    void thePreviewShowsNothingOnceThePictureIsNoLongerSelected()
    {
        Browser b;
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(b.root + "/A/red.png"));
        b.Open(b.root + "/A");
        QAbstractItemView* view = b.list->ItemView();
        view->setFocus();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(b.InList("red.png")).center());
        QCOMPARE(b.preview->File(), b.root + "/A/red.png");
        QTRY_VERIFY(!b.preview->pixmap().isNull());
        // Unselected with Ctrl: still the current item, but not selected.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          view->visualRect(b.InList("red.png")).center());
        QCOMPARE(b.list->SelectedCount(), 0);
        QCOMPARE(b.preview->File(), QString());
        QVERIFY(b.preview->pixmap().isNull());

        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(b.InList("red.png")).center());
        QCOMPARE(b.preview->File(), b.root + "/A/red.png");
        b.listActions->Action(ShellActions::Command::Delete)->trigger();
        QTRY_VERIFY(!b.InList("red.png").isValid());
        QCOMPARE(b.list->SelectedCount(), 0);
        QCOMPARE(b.preview->File(), QString());
        QVERIFY(b.preview->pixmap().isNull());
    }

    void theListComboAndPreviewFollowTheFolderAndTheSelection()
    {
        Browser b;
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(b.root + "/A/red.png"));
        QVERIFY(b.tree->SelectFolder(b.root + "/A"));
        QCOMPARE(b.list->Path(), b.root + "/A");
        QCOMPARE(b.combo->Folder(), b.root + "/A");
        QCOMPARE(b.combo->currentText().trimmed(), QStringLiteral("A"));
        QCOMPARE(b.combo->itemData(0).toString(), QStringLiteral("/"));

        // A folder opened in the list is selected in the tree.
        b.Open(b.root + "/A");
        const QModelIndex folderA1 = b.InList("A1");
        // A double click: the first click, then the second (QTest's double
        // click sends the second alone).
        QTest::mouseClick(b.list->ItemView()->viewport(), Qt::LeftButton, {},
                           b.list->ItemView()->visualRect(folderA1).center());
        QTest::mouseDClick(b.list->ItemView()->viewport(), Qt::LeftButton, {},
                           b.list->ItemView()->visualRect(folderA1).center());
        QCOMPARE(b.tree->SelectedFolder(), b.root + "/A/A1");
        QCOMPARE(b.list->Path(), b.root + "/A/A1");

        // A folder chosen in the combo box as well.
        const int rootEntry = b.combo->findData(b.root);
        QVERIFY(rootEntry >= 0);
        b.combo->setCurrentIndex(rootEntry);
        emit b.combo->activated(rootEntry);
        QCOMPARE(b.tree->SelectedFolder(), b.root);
        QCOMPARE(b.list->Path(), b.root);

        // The current picture of the list is the preview's, on white.
        b.Open(b.root + "/A");
        b.list->ItemView()->setCurrentIndex(b.InList("red.png"));
        QCOMPARE(b.preview->File(), b.root + "/A/red.png");
        QTRY_VERIFY(!b.preview->pixmap().isNull());
        QCOMPARE(b.preview->pixmap().toImage().pixelColor(0, 0), QColor(Qt::red));
        QCOMPARE(b.preview->palette().color(QPalette::Window), QColor(Qt::white));
        b.list->ItemView()->setCurrentIndex(b.InList("A1"));
        QVERIFY(b.preview->pixmap().isNull());

        // A folder outside the tree's root is shown in the list and the combo box.
        QDir().mkpath(b.dir.path() + "/Temp");
        b.link.Browse(b.dir.path() + "/Temp");
        QCOMPARE(b.list->Path(), b.dir.path() + "/Temp");
        QCOMPARE(b.combo->Folder(), b.dir.path() + "/Temp");
    }
};

QTEST_MAIN(ShellTreeTest)
#include "shell_tree_test.moc"
