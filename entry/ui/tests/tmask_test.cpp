// The input mask window, offscreen: a record typed into the controls and
// saved lands as a picture in the tree and a row in the workbook on disk;
// its questions reach the asker; pictures are shown as the mask shows them.

#include "entry/ui/tmask.h"

#include "entry/images/image_path.h"
#include "entry/mask/tests/mask_test_support.h"
#include "entry/ui/tests/mask_window_support.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <filesystem>

using entry_testing::Button;
using entry_testing::MaskJob;
using entry_testing::Type;

// A slot ending in _data supplies the table for the slot of the same name. Pictures reach the mask
// in two ways: through the watcher, whose result comes later and needs a QTRY wait, or through
// ShowTempImage, whose effect can be checked as soon as it returns.
class TMaskTest : public QObject {
    Q_OBJECT

private:
    // Text of the status bar label at this index: 0 and 1 are the caption and value of the path, 2
    // and 3 those of the width, and 5 is the height. An index past the last label is a failed
    // assertion or undefined, not an empty text.
    static QString Panel(entry::TMask& mask, int index)
    {
        auto* bar = qobject_cast<QStatusBar*>(mask.Control("TntStatusBar1"));
        // Direct children alone are counted, since a label nested deeper would shift the indexes.
        return bar->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly).at(index)->text();
    }

    // Relative to the images folder and ending in a slash, so that a file name can be appended
    // directly.
    static const std::string FindUnitFolder;

private slots:
    void savesTheTypedRecordIntoTheTreeAndTheWorkbook()
    {
        testing_support::DialogRecorder dialogs;
        MaskJob job;
        entry::TMask mask(job.defs, *job.form);
        mask.show();
        mask.Controller().ShowRowInMask();
        // Without a picture there is nothing to save; this also makes the later wait for Save
        // meaningful.
        QVERIFY(!Button(mask, "SaveButton")->isEnabled());

        job.PutGif("cut.gif");
        mask.Controller().StartWatcher();
        QTRY_VERIFY(Button(mask, "SaveButton")->isEnabled());
        QCOMPARE(Panel(mask, 1), QString::fromStdString(job.Temp() + "/cut.gif"));

        Type(mask, MaskJob::Fields());
        QTest::mouseClick(Button(mask, "SaveButton"), Qt::LeftButton);

        // A dialog here means that Save asked or complained; failing with its text shows why in
        // the test's output.
        for (const auto& dialog : dialogs.dialogs())
            QFAIL(dialog.text.c_str());
        // Plate 7 gives P007 and figure 05 follows it. The picture must be here and gone from
        // Temp, so it was moved and not copied.
        QVERIFY(std::filesystem::exists(job.Images() + "/" + FindUnitFolder + "P007.05.Q1.gif"));
        QVERIFY(!std::filesystem::exists(job.Temp() + "/cut.gif"));
        // Read from the workbook file, so a row that had reached just the form's memory would not
        // pass.
        const auto rows = job.RowsOnDisk();
        QCOMPARE(rows.size(), std::size_t{1});
        QCOMPARE(rows[0].Cell[28], std::string("Testsite"));
        QCOMPARE(rows[0].Cell[53], std::string("Q1"));
        QCOMPARE(mask.MaskResult(), entry::MaskResultAgain);
        // The next record is shown: next figure, count 1, Save off until a
        // new picture comes.
        QCOMPARE(qobject_cast<QLineEdit*>(mask.Control("Abb1Edit"))->text(), QString("06"));
        QCOMPARE(qobject_cast<QLineEdit*>(mask.Control("AnzahlEdit"))->text(), QString("1"));
        QVERIFY(!Button(mask, "SaveButton")->isEnabled());
        // A settlement: the sex and age controls follow the burial rule.
        QVERIFY(!mask.Control("ArchSexComboBox")->isEnabled());
        QVERIFY(mask.Control("KomplexEdit")->isEnabled());
    }

    void afterASaveTheStatusBarNamesTheNextPictureOrNone_data()
    {
        QTest::addColumn<bool>("another");
        QTest::newRow("Temp emptied") << false;
        QTest::newRow("another picture waiting") << true;
    }

    void afterASaveTheStatusBarNamesTheNextPictureOrNone()
    {
        QFETCH(bool, another);
        testing_support::DialogRecorder dialogs;
        MaskJob job;
        entry::TMask mask(job.defs, *job.form);
        mask.show();
        mask.Controller().ShowRowInMask();
        const std::string saved = job.PutGif("cut.gif", 10);
        const std::string next = another ? job.PutGif("next.gif") : std::string();
        mask.Controller().StartWatcher();
        QTRY_VERIFY(Button(mask, "SaveButton")->isEnabled());
        // With two pictures in Temp the mask must begin with cut.gif; otherwise the checks after
        // Save would speak of the wrong file.
        QCOMPARE(Panel(mask, 1), QString::fromStdString(saved));

        Type(mask, MaskJob::Fields());
        QTest::mouseClick(Button(mask, "SaveButton"), Qt::LeftButton);

        for (const auto& dialog : dialogs.dialogs())
            QFAIL(dialog.text.c_str());
        QVERIFY(!std::filesystem::exists(saved));
        QCOMPARE(job.RowsOnDisk().size(), std::size_t{1});
        if (another) {
            // The next picture may arrive some time after Save has returned, hence the retry. The
            // emptied case below is compared at once: the old path and width must be gone by then.
            QTRY_COMPARE(Panel(mask, 1), QString::fromStdString(next));
            // PutGif makes its pictures 3 pixels wide here.
            QCOMPARE(Panel(mask, 3), QString("3"));
        } else {
            QCOMPARE(Panel(mask, 1), QString());
            QCOMPARE(Panel(mask, 3), QString());
        }
    }

    // Save turns itself off once the record is stored; the keyboard focus
    // then goes where the next record begins, the find unit (the first field
    // of a record's own in the mask's order, after the job's site), with its
    // text selected. A Return pressed there keeps the mask open; typing
    // replaces the find unit.
    void afterASaveTheFocusIsOnTheNextRecordsFindUnit()
    {
        testing_support::DialogRecorder dialogs;
        MaskJob job;
        entry::TMask mask(job.defs, *job.form);
        mask.show();
        // Qt reports a focus widget just for an active window, so the test activates the mask and
        // waits for that before it relies on the focus.
        QApplication::setActiveWindow(&mask);
        QVERIFY(QTest::qWaitForWindowActive(&mask));
        mask.Controller().ShowRowInMask();
        job.PutGif("cut.gif");
        mask.Controller().StartWatcher();
        QTRY_VERIFY(Button(mask, "SaveButton")->isEnabled());
        Type(mask, MaskJob::Fields());
        QTest::mouseClick(Button(mask, "SaveButton"), Qt::LeftButton);

        for (const auto& dialog : dialogs.dialogs())
            QFAIL(dialog.text.c_str());
        QCOMPARE(job.RowsOnDisk().size(), std::size_t{1});
        QVERIFY(!Button(mask, "SaveButton")->isEnabled());
        auto* findUnit = qobject_cast<QLineEdit*>(mask.Control("KomplexEdit"));
        QCOMPARE(QApplication::focusWidget(), findUnit);
        QCOMPARE(findUnit->selectedText(), findUnit->text());
        // Two empty texts would satisfy the comparison above without anything being selected.
        QVERIFY(!findUnit->text().isEmpty());

        // Sent to whatever holds the focus, as a real key press would be. If Save or Exit had kept
        // the focus or acted as default button, the mask could react or close.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(mask.isVisible());
        QCOMPARE(mask.MaskResult(), entry::MaskResultAgain);
        // Typed after Return, so the selection must have outlived that key: a find unit of 12
        // would otherwise become 1213.
        QTest::keyClicks(findUnit, "13");
        QCOMPARE(findUnit->text(), QString("13"));
    }

    void everyQuestionReachesTheAsker_data()
    {
        // With clash set, a file already lies where the picture would go. The control and text
        // columns change one field of the standard record, and question is the first line of the
        // first dialog expected.
        QTest::addColumn<bool>("clash");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("question");
        // The 7 is the plate the standard record has anyway, so the path stays the one under which
        // the clashing file is laid.
        QTest::newRow("picture exists") << true << "TafelEdit" << "7"
                                        << "Picture already exists! Increment Number?!!!!";
        // The plate edit lets a number such as 1.5 pass; the check at Save refuses it.
        QTest::newRow("plate no number") << false << "TafelEdit" << "1.5"
                                         << "Field no Number, Field Name: Plate, with value: 1.5";
        // The fields named as the mask labels them, not as the field mapping does.
        QTest::newRow("illegal characters in the site")
            << false << "FuOComboBox" << "Burg*berg/Süd"
            << "Illegal characters in the field \"Site\": \"*\" and \"/\" were replaced; the value kept is "
               "\"Burg_berg_Süd\".";
        QTest::newRow("necessary field empty") << false << "HauptTypComboBox" << ""
                                               << "The necessary field \"Main type\" is empty.";
    }

    void everyQuestionReachesTheAsker()
    {
        QFETCH(bool, clash);
        QFETCH(QString, control);
        QFETCH(QString, text);
        QFETCH(QString, question);
        testing_support::DialogRecorder dialogs;
        // Given before the click, because the question comes up while Save is still running. No
        // declines the next number, so the clash row ends there.
        dialogs.Answer(core::DialogButton::No);
        MaskJob job;
        entry::TMask mask(job.defs, *job.form);
        mask.Controller().ShowRowInMask();
        if (clash) {
            // The path alone makes the clash, so the file's content need not be a picture.
            std::filesystem::create_directories(job.Images() + "/" + FindUnitFolder);
            testing_support::WriteFile(job.Images() + "/" + FindUnitFolder + "P007.05.Q1.gif", "stored");
        }
        job.PutGif("cut.gif");
        // Handed over directly, so neither the watcher nor a visible window is needed to turn Save
        // on.
        mask.Controller().ShowTempImage(job.Temp() + "/cut.gif");
        Type(mask, MaskJob::Fields({{control.toStdString(), text.toStdString()}}));
        QTest::mouseClick(Button(mask, "SaveButton"), Qt::LeftButton);

        // Guards the index below: a Save without any dialog fails here and does not read past the
        // end.
        QVERIFY(!dialogs.dialogs().empty());
        // A failed check's message goes on to say where the picture went.
        QCOMPARE(QString::fromStdString(dialogs.dialogs()[0].text).section('\n', 0, 0), question);
    }

    void aClashOnALetterBeyondAsciiSavesUnderTheNextLetter()
    {
        testing_support::DialogRecorder dialogs;
        dialogs.Answer(core::DialogButton::Yes);
        MaskJob job;
        entry::TMask mask(job.defs, *job.form);
        mask.Controller().ShowRowInMask();
        const entry::MaskFields fields = MaskJob::Fields({{"A1AlphaEdit", "ä"}});
        // The path of the clash is worked out from the same fields through the mask's own
        // conversion, so the test need not assume how "ä" is written in a file name.
        entry::DATASET typed;
        mask.Controller().GetAllFromMask(fields);
        entry::MaskToRow(job.defs, typed);
        const std::string stored =
            entry::ComposeImagePath(job.defs.folders.ImagesFolder, job.defs.SitePathMode, typed).FullPath();
        std::filesystem::create_directories(std::filesystem::path(stored).parent_path());
        testing_support::WriteFile(stored, "stored");
        job.PutGif("cut.gif");
        mask.Controller().ShowTempImage(job.Temp() + "/cut.gif");
        // The same fields go into the controls, so Save composes the path that is already taken.
        Type(mask, fields);
        QTest::mouseClick(Button(mask, "SaveButton"), Qt::LeftButton);

        QCOMPARE(dialogs.dialogs().size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(dialogs.dialogs()[0].text),
                 QString("Picture already exists! Increment Number?!!!!"));
        const auto rows = job.RowsOnDisk();
        QCOMPARE(rows.size(), std::size_t{1});
        // The figure stays 05 and the letter moves on: "ä" is U+00E4 and "å" is U+00E5, one code
        // point further. In UTF-8 both take two bytes, so the step has to treat them as one
        // letter.
        QCOMPARE(rows[0].Cell[40], std::string("05"));
        QCOMPARE(rows[0].Cell[41], std::string("å"));
        const std::string saved =
            entry::ComposeImagePath(job.defs.folders.ImagesFolder, job.defs.SitePathMode, rows[0]).FullPath();
        // The new picture has a path of its own, and the file stored first keeps its bytes: Yes to
        // the question overwrites nothing.
        QVERIFY(saved != stored);
        QVERIFY(std::filesystem::exists(saved));
        QCOMPARE(testing_support::ReadFile(stored), std::string("stored"));
    }

    void aNewSiteSavedJoinsTheSiteListInItsSortedPlace()
    {
        testing_support::DialogRecorder dialogs;
        MaskJob job;
        entry::TMask mask(job.defs, *job.form);
        mask.Controller().ShowRowInMask();
        job.PutGif("cut.gif");
        mask.Controller().ShowTempImage(job.Temp() + "/cut.gif");
        Type(mask, MaskJob::Fields({{"FuOComboBox", "Aaa-Neu"}}));
        QTest::mouseClick(Button(mask, "SaveButton"), Qt::LeftButton);

        QVERIFY(job.defs.SitesChanged);
        auto* site = qobject_cast<QComboBox*>(mask.Control("FuOComboBox"));
        // Fetched after Save, so that it already holds the new site.
        const auto& table = entry::CurrentSiteList(job.defs).Sites;
        // Equal sizes come first, as the loop indexes the table by the position in the combo box.
        QCOMPARE(site->count(), static_cast<int>(table.size()));
        for (int i = 0; i < site->count(); ++i)
            QCOMPARE(site->itemText(i).toStdString(), table[static_cast<std::size_t>(i)].Slot[entry::SiteNameSlot]);
        // The name was chosen to sort before the others. Had the site been appended to both lists,
        // the loop would pass but this line would fail.
        QCOMPARE(site->itemText(0), QString("Aaa-Neu"));
    }

    void showsATempPictureAtItsOwnSizeOnlyWhenItFits_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QSize>("shown");
        QTest::newRow("fits") << 200 << 150 << QSize(200, 150);
        // The view is 340 x 345, so the width limits: 340 / 400 is 0.85, and 150 x 0.85 is 127.5,
        // cut to 127. The proportions are kept.
        QTest::newRow("too wide") << 400 << 150 << QSize(340, 127);
    }

    void showsATempPictureAtItsOwnSizeOnlyWhenItFits()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QSize, shown);
        MaskJob job;
        entry::TMask mask(job.defs, *job.form);
        auto* view = qobject_cast<QLabel*>(mask.Control("ImageView"));
        // Fixed by the test, because the expected sizes are worked out from it and a layout could
        // give the label another size.
        view->setFixedSize(340, 345);
        const std::string path = job.Temp() + "/cut.gif";
        testing_support::WriteFile(path, entry_testing::TinyGif(width, height));

        mask.Controller().ShowTempImage(path);
        QCOMPARE(view->pixmap().size(), shown);
        QCOMPARE(Panel(mask, 0), QString("Image Path: "));
        QVERIFY(Button(mask, "SaveButton")->isEnabled());

        // A picture gone before it could be shown only disables Save.
        std::filesystem::remove(path);
        // The path is the one shown a moment ago, so Save has to go from on to off, and the
        // missing file must not stop the call.
        mask.Controller().ShowTempImage(path);
        QVERIFY(!Button(mask, "SaveButton")->isEnabled());
    }

    void aMissingRowPictureShowsThePlaceholderAndTheExpectedPath()
    {
        MaskJob job;
        entry::TMask mask(job.defs, *job.form);
        // These two cells give the 0012a level; other parts of the path stay empty, so the
        // composed text can hold doubled slashes, which the panel must not show.
        job.form->CurrentRow.Cell[29] = "0012";
        job.form->CurrentRow.Cell[30] = "a";
        // False tells the caller that no picture was found, although the view below is not left
        // empty.
        QVERIFY(!mask.Controller().ShowRowImage());
        auto* view = qobject_cast<QLabel*>(mask.Control("ImageView"));
        // 64 x 64 is the size of the placeholder. The width and height panels checked further down
        // must stay empty in spite of it.
        QCOMPARE(view->pixmap().size(), QSize(64, 64));
        // The expected path as the file system names it: the row's empty
        // fields leave no empty levels in it.
        QCOMPARE(Panel(mask, 1),
                 QString::fromStdString(entry::NormalisedImagePath(mask.Controller().State().CurrentImagePath)));
        QVERIFY(!Panel(mask, 1).contains("//"));
        // The placeholder's own size is not the picture's.
        QCOMPARE(Panel(mask, 2), QString("Width:"));
        QCOMPARE(Panel(mask, 3), QString());
        QCOMPARE(Panel(mask, 5), QString());
    }

    void inEditModeOnlyAPictureFoundShowsItsSize_data()
    {
        QTest::addColumn<bool>("missing");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        // The expected texts are the size of the pictures the rows are given, 3 x 2; a missing one
        // leaves both panels empty.
        QTest::newRow("picture found") << false << "3" << "2";
        QTest::newRow("picture missing") << true << "" << "";
    }

    void inEditModeOnlyAPictureFoundShowsItsSize()
    {
        QFETCH(bool, missing);
        QFETCH(QString, width);
        QFETCH(QString, height);
        testing_support::DialogRecorder dialogs;
        MaskJob job;
        entry::TMask mask(job.defs, *job.form);
        // The rows differ in ZitatEdit, which is part of the picture's path, so removing the
        // second picture leaves the first in place.
        entry_testing::AddPictureRows(job, mask, {{{"ZitatEdit", "Q1"}}, {{"ZitatEdit", "Q2"}}});
        entry::DATASET second;
        // Read back from the sheet, as the path is composed from the stored row.
        QVERIFY(job.form->WorksheetToRow(2, second));
        if (missing)
            std::filesystem::remove(entry_testing::PictureOf(job, second));
        mask.show();
        entry_testing::ClickOn(mask, "EditRadioButton");
        // The mask comes from record 1, whose picture exists. If the second one is missing, the
        // empty panels show that the first one's size was cleared.
        entry_testing::GoToRecord(mask, 2);

        // The path is named whether or not the file exists, so the user can see where it is
        // expected.
        QCOMPARE(Panel(mask, 1), QString::fromStdString(entry_testing::PictureOf(job, second)));
        QCOMPARE(Panel(mask, 3), width);
        QCOMPARE(Panel(mask, 5), height);
        QCOMPARE(mask.Controller().State().RowImageFound, !missing);
    }

    void editAndAdministrationControlsStartHidden()
    {
        MaskJob job;
        entry::TMask mask(job.defs, *job.form);
        // The window must be shown first: in a hidden window isVisible is false for all controls,
        // and the first loop would pass without proving anything.
        mask.show();
        for (const char* name : {"SortBy", "EditImageGroupBox", "RecordEdit", "DelButton", "GoNextItem",
                                 "Administration", "ImageErrors", "DataErrors"})
            QVERIFY2(!mask.Control(name)->isVisible(), name);
        for (const char* name : {"SaveButton", "ExitButton", "KomplexEdit", "ModesGroupBox"})
            QVERIFY2(mask.Control(name)->isVisible(), name);
        QCOMPARE(Button(mask, "SaveButton")->text(), QString("Save"));
        QCOMPARE(Button(mask, "SaveButton")->toolTip(), QString("Save only possible if PSP is closed!"));
        QCOMPARE(Button(mask, "SeparateImage")->text(), QString("Divide"));
    }

    void exitEndsDataEntryAndClosesTheMask()
    {
        testing_support::DialogRecorder dialogs;
        MaskJob job;
        entry::TMask mask(job.defs, *job.form);
        // Preset to the other result, so that Exit has to change it for the test to pass.
        mask.Controller().State().MaskResult = entry::MaskResultAgain;
        // ShowMask does not return until the mask is left, so the click is queued beforehand and
        // runs in the event loop that ShowMask starts.
        QTimer::singleShot(0, &mask, [&] { QTest::mouseClick(Button(mask, "ExitButton"), Qt::LeftButton); });
        QCOMPARE(mask.ShowMask(), entry::MaskResultExit);
        QVERIFY(!mask.isVisible());
    }

    void exitDuringTheWaitForAPictureEndsTheSaveAndLeaves()
    {
        testing_support::DialogRecorder dialogs;
        MaskJob job;
        entry::TMask mask(job.defs, *job.form);
        mask.Controller().ShowRowInMask();
        Type(mask, MaskJob::Fields());
        mask.SetMaskChanged(true);
        // Temp is empty: Save waits. Meanwhile the mask takes no input but
        // Exit, which ends the wait; the mask leaves once Save has returned.
        QTimer::singleShot(0, &mask, [&] { QTest::mouseClick(Button(mask, "SaveButton"), Qt::LeftButton); });
        // Fires while the click on Save is still being handled: the wait runs events, so this code
        // runs inside it. The 700 ms give Save time to get there.
        QTimer::singleShot(700, &mask, [&] {
            auto* findUnit = qobject_cast<QLineEdit*>(mask.Control("KomplexEdit"));
            QTest::keyClicks(findUnit, "99");
            // The typed record holds find unit 12; the keys sent during the wait must not have
            // reached it.
            QCOMPARE(findUnit->text(), QString("12"));
            mask.SetMaskChanged(true);
            // A second Save inside the first must start nothing; Exit, clicked next, has to work
            // all the same.
            QTest::mouseClick(Button(mask, "SaveButton"), Qt::LeftButton);
            QTest::mouseClick(Button(mask, "ExitButton"), Qt::LeftButton);
        });
        // The wait was ended by Exit and not by running out: no dialog came up and no row was
        // written.
        QCOMPARE(mask.ShowMask(), entry::MaskResultExit);
        QVERIFY(dialogs.dialogs().empty());
        QCOMPARE(job.form->WorkbookRows, 0u);
    }

    void theWaitRunsQueuedEventsAndEndsAfterItsTime()
    {
        MaskJob job;
        entry::TMask mask(job.defs, *job.form);
        bool ran = false;
        // Queued and not run at once, so ran can turn true just when WaitWithMessages processes
        // events.
        mask.PostToGui([&] { ran = true; });
        QElapsedTimer timer;
        timer.start();
        mask.WaitWithMessages(std::chrono::milliseconds(100));
        QVERIFY(ran);
        // Asks for 90 and not 100 ms, as timers may fire slightly early. The upper bound is wide
        // so that a busy machine does not fail the test, while a wait that hangs on for seconds
        // still does.
        QVERIFY(timer.elapsed() >= 90);
        QVERIFY(timer.elapsed() < 2000);
    }

    void closingKeepsTheResultAgain()
    {
        MaskJob job;
        entry::TMask mask(job.defs, *job.form);
        // Closing the window is not Exit: the result set here must come back unchanged, where the
        // Exit button would have turned it into MaskResultExit.
        mask.Controller().State().MaskResult = entry::MaskResultAgain;
        QTimer::singleShot(0, &mask, [&] { mask.close(); });
        QCOMPARE(mask.ShowMask(), entry::MaskResultAgain);
    }
};

// The folder levels that the standard record gives, from the job's settings down to the find unit:
// 12 is padded to 0012 and its letter a follows. A change to the fields in MaskJob has to be
// matched here.
const std::string TMaskTest::FindUnitFolder = "W1/03/Q1/Awaren/Settlement/Testsite/0012a/";

// Supplies main with an application object, which widgets need. The moc file is included below
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TMaskTest)
#include "tmask_test.moc"
