// What the input mask window shows and says while a picture operation of
// edit mode is chosen and after it, offscreen: a sort chosen meanwhile
// keeps the chosen row and the navigation off, an operation's sentence goes
// once the next record is saved, and a Save a field check refuses says that
// nothing was saved, in English and German, with the rows read back from the
// workbook on disk.

#include "entry/ui/tests/mask_window_support.h"
#include "entry/ui/tests/picture_ops_window.h"

#include "platform/translation.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

using entry_testing::Usable;
using namespace picture_ops;

class TMaskOperationStateTest : public QObject {
    Q_OBJECT

private slots:
    void aSortChosenWhileAnOperationIsChosenKeepsItsRow_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("sortButton");
        QTest::newRow("Insert, find unit") << "InsertImage" << "KomplexButton";
        QTest::newRow("Insert, date and time") << "InsertImage" << "DateTimeButton";
        QTest::newRow("Insert, co-worker") << "InsertImage" << "BearbeiterButton";
        QTest::newRow("Divide, find unit") << "SeparateImage" << "KomplexButton";
        QTest::newRow("Replace, find unit") << "ReplaceImage" << "KomplexButton";
    }

    void aSortChosenWhileAnOperationIsChosenKeepsItsRow()
    {
        QFETCH(QString, operation);
        QFETCH(QString, sortButton);
        Window w({{{"KomplexEdit", "12"}, {"Abb1Edit", "01"}},
                  {{"KomplexEdit", "30"}, {"Abb1Edit", "02"}},
                  {{"KomplexEdit", "20"}, {"Abb1Edit", "03"}}});
        const std::vector<entry::DATASET> before = w.Rows();
        const std::string chosen = w.Picture(1);
        ClickOn(w.mask, "EditRadioButton");
        entry_testing::GoToRecord(w.mask, 2);
        ClickOn(w.mask, operation.toLatin1().constData());
        const QString hint = OperationStatus(w.mask);
        QVERIFY(!hint.isEmpty());
        ClickOn(w.mask, sortButton.toLatin1().constData());

        QCOMPARE(w.mask.ControlText("LfdNrEdit"), std::string("2"));
        QCOMPARE(w.mask.ControlText("KomplexEdit"), std::string("0030"));
        for (const char* move : {"FirstButton", "BackButton", "ForeButton", "LastButton", "GoNextItem", "GoLastItem"})
            QVERIFY2(!Usable(w.mask, move), move);
        QCOMPARE(OperationStatus(w.mask), hint);

        w.graphics.Cut(1);
        ClickOn(w.mask, "InputRadioButton");
        if (operation == "SeparateImage")
            QCOMPARE(w.graphics.Opened(), std::vector<std::string>{chosen});
        w.SaveWhenReady();

        for (const auto& dialog : w.dialogs.dialogs())
            QFAIL(dialog.text.c_str());
        // Row 2 (an inserted row before the chosen one) holds the piece; the
        // rows around it and their pictures are as before.
        QCOMPARE(testing_support::ReadFile(w.Picture(1)), entry_testing::StandInPiece(1));
        QCOMPARE(w.Rows().at(1).Cell[29], std::string("0030"));
        QCOMPARE(w.Rows().front().Cell, before.front().Cell);
        QCOMPARE(w.Rows().back().Cell[29], before.back().Cell[29]);
        QCOMPARE(testing_support::ReadFile(w.Picture(0)), entry_testing::TinyGif(3, 2));
        QCOMPARE(testing_support::ReadFile(w.Picture(w.Rows().size() - 1)), entry_testing::TinyGif(3, 2));
        QVERIFY(w.EveryRowHasItsPicture());
    }

    // The sentence of an operation that ended, or that did not begin, is
    // about the records before: it goes once the next record is saved.
    void anOperationsSentenceGoesOnceTheNextRecordIsSaved_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("Replace ended") << "standin" << "Replace ended";
        QTest::newRow("Replace not begun") << "" << "Replace has not begun";
    }

    void anOperationsSentenceGoesOnceTheNextRecordIsSaved()
    {
        QFETCH(QString, program);
        QFETCH(QString, sentence);
        Window w({Figure("01"), Figure("02")});
        if (program.isEmpty())
            w.job.defs.settings.GraphicsProgrammPath.clear();
        ClickOn(w.mask, "EditRadioButton");
        entry_testing::GoToRecord(w.mask, 1);
        ClickOn(w.mask, "ReplaceImage");
        w.graphics.Cut(1);
        {
            testing_support::MessageRecorder messages;  // a program that does not start says so
            ClickOn(w.mask, "InputRadioButton");
        }
        if (!program.isEmpty())
            w.SaveWhenReady();
        QVERIFY2(OperationStatus(w.mask).startsWith(sentence), qPrintable(OperationStatus(w.mask)));

        const std::string waiting = w.job.Temp() + "/waiting.gif";
        testing_support::WriteFile(waiting, entry_testing::TinyGif(5, 4));
        QTRY_COMPARE(Panel(w.mask, 1), QString::fromStdString(waiting));
        w.TypeText("Abb1Edit", "07");
        w.SaveWhenReady();

        for (const auto& dialog : w.dialogs.dialogs())
            QFAIL(dialog.text.c_str());
        QCOMPARE(w.Rows().size(), std::size_t{3});
        QCOMPARE(OperationStatus(w.mask), QString());
        QCOMPARE(Panel(w.mask, 1), QString());
    }

    // A Replace whose Save a field check refuses says first that nothing was
    // saved and that the Replace still waits for its picture, then what the
    // check found; the Replace goes on, and the corrected record replaces
    // the picture.
    void aReplaceRefusedByAFieldCheckSaysNothingWasSaved_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        QTest::newRow("English")
            << "" << "Nothing was saved: the picture of row 2 was not replaced, and the Replace still waits for its "
                     "new picture, which stays in the Temp folder. Correct the field and save again.\n"
                     "The necessary field \"Main type\" is empty.";
        QTest::newRow("German")
            << "Deutsch" << "Nichts wurde gespeichert: das Bild der Zeile 2 wurde nicht ersetzt, und das Ersetzen "
                            "wartet noch auf sein neues Bild, das im Temp-Ordner bleibt. Bitte das Feld korrigieren "
                            "und erneut speichern.\nDas Pflichtfeld \"Haupttyp\" ist leer.";
    }

    void aReplaceRefusedByAFieldCheckSaysNothingWasSaved()
    {
        QFETCH(QString, language);
        QFETCH(QString, message);
        const std::string languageBefore = entry::Defs().settings.Language;
        entry::Defs().settings.Language = language.toStdString();
        platform::SetActiveLanguage(language.isEmpty() ? platform::kEnglish : platform::kGerman);
        const auto restore = qScopeGuard([&] {
            entry::Defs().settings.Language = languageBefore;
            platform::SetActiveLanguage(platform::kEnglish);
        });
        Window w({Figure("01"), Figure("02")});
        const std::vector<entry::DATASET> before = w.Rows();
        const auto tree = entry_testing::FilesBelow(w.job.Images());
        ClickOn(w.mask, "EditRadioButton");
        entry_testing::GoToRecord(w.mask, 2);
        ClickOn(w.mask, "ReplaceImage");
        w.graphics.Cut(1);
        ClickOn(w.mask, "InputRadioButton");
        const QString waits = OperationStatus(w.mask);
        QTRY_VERIFY(w.mask.Control("SaveButton")->isEnabled());
        entry_testing::Type(w.mask, {{"HauptTypComboBox", ""}});
        ClickOn(w.mask, "SaveButton");

        QCOMPARE(w.dialogs.dialogs().size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(w.dialogs.dialogs()[0].text), message);
        QCOMPARE(w.Rows().size(), before.size());
        for (std::size_t i = 0; i < before.size(); ++i)
            QCOMPARE(w.Rows()[i].Cell, before[i].Cell);
        QCOMPARE(entry_testing::FilesBelow(w.job.Images()), tree);
        QVERIFY(std::filesystem::exists(w.job.Temp() + "/piece1.gif"));
        QCOMPARE(OperationStatus(w.mask), waits);

        entry_testing::Type(w.mask, {{"HauptTypComboBox", "Fibula"}});
        w.SaveWhenReady();
        QCOMPARE(w.dialogs.dialogs().size(), std::size_t{1});
        QCOMPARE(testing_support::ReadFile(w.Picture(1)), entry_testing::StandInPiece(1));
        QVERIFY(w.TempEmpty());
    }
};

QTEST_MAIN(TMaskOperationStateTest)
#include "tmask_operation_state_test.moc"
