// The picture operations of edit mode in the input mask window, offscreen:
// Edit, Divide, Insert and Replace clicked as the user clicks them, with a
// stand-in graphics program that cuts small GIFs into Temp, and the rows read
// back from the workbook on disk and the pictures from the tree, Temp and the
// trash. Also the plate scan opened, or chosen when it is missing.

#include "entry/ui/tests/mask_window_support.h"
#include "entry/ui/tests/picture_ops_window.h"

#include "core/safe_files.h"
#include "entry/session/main_commands.h"
#include "platform/translation.h"

#include <QLabel>
#include <QScopeGuard>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

#include <fstream>

using entry_testing::ClickOn;
using entry_testing::GraphicsStandIn;
using entry_testing::MaskJob;
using entry_testing::Usable;
using namespace picture_ops;

namespace {


// Answers the scan choice with one file.
class ScanChoice : public entry::CommandDialogs {
public:
    explicit ScanChoice(std::string file) : file_(std::move(file)) {}
    std::optional<std::string> ChooseWorkbook(const std::string&) override { return std::nullopt; }
    std::optional<std::string> ChooseWorkbookToEdit(const std::string&) override { return std::nullopt; }
    std::optional<std::string> ChooseScanFile(const std::string& initialFolder) override
    {
        offeredFolders.push_back(initialFolder);
        return file_;
    }
    std::vector<std::string> offeredFolders;

private:
    std::string file_;
};

}  // namespace

class TMaskPictureOpsTest : public QObject {
    Q_OBJECT

private slots:
    void thePictureOperationsAreOfferedInEditModeAndOffWhilePendingOrSearching()
    {
        Window w({Figure("01"), Figure("02")});
        for (const char* button : PictureButtons)
            QVERIFY2(!Usable(w.mask, button), button);
        ClickOn(w.mask, "EditRadioButton");
        for (const char* button : PictureButtons)
            QVERIFY2(Usable(w.mask, button), button);

        ClickOn(w.mask, "SuchCheckBox");
        for (const char* button : PictureButtons)
            QVERIFY2(!Usable(w.mask, button), button);
        ClickOn(w.mask, "SuchButton");
        for (const char* button : PictureButtons)
            QVERIFY2(Usable(w.mask, button), button);

        ClickOn(w.mask, "SeparateImage");
        for (const char* button : PictureButtons)
            QVERIFY2(!Usable(w.mask, button), button);
        QVERIFY(!Usable(w.mask, "ForeButton"));
    }

    void editOpensTheShownPictureAndShowsItAgain()
    {
        Window w({Figure("01"), Figure("02")});
        ClickOn(w.mask, "EditRadioButton");
        const std::string picture = w.Picture(0);
        QCOMPARE(Panel(w.mask, 3), QString("3"));
        w.graphics.Redraw(20);
        ClickOn(w.mask, "EditImage");

        QCOMPARE(w.graphics.Opened(), std::vector<std::string>{picture});
        QCOMPARE(Panel(w.mask, 3), QString("20"));
        QCOMPARE(Panel(w.mask, 1), QString::fromStdString(picture));
        QCOMPARE(w.Column(Figure1), (std::vector<std::string>{"01", "02"}));
        QVERIFY(w.dialogs.dialogs().empty());
    }

    void divideOfARangeIntoThreePiecesGivesOneRowPerFigure()
    {
        Window w({Figure("01"), {{"Abb1Edit", "03"}, {"bisComboBox", "-"}, {"Abb2Edit", "05"}}, Figure("06")});
        ClickOn(w.mask, "EditRadioButton");
        entry_testing::GoToRecord(w.mask, 2);
        const std::string original = w.Picture(1);
        QVERIFY(original.find("P007.03-05.Q1.gif") != std::string::npos);
        ClickOn(w.mask, "SeparateImage");
        w.graphics.Cut(3);
        ClickOn(w.mask, "InputRadioButton");
        QCOMPARE(w.graphics.Opened(), std::vector<std::string>{original});
        for (int piece = 0; piece < 3; ++piece)
            w.SaveWhenReady();

        for (const auto& dialog : w.dialogs.dialogs())
            QFAIL(dialog.text.c_str());
        QCOMPARE(w.Column(Figure1), (std::vector<std::string>{"01", "03", "04", "05", "06"}));
        QCOMPARE(w.Column(RangeSign), std::vector<std::string>(5));
        QCOMPARE(w.Column(Figure2), std::vector<std::string>(5));
        QCOMPARE(w.Column(RunningNumber), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
        for (int piece = 1; piece <= 3; ++piece)
            QCOMPARE(testing_support::ReadFile(w.Picture(static_cast<std::size_t>(piece))),
                     entry_testing::StandInPiece(piece));
        QVERIFY(w.EveryRowHasItsPicture());
        QVERIFY(!std::filesystem::exists(original));
        QCOMPARE(w.trash.Held(), 1);
        QVERIFY(w.TempEmpty());
    }

    void insertOpensTheScanAndPutsTheNewRowAtTheShownRow()
    {
        Window w({Figure("03"), Figure("04")});
        const auto before = entry_testing::FilesBelow(w.job.Images());
        ClickOn(w.mask, "EditRadioButton");
        entry_testing::GoToRecord(w.mask, 2);
        ClickOn(w.mask, "InsertImage");
        w.graphics.Cut(1);
        ClickOn(w.mask, "InputRadioButton");
        QCOMPARE(w.graphics.Opened(), std::vector<std::string>{w.job.Base() + "/Scans/P007.tif"});
        w.SaveWhenReady();

        QVERIFY(w.dialogs.dialogs().empty());
        QCOMPARE(w.Column(Figure1), (std::vector<std::string>{"03", "05", "04"}));
        QCOMPARE(w.Column(RunningNumber), (std::vector<std::string>{"1", "2", "3"}));
        QCOMPARE(testing_support::ReadFile(w.Picture(1)), entry_testing::StandInPiece(1));
        for (const auto& [path, content] : before)
            QCOMPARE(testing_support::ReadFile(path), content);
        QCOMPARE(w.trash.Held(), 0);
        QVERIFY(w.TempEmpty());
    }

    void replaceTakesTheShownRowsPictureAndLeavesTheRows()
    {
        Window w({Figure("03"), Figure("04")});
        const std::vector<entry::DATASET> rows = w.Rows();
        ClickOn(w.mask, "EditRadioButton");
        entry_testing::GoToRecord(w.mask, 2);
        ClickOn(w.mask, "ReplaceImage");
        w.graphics.Cut(1);
        ClickOn(w.mask, "InputRadioButton");
        QCOMPARE(w.graphics.Opened(), std::vector<std::string>{w.job.Base() + "/Scans/P007.tif"});
        w.SaveWhenReady();

        QVERIFY(w.dialogs.dialogs().empty());
        QCOMPARE(w.Rows().size(), std::size_t{2});
        for (std::size_t i = 0; i < rows.size(); ++i)
            QCOMPARE(w.Rows()[i].Cell, rows[i].Cell);
        QCOMPARE(testing_support::ReadFile(w.Picture(1)), entry_testing::StandInPiece(1));
        QCOMPARE(testing_support::ReadFile(w.Picture(0)), entry_testing::TinyGif(3, 2));
        QCOMPARE(w.trash.Held(), 1);
        QVERIFY(w.TempEmpty());
    }

    // "undo.gif" waited in Temp before the Divide: the mask shows and Save
    // stores the piece the graphics program cut, and the waiting picture
    // stays in Temp as it was.
    void aDivideStoresThePieceCutNotAPictureThatWaitedInTemp()
    {
        Window w({Figure("01"), Figure("02")});
        const std::string waiting = w.job.Temp() + "/undo.gif";
        testing_support::WriteFile(waiting, entry_testing::TinyGif(5, 4));
        ClickOn(w.mask, "EditRadioButton");
        entry_testing::GoToRecord(w.mask, 2);
        const std::string original = w.Picture(1);
        ClickOn(w.mask, "SeparateImage");
        w.graphics.Cut(1);
        ClickOn(w.mask, "InputRadioButton");
        QTRY_COMPARE(Panel(w.mask, 1), QString::fromStdString(w.job.Temp() + "/piece1.gif"));
        w.SaveWhenReady();

        for (const auto& dialog : w.dialogs.dialogs())
            QFAIL(dialog.text.c_str());
        QCOMPARE(w.Column(Figure1), (std::vector<std::string>{"01", "02"}));
        QCOMPARE(w.Picture(1), original);
        QCOMPARE(testing_support::ReadFile(original), entry_testing::StandInPiece(1));
        QCOMPARE(w.trash.Held(), 1);
        QCOMPARE(entry_testing::FilesBelow(w.job.Temp()),
                 (std::map<std::string, std::string>{{waiting, entry_testing::TinyGif(5, 4)}}));
    }

    // The program left nothing in Temp: InputMode clicked again starts the
    // Divide of the same row once more, and the piece takes that row's place.
    void aDivideRetriedAfterNothingWasCutStoresThePieceAtTheShownRow()
    {
        Window w({Figure("01"), Figure("02"), Figure("03")});
        ClickOn(w.mask, "EditRadioButton");
        entry_testing::GoToRecord(w.mask, 2);
        const std::string original = w.Picture(1);
        ClickOn(w.mask, "SeparateImage");
        ClickOn(w.mask, "InputRadioButton");
        QCOMPARE(w.dialogs.dialogs().size(), std::size_t{1});
        QVERIFY(w.dialogs.dialogs()[0].text.find("nothing was changed") != std::string::npos);

        w.graphics.Cut(1);
        ClickOn(w.mask, "InputRadioButton");
        QCOMPARE(w.graphics.Opened(), (std::vector<std::string>{original, original}));
        w.SaveWhenReady();

        QCOMPARE(w.dialogs.dialogs().size(), std::size_t{1});
        QCOMPARE(w.job.form->WorkbookRows, 3u);
        QCOMPARE(w.Column(Figure1), (std::vector<std::string>{"01", "02", "03"}));
        QCOMPARE(testing_support::ReadFile(w.Picture(1)), entry_testing::StandInPiece(1));
        QVERIFY(w.EveryRowHasItsPicture());
        QCOMPARE(w.trash.Held(), 1);
    }

    // A Replace ends with the save of its one picture, and the status bar
    // says so: a picture the graphics program saves later through Open is a
    // new record, appended, and the replaced row keeps the record typed for
    // its picture.
    void aReplaceEndsWithItsSaveAndThePictureOfALaterOpenIsAppended()
    {
        Window w({Figure("01"), Figure("02")});
        w.Scan();
        ClickOn(w.mask, "EditRadioButton");
        entry_testing::GoToRecord(w.mask, 1);
        const std::string replaced = w.Picture(0);
        ClickOn(w.mask, "ReplaceImage");
        w.graphics.Cut(1);
        ClickOn(w.mask, "InputRadioButton");
        QCOMPARE(OperationStatus(w.mask), QString("Replace: Save replaces the picture of row 1"));
        w.TypeText("KommentarEdit", "replace A");
        w.SaveWhenReady();
        QCOMPARE(OperationStatus(w.mask),
                 QString("Replace ended: the new picture is saved. Save now appends a new row."));

        ClickOn(w.mask, "OpenScan");
        QTRY_COMPARE(Panel(w.mask, 1), QString::fromStdString(w.job.Temp() + "/piece1.gif"));
        w.TypeText("Abb1Edit", "07");
        w.TypeText("KommentarEdit", "new find B");
        w.SaveWhenReady();

        for (const auto& dialog : w.dialogs.dialogs())
            QFAIL(dialog.text.c_str());
        QCOMPARE(w.Column(Comment), (std::vector<std::string>{"replace A", "", "new find B"}));
        QCOMPARE(w.Column(Figure1), (std::vector<std::string>{"01", "02", "07"}));
        QCOMPARE(w.Picture(0), replaced);
        QCOMPARE(testing_support::ReadFile(w.Picture(0)), entry_testing::StandInPiece(1));
        QCOMPARE(testing_support::ReadFile(w.Picture(2)), entry_testing::StandInPiece(1));
        QVERIFY(w.EveryRowHasItsPicture());
        QCOMPARE(w.trash.Held(), 1);
        QVERIFY(w.TempEmpty());
    }

    // A picture waited in Temp before the operation: once the operation's
    // last picture is saved it ends, the mask shows the waiting picture, and
    // Save appends it as a new row.
    void anOperationEndsWithItsLastPictureAndSaveThenAppendsThePictureWaiting_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("pieces");
        QTest::addColumn<QString>("ended");
        QTest::addColumn<int>("rows");
        QTest::newRow("Divide") << "SeparateImage" << 2 << "Divide ended" << 4;
        QTest::newRow("Insert") << "InsertImage" << 2 << "Insert ended" << 5;
        QTest::newRow("Replace") << "ReplaceImage" << 1 << "Replace ended" << 3;
    }

    void anOperationEndsWithItsLastPictureAndSaveThenAppendsThePictureWaiting()
    {
        QFETCH(QString, operation);
        QFETCH(int, pieces);
        QFETCH(QString, ended);
        QFETCH(int, rows);
        Window w({Figure("01"), Figure("02")});
        const std::string waiting = w.job.Temp() + "/waiting.gif";
        testing_support::WriteFile(waiting, entry_testing::TinyGif(5, 4));
        ClickOn(w.mask, "EditRadioButton");
        entry_testing::GoToRecord(w.mask, 2);
        ClickOn(w.mask, operation.toLatin1().constData());
        w.graphics.Cut(pieces);
        ClickOn(w.mask, "InputRadioButton");
        for (int piece = 1; piece <= pieces; ++piece) {
            QVERIFY(!OperationStatus(w.mask).startsWith(ended));
            w.SaveWhenReady();
        }
        QVERIFY2(OperationStatus(w.mask).startsWith(ended), qPrintable(OperationStatus(w.mask)));

        QTRY_COMPARE(Panel(w.mask, 1), QString::fromStdString(waiting));
        w.TypeText("Abb1Edit", "09");
        w.SaveWhenReady();

        for (const auto& dialog : w.dialogs.dialogs())
            QFAIL(dialog.text.c_str());
        QCOMPARE(w.Rows().size(), static_cast<std::size_t>(rows));
        QCOMPARE(w.Rows().back().Cell[Figure1], std::string("09"));
        const std::string appended = w.Picture(static_cast<std::size_t>(rows - 1));
        QCOMPARE(testing_support::ReadFile(appended), entry_testing::TinyGif(5, 4));
        QVERIFY(w.EveryRowHasItsPicture());
        QVERIFY(w.TempEmpty());
    }

    // Once an operation's last picture is saved, the mask shows the next
    // record as after a Save in input mode: the last row as its template,
    // running number rows + 1, the next figure, count 1. Save appends the
    // picture waiting in Temp with it, without asking about a picture that
    // exists already.
    void anOperationThatEndsPreparesTheNextRecordAsASaveInInputModeDoes_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("pieces");
        QTest::addColumn<int>("record");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("figure");
        QTest::newRow("Divide") << "SeparateImage" << 2 << 2 << 3 << "07";
        QTest::newRow("Insert") << "InsertImage" << 2 << 1 << 4 << "06";
        QTest::newRow("Replace") << "ReplaceImage" << 1 << 1 << 2 << "06";
    }

    void anOperationThatEndsPreparesTheNextRecordAsASaveInInputModeDoes()
    {
        QFETCH(QString, operation);
        QFETCH(int, pieces);
        QFETCH(int, record);
        QFETCH(int, rows);
        QFETCH(QString, figure);
        Window w({Figure("01"), Figure("05")});
        const std::string waiting = w.job.Temp() + "/waiting.gif";
        testing_support::WriteFile(waiting, entry_testing::TinyGif(5, 4));
        ClickOn(w.mask, "EditRadioButton");
        entry_testing::GoToRecord(w.mask, record);
        ClickOn(w.mask, operation.toLatin1().constData());
        w.graphics.Cut(pieces);
        ClickOn(w.mask, "InputRadioButton");
        for (int piece = 1; piece <= pieces; ++piece)
            w.SaveWhenReady();
        QVERIFY2(OperationStatus(w.mask).contains(" ended"), qPrintable(OperationStatus(w.mask)));
        QCOMPARE(w.Rows().size(), static_cast<std::size_t>(rows));

        QCOMPARE(w.mask.ControlText("LfdNrEdit"), std::to_string(rows + 1));
        QCOMPARE(QString::fromStdString(w.mask.ControlText("Abb1Edit")), figure);
        QCOMPARE(w.mask.ControlText("AnzahlEdit"), std::string("1"));
        QTRY_COMPARE(Panel(w.mask, 1), QString::fromStdString(waiting));
        w.SaveWhenReady();

        for (const auto& dialog : w.dialogs.dialogs())
            QFAIL(dialog.text.c_str());
        QCOMPARE(w.Rows().size(), static_cast<std::size_t>(rows + 1));
        QCOMPARE(QString::fromStdString(w.Rows().back().Cell[Figure1]), figure);
        QCOMPARE(w.Rows().back().Cell[RunningNumber], std::to_string(rows + 1));
        QCOMPARE(testing_support::ReadFile(w.Picture(static_cast<std::size_t>(rows))), entry_testing::TinyGif(5, 4));
        QVERIFY(w.EveryRowHasItsPicture());
        QVERIFY(w.TempEmpty());
    }

    // The graphics program does not start: the chosen operation has not
    // begun, the status bar says so, and nothing of it stays. The mask goes
    // on in plain input mode, as when edit mode is left: it shows the
    // picture that waits in Temp, and Save appends it with the next record.
    void anOperationWhoseGraphicsProgramDoesNotStartHasNotBegun_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("status");
        QTest::newRow("Divide, none set") << "SeparateImage" << "" << "Divide has not begun";
        QTest::newRow("Insert, none set") << "InsertImage" << "" << "Insert has not begun";
        QTest::newRow("Replace, none set") << "ReplaceImage" << "" << "Replace has not begun";
        QTest::newRow("Replace, missing") << "ReplaceImage" << "no-such-program" << "Replace has not begun";
    }

    void anOperationWhoseGraphicsProgramDoesNotStartHasNotBegun()
    {
        QFETCH(QString, operation);
        QFETCH(QString, program);
        QFETCH(QString, status);
        Window w({Figure("01"), Figure("02")});
        w.job.defs.settings.GraphicsProgrammPath =
            program.isEmpty() ? std::string() : w.job.Base() + "/" + program.toStdString();
        const std::vector<entry::DATASET> before = w.Rows();
        const auto tree = entry_testing::FilesBelow(w.job.Images());
        testing_support::MessageRecorder messages;
        ClickOn(w.mask, "EditRadioButton");
        entry_testing::GoToRecord(w.mask, 1);
        ClickOn(w.mask, operation.toLatin1().constData());
        ClickOn(w.mask, "InputRadioButton");

        QVERIFY(!messages.messages().empty());
        QVERIFY2(OperationStatus(w.mask).startsWith(status), qPrintable(OperationStatus(w.mask)));
        QVERIFY(qobject_cast<QAbstractButton*>(w.mask.Control("InputRadioButton"))->isChecked());
        QVERIFY(!Usable(w.mask, "FirstButton"));
        QCOMPARE(w.mask.ControlText("LfdNrEdit"), std::string("3"));
        QCOMPARE(w.mask.ControlText("Abb1Edit"), std::string("03"));
        QCOMPARE(w.Rows().size(), before.size());
        for (std::size_t i = 0; i < before.size(); ++i)
            QCOMPARE(w.Rows()[i].Cell, before[i].Cell);
        QCOMPARE(entry_testing::FilesBelow(w.job.Images()), tree);

        const std::string waiting = w.job.Temp() + "/waiting.gif";
        testing_support::WriteFile(waiting, entry_testing::TinyGif(5, 4));
        QTRY_COMPARE(Panel(w.mask, 1), QString::fromStdString(waiting));
        w.SaveWhenReady();

        for (const auto& dialog : w.dialogs.dialogs())
            QFAIL(dialog.text.c_str());
        QCOMPARE(w.Rows().size(), before.size() + 1);
        for (std::size_t i = 0; i < before.size(); ++i)
            QCOMPARE(w.Rows()[i].Cell, before[i].Cell);
        QCOMPARE(w.Rows().back().Cell[Figure1], std::string("03"));
        QCOMPARE(testing_support::ReadFile(w.Picture(2)), entry_testing::TinyGif(5, 4));
        QCOMPARE(testing_support::ReadFile(w.Picture(0)), entry_testing::TinyGif(3, 2));
        QCOMPARE(w.trash.Held(), 0);
        QVERIFY(w.TempEmpty());
    }

    // The graphics program saved its one picture for the Replace, but it is
    // still being written when another one, made earlier, is moved into
    // Temp: that one is shown first and replaces the row's picture. The
    // Replace ends with that save although the program's picture waits: the
    // row is not replaced a second time, and the program's picture, once
    // whole, is appended as a new row.
    void aReplaceEndsWithItsSaveWhileThePictureTheProgramMadeStillWaits()
    {
        Window w({Figure("01"), Figure("02")});
        const std::string made = w.job.Temp() + "/made.gif";
        const std::string earlier = w.job.Base() + "/earlier.gif";
        testing_support::WriteFile(earlier, entry_testing::TinyGif(7, 6));
        const std::string madeGif = entry_testing::TinyGif(120, 90);
        w.mask.Controller().SetGraphicsRunner([&](const std::string&, const std::string&) {
            testing_support::WriteFile(made, madeGif.substr(0, madeGif.size() / 2));
            return 0;
        });
        ClickOn(w.mask, "EditRadioButton");
        entry_testing::GoToRecord(w.mask, 1);
        ClickOn(w.mask, "ReplaceImage");
        ClickOn(w.mask, "InputRadioButton");
        QCOMPARE(OperationStatus(w.mask), QString("Replace: Save replaces the picture of row 1"));
        QVERIFY(!core::MoveFileNoReplace(earlier, w.job.Temp() + "/earlier.gif"));
        QTRY_COMPARE(Panel(w.mask, 1), QString::fromStdString(w.job.Temp() + "/earlier.gif"));
        w.SaveWhenReady();
        QCOMPARE(OperationStatus(w.mask),
                 QString("Replace ended: the new picture is saved. Save now appends a new row."));
        QCOMPARE(testing_support::ReadFile(w.Picture(0)), entry_testing::TinyGif(7, 6));

        std::ofstream(made, std::ios::binary | std::ios::app) << madeGif.substr(madeGif.size() / 2);
        QTRY_COMPARE(Panel(w.mask, 1), QString::fromStdString(made));
        w.SaveWhenReady();

        for (const auto& dialog : w.dialogs.dialogs())
            QFAIL(dialog.text.c_str());
        QCOMPARE(w.Rows().size(), std::size_t{3});
        QCOMPARE(testing_support::ReadFile(w.Picture(0)), entry_testing::TinyGif(7, 6));
        QCOMPARE(testing_support::ReadFile(w.Picture(2)), madeGif);
        QCOMPARE(w.trash.Held(), 1);
        QVERIFY(w.EveryRowHasItsPicture());
        QVERIFY(w.TempEmpty());
    }

    // A row marked by the picture check ("Error not found" and the path it
    // expected) that receives a stored picture holds what a check of it now
    // gives: no mark. A row that only lent its values keeps its mark.
    void aRowThatReceivesAStoredPictureHoldsNoCheckMark_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("pictureMissing");
        QTest::addColumn<QString>("figure");
        QTest::addColumn<QStringList>("marks");
        const QString mark = "Error not found";
        QTest::newRow("Replace under a new figure") << "ReplaceImage" << true << "07"
                                                    << QStringList{"", ""};
        QTest::newRow("Replace at the same path") << "ReplaceImage" << true << ""
                                                  << QStringList{"", ""};
        QTest::newRow("Divide") << "SeparateImage" << false << "" << QStringList{"", "", ""};
        QTest::newRow("Insert") << "InsertImage" << false << "" << QStringList{"", "", mark};
        QTest::newRow("input-mode Save") << "" << false << "09" << QStringList{"", mark, ""};
    }

    void aRowThatReceivesAStoredPictureHoldsNoCheckMark()
    {
        QFETCH(QString, operation);
        QFETCH(bool, pictureMissing);
        QFETCH(QString, figure);
        QFETCH(QStringList, marks);
        Window w({Figure("01"), Figure("02")});
        const std::string expected = w.Picture(1);
        if (pictureMissing)
            std::filesystem::remove(expected);
        QVERIFY(w.job.form->Copy2ExcelAsString(0, "Error not found", ErrorMark, 2));
        QVERIFY(w.job.form->Copy2ExcelAsString(0, expected, ExpectedPath, 2));
        QVERIFY(w.job.form->SaveExcelFile());
        if (operation.isEmpty()) {
            w.mask.PrepareNextRecord();
            testing_support::WriteFile(w.job.Temp() + "/cut.gif", entry_testing::TinyGif(5, 4));
        } else {
            ClickOn(w.mask, "EditRadioButton");
            entry_testing::GoToRecord(w.mask, 2);
            ClickOn(w.mask, operation.toLatin1().constData());
            w.graphics.Cut(operation == "SeparateImage" ? 2 : 1);
            ClickOn(w.mask, "InputRadioButton");
        }
        if (!figure.isEmpty())
            w.TypeText("Abb1Edit", figure.toStdString());
        w.SaveWhenReady();
        if (operation == "SeparateImage")
            w.SaveWhenReady();

        for (const auto& dialog : w.dialogs.dialogs())
            QFAIL(dialog.text.c_str());
        QStringList held, expectedPaths;
        for (const auto& row : w.Rows()) {
            held << QString::fromStdString(row.Cell[ErrorMark]);
            expectedPaths << QString::fromStdString(row.Cell[ExpectedPath]);
        }
        QCOMPARE(held, marks);
        for (qsizetype i = 0; i < marks.size(); ++i)
            QCOMPARE(expectedPaths[i].isEmpty(), marks[i].isEmpty());
        QVERIFY(w.EveryRowHasItsPicture());
    }

    // A comment typed with the new picture is stored with it, although the
    // picture's path stays the same.
    void replaceStoresTheCommentTypedWithTheNewPicture()
    {
        Window w({Figure("03"), Figure("04")});
        const std::vector<entry::DATASET> before = w.Rows();
        ClickOn(w.mask, "EditRadioButton");
        entry_testing::GoToRecord(w.mask, 2);
        const std::string old = w.Picture(1);
        ClickOn(w.mask, "ReplaceImage");
        w.graphics.Cut(1);
        ClickOn(w.mask, "InputRadioButton");
        auto* comment = qobject_cast<QLineEdit*>(w.mask.Control("KommentarEdit"));
        comment->selectAll();
        QTest::keyClicks(comment, "lid found later");
        emit comment->editingFinished();
        w.SaveWhenReady();

        for (const auto& dialog : w.dialogs.dialogs())
            QFAIL(dialog.text.c_str());
        const std::vector<entry::DATASET> after = w.Rows();
        QCOMPARE(after.size(), std::size_t{2});
        QCOMPARE(after[0].Cell, before[0].Cell);
        entry::DATASET expected = before[1];
        expected.Cell[Comment] = "lid found later";
        QCOMPARE(after[1].Cell, expected.Cell);
        QCOMPARE(w.Picture(1), old);
        QCOMPARE(testing_support::ReadFile(old), entry_testing::StandInPiece(1));
        QCOMPARE(w.trash.Held(), 1);
        QVERIFY(w.TempEmpty());
    }

    // A sort chosen while Divide, Insert or Replace is chosen keeps the row
    // the operation was chosen on: it stays shown, the moves stay disabled,
    // the status bar still says what comes next, and the operation works on
    // that row. The first row of every order here is another one.
    void openScanOpensTheScanOrLetsTheUserChooseOne()
    {
        Window w({Figure("01")});
        ClickOn(w.mask, "EditRadioButton");  // the row's plate shows
        ScanChoice choice("/plates/Book 2/P007.jpg");
        w.mask.UseCommandDialogs(choice);
        ClickOn(w.mask, "OpenScan");
        QCOMPARE(choice.offeredFolders, std::vector<std::string>{w.job.Base() + "/Scans"});
        QCOMPARE(w.job.defs.jobs.CurrentJob.ScansDirectory, std::string("/plates/Book 2"));
        QCOMPARE(w.job.defs.jobs.CurrentJob.ScansExtension, std::string(".jpg"));
        QVERIFY(w.graphics.Opened().empty());

        w.job.defs.jobs.CurrentJob.ScansDirectory = w.job.Base() + "/Scans";
        std::filesystem::create_directories(w.job.Base() + "/Scans");
        testing_support::WriteFile(w.job.Base() + "/Scans/P007.jpg", "scan");
        ClickOn(w.mask, "OpenScan");
        QCOMPARE(w.graphics.Opened(), std::vector<std::string>{w.job.Base() + "/Scans/P007.jpg"});
        QCOMPARE(choice.offeredFolders.size(), std::size_t{1});
        QVERIFY(w.dialogs.dialogs().empty());
    }
};

QTEST_MAIN(TMaskPictureOpsTest)
#include "tmask_picture_ops_test.moc"
