// The input mask's field events, offscreen on the demo parameter files: each
// entry of the event table reaches its handler through its Qt signal, the
// lists come from the culture's tables, showing a row changes nothing, and
// the numeric edits filter what is typed without moving the cursor.

#include "entry/ui/mask_wiring.h"

#include "entry/mask/tests/mask_test_support.h"
#include "entry/ui/tmask.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using entry_testing::MaskJob;

namespace {

// Null when the widget is not a line edit. The tests use the result unchecked, so pass only names
// of line edits.
QLineEdit* Edit(entry::TMask& mask, const char* name)
{
    return qobject_cast<QLineEdit*>(mask.Control(name));
}

// The same lookup for combo boxes, and null for a widget of another class.
QComboBox* List(entry::TMask& mask, const char* name)
{
    return qobject_cast<QComboBox*>(mask.Control(name));
}

// Runs the exit path of a list without a shown window or a real change of focus. The event is
// delivered before the call returns, so a test can check the handler's effects on its next line.
void LeaveList(QComboBox* combo)
{
    // The event can live on the stack because sendEvent, unlike postEvent, does not take ownership
    // of it.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(combo, &out);
}

// The list's entry of that text chosen as a user would.
void Choose(QComboBox* combo, const QString& text)
{
    // findText gives -1 for a text the list does not hold. The failed check then returns from this
    // helper only; the calling test is marked failed but runs on.
    const int index = combo->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    combo->setCurrentIndex(index);
    // Qt sends activated only when the user picks an entry, not for setCurrentIndex. It is emitted
    // by hand, and after the index is set, so that the handler finds the new entry in place.
    emit combo->activated(index);
}

// The texts in list order, so that a test compares entries, their number and their order in one
// step.
QStringList Items(QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items.append(combo->itemText(i));
    return items;
}

}  // namespace

// Qt Test runs each private slot as a test; one ending in _data supplies the rows for the slot it
// is named after. The job is created before the mask in every test, so the mask, which is given
// the job's defs and form, is destroyed first.
class MaskWiringTest : public QObject {
    Q_OBJECT

private slots:
    // One row for each table entry, so a new entry is tested without a change here. The row
    // carries only the index, and the test looks the entry up again.
    void eventTableReachesEachHandler_data()
    {
        QTest::addColumn<int>("entry");
        const auto table = entry::MaskEventTable();
        for (std::size_t i = 0; i < table.size(); ++i) {
            // The event's number is part of the name because one control can stand in the table
            // with several events.
            const std::string name = std::string(table[i].control) + " " + std::to_string(int(table[i].event));
            QTest::newRow(name.c_str()) << int(i);
        }
    }

    // Sends the signal that belongs to the entry's kind of event, then compares the handler the
    // wiring noted last with the one the table names.
    void eventTableReachesEachHandler()
    {
        QFETCH(int, entry);
        const auto& e = entry::MaskEventTable()[static_cast<std::size_t>(entry)];
        testing_support::DialogRecorder dialogs;
        MaskJob job;
        entry::TMask mask(job.defs, *job.form);
        QWidget* control = mask.Control(e.control);
        QVERIFY(control != nullptr);
        auto* edit = qobject_cast<QLineEdit*>(control);
        auto* combo = qobject_cast<QComboBox*>(control);
        switch (e.event) {
        case entry::MaskEvent::Exit:
            if (edit != nullptr) {
                // Setting the text can itself run a Change handler. editingFinished therefore
                // comes second, so that the exit handler is the last one noted.
                edit->setText("4");
                emit edit->editingFinished();
            } else {
                QVERIFY(combo != nullptr);
                // A combo box has no editingFinished signal; its exit is seen through the loss of
                // focus.
                LeaveList(combo);
            }
            break;
        case entry::MaskEvent::Select:
            QVERIFY(combo != nullptr);
            // An empty list has no entry 0, so -1 is sent and the handler is still reached.
            emit combo->activated(combo->count() > 0 ? 0 : -1);
            break;
        // The added letter makes the new text differ from the old one, since Qt reports a text
        // change only when the text really changes.
        case entry::MaskEvent::Change:
            if (edit != nullptr)
                edit->setText(edit->text() + "b");
            else
                combo->setCurrentText(combo->currentText() + "b");
            break;
        case entry::MaskEvent::Click:
            // click() does nothing on a disabled button, so this check tells a disabled control
            // apart from a wrong handler.
            QVERIFY(control->isEnabled());
            qobject_cast<QAbstractButton*>(control)->click();
            break;
        }
        QCOMPARE(mask.Wiring().LastHandler(), std::string(e.handler));
    }

    // The expected texts come from the demo parameter files, and their order counts. Awaren, the
    // first culture, is the one in force when the mask is created.
    void listsOfferTheCulturesEntries()
    {
        MaskJob job;
        entry::TMask mask(job.defs, *job.form);
        QCOMPARE(Items(List(mask, "CultureComboBox")),
                 QStringList({"Awaren", "Keszthely", "Slavs", "Merowinger"}));
        // Just the first three main types are compared; the list may go on after them.
        QCOMPARE(Items(List(mask, "HauptTypComboBox")).mid(0, 3), QStringList({"Belt fitting", "Earring", "Weapon"}));
        QCOMPARE(Items(List(mask, "PrefixComboBox")), QStringList({"T", "Abb", "Pl"}));
        // The empty first entry stands for no range sign.
        QCOMPARE(Items(List(mask, "bisComboBox")), QStringList({"", ",", "-"}));
        QCOMPARE(Edit(mask, "ThesaurusEdit")->text(), QString("Awaren"));
        QVERIFY(qobject_cast<QRadioButton*>(mask.Control("InputRadioButton"))->isChecked());
    }

    void statusPanelsAndButtonsAtCreation()
    {
        MaskJob job;
        // Set before the mask is built, because the panels are read right after its construction
        // with no refresh in between.
        job.defs.jobs.CurrentJob.ScansDirectory = "/scans/plates";
        entry::TMask mask(job.defs, *job.form);
        // Labels nested deeper in the bar are left out, so that index 0 is the caption and index 1
        // the folder.
        const auto panels = mask.Control("TntStatusBar3")->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
        QCOMPARE(panels.at(0)->text(), QString("ScansDir: "));
        QCOMPARE(panels.at(1)->text(), QString("/scans/plates"));
        QCOMPARE(panels.at(0)->width(), 60);
        // None of these buttons is enabled on a fresh mask. The name goes into the message so that
        // a failure tells which one it was.
        for (const char* name : {"EditImage", "SeparateImage", "InsertImage", "ReplaceImage", "DateTimeButton",
                                 "KomplexButton"})
            QVERIFY2(!mask.Control(name)->isEnabled(), name);
    }

    // Goes through a real change of focus, where other tests send the event with LeaveList. This
    // needs a shown and active window, since Qt gives the keyboard focus only to widgets of the
    // active window.
    void leavingAnEditableListByFocusRunsItsExitHandler()
    {
        MaskJob job;
        entry::TMask mask(job.defs, *job.form);
        mask.show();
        QApplication::setActiveWindow(&mask);
        QVERIFY(QTest::qWaitForWindowActive(&mask));
        QComboBox* material = List(mask, "MaterialComboBox");
        material->setFocus();
        QTRY_VERIFY(material->hasFocus());
        material->setCurrentText("Amber");
        Edit(mask, "ZitatEdit")->setFocus();
        // Retries while events are processed, so the check holds whether the exit handler runs at
        // once or from the event loop.
        QTRY_COMPARE(job.defs.mask.Slot[22], std::string("Amber"));
        QCOMPARE(mask.Wiring().LastHandler(), std::string("MaterialComboBoxChange"));
    }

    // The find unit typed restarts the figures at "01"; the user then goes
    // to Figure 1 and types the figure's number, which replaces the preset.
    void figure1TakesTheFocusWithItsPresetSelected_data()
    {
        // The two ways differ in Qt: a line edit selects all its text when Tab brings the focus,
        // but a click only places the cursor. The mouse row therefore shows that the mask itself
        // selects the preset.
        QTest::addColumn<bool>("byMouse");
        QTest::newRow("mouse click") << true;
        QTest::newRow("Tab") << false;
    }

    // Leaving the find unit pads "12" to "0012" and sets Figure 1 to "01". With "01" selected,
    // typing 3 gives "3"; without the selection the digit would be added to the preset.
    void figure1TakesTheFocusWithItsPresetSelected()
    {
        QFETCH(bool, byMouse);
        testing_support::DialogRecorder dialogs;
        MaskJob job;
        // The restart of the figures is tested in this count mode, so it is set before the mask is
        // built.
        job.defs.jobs.CurrentJob.CountMode = entry::ComplexCount;
        entry::TMask mask(job.defs, *job.form);
        mask.show();
        QApplication::setActiveWindow(&mask);
        QVERIFY(QTest::qWaitForWindowActive(&mask));
        QLineEdit* findUnit = Edit(mask, "KomplexEdit");
        QLineEdit* figure = Edit(mask, "Abb1Edit");
        QTest::mouseClick(findUnit, Qt::LeftButton);
        QVERIFY(findUnit->hasFocus());
        // What the field already holds is selected first, so that the typed "12" replaces it.
        findUnit->selectAll();
        QTest::keyClicks(findUnit, "12");
        if (byMouse) {
            // Behind the text, where a click leaves the cursor at its end.
            QTest::mouseClick(figure, Qt::LeftButton, {}, QPoint(figure->width() - 8, figure->height() / 2));
        } else {
            // Tab from the control before Figure 1 in the tab order.
            QWidget* before = figure->previousInFocusChain();
            // The focus chain also links widgets that Tab passes over: those without the tab focus
            // policy, hidden ones and disabled ones. The walk goes back until it finds one from
            // which a single Tab leads to Figure 1.
            while (!(before->focusPolicy() & Qt::TabFocus) || !before->isVisible() || !before->isEnabled())
                before = before->previousInFocusChain();
            // If this is a control other than the find unit, the find unit is left here already;
            // otherwise the Tab below leaves it. Both ways its exit handler has run before the
            // checks.
            before->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(before, Qt::Key_Tab);
        }
        QVERIFY(figure->hasFocus());
        QCOMPARE(findUnit->text(), QString("0012"));
        QCOMPARE(figure->text(), QString("01"));
        QCOMPARE(figure->selectedText(), QString("01"));

        QTest::keyClicks(figure, "3");
        QCOMPARE(figure->text(), QString("3"));
        QVERIFY(dialogs.dialogs().empty());
    }

    // An unknown culture is put back when the list is left, and neither the project name nor the
    // Save button changes. A known one is taken over by the same step.
    void cultureListTakesOnlyItsEntries()
    {
        testing_support::DialogRecorder dialogs;
        MaskJob job;
        entry::TMask mask(job.defs, *job.form);
        QComboBox* culture = List(mask, "CultureComboBox");
        // This only puts the text in the field; it is judged when LeaveList sends the loss of
        // focus.
        culture->setCurrentText("Nowhere");
        LeaveList(culture);
        QCOMPARE(culture->currentText(), QString("Awaren"));
        QCOMPARE(job.defs.settings.ProjectName, std::string("Awaren"));
        QVERIFY(!mask.Control("SaveButton")->isEnabled());

        culture->setCurrentText("Slavs");
        LeaveList(culture);
        QCOMPARE(job.defs.settings.ProjectName, std::string("Slavs"));
        QCOMPARE(Edit(mask, "ThesaurusEdit")->text(), QString("Slavs"));
        // Compared with the record's slot and not with a fixed text: after the change of culture,
        // the shown main type and the stored one must agree.
        QCOMPARE(List(mask, "HauptTypComboBox")->currentText(),
                 QString::fromStdString(job.defs.mask.Slot[20]));
        QVERIFY(mask.Control("SaveButton")->isEnabled());
        QVERIFY(dialogs.dialogs().empty());
    }

    // When the old culture's site list cannot be written, the change of culture still goes through
    // with one message. The rows are kept aside, and the exit button writes them to the file of
    // the culture they belong to.
    void exitWritesASiteListACultureChangeCouldNotWrite()
    {
        namespace fs = std::filesystem;
        testing_support::DialogRecorder dialogs;
        MaskJob job;
        entry::TMask mask(job.defs, *job.form);
        entry::SiteRow site;
        site.Slot[entry::SiteCodeSlot] = "H";
        site.Slot[entry::SiteNameSlot] = "Zamardi";
        QVERIFY(entry::AddSiteName(job.defs, site));
        // Marks the site list as changed, so that the change of culture has something to write.
        job.defs.SitesChanged = true;
        // The path is taken for Awaren by name, since the project is Slavs by the time the file is
        // read.
        const std::string names = entry::SiteNamesPath(job.defs.settings.ParamsPath, "Awaren");
        fs::remove(names);
        fs::create_directory(names);  // the write fails while a folder is in the way

        QComboBox* culture = List(mask, "CultureComboBox");
        culture->setCurrentText("Slavs");
        LeaveList(culture);
        QCOMPARE(job.defs.settings.ProjectName, std::string("Slavs"));
        QCOMPARE(dialogs.dialogs().size(), std::size_t{1});

        // The folder is empty, so remove can delete it, and the way is free for the write on exit.
        fs::remove(names);
        qobject_cast<QPushButton*>(mask.Control("ExitButton"))->click();
        // The site must be in Awaren's file although Slavs is now the culture, and nothing may be
        // left waiting once it is written.
        QVERIFY(testing_support::ReadFile(names).find("Zamardi") != std::string::npos);
        QVERIFY(mask.Controller().State().Lists.UnwrittenSiteRows.empty());
    }

    // Filling the controls one after another sends their change signals while the mask is only
    // half filled. The test makes sure that no handler writes such a half-filled range back into
    // the row.
    void showingARowKeepsItsRange()
    {
        MaskJob job;
        entry::TMask mask(job.defs, *job.form);
        const char* range[] = {"05", "a", "-", "07", "c"};
        // Cells 40 to 44 hold figure 1, its letter, the sign, figure 2 and its letter, here
        // 05a-07c; i = 3 puts "07" into cell 43.
        for (int i = 0; i < 5; ++i)
            job.form->CurrentRow.Cell[static_cast<std::size_t>(40 + i)] = range[i];
        // The "x" is a letter the plate field would drop if it were typed.
        job.form->CurrentRow.Cell[37] = "7x";
        const entry::DATASET row = job.form->CurrentRow;
        // Starts as true, so that a display step counted as an edit would show as false at the
        // end.
        mask.Controller().State().RecordUnchanged = true;
        mask.Controller().ShowRowInMask();
        QCOMPARE(job.form->CurrentRow.Cell, row.Cell);
        QCOMPARE(Edit(mask, "A1AlphaEdit")->text(), QString("a"));
        QCOMPARE(Edit(mask, "Abb2Edit")->text(), QString("07"));
        QCOMPARE(Edit(mask, "A2AlphaEdit")->text(), QString("c"));
        // A stored text is shown as it is, not filtered.
        QCOMPARE(Edit(mask, "TafelEdit")->text(), QString("7x"));
        QVERIFY(mask.Controller().State().RecordUnchanged);
        QVERIFY(!mask.Control("SaveButton")->isEnabled());
    }

    // A burial type opens the sex and age controls; a settlement closes them again and empties
    // what they held.
    void burialSiteTypesEnableSexAndAge()
    {
        MaskJob job;
        entry::TMask mask(job.defs, *job.form);
        Choose(List(mask, "SiteTypeComboBox"), "Mounds");
        QVERIFY(mask.Control("ArchSexComboBox")->isEnabled());
        QVERIFY(mask.Control("AlterGroupBox")->isEnabled());
        // The sex list must have a text here, or the check for an empty one further down would
        // prove nothing.
        QVERIFY(!List(mask, "ArchSexComboBox")->currentText().isEmpty());

        Choose(List(mask, "SiteTypeComboBox"), "Settlement");
        QVERIFY(!mask.Control("ArchSexComboBox")->isEnabled());
        QVERIFY(!mask.Control("SexCheckBox")->isEnabled());
        QCOMPARE(List(mask, "ArchSexComboBox")->currentText(), QString());
        QCOMPARE(Edit(mask, "Alter1Edit")->text(), QString());
        QCOMPARE(job.form->CurrentRow.Cell[26], std::string("Settlement"));
    }

    void aChosenCountrySetsTheCodeAndClearsTheSite()
    {
        MaskJob job;
        entry::TMask mask(job.defs, *job.form);
        // A site is entered first, so that its clearing by the chosen country can be seen.
        List(mask, "FuOComboBox")->setCurrentText("Somewhere");
        Choose(List(mask, "LandComboBox"), "Austria");
        QCOMPARE(Edit(mask, "CodeEdit")->text(), QString("A"));
        QCOMPARE(List(mask, "FuOComboBox")->currentText(), QString());
        QCOMPARE(job.defs.mask.Slot[49], std::string("Austria"));
    }

    // In edit mode a finished field goes straight into the current row, and the record counts as
    // changed. A new find unit does not restart the figures here, as it does outside edit mode.
    void anEditInEditModeReachesTheRow()
    {
        MaskJob job;
        entry::TMask mask(job.defs, *job.form);
        mask.Controller().State().EditMode = true;
        mask.Controller().State().RecordUnchanged = true;
        job.defs.jobs.CurrentJob.CountMode = entry::ComplexCount;
        // The figure is in the row before it is shown; a restart would turn it into "01".
        job.form->CurrentRow.Cell[40] = "05";
        mask.Controller().ShowRowInMask();

        QLineEdit* findUnit = Edit(mask, "KomplexEdit");
        findUnit->setText("12");
        // setText does not send editingFinished, so leaving the field is signalled by hand. The
        // number is padded to four digits, 12 becoming "0012".
        emit findUnit->editingFinished();
        QCOMPARE(findUnit->text(), QString("0012"));
        QCOMPARE(job.form->CurrentRow.Cell[29], std::string("0012"));
        // Edit mode keeps the figures.
        QCOMPARE(job.form->CurrentRow.Cell[40], std::string("05"));
        QVERIFY(!mask.Controller().State().RecordUnchanged);
        QVERIFY(mask.Control("SaveButton")->isEnabled());

        // One click has to reach three places: the edit, cell 55 of the row and the batch kept in
        // the settings.
        Edit(mask, "ChargeEdit")->setText("9");
        qobject_cast<QPushButton*>(mask.Control("IncCharge"))->click();
        QCOMPARE(Edit(mask, "ChargeEdit")->text(), QString("10"));
        QCOMPARE(job.form->CurrentRow.Cell[55], std::string("10"));
        QCOMPARE(job.defs.settings.Charge, std::string("10"));
    }

    // Each "+1" button counts on its own field and leaves its neighbour: a
    // button wired to another's handler shows here.
    void eachPlusOneButtonCountsOnItsOwnField_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("neighbour");
        QTest::addColumn<QString>("neighbourAfter");
        // Counting keeps the leading zeros: "007" becomes "008", not "8".
        QTest::newRow("plate") << "IncTafel" << "TafelEdit" << "007" << "008" << "TAlphaEdit" << "";
        // An empty letter field starts at "a"; one that holds "a" goes on to "b".
        QTest::newRow("plate letter") << "IncTAlpha" << "TAlphaEdit" << "" << "a" << "TafelEdit" << "007";
        QTest::newRow("find unit") << "IncKomplex" << "KomplexEdit" << "0012" << "0013" << "Abb1Edit" << "05";
        QTest::newRow("find unit letter") << "IncKAlpha" << "KAlphaEdit" << "a" << "b" << "KomplexEdit" << "0012";
        QTest::newRow("figure 1") << "IncAbb1" << "Abb1Edit" << "05" << "06" << "Abb2Edit" << "";
        QTest::newRow("figure 1 letter") << "IncA1Alpha" << "A1AlphaEdit" << "a" << "b" << "Abb1Edit" << "05";
        // With figure 2 empty, the count starts from figure 1: 05 gives 06, and figure 1 itself
        // stays as it is.
        QTest::newRow("figure 2") << "IncAbb2" << "Abb2Edit" << "" << "06" << "Abb1Edit" << "05";
        QTest::newRow("figure 2 letter") << "IncA2Alpha" << "A2AlphaEdit" << "a" << "b" << "Abb2Edit" << "";
        QTest::newRow("next figure") << "IncAbbGesamt" << "Abb1Edit" << "05" << "06" << "KomplexEdit" << "0012";
        QTest::newRow("batch") << "IncCharge" << "ChargeEdit" << "03" << "04" << "ZitatEdit" << "Q1";
    }

    void eachPlusOneButtonCountsOnItsOwnField()
    {
        QFETCH(QString, button);
        QFETCH(QString, edit);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, neighbour);
        QFETCH(QString, neighbourAfter);
        testing_support::DialogRecorder dialogs;
        MaskJob job;
        entry::TMask mask(job.defs, *job.form);
        // The record is filled with the standard fields and these two changes, copied into the
        // current row, and then shown from there. The order matters, since each step reads what
        // the one before has written.
        mask.Controller().GetAllFromMask(MaskJob::Fields({{"TafelEdit", "007"}, {"KomplexEdit", "0012"}}));
        entry::MaskToRow(job.defs, job.form->CurrentRow);
        mask.Controller().State().EditMode = true;  // the figures do not restart
        mask.Controller().ShowRowInMask();
        mask.show();
        // The converted name is a temporary that lives to the end of the whole statement, so the
        // pointer stays valid while Edit uses it.
        Edit(mask, edit.toUtf8().constData())->setText(before);
        QTest::mouseClick(mask.Control(button.toStdString()), Qt::LeftButton);
        QCOMPARE(Edit(mask, edit.toUtf8().constData())->text(), after);
        QCOMPARE(Edit(mask, neighbour.toUtf8().constData())->text(), neighbourAfter);
        QVERIFY(mask.Control("SaveButton")->isEnabled());
    }

    void numericEditsKeepTheCursor_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("cursorAfter");
        QTest::newRow("letter in the middle") << "TafelEdit" << "123" << 1 << "x" << "123" << 1;
        // The accepted digit goes in at the cursor, which moves one place: "123" with the cursor
        // at 1 becomes "1523" with the cursor at 2.
        QTest::newRow("digit in the middle") << "KomplexEdit" << "123" << 1 << "5" << "1523" << 2;
        QTest::newRow("letters at the end") << "Abb1Edit" << "12" << 2 << "ab" << "12" << 2;
        // The quantity takes a decimal point, so ".5" typed after "1" gives "1.5" and leaves the
        // cursor at 3.
        QTest::newRow("decimal point kept") << "AnzahlEdit" << "1" << 1 << ".5" << "1.5" << 3;
        QTest::newRow("age") << "Alter1Edit" << "40" << 0 << "#" << "40" << 0;
    }

    void numericEditsKeepTheCursor()
    {
        QFETCH(QString, control);
        QFETCH(QString, before);
        QFETCH(int, cursor);
        QFETCH(QString, typed);
        QFETCH(QString, after);
        QFETCH(int, cursorAfter);
        MaskJob job;
        entry::TMask mask(job.defs, *job.form);
        QLineEdit* edit = Edit(mask, control.toStdString().c_str());
        edit->setText(before);
        // Comes after setText, which moves the cursor to the end of the text.
        edit->setCursorPosition(cursor);
        // The characters arrive one by one, so the filter runs for each: "ab" is turned down
        // twice, not as one piece.
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), after);
        QCOMPARE(edit->cursorPosition(), cursorAfter);
    }

    void rangeSignTakesOnlyACommaOrAMinus()
    {
        MaskJob job;
        entry::TMask mask(job.defs, *job.form);
        QComboBox* sign = List(mask, "bisComboBox");
        // A text without a valid sign is emptied; ",-" below is cut to its first sign.
        sign->setCurrentText("x");
        QCOMPARE(sign->currentText(), QString());
        sign->setCurrentText(",-");
        QCOMPARE(sign->currentText(), QString(","));
    }
};

// The application object has to exist before any widget is made. qExec returns the number of
// failed tests, which becomes the exit code.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    MaskWiringTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "mask_wiring_test.moc"
