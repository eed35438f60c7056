// Edit mode in the input mask window, offscreen: the controls it shows, the
// captions of the active order and the search mode's enabled states.

#include "entry/mask/edit_mode.h"
#include "entry/mask/tests/mask_test_support.h"
#include "entry/ui/tmask.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using entry_testing::MaskJob;

class TMaskEditModeTest : public QObject {
    Q_OBJECT

private:
    // A job with rows of these quotations (pictures are not needed here).
    static void AddRows(MaskJob& job, entry::TMask& mask, const std::vector<std::string>& quotations)
    {
        for (std::size_t i = 0; i < quotations.size(); ++i) {
            mask.Controller().GetAllFromMask(MaskJob::Fields({{"ZitatEdit", quotations[i]}}));
            entry::DATASET row;
            entry::MaskToRow(job.defs, row);
            const auto sheetRow = static_cast<std::uint32_t>(i + 1);
            row.Cell[35] = std::to_string(sheetRow);
            QVERIFY(job.form->WriteRowAt(sheetRow, row));
            job.form->WorkbookRows = sheetRow;
        }
        QVERIFY(job.form->SaveExcelFile());
    }

    static void Click(entry::TMask& mask, const char* name)
    {
        auto* button = qobject_cast<QAbstractButton*>(mask.Control(name));
        QVERIFY2(button, name);
        button->click();
    }

    static bool Enabled(entry::TMask& mask, const char* name) { return mask.Control(name)->isEnabled(); }
    static QString Text(entry::TMask& mask, const char* name)
    {
        if (auto* label = qobject_cast<QLabel*>(mask.Control(name)))
            return label->text();
        return qobject_cast<QAbstractButton*>(mask.Control(name))->text();
    }

private slots:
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
        const QString itemCaption = Text(mask, "GoNextItem");
        Click(mask, "EditRadioButton");
        if (!sortButton.isEmpty())
            Click(mask, sortButton.toUtf8().constData());

        QVERIFY(mask.Controller().State().EditMode);
        QVERIFY(mask.Control("FirstButton")->isVisible());
        QVERIFY(!mask.Control("DataErrors")->isVisible());  // not an administrator
        QCOMPARE(Text(mask, "SortiertNach"), sortedBy);
        QCOMPARE(Text(mask, "GoNextItem"), nextItem.isEmpty() ? itemCaption : nextItem);
        for (const char* button : {"ZitatButton", "KomplexButton", "DateTimeButton", "BearbeiterButton"})
            QCOMPARE(Enabled(mask, button), disabledButton != button);
        // The first row of the order: Back off, Fore on.
        QVERIFY(!Enabled(mask, "BackButton"));
        QVERIFY(Enabled(mask, "ForeButton"));
        QCOMPARE(mask.Control("SortIndexEdit")->property("text").toString(), QString("1"));
    }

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

    void searchModeEnablesOnlyTheSearch()
    {
        testing_support::DialogRecorder dialogs;
        MaskJob job;
        entry::TMask mask(job.defs, *job.form);
        AddRows(job, mask, {"Q2", "Q1"});
        mask.show();
        Click(mask, "EditRadioButton");
        Click(mask, "SuchCheckBox");
        for (const char* off : {"SaveButton", "ExitButton", "KommentarEdit", "FirstButton", "DelButton", "GotoButton"})
            QVERIFY2(!Enabled(mask, off), off);
        QVERIFY(Enabled(mask, "SuchButton"));
        QVERIFY(Enabled(mask, "SuchCheckBox"));

        qobject_cast<QLineEdit*>(mask.Control("ZitatEdit"))->setText("Q2");
        Click(mask, "SuchButton");
        QVERIFY(Enabled(mask, "ExitButton"));
        QVERIFY(Enabled(mask, "DelButton"));
        QCOMPARE(job.form->SheetRow, 1u);
        QVERIFY(dialogs.dialogs().empty());
    }
};

QTEST_MAIN(TMaskEditModeTest)
#include "tmask_edit_mode_test.moc"
