// Edit mode in the input mask window, offscreen: the controls it shows, the
// captions of the active order, the search mode's enabled states and what a
// chosen picture operation says comes next.

#include "entry/mask/edit_mode.h"
#include "entry/ui/tests/mask_window_support.h"
#include "platform/translation.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSet>
#include <QTest>

#include <filesystem>

using entry_testing::ClickOn;
using entry_testing::MaskJob;

// Each test fills a workbook through the mask, shows the mask, clicks EditRadioButton and then
// compares the controls with job.form->SheetRow, the sheet row now shown. Rows must be written and
// saved before edit mode is entered, because its order and its picture checks are expected to
// cover them. The position in SortIndexEdit and the sheet row are different numbers unless the
// rows were written in sorted order. The mask is declared after the job it is built on, so it is
// destroyed first.
class TMaskEditModeTest : public QObject {
    Q_OBJECT

private:
    // A job with rows of these quotations (pictures are not needed here).
    static void AddRows(MaskJob& job, entry::TMask& mask, const std::vector<std::string>& quotations)
    {
        // Each quotation passes through the mask's fields into a DATASET, so the rest of the row
        // comes from the standard fields. Sheet rows count from 1: {"Q2", "Q1", "Q3"} puts Q2 in
        // row 1 and Q1 in row 2, so quotation order visits sheet rows 2, 1, 3. Tests use this
        // difference to tell a position from a sheet row.
        for (std::size_t i = 0; i < quotations.size(); ++i) {
            mask.Controller().GetAllFromMask(MaskJob::Fields({{"ZitatEdit", quotations[i]}}));
            entry::DATASET row;
            entry::MaskToRow(job.defs, row);
            const auto sheetRow = static_cast<std::uint32_t>(i + 1);
            // Cell 35 carries the row's own number as text, "3" for the third quotation. It has to
            // agree with the sheet row it is written to.
            row.Cell[35] = std::to_string(sheetRow);
            // A failing QVERIFY in a helper returns from the helper only. The test is marked as
            // failed, but the calling function carries on with the rows written so far.
            QVERIFY(job.form->WriteRowAt(sheetRow, row));
            // The row count is kept by hand and raised only after the row has been written, so it
            // never counts a row that is not there.
            job.form->WorkbookRows = sheetRow;
        }
        QVERIFY(job.form->SaveExcelFile());
    }

    // QAbstractButton::click() needs no visible window or mouse position, but does nothing on a
    // disabled button. A click that has no effect can therefore mean that the button was greyed
    // out.
    static void Click(entry::TMask& mask, const char* name)
    {
        auto* button = qobject_cast<QAbstractButton*>(mask.Control(name));
        QVERIFY2(button, name);
        button->click();
    }

    // isEnabled() is also false when a parent widget is disabled, so a greyed-out group counts for
    // the controls inside it. The name must belong to an existing control, since the pointer is
    // used unchecked.
    static bool Enabled(entry::TMask& mask, const char* name) { return mask.Control(name)->isEnabled(); }
    // Reads a label or the caption of a button. Line edits and combo boxes fit neither cast, so
    // tests read those through their own types or through the "text" property.
    static QString Text(entry::TMask& mask, const char* name)
    {
        if (auto* label = qobject_cast<QLabel*>(mask.Control(name)))
            return label->text();
        return qobject_cast<QAbstractButton*>(mask.Control(name))->text();
    }

private slots:
    // An empty sortButton means that no order is chosen after entering edit mode, and an empty
    // nextItem means that the caption of GoNextItem must stay as it was. The first case so covers
    // the order that edit mode picks by itself, which leaves ZitatButton disabled.
    void editModeShowsTheOrdersCaptions_data()
    {
        QTest::addColumn<QString>("sortButton");
        QTest::addColumn<QString>("sortedBy");
        QTest::addColumn<QString>("nextItem");
        QTest::addColumn<QString>("disabledButton");
        QTest::newRow("row order becomes quotation") << "" << "Quotation" << "" << "ZitatButton";
        QTest::newRow("date and time") << "DateTimeButton" << "Date & Time" << "> Day forward" << "DateTimeButton";
    }

    void editModeShowsTheOrdersCaptions()
    {
        QFETCH(QString, sortButton);
        QFETCH(QString, sortedBy);
        QFETCH(QString, nextItem);
        QFETCH(QString, disabledButton);
        testing_support::DialogRecorder dialogs;
        MaskJob job;
        entry::TMask mask(job.defs, *job.form);
        AddRows(job, mask, {"Q2", "Q1", "Q3"});
        mask.show();
        // Taken before edit mode is entered, because this caption is what the case without a
        // caption of its own is compared with later.
        const QString itemCaption = Text(mask, "GoNextItem");
        Click(mask, "EditRadioButton");
        if (!sortButton.isEmpty())
            Click(mask, sortButton.toUtf8().constData());

        QVERIFY(mask.Controller().State().EditMode);
        QVERIFY(mask.Control("FirstButton")->isVisible());
        QVERIFY(!mask.Control("DataErrors")->isVisible());  // not an administrator
        QCOMPARE(Text(mask, "SortiertNach"), sortedBy);
        QCOMPARE(Text(mask, "GoNextItem"), nextItem.isEmpty() ? itemCaption : nextItem);
        // Only the button of the active order is greyed out. For "ZitatButton" the comparison
        // gives false for that one and true for the other three.
        for (const char* button : {"ZitatButton", "KomplexButton", "DateTimeButton", "BearbeiterButton"})
            QCOMPARE(Enabled(mask, button), disabledButton != button);
        // The first row of the order: Back off, Fore on.
        QVERIFY(!Enabled(mask, "BackButton"));
        QVERIFY(Enabled(mask, "ForeButton"));
        // This is the place in the sorted order, not the sheet row: in quotation order, position 1
        // is Q1, which stands in sheet row 2. Reading the "text" property avoids depending on the
        // widget's class.
        QCOMPARE(mask.Control("SortIndexEdit")->property("text").toString(), QString("1"));
    }

    // Moving to another row must leave Save disabled, and typing must enable it. The shown row is
    // then the second of the order but the first of the sheet, so a save that mixed up the two
    // numbers would put the comment in row 2, which is why both rows are read back.
    void anEditedFieldEnablesSaveWhichWritesTheShownRow()
    {
        testing_support::DialogRecorder dialogs;
        MaskJob job;
        entry::TMask mask(job.defs, *job.form);
        AddRows(job, mask, {"Q2", "Q1"});
        mask.show();
        Click(mask, "EditRadioButton");
        Click(mask, "ForeButton");  // quotation order: Q2, sheet row 1
        QVERIFY(!Enabled(mask, "SaveButton"));
        QTest::keyClicks(mask.Control("KommentarEdit"), "seen");
        QVERIFY(Enabled(mask, "SaveButton"));
        Click(mask, "SaveButton");
        entry::DATASET row;
        job.form->WorksheetToRow(1, row);
        QCOMPARE(row.Cell[49], std::string("seen"));
        job.form->WorksheetToRow(2, row);
        QCOMPARE(row.Cell[49], std::string());
    }

    // The site and its code are both set before editingFinished is emitted, so both stand in the
    // mask when the site is taken over. setText() does not send that signal, so the test emits it.
    // Afterwards the find unit is back to "Strf" with an empty number, and SitesChanged tells that
    // the list has grown.
    void aSiteTypedAndLeftJoinsTheListAndStartsTheFindUnitAfresh()
    {
        testing_support::DialogRecorder dialogs;
        MaskJob job;
        entry::TMask mask(job.defs, *job.form);
        AddRows(job, mask, {"Q1"});
        mask.show();
        Click(mask, "EditRadioButton");
        auto* site = qobject_cast<QComboBox*>(mask.Control("FuOComboBox"));
        site->lineEdit()->setText("Newsite");
        qobject_cast<QLineEdit*>(mask.Control("CodeEdit"))->setText("N01");
        emit site->lineEdit()->editingFinished();
        QCOMPARE(qobject_cast<QLineEdit*>(mask.Control("KAlphaEdit"))->text(), QString("Strf"));
        QCOMPARE(qobject_cast<QLineEdit*>(mask.Control("KomplexEdit"))->text(), QString());
        QVERIFY(job.defs.SitesChanged);
        QVERIFY(Enabled(mask, "SaveButton"));
    }

    // A search ended, found or not, leaves the search ready for the next
    // one, as does moving on afterwards.
    void aSearchCanFollowASearch()
    {
        testing_support::DialogRecorder dialogs;
        MaskJob job;
        entry::TMask mask(job.defs, *job.form);
        AddRows(job, mask, {"Q2", "Q1", "Q3"});
        mask.show();
        auto* box = qobject_cast<QCheckBox*>(mask.Control("SuchCheckBox"));
        ClickOn(mask, "EditRadioButton");
        // The searches build on each other. Q1 leads to sheet row 2 and Q3 to sheet row 3; Q9 does
        // not exist, so the row reached by the search before it, 3, must remain. Changing the
        // order of the pairs changes the row expected for Q9.
        for (const auto& [quotation, sheetRow] : {std::pair{"Q1", 2u}, std::pair{"Q3", 3u}, std::pair{"Q9", 3u}}) {
            ClickOn(mask, "SuchCheckBox");
            QVERIFY(box->isChecked());
            QVERIFY(!Enabled(mask, "ExitButton"));
            auto* quotationEdit = qobject_cast<QLineEdit*>(mask.Control("ZitatEdit"));
            // The field is emptied first, so the text of the row shown before cannot become part
            // of the searched value.
            quotationEdit->clear();
            QTest::keyClicks(quotationEdit, quotation);
            ClickOn(mask, "SuchButton");
            QCOMPARE(job.form->SheetRow, sheetRow);
            // SuchButton ends the search mode and takes the tick away itself. The next round
            // relies on this, since its click on SuchCheckBox would otherwise switch the search
            // off.
            QVERIFY(!box->isChecked());
            QVERIFY(entry_testing::Usable(mask, "SuchCheckBox"));
            QVERIFY(entry_testing::Usable(mask, "SuchButton"));
            QVERIFY(Enabled(mask, "ExitButton"));
        }
        ClickOn(mask, "BackButton");
        QVERIFY(entry_testing::Usable(mask, "SuchCheckBox"));
        QVERIFY(entry_testing::Usable(mask, "SuchButton"));
        QCOMPARE(dialogs.dialogs().size(), std::size_t{1});  // Q9: nothing found
    }

    // InputMode clicked while a search waits for its values leaves edit
    // mode: the next record is shown and Exit works again.
    void inputModeDuringASearchLeavesEditMode()
    {
        testing_support::DialogRecorder dialogs;
        MaskJob job;
        entry::TMask mask(job.defs, *job.form);
        AddRows(job, mask, {"Q2", "Q1"});
        mask.show();
        ClickOn(mask, "EditRadioButton");
        ClickOn(mask, "SuchCheckBox");
        ClickOn(mask, "InputRadioButton");
        QVERIFY(!mask.Controller().State().SearchMode);
        QVERIFY(!mask.Controller().State().EditMode);
        QVERIFY(entry_testing::Usable(mask, "ExitButton"));
        QVERIFY(!mask.Control("SucheGroupBox")->isVisible());
        QVERIFY(!mask.Control("FirstButton")->isVisible());
        // The workbook holds two records, so the next one is 2 + 1 = 3. Seeing 3 here shows that
        // the mask has left the row it showed in edit mode.
        QCOMPARE(qobject_cast<QLineEdit*>(mask.Control("LfdNrEdit"))->text(), QString("3"));
        QVERIFY(dialogs.dialogs().empty());
    }

    // The eight move buttons at each kind of position of 10 rows of
    // different quotations, every picture there, as the user finds them
    // after going to the row.
    void theMoveButtonsFollowThePosition_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QList<bool>>("enabled");  // First Back Fore Last, item fwd/back, error fwd/back
        // Nothing lies before row 1, so First, Back and the backward item move are off, while the
        // forward ones are on because each row has another quotation. Both error moves are off in
        // each case here, as no picture is missing.
        QTest::newRow("first") << 1 << QList<bool>{false, false, true, true, true, false, false, false};
        // Positions 2 and 9 lie next to the ends. They expect the same as the middle, so a limit
        // that is off by one shows up here and not at position 5.
        QTest::newRow("second") << 2 << QList<bool>{true, true, true, true, true, true, false, false};
        QTest::newRow("middle") << 5 << QList<bool>{true, true, true, true, true, true, false, false};
        QTest::newRow("last but one") << 9 << QList<bool>{true, true, true, true, true, true, false, false};
        QTest::newRow("last") << 10 << QList<bool>{true, true, false, false, false, true, false, false};
    }

    void theMoveButtonsFollowThePosition()
    {
        QFETCH(int, position);
        QFETCH(QList<bool>, enabled);
        testing_support::DialogRecorder dialogs;
        MaskJob job;
        // The error moves are meant for administrators; the first test checks that DataErrors
        // stays hidden without this setting.
        job.defs.settings.IsAdministrator = true;
        entry::TMask mask(job.defs, *job.form);
        std::vector<std::map<std::string, std::string>> rows;
        // The number is padded to two digits, giving Q01 to Q10, so that sorting as text equals
        // counting. Without the zero, Q10 would sort before Q2 and the positions would no longer
        // match the sheet rows.
        for (int i = 1; i <= 10; ++i)
            rows.push_back({{"ZitatEdit", "Q" + std::string(i < 10 ? "0" : "") + std::to_string(i)}});
        entry_testing::AddPictureRows(job, mask, rows);
        mask.show();
        ClickOn(mask, "EditRadioButton");
        entry_testing::GoToRecord(mask, position);
        QCOMPARE(mask.Control("SortIndexEdit")->property("text").toString(), QString::number(position));
        // The names stand in the order of the "enabled" column and are matched to it by index. A
        // button added here needs a value in each data row and a higher loop limit.
        const char* buttons[] = {"FirstButton", "BackButton", "ForeButton", "LastButton",
                                 "GoNextItem",  "GoLastItem", "GoNextError", "GoLastError"};
        for (int i = 0; i < 8; ++i)
            QVERIFY2(entry_testing::Usable(mask, buttons[i]) == enabled[i], buttons[i]);
    }

    // Item and error navigation find the last row too.
    void itemAndErrorNavigationReachTheLastRow()
    {
        testing_support::DialogRecorder dialogs;
        MaskJob job;
        job.defs.settings.IsAdministrator = true;
        entry::TMask mask(job.defs, *job.form);
        entry_testing::AddPictureRows(job, mask, {{{"ZitatEdit", "A"}, {"Abb1Edit", "01"}},
                                                  {{"ZitatEdit", "A"}, {"Abb1Edit", "02"}},
                                                  {{"ZitatEdit", "B"}, {"Abb1Edit", "03"}}});
        // The picture of row 3 is removed before the mask is shown, so the error is there from the
        // start. The row is read back from the sheet because the picture's path depends on its
        // stored cells.
        entry::DATASET last;
        QVERIFY(job.form->WorksheetToRow(3, last));
        std::filesystem::remove(entry_testing::PictureOf(job, last));
        mask.show();
        ClickOn(mask, "EditRadioButton");
        // From row 1 the next item is the next different quotation: the second A in row 2 is
        // passed over and B in row 3 is reached.
        ClickOn(mask, "GoNextItem");
        QCOMPARE(job.form->SheetRow, 3u);
        // Going back from B stops at the nearest row of the previous quotation, row 2, and not at
        // the first A in row 1.
        ClickOn(mask, "GoLastItem");
        QCOMPARE(job.form->SheetRow, 2u);
        // Back to row 1, so that the error move has a row with its picture to pass over: row 2 is
        // intact, and the search must run on to the very last row.
        ClickOn(mask, "BackButton");
        QCOMPARE(job.form->SheetRow, 1u);
        ClickOn(mask, "GoNextError");
        QCOMPARE(job.form->SheetRow, 3u);
        QCOMPARE(mask.Control("SortIndexEdit")->property("text").toString(), QString("3"));
        QVERIFY(dialogs.dialogs().empty());
    }

    // The moves to the end rows from the row next to them, with the pictures
    // of both end rows missing: each button is there to click and reaches
    // its row.
    void theEndRowsAreReachedFromTheirNeighbours_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("reached");
        for (const int rows : {2, 3}) {
            // With two rows this is 1, with three rows 2. In the table below, the first three
            // moves start from row 2 and go to the first row, the next three go from this row to
            // the last, and the final two cross the whole order.
            const int before = rows - 1;  // the row before the last
            const struct {
                int position;
                const char* button;
                int reached;
            } moves[] = {{2, "FirstButton", 1}, {2, "GoLastError", 1}, {2, "BackButton", 1},
                         {before, "LastButton", rows}, {before, "GoNextError", rows}, {before, "ForeButton", rows},
                         {1, "GoNextError", rows}, {rows, "GoLastError", 1}};
            QSet<QString> tags;  // of two rows, some moves are the same
            for (const auto& move : moves) {
                const QString tag = QString("%1 rows, %2 from row %3").arg(rows).arg(move.button).arg(move.position);
                // A tag is used once only. With two rows, GoNextError from row 1 and GoLastError
                // from row 2 each come up twice, leaving 6 of 8 cases; with three rows all 8
                // differ, which makes 14 cases together.
                if (!tags.contains(tag))
                    QTest::newRow(qPrintable(tag)) << rows << move.position << QString(move.button) << move.reached;
                tags.insert(tag);
            }
        }
    }

    void theEndRowsAreReachedFromTheirNeighbours()
    {
        QFETCH(int, rows);
        QFETCH(int, position);
        QFETCH(QString, button);
        QFETCH(int, reached);
        testing_support::DialogRecorder dialogs;
        MaskJob job;
        job.defs.settings.IsAdministrator = true;
        entry::TMask mask(job.defs, *job.form);
        std::vector<std::map<std::string, std::string>> quotations;
        for (int i = 1; i <= rows; ++i)
            quotations.push_back({{"ZitatEdit", "Q" + std::to_string(i)}, {"Abb1Edit", std::to_string(10 + i)}});
        entry_testing::AddPictureRows(job, mask, quotations);
        // remove() returns true only if the file was there, so this also proves that the pictures
        // had been made. With three rows the middle one keeps its picture, and an error move from
        // end to end must pass over it.
        for (const std::uint32_t end : {1u, static_cast<std::uint32_t>(rows)}) {
            entry::DATASET row;
            QVERIFY(job.form->WorksheetToRow(end, row));
            QVERIFY(std::filesystem::remove(entry_testing::PictureOf(job, row)));
        }
        mask.show();
        ClickOn(mask, "EditRadioButton");
        entry_testing::GoToRecord(mask, position);
        // Q1 to Q3 are written in sorted order, so position and sheet row are the same number
        // here. This check makes sure that the move under test starts from the intended row.
        QCOMPARE(job.form->SheetRow, static_cast<std::uint32_t>(position));

        ClickOn(mask, button.toUtf8().constData());
        QCOMPARE(job.form->SheetRow, static_cast<std::uint32_t>(reached));
        QCOMPARE(mask.Control("SortIndexEdit")->property("text").toString(), QString::number(reached));
        // At an end row, the moves beyond it are not offered.
        const char* beyond[2][4] = {{"FirstButton", "BackButton", "GoLastItem", "GoLastError"},
                                    {"LastButton", "ForeButton", "GoNextItem", "GoNextError"}};
        // Reaching row 1 selects the backward moves, reaching the last row the forward ones. The
        // error move is off as well although the shown row itself lacks its picture: only rows
        // further on in that direction count.
        for (const char* name : beyond[reached == 1 ? 0 : 1])
            QVERIFY2(!entry_testing::Usable(mask, name), name);
        QVERIFY(dialogs.dialogs().empty());
    }

    // Another program deletes a picture while the mask is not the active
    // window: once it is active again, the rows' pictures are looked at
    // again while it has nothing else to do, and Next Error is offered and
    // leads to that row.
    void theErrorButtonsLookAgainWhenTheMaskIsActiveAgain()
    {
        testing_support::DialogRecorder dialogs;
        MaskJob job;
        job.defs.settings.IsAdministrator = true;
        entry::TMask mask(job.defs, *job.form);
        // The check of the pictures must be through after the single processEvents() call further
        // down, so it is set to run without a wait between its steps.
        mask.EditMode().SetPictureCheckStep(256, std::chrono::milliseconds::zero());
        entry_testing::AddPictureRows(job, mask, {{{"ZitatEdit", "A"}}, {{"ZitatEdit", "B"}}, {{"ZitatEdit", "C"}}});
        mask.show();
        QApplication::setActiveWindow(&mask);
        // The mask has to be really active first. Otherwise the later change to the other window
        // and back would not be a return to the mask, and nothing would ask for the new look.
        QVERIFY(QTest::qWaitForWindowActive(&mask));
        ClickOn(mask, "EditRadioButton");
        QCOMPARE(job.form->SheetRow, 1u);
        // The state before the deletion: all three pictures are there, so Next Error has nowhere
        // to go. Without this check the button could have been usable all along.
        QVERIFY(!entry_testing::Usable(mask, "GoNextError"));

        QWidget other;  // the window of another program
        other.show();
        QApplication::setActiveWindow(&other);
        QVERIFY(QTest::qWaitForWindowActive(&other));
        entry::DATASET last;
        QVERIFY(job.form->WorksheetToRow(3, last));
        // The file goes while the other window is active, and the mask is told nothing. It can
        // only find out by looking again once it is active.
        QVERIFY(std::filesystem::remove(entry_testing::PictureOf(job, last)));
        QApplication::setActiveWindow(&mask);
        QVERIFY(QTest::qWaitForWindowActive(&mask));
        // The look at the pictures is left to idle time, so the event loop must run before the
        // button is examined.
        QCoreApplication::processEvents();

        QVERIFY(entry_testing::Usable(mask, "GoNextError"));
        ClickOn(mask, "GoNextError");
        QCOMPARE(job.form->SheetRow, 3u);
        QVERIFY(dialogs.dialogs().empty());
    }

    // A picture operation chosen greys the navigation out; the second status
    // bar says, whole, that InputMode starts the graphics program, until
    // the mode changes.
    void aChosenPictureOperationSaysWhatComesNext_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("language");
        // Two languages times three operations give six cases, with tags such as "InsertImage,
        // German".
        for (const auto& [language, name] : {std::pair{platform::kEnglish, "English"}, {platform::kGerman, "German"}}) {
            for (const char* operation : {"SeparateImage", "InsertImage", "ReplaceImage"})
                QTest::addRow("%s, %s", operation, name) << QString(operation) << language;
        }
    }

    void aChosenPictureOperationSaysWhatComesNext()
    {
        QFETCH(QString, operation);
        QFETCH(int, language);
        // The language is set before the mask is built, so that its captions are made in it. The
        // guard on the next line brings English back even when a failed check leaves the function
        // early, which keeps later tests in the same process unaffected.
        platform::SetActiveLanguage(language);
        const auto english = qScopeGuard([] { platform::SetActiveLanguage(platform::kEnglish); });
        testing_support::DialogRecorder dialogs;
        MaskJob job;
        entry::TMask mask(job.defs, *job.form);
        entry_testing::AddPictureRows(job, mask, {{{"ZitatEdit", "Q1"}}});
        mask.show();
        // Width is measured below, and a widget has its real size only after the window has been
        // laid out and exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&mask));
        // The second label directly on the status bar. Labels nested deeper are left out of the
        // count, but the index depends on the order in which the panels were created.
        auto* hint = mask.Control("TntStatusBar2")->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly).at(1);
        ClickOn(mask, "EditRadioButton");
        QCOMPARE(hint->text(), QString());

        ClickOn(mask, operation.toUtf8().constData());
        QVERIFY(!Enabled(mask, "ForeButton"));
        QVERIFY(hint->isVisible());
        // The hint must name the button by its current caption. Comparing with the caption itself
        // and not with a fixed word makes the check hold in both languages.
        QVERIFY2(hint->text().contains(Text(mask, "InputRadioButton")), qPrintable(hint->text()));
        QVERIFY(hint->text().contains(language == platform::kGerman ? "Grafikprogramm" : "graphics program"));
        // The text is whole only if the label's inner width is at least the width of the text in
        // the label's font. A cut hint would still pass the comparisons of text above.
        QVERIFY2(hint->contentsRect().width() >= hint->fontMetrics().horizontalAdvance(hint->text()),
                 qPrintable(QString::number(hint->contentsRect().width())));

        // Clicking the edit mode again drops the chosen operation, and with it the hint.
        ClickOn(mask, "EditRadioButton");
        QCOMPARE(hint->text(), QString());
        QVERIFY(dialogs.dialogs().empty());
    }

    // Rows whose fields differ are walked: a row of the region project with
    // its region, rows of another project whose region cell is filled, a row
    // with and a row without its picture, a row without a find unit (no
    // picture at all). Every control and the Image Path and size panels show
    // the row now shown, or are empty; nothing of a row shown before stays.
    void walkingRowsShowsOnlyTheRowNowShown()
    {
        // One row of the walk: the fields that differ from the standard record, the text put
        // straight into its region cell, and whether a picture file is written for it.
        struct Plan {
            std::map<std::string, std::string> changes;
            std::string region;  // column 27 as the file holds it
            bool picture;
        };
        // Records 1 and 4 are of the Slavs, one with a region and one without. Records 2, 3 and 5
        // have a filled region cell that must not be shown. Record 3 has neither part of a find
        // unit, so it has no picture path at all, while 4 and 5 have a path without a file.
        std::vector<Plan> plans = {
            {{{"CultureComboBox", "Slavs"}, {"KommentarEdit", "north"}, {"Abb1Edit", "01"}}, "Wert 527", true},
            {{{"KommentarEdit", "held"}, {"Abb1Edit", "02"}, {"ZitatEdit", "Q2"}}, "Wert 0", true},
            {{{"KomplexEdit", ""}, {"KAlphaEdit", ""}, {"Abb1Edit", "03"}, {"BearbeiterEdit", "W2"}}, "Wert 3",
             false},
            {{{"CultureComboBox", "Slavs"}, {"Abb1Edit", "04"}, {"ChargeEdit", "07"}}, "", false},
            {{{"Abb1Edit", "05"}, {"TafelEdit", "009"}, {"AnzahlEdit", "3"}}, "Wert 173", false},
        };
        testing_support::DialogRecorder dialogs;
        MaskJob job;
        entry::TMask mask(job.defs, *job.form);
        std::vector<std::string> pictures, findUnits;
        for (std::size_t i = 0; i < plans.size(); ++i) {
            // The plate as the workbook pads it.
            if (!plans[i].changes.contains("TafelEdit"))
                plans[i].changes["TafelEdit"] = "007";
            mask.Controller().GetAllFromMask(MaskJob::Fields(plans[i].changes));
            entry::DATASET row;
            entry::MaskToRow(job.defs, row);
            const auto sheetRow = static_cast<std::uint32_t>(i + 1);
            // Written into the cell after MaskToRow, so that rows of other cultures can hold a
            // region too, whatever the mask itself would have stored.
            row.Cell[27] = plans[i].region;
            row.Cell[35] = std::to_string(sheetRow);
            QVERIFY(job.form->WriteRowAt(sheetRow, row));
            // A row without a find unit (another program left both cells
            // empty; the mask writes "Strf").
            if (row.Cell[29].empty() && row.Cell[30].empty())
                job.form->Book().Sheet(0).SetText(29, sheetRow, "");
            job.form->WorkbookRows = sheetRow;
            entry::DATASET readBack;
            // The row is read back because the workbook pads values: the texts expected later, and
            // the picture's path, must come from the stored form and not from what was put in.
            QVERIFY(job.form->WorksheetToRow(sheetRow, readBack));
            findUnits.push_back(readBack.Cell[29]);  // as the workbook pads it
            const bool findUnit = !readBack.Cell[29].empty() || !readBack.Cell[30].empty();
            pictures.push_back(findUnit ? entry_testing::PictureOf(job, readBack) : std::string());
            if (plans[i].picture) {
                std::filesystem::create_directories(std::filesystem::path(pictures.back()).parent_path());
                testing_support::WriteFile(pictures.back(), entry_testing::TinyGif(3, 2));
            }
        }
        QVERIFY(job.form->SaveExcelFile());
        mask.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mask));
        // The labels are looked up at each call, so the text is the current one. Panels 0 and 1
        // belong to the image path, panel 3 holds the picture's width.
        const auto panel = [&mask](int index) {
            return mask.Control("TntStatusBar1")
                ->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)
                .at(index)
                ->text();
        };
        const auto* image = qobject_cast<QLabel*>(mask.Control("ImageView"));

        ClickOn(mask, "EditRadioButton");
        // The order makes neighbours differ in what could be left behind: 1 to 2 drops a region, 1
        // to 4 keeps the culture but empties the region, 1 to 3 drops picture and path, and 3 to 2
        // brings them back.
        for (const int record : {1, 2, 3, 1, 4, 5, 1, 3, 2}) {
            const Plan& plan = plans[static_cast<std::size_t>(record - 1)];
            entry_testing::GoToRecord(mask, record);
            const QByteArray where = "record " + QByteArray::number(record);
            QCOMPARE(mask.ControlText("LfdNrEdit"), std::to_string(record));
            entry::MaskFields fields = MaskJob::Fields(plan.changes);
            fields["KomplexEdit"] = findUnits[static_cast<std::size_t>(record - 1)];
            // Differences are gathered first and reported together, so one failure names each
            // field that kept a wrong value.
            QStringList differ;
            for (const auto& [control, text] : fields) {
                if (mask.ControlText(control) != text)
                    differ << QString::fromStdString(control + ": " + mask.ControlText(control) + " != " + text);
            }
            QVERIFY2(differ.isEmpty(), qPrintable(where + " " + differ.join("; ").toUtf8()));
            const bool slavs = fields.at("CultureComboBox") == "Slavs";
            // The region depends on the culture and not on the cell alone: record 2 holds "Wert 0"
            // but must show an empty box, while record 1 shows "Wert 527".
            QVERIFY2(mask.ControlText("RegionComboBox") == (slavs ? plan.region : std::string()), where);
            const std::string& picture = pictures[static_cast<std::size_t>(record - 1)];
            QVERIFY2(panel(1).toStdString() == picture, where);
            QVERIFY2(panel(0).isEmpty() == picture.empty(), where);
            // A picture of its own is shown with its size; a missing one by the
            // placeholder, without a size; none without a find unit.
            QVERIFY2(panel(3) == (plan.picture ? QString("3") : QString()), where);
            QVERIFY2(image->pixmap().isNull() == picture.empty(), where);
        }

        // Input mode: the next record, and no picture until one waits in Temp.
        ClickOn(mask, "InputRadioButton");
        // Five records are in the workbook, so input mode offers number 6.
        QCOMPARE(mask.ControlText("LfdNrEdit"), std::string("6"));
        QCOMPARE(panel(1), QString());
        QVERIFY(image->pixmap().isNull());
        QVERIFY(dialogs.dialogs().empty());
    }

    void searchModeEnablesOnlyTheSearch()
    {
        testing_support::DialogRecorder dialogs;
        MaskJob job;
        entry::TMask mask(job.defs, *job.form);
        AddRows(job, mask, {"Q2", "Q1"});
        mask.show();
        Click(mask, "EditRadioButton");
        Click(mask, "SuchCheckBox");
        // DelButton and GotoButton are greyed out together with the editing and moving controls;
        // only the search controls checked below stay on.
        for (const char* off : {"SaveButton", "ExitButton", "KommentarEdit", "FirstButton", "DelButton", "GotoButton"})
            QVERIFY2(!Enabled(mask, off), off);
        QVERIFY(Enabled(mask, "SuchButton"));
        QVERIFY(Enabled(mask, "SuchCheckBox"));

        qobject_cast<QLineEdit*>(mask.Control("ZitatEdit"))->setText("Q2");
        Click(mask, "SuchButton");
        QVERIFY(Enabled(mask, "ExitButton"));
        QVERIFY(Enabled(mask, "DelButton"));
        // Edit mode began at Q1 in sheet row 2, the first in quotation order, so arriving at sheet
        // row 1 shows that the search really moved.
        QCOMPARE(job.form->SheetRow, 1u);
        QVERIFY(dialogs.dialogs().empty());
    }
};

QTEST_MAIN(TMaskEditModeTest)
#include "tmask_edit_mode_test.moc"
