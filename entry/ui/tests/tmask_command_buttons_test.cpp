// The input mask's sort buttons, Change Culture and Undo, offscreen: clicked
// as the user clicks them, then the rows read back from the workbook on disk
// and the pictures from the tree and Temp.

#include "entry/ui/tests/key_in_next_box.h"
#include "entry/ui/tests/mask_window_support.h"

#include "entry/workbook/pending_journal.h"
#include "platform/widgets/message_dialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>

using entry_testing::ClickOn;
using entry_testing::FilesBelow;
using entry_testing::KeyInNextBox;
using entry_testing::MaskJob;
using entry_testing::Usable;

namespace {

namespace fs = std::filesystem;
// Zero-based positions in DATASET::Cell. Copy2ExcelAsString takes the same numbers as its column,
// and the picture log writes them before each cell, so 53 also turns up there as "53=Q2".
constexpr int Culture = 1, NewCulture = 62, Quotation = 53;

// A job with rows and their pictures, the mask shown on it with a trash
// folder of the test.
struct Window {
    // Stores the rows and their pictures before the mask is shown, so a test's first click already
    // finds a filled job.
    explicit Window(const std::vector<std::map<std::string, std::string>>& rows)
    {
        mask.UseTrash(trash);
        entry_testing::AddPictureRows(job, mask, rows);
        mask.show();
    }

    // Reads the saved file, not the open workbook, so a change that was made but not saved fails
    // the comparison. Entry 0 of the result is sheet row 1.
    std::vector<std::string> Column(int column)
    {
        std::vector<std::string> texts;
        for (const auto& row : job.RowsOnDisk())
            texts.push_back(row.Cell[static_cast<std::size_t>(column)]);
        return texts;
    }
    // The picture of sheet row `row` as the open workbook holds it, with
    // another culture when one is given.
    std::string Picture(std::uint32_t row, const std::string& culture = "")
    {
        // The path is composed from the row's cells, whether or not a file exists there. A test
        // therefore has to ask for it while the row still has the cells it means: after an Undo or
        // a culture change the same row number gives another answer. The optional culture replaces
        // the cell in this copy alone, which yields the place a picture would move to.
        entry::DATASET held;
        job.form->WorksheetToRow(row, held);
        if (!culture.empty())
            held.Cell[Culture] = culture;
        return entry_testing::PictureOf(job, held);
    }
    QString Text(const char* name)
    {
        // Tries the kinds of control in turn and takes what remains to be a button, so a name
        // passed here must belong to a label, line edit, combo box or button of the mask.
        QWidget* control = mask.Control(name);
        if (auto* label = qobject_cast<QLabel*>(control))
            return label->text();
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            return edit->text();
        if (auto* combo = qobject_cast<QComboBox*>(control))
            return combo->currentText();
        return qobject_cast<QAbstractButton*>(control)->text();
    }
    QString StatusPath()
    {
        // The picture's path stands in the second label placed directly in the status bar. Labels
        // nested deeper are left out of the search, as they would shift the index.
        auto* bar = qobject_cast<QStatusBar*>(mask.Control("TntStatusBar1"));
        return bar->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly).at(1)->text();
    }

    // The order of these members matters. The recorder comes first, so it exists before the job
    // and the mask and outlives them; the trash needs the job's base folder; the mask holds on to
    // the job's definitions and form and so has to be destroyed before them.
    testing_support::DialogRecorder dialogs;
    MaskJob job;
    entry_testing::FolderTrash trash{job.Base() + "/Trash"};
    entry::TMask mask{job.defs, *job.form};
};

// The keys are the names of the mask's edits. Tests give each row its own quotation and figure, so
// a row can be told from its neighbours by either.
std::map<std::string, std::string> Quoted(const std::string& quotation, const std::string& figure)
{
    return {{"ZitatEdit", quotation}, {"Abb1Edit", figure}};
}

}  // namespace

// Drives the mask through its own controls and checks four places against each other: what the
// mask shows, the saved rows, the picture files and the recorded dialogs. Each test builds its own
// Window, so no rows, files or dialogs carry over between tests or data rows. Undo tests share one
// course: a record is taken back, its picture waits in Temp as "undo.gif", and Save has to put
// both back where they were.
class TMaskCommandButtonsTest : public QObject {
    Q_OBJECT

private slots:
    void aSortButtonShowsItsOrderFromItsFirstRow_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("sortedBy");
        QTest::addColumn<QString>("nextItem");
        QTest::addColumn<QString>("lastItem");
        QTest::addColumn<QString>("firstQuotation");
        // The texts are compared exactly, including the differing blanks around the arrows. The
        // last column is the quotation of the record that comes first in that order.
        QTest::newRow("quotation") << "ZitatButton" << "Quotation" << "Quotation" << ">  Quotation forward"
                                   << "Quotation back  <" << "Q1";
        QTest::newRow("co-worker") << "BearbeiterButton" << "Editor" << "Bearbeiter" << "> Co-worker forward"
                                   << "Co-worker back <" << "Q2";
        QTest::newRow("find unit") << "KomplexButton" << "Find Unit" << "Complex" << "> Complex forward"
                                   << "Complex back <" << "Q3";
    }

    void aSortButtonShowsItsOrderFromItsFirstRow()
    {
        QFETCH(QString, button);
        QFETCH(QString, caption);
        QFETCH(QString, sortedBy);
        QFETCH(QString, nextItem);
        QFETCH(QString, lastItem);
        QFETCH(QString, firstQuotation);
        // The values are chosen so that each order starts with another record: Q1 by quotation, W1
        // and so Q2 by co-worker, 7 and so Q3 by complex. The complexes 7, 30 and 12 also tell
        // numeric from text order, since as text "12" would come first and Q2 would be shown.
        Window w({{{"ZitatEdit", "Q3"}, {"BearbeiterEdit", "W2"}, {"KomplexEdit", "7"}, {"Abb1Edit", "10"}},
                  {{"ZitatEdit", "Q1"}, {"BearbeiterEdit", "W3"}, {"KomplexEdit", "30"}, {"Abb1Edit", "11"}},
                  {{"ZitatEdit", "Q2"}, {"BearbeiterEdit", "W1"}, {"KomplexEdit", "12"}, {"Abb1Edit", "12"}}});
        const QByteArray name = button.toUtf8();
        QCOMPARE(w.Text(name.constData()), caption);
        ClickOn(w.mask, "EditRadioButton");
        // The button of the current order is disabled, so the mask is first put in date order,
        // where the three buttons under test can be clicked. Going to the last record then makes
        // the return to the first one visible.
        ClickOn(w.mask, "DateTimeButton");
        ClickOn(w.mask, "LastButton");
        ClickOn(w.mask, name.constData());

        QCOMPARE(w.Text("SortiertNach"), sortedBy);
        QCOMPARE(w.Text("GoNextItem"), nextItem);
        QCOMPARE(w.Text("GoLastItem"), lastItem);
        // The order just chosen has its button disabled and the other three can be clicked.
        for (const char* sort : {"ZitatButton", "BearbeiterButton", "KomplexButton", "DateTimeButton"})
            QCOMPARE(w.mask.Control(sort)->isEnabled(), button != sort);
        QCOMPARE(w.Text("ZitatEdit"), firstQuotation);
        QCOMPARE(w.Text("SortIndexEdit"), QString("1"));
        QVERIFY(!w.mask.Control("BackButton")->isEnabled());
        QVERIFY(Usable(w.mask, "ForeButton"));
        // The position in the sort order is not the sheet row: in quotation order Q1 has index 1
        // but stands in sheet row 2. The row is looked up by its quotation, then its picture is
        // compared with the path in the status bar.
        std::uint32_t sheetRow = 0;
        const auto quotations = w.Column(Quotation);
        for (std::size_t i = 0; i < quotations.size(); ++i) {
            if (quotations[i] == firstQuotation.toStdString())
                sheetRow = static_cast<std::uint32_t>(i + 1);
        }
        QCOMPARE(w.StatusPath(), QString::fromStdString(w.Picture(sheetRow)));
        QVERIFY(w.dialogs.dialogs().empty());
    }

    void changeCultureMovesThePendingRowsPicturesAndSkipsAClash()
    {
        Window w({Quoted("Q1", "10"), Quoted("Q2", "11"), Quoted("Q3", "12")});
        w.job.defs.settings.IsAdministrator = true;
        // Rows 1 and 2 get a new culture in their pending column and row 3 gets none. Saving puts
        // this on disk before the button is used.
        QVERIFY(w.job.form->Copy2ExcelAsString(0, "Slavs", NewCulture, 1));
        QVERIFY(w.job.form->Copy2ExcelAsString(0, "Merowinger", NewCulture, 2));
        QVERIFY(w.job.form->SaveExcelFile());
        // All four paths are taken before the click, because afterwards row 2 holds its new
        // culture and its old place could no longer be derived from the sheet.
        const std::string old1 = w.Picture(1), old2 = w.Picture(2);
        const std::string new1 = w.Picture(1, "Slavs"), new2 = w.Picture(2, "Merowinger");
        // Something already at row 1's new place.
        fs::create_directories(fs::path(new1).parent_path());
        testing_support::WriteFile(new1, "in the way");
        const std::string picture2 = testing_support::ReadFile(old2);

        ClickOn(w.mask, "EditRadioButton");
        QCOMPARE(w.Text("RenameCulture"), QString("Change Culture "));
        // Row 2 is the one that will be changed, so the mask has to refresh the record it is
        // showing, which the last two checks look at.
        ClickOn(w.mask, "ForeButton");  // row 2
        ClickOn(w.mask, "RenameCulture");

        // Row 2 takes its new culture and its pending cell is emptied. Row 1 keeps both its old
        // culture and its pending one, because its picture could not move, and row 3 had nothing
        // pending.
        QCOMPARE(w.Column(Culture), (std::vector<std::string>{"Awaren", "Merowinger", "Awaren"}));
        QCOMPARE(w.Column(NewCulture), (std::vector<std::string>{"Slavs", "", ""}));
        QCOMPARE(testing_support::ReadFile(new2), picture2);
        QVERIFY(!fs::exists(old2));
        QVERIFY(fs::exists(old1));
        QCOMPARE(testing_support::ReadFile(new1), std::string("in the way"));
        // The journal must be gone once the run is over, although one row was skipped.
        QVERIFY(!fs::exists(entry::PendingJournalPath(w.job.WorkbookFile())));
        QCOMPARE(w.dialogs.dialogs().size(), std::size_t{1});
        const std::string& text = w.dialogs.dialogs()[0].text;
        // The total is 2 and not 3, since row 3 without a new culture is not counted.
        QVERIFY2(text.find("1 of 2 rows") != std::string::npos, text.c_str());
        QVERIFY2(text.find("row 1: a picture is already at the new place of its picture: " + new1) !=
                     std::string::npos,
                 text.c_str());
        // The shown row as the sheet holds it now.
        QCOMPARE(w.Text("CultureComboBox"), QString("Merowinger"));
        QCOMPARE(w.StatusPath(), QString::fromStdString(new2));
    }

    void undoInInputModeTakesTheLastRecordBackToBeSavedAgain()
    {
        Window w({Quoted("Q1", "10"), Quoted("Q2", "11")});
        w.mask.PrepareNextRecord();
        // Path and content are read before Undo, while sheet row 2 still exists.
        const std::string picture = w.Picture(2);
        const std::string gif = testing_support::ReadFile(picture);
        ClickOn(w.mask, "Undo");

        // Undo has to change all three places together: the row leaves the saved workbook, the
        // picture moves to Temp unchanged, and the cells return to the mask.
        QCOMPARE(w.Column(Quotation), (std::vector<std::string>{"Q1"}));
        QCOMPARE(testing_support::ReadFile(w.job.Temp() + "/undo.gif"), gif);
        QVERIFY(!fs::exists(picture));
        QCOMPARE(w.Text("ZitatEdit"), QString("Q2"));
        QCOMPARE(w.Text("Abb1Edit"), QString("11"));
        QVERIFY(w.dialogs.dialogs().empty());

        // The watcher hands "undo.gif" over; Save stores the record again.
        QTRY_VERIFY(w.mask.Control("SaveButton")->isEnabled());
        ClickOn(w.mask, "SaveButton");
        QCOMPARE(w.Column(Quotation), (std::vector<std::string>{"Q1", "Q2"}));
        // The same cells compose the same path, so the picture must come back to exactly where it
        // was, byte for byte.
        QCOMPARE(testing_support::ReadFile(picture), gif);
        QVERIFY(!fs::exists(w.job.Temp() + "/undo.gif"));
    }

    // The record taken back in edit mode is shown in input mode with its
    // picture, and Save appends it anew: no row is written over.
    void undoInEditModeShowsTheRecordInInputModeAndSaveAppendsItAgain()
    {
        // Q2 is stored last, in sheet row 4, but comes second by quotation. The mask shows Q3 from
        // sheet row 2 when Undo is clicked, so the test can tell the last row of the sheet from
        // the shown record and from the last one in sort order.
        Window w({Quoted("Q1", "10"), Quoted("Q3", "11"), Quoted("Q4", "12"), Quoted("Q2", "13")});
        ClickOn(w.mask, "EditRadioButton");
        entry_testing::GoToRecord(w.mask, 2);  // Q3, third in quotation order
        const std::vector<entry::DATASET> before = w.job.RowsOnDisk();
        const std::string picture = w.Picture(4);
        const std::string gif = testing_support::ReadFile(picture);
        ClickOn(w.mask, "Undo");

        QCOMPARE(w.Column(Quotation), (std::vector<std::string>{"Q1", "Q3", "Q4"}));
        QVERIFY(!fs::exists(picture));
        // Undo itself has to switch the mode; the hidden forward button confirms that the mask has
        // left edit mode.
        QVERIFY(qobject_cast<QAbstractButton*>(w.mask.Control("InputRadioButton"))->isChecked());
        QVERIFY(!w.mask.Control("ForeButton")->isVisible());
        QCOMPARE(w.Text("ZitatEdit"), QString("Q2"));
        QCOMPARE(w.Text("Abb1Edit"), QString("13"));
        // The watcher reports the picture some time after the click, so the path and the Save
        // button are waited for.
        QTRY_COMPARE(w.StatusPath(), QString::fromStdString(w.job.Temp() + "/undo.gif"));
        QTRY_VERIFY(w.mask.Control("SaveButton")->isEnabled());
        ClickOn(w.mask, "SaveButton");

        QVERIFY(w.dialogs.dialogs().empty());
        const std::vector<entry::DATASET> after = w.job.RowsOnDisk();
        // Had Save written over the record shown before Undo, there would be three rows or a
        // changed sheet row 2. The first three rows must match in full, the appended one in the
        // compared columns.
        QCOMPARE(after.size(), std::size_t{4});
        for (std::size_t i = 0; i < 3; ++i)
            QCOMPARE(after[i].Cell, before[i].Cell);
        // Column 0 is left out of the comparison.
        for (std::size_t column = 1; column < before[3].Cell.size(); ++column) {
            if (column != 56 && column != 57)  // the date and time of the new save
                QCOMPARE(after[3].Cell[column], before[3].Cell[column]);
        }
        QCOMPARE(testing_support::ReadFile(picture), gif);
        QVERIFY(!fs::exists(w.job.Temp() + "/undo.gif"));
    }

    // The Undo's line in the picture log holds the taken-back row's cells,
    // so the record can be found again with its picture.
    void undoWritesTheTakenBackRowsCellsIntoItsLogLine()
    {
        QTemporaryDir data;
        const QByteArray before = qgetenv("XDG_DATA_HOME");
        // Set before the Window is built, so the log goes to a folder of this test and holds no
        // lines from elsewhere. The inner block ends the mask and job before the variable is put
        // back.
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        {
            Window w({Quoted("Q1", "10"), Quoted("Q2", "11")});
            w.mask.PrepareNextRecord();
            const std::string picture = w.Picture(2);
            ClickOn(w.mask, "Undo");

            std::ifstream log(data.path().toStdString() + "/korvane/KorvaneEntry-pictures.log");
            std::vector<std::string> lines;
            for (std::string line; std::getline(log, line);)
                lines.push_back(line);
            // A single line is expected: setting up the two rows with their pictures logs nothing.
            QCOMPARE(lines.size(), std::size_t{1});
            const std::string& line = lines[0];
            QVERIFY2(line.find("; Undo; move; " + picture + "; " + w.job.Temp() + "/undo.gif; row 2; cells\t") !=
                         std::string::npos,
                     line.c_str());
            // The leading tab ties the match to the start of a cell entry, so a column number
            // merely ending in 53 would not pass. Column 40 holds the figure.
            QVERIFY2(line.find("\t53=Q2") != std::string::npos, line.c_str());
            QVERIFY2(line.find("\t40=11") != std::string::npos, line.c_str());
        }
        qputenv("XDG_DATA_HOME", before);
    }

    // EditMode, Exit or closing the mask while the record taken back is not
    // saved again asks first: the default answer keeps the mask in input
    // mode with the record, which Save then appends; the other lets it go.
    void leavingWithTheTakenBackRecordUnsavedAsksFirst_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("leave");
        // Four ways out with two answers each give eight data rows.
        for (const char* way : {"EditMode", "Exit", "Escape", "close"}) {
            QTest::addRow("%s, stay", way) << way << false;
            QTest::addRow("%s, leave", way) << way << true;
        }
    }

    void leavingWithTheTakenBackRecordUnsavedAsksFirst()
    {
        QFETCH(QString, way);
        QFETCH(bool, leave);
        Window w({Quoted("Q1", "10"), Quoted("Q2", "11")});
        w.mask.PrepareNextRecord();
        ClickOn(w.mask, "Undo");
        // Save becomes usable once the watcher has handed over "undo.gif", so the mask is left
        // with a record that could be saved.
        QTRY_VERIFY(w.mask.Control("SaveButton")->isEnabled());
        // The answer has to be queued before the click, because the question is asked and answered
        // while the click is being handled. Without a queued answer the recorder gives the
        // default, which keeps the record.
        if (leave)
            w.dialogs.Answer(core::DialogButton::Yes);
        if (way == "EditMode")
            ClickOn(w.mask, "EditRadioButton");
        else if (way == "Exit")
            ClickOn(w.mask, "ExitButton");
        else if (way == "Escape")
            QTest::keyClick(&w.mask, Qt::Key_Escape);
        else
            w.mask.close();

        QCOMPARE(w.dialogs.dialogs().size(), std::size_t{1});
        const std::string& asked = w.dialogs.dialogs()[0].text;
        QVERIFY2(asked.find("The record taken back by Undo is not saved again") != std::string::npos, asked.c_str());
        // No stands first among the buttons, so the default is to stay.
        QCOMPARE(w.dialogs.dialogs()[0].buttons.front(), core::DialogButton::No);
        const bool inputMode = qobject_cast<QAbstractButton*>(w.mask.Control("InputRadioButton"))->isChecked();
        if (leave) {
            // EditMode leaves the mask open in the other mode, while the other three ways close
            // it.
            QVERIFY(way == "EditMode" ? !inputMode : !w.mask.isVisible());
            return;
        }
        QVERIFY(w.mask.isVisible());
        QVERIFY(inputMode);
        QVERIFY(!w.mask.Control("ForeButton")->isVisible());
        QCOMPARE(w.Text("ZitatEdit"), QString("Q2"));
        ClickOn(w.mask, "SaveButton");
        QCOMPARE(w.Column(Quotation), (std::vector<std::string>{"Q1", "Q2"}));
        QVERIFY(!fs::exists(w.job.Temp() + "/undo.gif"));
        // Still the one dialog from before: saving the record raises no further message.
        QCOMPARE(w.dialogs.dialogs().size(), std::size_t{1});
    }

    // The same question in the real message box: Return and Escape both
    // keep the mask in input mode with the record and its "undo.gif".
    void keysInTheQuestionBeforeLeavingKeepTheTakenBackRecord_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("key");
        for (const char* way : {"EditRadioButton", "ExitButton"}) {
            // The key travels as an int column and is cast back to Qt::Key in the test.
            QTest::addRow("%s, Return", way) << way << int(Qt::Key_Return);
            QTest::addRow("%s, Escape", way) << way << int(Qt::Key_Escape);
        }
    }

    void keysInTheQuestionBeforeLeavingKeepTheTakenBackRecord()
    {
        QFETCH(QString, way);
        QFETCH(int, key);
        Window w({Quoted("Q1", "10"), Quoted("Q2", "11")});
        w.mask.PrepareNextRecord();
        const std::string picture = w.Picture(2);
        const std::string gif = testing_support::ReadFile(picture);
        const std::string undoGif = w.job.Temp() + "/undo.gif";
        ClickOn(w.mask, "Undo");
        QTRY_VERIFY(w.mask.Control("SaveButton")->isEnabled());
        {
            // The real boxes stand in for the recorder inside this block only; w.dialogs stays
            // empty for that reason. The key press is arranged before the click, since the modal
            // box holds up the click until it is closed.
            platform::MessageDialogs real(QStringLiteral("KorvaneEntry"));
            KeyInNextBox press(static_cast<Qt::Key>(key));
            ClickOn(w.mask, way.toUtf8().constData());
            QVERIFY(press.pressed);
            QVERIFY2(press.text.contains("The record taken back by Undo is not saved again"), qPrintable(press.text));
        }
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QVERIFY(w.mask.isVisible());
        QVERIFY(qobject_cast<QAbstractButton*>(w.mask.Control("InputRadioButton"))->isChecked());
        QVERIFY(!w.mask.Control("ForeButton")->isVisible());
        QCOMPARE(w.Text("ZitatEdit"), QString("Q2"));
        QCOMPARE(w.Text("Abb1Edit"), QString("11"));
        // Staying must leave the record as Undo left it: the picture waits unchanged in Temp and
        // the row is still absent from the file, until Save stores both.
        QCOMPARE(testing_support::ReadFile(undoGif), gif);
        QCOMPARE(w.Column(Quotation), (std::vector<std::string>{"Q1"}));

        QTRY_VERIFY(w.mask.Control("SaveButton")->isEnabled());
        ClickOn(w.mask, "SaveButton");
        QCOMPARE(w.Column(Quotation), (std::vector<std::string>{"Q1", "Q2"}));
        QCOMPARE(testing_support::ReadFile(picture), gif);
        QVERIFY(!fs::exists(undoGif));
        QVERIFY(w.dialogs.dialogs().empty());
    }

    void undoThatCannotTakeTheLastRowBackChangesNothing_data()
    {
        QTest::addColumn<bool>("editMode");
        QTest::addColumn<bool>("undoGifWaits");
        QTest::addColumn<QString>("message");
        // Two obstacles, each met in both modes: a file already in the place Undo needs in Temp,
        // and a last row with no picture to move.
        QTest::newRow("undo.gif waits") << false << true << "\"undo.gif\" already waits";
        QTest::newRow("undo.gif waits, edit mode") << true << true << "\"undo.gif\" already waits";
        QTest::newRow("picture missing") << false << false << "The picture of the last row is missing";
        QTest::newRow("picture missing, edit mode") << true << false << "The picture of the last row is missing";
    }

    void undoThatCannotTakeTheLastRowBackChangesNothing()
    {
        QFETCH(bool, editMode);
        QFETCH(bool, undoGifWaits);
        QFETCH(QString, message);
        Window w({Quoted("Q1", "10"), Quoted("Q2", "11")});
        w.mask.PrepareNextRecord();
        if (editMode)
            ClickOn(w.mask, "EditRadioButton");
        // Prepares the obstacle: either Temp already holds an "undo.gif", or the file of sheet row
        // 2 is deleted.
        if (undoGifWaits)
            testing_support::WriteFile(w.job.Temp() + "/undo.gif", "waiting");
        else
            fs::remove(w.Picture(2));
        // Taken after the obstacle is in place, so that only what Undo does could make a
        // difference.
        const auto tree = FilesBelow(w.job.Images());
        const auto temp = FilesBelow(w.job.Temp());
        const std::string disk = testing_support::ReadFile(w.job.WorkbookFile());
        const QString shown = w.Text("ZitatEdit");
        ClickOn(w.mask, "Undo");

        QCOMPARE(FilesBelow(w.job.Images()), tree);
        QCOMPARE(FilesBelow(w.job.Temp()), temp);
        // The whole file is compared, not just its rows, so even a save with equal content that
        // altered the bytes would be noticed.
        QCOMPARE(testing_support::ReadFile(w.job.WorkbookFile()), disk);
        QCOMPARE(w.Column(Quotation), (std::vector<std::string>{"Q1", "Q2"}));
        // No journal may be left either, as nothing was begun that a later open would have to
        // finish.
        QVERIFY(!fs::exists(entry::PendingJournalPath(w.job.WorkbookFile())));
        QCOMPARE(w.Text("ZitatEdit"), shown);
        QCOMPARE(w.dialogs.dialogs().size(), std::size_t{1});
        const std::string& text = w.dialogs.dialogs()[0].text;
        QVERIFY2(text.find(message.toStdString()) != std::string::npos, text.c_str());
    }
};

// Supplies main with a QApplication, which the widgets need. The .moc is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TMaskCommandButtonsTest)
#include "tmask_command_buttons_test.moc"
