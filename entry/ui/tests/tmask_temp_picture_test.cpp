// The input mask window, offscreen, meeting a picture that the graphics
// program is still writing into Temp: nothing is shown and Save stays off
// until the file is whole, a picture rewritten after it was shown is shown
// again as it is now (Save first says that it changed after the record was
// begun), a Save that comes while the picture is rewritten moves nothing, an
// older picture arriving later does not take the shown one's place, and a
// change of the picture's status alone (a link, its permissions) is none.

#include "entry/ui/tmask.h"
#include "core/safe_files.h"

#include "entry/mask/tests/mask_test_support.h"
#include "entry/ui/tests/mask_window_support.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

using entry_testing::Button;
using entry_testing::MaskJob;
using entry_testing::Type;
using entry_testing::TinyGif;

class TMaskTempPictureTest : public QObject {
    Q_OBJECT

private:
    static QSize Shown(entry::TMask& mask)
    {
        const QPixmap pixmap = qobject_cast<QLabel*>(mask.Control("ImageView"))->pixmap();
        return pixmap.isNull() ? QSize() : pixmap.size();
    }

    static QString Panel(entry::TMask& mask, int index)
    {
        auto* bar = qobject_cast<QStatusBar*>(mask.Control("TntStatusBar1"));
        return bar->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly).at(index)->text();
    }

    // The first half of gif into path, replacing what it held, as a
    // graphics program's first write leaves it.
    static void WriteFirstHalf(const std::string& path, const std::string& gif)
    {
        testing_support::WriteFile(path, gif.substr(0, gif.size() / 2));
    }

    static void WriteSecondHalf(const std::string& path, const std::string& gif)
    {
        std::ofstream(path, std::ios::binary | std::ios::app) << gif.substr(gif.size() / 2);
    }

    // The mask shown with a 200 x 150 picture cut to path, which the
    // watcher hands over.
    static void ShowCut(entry::TMask& mask, const std::string& path)
    {
        mask.show();
        mask.Controller().ShowRowInMask();
        testing_support::WriteFile(path, TinyGif(200, 150));
        mask.Controller().StartWatcher();
        QTRY_VERIFY(Button(mask, "SaveButton")->isEnabled());
    }

    // Long enough for the watcher to look at Temp several times.
    static void SeveralLooks() { QTest::qWait(1200); }

    static const std::string StoredPicture;

private slots:
    void aGifWrittenInTwoHalvesIsShownAndSavableOnlyOnceWhole()
    {
        MaskJob job;
        entry::TMask mask(job.defs, *job.form);
        mask.show();
        mask.Controller().ShowRowInMask();
        mask.Controller().StartWatcher();
        const std::string path = job.Temp() + "/cut.gif";
        const std::string gif = TinyGif(200, 150);

        WriteFirstHalf(path, gif);
        SeveralLooks();
        QVERIFY(!Button(mask, "SaveButton")->isEnabled());
        QCOMPARE(Shown(mask), QSize());

        WriteSecondHalf(path, gif);
        QTRY_VERIFY(Button(mask, "SaveButton")->isEnabled());
        QCOMPARE(Shown(mask), QSize(200, 150));
        QCOMPARE(Panel(mask, 1), QString::fromStdString(path));
        QCOMPARE(Panel(mask, 3), QString("200"));
        QCOMPARE(Panel(mask, 5), QString("150"));
    }

    void aPictureRewrittenAfterItWasShownIsShownAndSavedAsItIsNow()
    {
        testing_support::DialogRecorder dialogs;
        MaskJob job;
        entry::TMask mask(job.defs, *job.form);
        const std::string path = job.Temp() + "/cut.gif";
        ShowCut(mask, path);
        QCOMPARE(Panel(mask, 3), QString("200"));

        // The user goes back to the graphics program and saves a new cut.
        const std::string second = TinyGif(120, 90);
        WriteFirstHalf(path, second);
        QTRY_VERIFY(!Button(mask, "SaveButton")->isEnabled());
        QCOMPARE(Shown(mask), QSize());
        SeveralLooks();
        QVERIFY(!Button(mask, "SaveButton")->isEnabled());

        WriteSecondHalf(path, second);
        QTRY_VERIFY(Button(mask, "SaveButton")->isEnabled());
        QCOMPARE(Shown(mask), QSize(120, 90));
        QCOMPARE(Panel(mask, 3), QString("120"));
        QCOMPARE(Panel(mask, 5), QString("90"));

        // The first Save says that the picture changed after the record was
        // begun; the next one stores it.
        Type(mask, MaskJob::Fields());
        QTest::mouseClick(Button(mask, "SaveButton"), Qt::LeftButton);
        QCOMPARE(dialogs.dialogs().size(), std::size_t{1});
        QVERIFY(dialogs.dialogs()[0].text.starts_with("The picture in the Temp folder changed"));
        QVERIFY(job.RowsOnDisk().empty());
        QTRY_VERIFY(Button(mask, "SaveButton")->isEnabled());
        QCOMPARE(Shown(mask), QSize(120, 90));
        QTest::mouseClick(Button(mask, "SaveButton"), Qt::LeftButton);
        QCOMPARE(dialogs.dialogs().size(), std::size_t{1});
        QCOMPARE(testing_support::ReadFile(job.Images() + "/" + StoredPicture), second);
        QCOMPARE(job.RowsOnDisk().size(), std::size_t{1});
    }

    void aSaveWhileThePictureIsRewrittenMovesNothingAndWorksOnceItIsWhole()
    {
        testing_support::DialogRecorder dialogs;
        MaskJob job;
        entry::TMask mask(job.defs, *job.form);
        const std::string path = job.Temp() + "/cut.gif";
        ShowCut(mask, path);
        Type(mask, MaskJob::Fields());

        // Rewritten, and Save pressed before the mask has noticed.
        const std::string second = TinyGif(120, 90);
        WriteFirstHalf(path, second);
        QTest::mouseClick(Button(mask, "SaveButton"), Qt::LeftButton);
        QCOMPARE(dialogs.dialogs().size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(dialogs.dialogs()[0].text),
                 QString("The picture is still being written and was not saved; save again once it is shown."));
        QVERIFY(testing_support::Exists(path));
        QVERIFY(!testing_support::Exists(job.Images() + "/" + StoredPicture));
        QVERIFY(job.RowsOnDisk().empty());
        QVERIFY(!Button(mask, "SaveButton")->isEnabled());

        WriteSecondHalf(path, second);
        QTRY_VERIFY(Button(mask, "SaveButton")->isEnabled());
        QTest::mouseClick(Button(mask, "SaveButton"), Qt::LeftButton);
        QCOMPARE(dialogs.dialogs().size(), std::size_t{1});
        QCOMPARE(testing_support::ReadFile(job.Images() + "/" + StoredPicture), second);
        QVERIFY(!testing_support::Exists(path));
        QCOMPARE(job.RowsOnDisk().size(), std::size_t{1});
    }

    // A picture made before the shown one and moved into Temp after it was
    // shown is older, yet the mask keeps showing the picture the fields are
    // typed for, and Save stores that one.
    void aPictureMovedInLaterWithAnOlderTimeLeavesTheShownOneToBeSaved()
    {
        testing_support::DialogRecorder dialogs;
        MaskJob job;
        const std::string before = job.Base() + "/before.gif";
        testing_support::WriteFile(before, TinyGif(120, 90));
        entry::TMask mask(job.defs, *job.form);
        const std::string path = job.Temp() + "/cut.gif";
        ShowCut(mask, path);
        Type(mask, MaskJob::Fields());

        QVERIFY(!core::MoveFileNoReplace(before, job.Temp() + "/before.gif"));
        SeveralLooks();
        QCOMPARE(Panel(mask, 1), QString::fromStdString(path));
        QCOMPARE(Shown(mask), QSize(200, 150));
        QVERIFY(Button(mask, "SaveButton")->isEnabled());
        QTest::mouseClick(Button(mask, "SaveButton"), Qt::LeftButton);

        for (const auto& dialog : dialogs.dialogs())
            QFAIL(dialog.text.c_str());
        QCOMPARE(testing_support::ReadFile(job.Images() + "/" + StoredPicture), TinyGif(200, 150));
        QCOMPARE(testing_support::ReadFile(job.Temp() + "/before.gif"), TinyGif(120, 90));
        QVERIFY(!testing_support::Exists(path));
        QCOMPARE(job.RowsOnDisk().size(), std::size_t{1});
    }

    // The record is typed for the picture shown. When another file takes its
    // name, or the file changes (rewritten in place, even at the same size
    // and modification time, or removed and written anew, where it may get
    // the same inode), the mask shows the file as it is now, and Save, which
    // would store that one, says that the picture changed after the record
    // was begun and stores nothing; the screen and the message agree. The
    // next Save stores the picture shown.
    void aPictureChangedAfterTheRecordWasBegunIsShownAndSavedOnlyAfterTheUserIsTold_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QSize>("now");
        QTest::newRow("another file renamed over it") << "rename" << QSize(120, 90);
        QTest::newRow("rewritten in place") << "rewrite" << QSize(120, 90);
        QTest::newRow("rewritten in place, size and modification time kept") << "same stamp" << QSize(150, 200);
        QTest::newRow("removed and written anew") << "anew" << QSize(120, 90);
        QTest::newRow("another file of the same size and modification time renamed over it")
            << "other file, same stamp" << QSize(150, 200);
    }

    void aPictureChangedAfterTheRecordWasBegunIsShownAndSavedOnlyAfterTheUserIsTold()
    {
        QFETCH(QString, change);
        QFETCH(QSize, now);
        testing_support::DialogRecorder dialogs;
        MaskJob job;
        entry::TMask mask(job.defs, *job.form);
        const std::string path = job.Temp() + "/cut.gif";
        ShowCut(mask, path);
        QCOMPARE(Shown(mask), QSize(200, 150));
        Type(mask, MaskJob::Fields());

        const std::string second = TinyGif(now.width(), now.height());
        if (change == "rename") {
            const std::string other = job.Base() + "/other.gif";
            testing_support::WriteFile(other, second);
            // Another program saves its picture over the shown one's name.
            std::filesystem::rename(other, path);
        } else if (change == "rewrite") {
            testing_support::WriteFile(path, second);
        } else if (change == "same stamp") {
            QCOMPARE(second.size(), TinyGif(200, 150).size());
            const auto modified = std::filesystem::last_write_time(path);
            const auto size = std::filesystem::file_size(path);
            testing_support::WriteFile(path, second);
            std::filesystem::last_write_time(path, modified);
            QCOMPARE(std::filesystem::file_size(path), size);
        } else if (change == "other file, same stamp") {
            const std::string other = job.Base() + "/other.gif";
            testing_support::WriteFile(other, second);
            QCOMPARE(std::filesystem::file_size(other), std::filesystem::file_size(path));
            std::filesystem::last_write_time(other, std::filesystem::last_write_time(path));
            // Another program saves a picture of the same size and time over
            // the shown one's name.
            std::filesystem::rename(other, path);
        } else {
            std::filesystem::remove(path);
            testing_support::WriteFile(path, second);
        }
        QTRY_COMPARE(Shown(mask), now);
        QTRY_VERIFY(Button(mask, "SaveButton")->isEnabled());
        QTest::mouseClick(Button(mask, "SaveButton"), Qt::LeftButton);

        QCOMPARE(dialogs.dialogs().size(), std::size_t{1});
        QVERIFY2(dialogs.dialogs()[0].text.starts_with("The picture in the Temp folder changed after you began this "
                                                      "record, and nothing was saved: check the record against the "
                                                      "picture now shown"),
                 dialogs.dialogs()[0].text.c_str());
        QVERIFY(!testing_support::Exists(job.Images() + "/" + StoredPicture));
        QVERIFY(job.RowsOnDisk().empty());
        QCOMPARE(testing_support::ReadFile(path), second);
        QTRY_COMPARE(Shown(mask), now);
        QCOMPARE(Panel(mask, 1), QString::fromStdString(path));

        QTRY_VERIFY(Button(mask, "SaveButton")->isEnabled());
        QTest::mouseClick(Button(mask, "SaveButton"), Qt::LeftButton);
        QCOMPARE(dialogs.dialogs().size(), std::size_t{1});
        QCOMPARE(testing_support::ReadFile(job.Images() + "/" + StoredPicture), second);
        QVERIFY(!testing_support::Exists(path));
        QCOMPARE(job.RowsOnDisk().size(), std::size_t{1});
    }

    // A change of the shown picture's status alone, as backup programs that
    // hard-link, sync clients and virus scanners make it, leaves its bytes as
    // they were: Save stores it without a word, whether the watcher looked at
    // it since or not.
    void aPictureWhoseStatusAloneChangedIsSavedAsShown_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("looked");
        QTest::newRow("linked, looked at since") << "link" << true;
        QTest::newRow("linked just before Save") << "link" << false;
        QTest::newRow("permissions changed, looked at since") << "chmod" << true;
        QTest::newRow("permissions changed just before Save") << "chmod" << false;
    }

    void aPictureWhoseStatusAloneChangedIsSavedAsShown()
    {
        QFETCH(QString, change);
        QFETCH(bool, looked);
        testing_support::DialogRecorder dialogs;
        MaskJob job;
        entry::TMask mask(job.defs, *job.form);
        const std::string path = job.Temp() + "/cut.gif";
        ShowCut(mask, path);
        Type(mask, MaskJob::Fields());

        // Where change times come from a clock that moves a tick at a time,
        // the change comes a tick after the writing.
        timespec tick{};
        QCOMPARE(::clock_getres(CLOCK_REALTIME_COARSE, &tick), 0);
        ::nanosleep(&tick, nullptr);
        if (change == "link")
            QCOMPARE(::link(path.c_str(), (job.Base() + "/backup.gif").c_str()), 0);
        else
            QCOMPARE(::chmod(path.c_str(), 0600), 0);
        if (looked)
            SeveralLooks();
        QVERIFY(Button(mask, "SaveButton")->isEnabled());
        QTest::mouseClick(Button(mask, "SaveButton"), Qt::LeftButton);

        for (const auto& dialog : dialogs.dialogs())
            QFAIL(dialog.text.c_str());
        QCOMPARE(testing_support::ReadFile(job.Images() + "/" + StoredPicture), TinyGif(200, 150));
        QVERIFY(!testing_support::Exists(path));
        QCOMPARE(job.RowsOnDisk().size(), std::size_t{1});
    }

    void aShownPictureThatGoesDisablesSave()
    {
        MaskJob job;
        entry::TMask mask(job.defs, *job.form);
        mask.show();
        mask.Controller().ShowRowInMask();
        const std::string path = job.PutGif("cut.gif");
        mask.Controller().StartWatcher();
        QTRY_VERIFY(Button(mask, "SaveButton")->isEnabled());

        std::filesystem::remove(path);
        QTRY_VERIFY(!Button(mask, "SaveButton")->isEnabled());
        QCOMPARE(Shown(mask), QSize());
    }
};

const std::string TMaskTempPictureTest::StoredPicture =
    "W1/03/Q1/Awaren/Settlement/Testsite/0012a/P007.05.Q1.gif";

QTEST_MAIN(TMaskTempPictureTest)
#include "tmask_temp_picture_test.moc"
