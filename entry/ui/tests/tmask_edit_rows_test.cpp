// Rows edited in edit mode through the input mask window, offscreen, on the
// demo parameter files: what Save writes to the workbook and where the
// picture goes, a site chosen from the list, and a row or a choice of
// another culture shown with every list of that culture and its own types.

#include "entry/images/image_path.h"
#include "entry/mask/edit_mode.h"
#include "entry/mask/tests/mask_test_support.h"
#include "entry/ui/tmask.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>

#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include <sys/stat.h>

using entry_testing::MaskJob;

namespace {

// Indexes into DATASET::Cell, named for the columns these tests check. They must match the layout
// of a workbook row; cell 35, the row's number, is written by its bare index in AddRows.
constexpr int CultureColumn = 1, MainTypeColumn = 4, SubTypeColumn = 5, SiteColumn = 28, FindUnitColumn = 29;
constexpr int SiteCodeColumn = 33, CountryColumn = 34, MaterialColumn = 45, CommentColumn = 49;

// Returns the entries in the order of the list. Comparing the whole result therefore checks the
// sorting too, while contains() checks membership only.
QStringList Items(entry::TMask& mask, const char* name)
{
    auto* combo = qobject_cast<QComboBox*>(mask.Control(name));
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// Combo boxes are tried first, and anything else must be a line edit. A label or button would give
// a null pointer here.
QString Text(entry::TMask& mask, const char* name)
{
    if (auto* combo = qobject_cast<QComboBox*>(mask.Control(name)))
        return combo->currentText();
    return qobject_cast<QLineEdit*>(mask.Control(name))->text();
}

// Which file stands at a path: a file saved anew is another file.
struct FileIdentity {
    // Two marks are needed: a file replaced by a new one normally has another inode, while one
    // written in place keeps its inode but gets a new modification time. The nanoseconds tell
    // apart saves within the same second.
    ino_t inode = 0;
    timespec modified{};
    bool operator==(const FileIdentity& other) const
    {
        return inode == other.inode && modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec;
    }
};

FileIdentity IdentityOf(const std::string& path)
{
    struct stat status {};
    // A path that cannot be read gives the default identity, inode 0 and time 0. Two missing files
    // so compare as equal, and an unchanged identity alone does not prove that the file exists.
    if (::stat(path.c_str(), &status) != 0)
        return {};
    return {status.st_ino, status.st_mtim};
}

// click() has no effect on a disabled button, so Save must have been enabled, by an edit or by the
// test, before it is clicked this way.
void Click(entry::TMask& mask, const char* name)
{
    qobject_cast<QAbstractButton*>(mask.Control(name))->click();
}

// The user picks entry `text` of a list.
void Choose(entry::TMask& mask, const char* name, const QString& text)
{
    auto* combo = qobject_cast<QComboBox*>(mask.Control(name));
    // findText() gives -1 when the list has no such entry. Checking it first keeps a wrong list
    // from passing as an empty choice, because setCurrentIndex(-1) would just clear the selection.
    const int index = combo->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    combo->setCurrentIndex(index);
    // Qt sends activated() only for a choice made by the user and not for setCurrentIndex(), so it
    // is emitted here. The index is set first, so that receivers already find the new text in the
    // field.
    emit combo->activated(index);
}

// The user leaves the site field after choosing entry `text` of its list, or
// after typing it.
void LeaveSite(entry::TMask& mask, const QString& text, bool choose)
{
    // The site is taken over on editingFinished and not on the choice itself, so activated() is
    // not sent here as it is in Choose. Neither setting the index nor typing sends editingFinished
    // without Return or a change of focus, hence the signal at the end.
    auto* site = qobject_cast<QComboBox*>(mask.Control("FuOComboBox"));
    if (choose) {
        const int index = site->findText(text);
        QVERIFY2(index >= 0, qPrintable(text));
        site->setCurrentIndex(index);
    } else {
        // Selecting everything makes the first typed character replace the old site instead of
        // being added to it.
        site->lineEdit()->selectAll();
        QTest::keyClicks(site->lineEdit(), text);
    }
    emit site->lineEdit()->editingFinished();
}

// The user types text into an edit and leaves it.
void TypeAndLeave(entry::TMask& mask, const char* name, const QString& text)
{
    auto* edit = qobject_cast<QLineEdit*>(mask.Control(name));
    // With the old text selected, "13" typed over "0012" gives "13" and not a mixture of both.
    edit->selectAll();
    QTest::keyClicks(edit, text);
    emit edit->editingFinished();
}

}  // namespace

class TMaskEditRowsTest : public QObject {
    Q_OBJECT

private:
    // Rows of these cultures and types, each with its picture in the tree;
    // the workbook is saved.
    struct RowPlan {
        // The last three arguments may be left out together, which keeps rows at the standard site
        // short. Passing empty strings for them means the same.
        RowPlan(std::string culture_, std::string mainType_, std::string subType_, std::string material_,
                std::string quotation_, std::string site_ = {}, std::string code_ = {}, std::string country_ = {})
            : culture(std::move(culture_)), mainType(std::move(mainType_)), subType(std::move(subType_)),
              material(std::move(material_)), quotation(std::move(quotation_)), site(std::move(site_)),
              code(std::move(code_)), country(std::move(country_))
        {
        }
        std::string culture, mainType, subType, material, quotation;
        // The site, its code and country; empty: the standard record's.
        std::string site, code, country;
    };
    static void AddRows(MaskJob& job, entry::TMask& mask, const std::vector<RowPlan>& plans)
    {
        for (std::size_t i = 0; i < plans.size(); ++i) {
            const RowPlan& plan = plans[i];
            std::map<std::string, std::string> changes{{"HauptTypComboBox", plan.mainType},
                                                       {"UnterTypComboBox", plan.subType},
                                                       {"MaterialComboBox", plan.material},
                                                       {"ZitatEdit", plan.quotation}};
            // Site, code and country are replaced together or not at all, so that a row never
            // combines a new site with the standard record's country.
            if (!plan.site.empty()) {
                changes["FuOComboBox"] = plan.site;
                changes["CodeEdit"] = plan.code;
                changes["LandComboBox"] = plan.country;
            }
            mask.Controller().GetAllFromMask(MaskJob::Fields(changes));
            entry::DATASET row;
            entry::MaskToRow(job.defs, row);
            const auto sheetRow = static_cast<std::uint32_t>(i + 1);
            // The culture is put into the cell after MaskToRow and not through the mask's field. A
            // row of another culture can so be written without changing the culture the mask is
            // set to.
            row.Cell[CultureColumn] = plan.culture;
            row.Cell[35] = std::to_string(sheetRow);
            QVERIFY(job.form->WriteRowAt(sheetRow, row));
            job.form->WorkbookRows = sheetRow;
            // The picture's path is composed from the row as read back, because the workbook
            // stores some values in another form, such as the find unit "13" as "0013". A path
            // made from the unpadded row could differ from the one used later.
            entry::DATASET readBack;
            QVERIFY(job.form->WorksheetToRow(sheetRow, readBack));
            const std::string picture = PicturePath(job, readBack);
            std::filesystem::create_directories(std::filesystem::path(picture).parent_path());
            testing_support::WriteFile(picture, entry_testing::TinyGif(3, 2));
        }
        QVERIFY(job.form->SaveExcelFile());
    }

    // The culture's thesaurus gets sex lists of its own, and the tables are
    // read again.
    static void OwnSexLists(MaskJob& job, const std::string& culture)
    {
        const std::string thesaurus = job.Base() + "/Params/" + culture + "/KorvaneEntry.Thesaurus";
        std::string text = testing_support::ReadFile(thesaurus);
        // The 8 is the length of "  child\n", two spaces, five letters and the line end; the 18
        // below is that of "  probably female\n". Each entry is replaced by itself plus a new line
        // after it. Should an entry be missing, find() gives npos and replace() throws.
        text.replace(text.find("  child\n"), 8, "  child\n  double burial\n");
        text.replace(text.find("  probably female\n"), 18, "  probably female\n  not determinable\n");
        testing_support::WriteFile(thesaurus, text);
        // Writing the file changes nothing in the tables already loaded, so they are read again.
        // Callers do this before they build the mask, whose lists are filled from these tables.
        QVERIFY(entry::LoadParameterTables(job.defs));
    }

    // Every list that belongs to the Slavs' culture.
    static void ExpectSlavsLists(entry::TMask& mask)
    {
        // The whole list is compared here, including its order. The lists below are checked for an
        // entry that belongs to the Slavs and, in two cases, for one of the Awaren that must be
        // gone, since a list merely added to would still contain the expected entry.
        QCOMPARE(Items(mask, "PrefixComboBox"), (QStringList{"T", "Abb", "Obr"}));
        QVERIFY(Items(mask, "SiteTypeComboBox").contains("Stronghold"));
        QVERIFY(!Items(mask, "SiteTypeComboBox").contains("Hoard"));
        // This entry and "not determinable" exist only after OwnSexLists has run for the Slavs, so
        // a test must call that first.
        QVERIFY(Items(mask, "ArchSexComboBox").contains("double burial"));
        QVERIFY(Items(mask, "AnthSexComboBox").contains("not determinable"));
        QVERIFY(Items(mask, "HauptTypComboBox").contains("Temple ring"));
        QVERIFY(!Items(mask, "HauptTypComboBox").contains("Belt fitting"));
        QVERIFY(Items(mask, "FuOComboBox").contains("Mikulčice-Valy"));
        QCOMPARE(Text(mask, "ThesaurusEdit"), QString("Slavs"));
    }

    // Uses the job's own folder and site path mode, so the expected path follows the same settings
    // as the mask and no test has to spell it out.
    static std::string PicturePath(MaskJob& job, const entry::DATASET& row)
    {
        return entry::ComposeImagePath(job.defs.folders.ImagesFolder, job.defs.SitePathMode, row).FullPath();
    }

    // Reads the row from the open workbook, which can already hold changes that are not in the
    // file. What was really saved is checked through job.RowsOnDisk().
    static entry::DATASET SheetRow(MaskJob& job, std::uint32_t sheetRow)
    {
        entry::DATASET row;
        job.form->WorksheetToRow(sheetRow, row);
        return row;
    }

private slots:
    void anEditedRowIsSavedAndItsPictureFollowsANewFindUnit()
    {
        testing_support::DialogRecorder dialogs;
        MaskJob job;
        entry::TMask mask(job.defs, *job.form);
        AddRows(job, mask, {{"Awaren", "Belt fitting", "Strap end", "Bronze", "Q1"}});
        mask.show();
        // Kept from before the edit, because after the save the row leads to the new path only.
        const std::string picture = PicturePath(job, SheetRow(job, 1));
        Click(mask, "EditRadioButton");
        QCOMPARE(Text(mask, "UnterTypComboBox"), QString("Strap end"));

        TypeAndLeave(mask, "KommentarEdit", "seen");
        // Choosing a sub type must change that cell alone; the main type "Belt fitting" is checked
        // after the save.
        Choose(mask, "UnterTypComboBox", "Buckle");
        Click(mask, "SaveButton");
        entry::DATASET row = SheetRow(job, 1);
        QCOMPARE(row.Cell[CommentColumn], std::string("seen"));
        QCOMPARE(row.Cell[SubTypeColumn], std::string("Buckle"));
        QCOMPARE(row.Cell[MainTypeColumn], std::string("Belt fitting"));
        QVERIFY(std::filesystem::exists(picture));  // the path has no type in it

        // The second save changes the find unit, which is part of the picture's path. "13" is
        // stored as "0013", and the picture has to move with it. The values of the first save must
        // still be there afterwards, which is why comment and sub type are checked again on disk.
        TypeAndLeave(mask, "KomplexEdit", "13");
        Click(mask, "SaveButton");
        const std::vector<entry::DATASET> onDisk = job.RowsOnDisk();
        QCOMPARE(onDisk.size(), std::size_t{1});
        QCOMPARE(onDisk[0].Cell[CommentColumn], std::string("seen"));
        QCOMPARE(onDisk[0].Cell[SubTypeColumn], std::string("Buckle"));
        QCOMPARE(onDisk[0].Cell[FindUnitColumn], std::string("0013"));
        const std::string moved = PicturePath(job, onDisk[0]);
        QVERIFY(moved != picture);
        QVERIFY(std::filesystem::exists(moved));
        // The status bar follows the picture to its new place.
        const auto panels = mask.Control("TntStatusBar1")->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
        // Direct child labels counted from 0: the second shows the path, the fourth and sixth the
        // width and height. The picture was made with TinyGif(3, 2), so they read 3 and 2.
        QCOMPARE(panels.at(1)->text(), QString::fromStdString(moved));
        QCOMPARE(panels.at(3)->text(), QString("3"));
        QCOMPARE(panels.at(5)->text(), QString("2"));
        QVERIFY(!std::filesystem::exists(picture));
        // The only picture of the old find unit has moved away, so its emptied folder has to go
        // too.
        QVERIFY(!std::filesystem::exists(std::filesystem::path(picture).parent_path()));
        QVERIFY(dialogs.dialogs().empty());
    }

    // A change that fails a field check in edit mode is not saved to the
    // workbook file: the check's message goes on to say so, and the row on
    // disk keeps its values. With a new path for the picture nothing is
    // changed at all; without, the change stays in the open workbook.
    void aChangeThatFailsACheckInEditModeSaysItIsNotSaved_data()
    {
        // The two cases differ only in whether a new find unit is typed before the material is
        // emptied, and that decides which sentence the message must contain.
        QTest::addColumn<bool>("newFindUnit");
        QTest::addColumn<QString>("said");
        QTest::newRow("new path for the picture")
            << true << "The change was not saved: row 1 keeps its old values, and its picture stays where it is.";
        QTest::newRow("same path") << false << "not yet in its file, where row 1 keeps its old values";
    }

    void aChangeThatFailsACheckInEditModeSaysItIsNotSaved()
    {
        QFETCH(bool, newFindUnit);
        QFETCH(QString, said);
        testing_support::DialogRecorder dialogs;
        MaskJob job;
        entry::TMask mask(job.defs, *job.form);
        AddRows(job, mask, {{"Awaren", "Belt fitting", "Strap end", "Bronze", "Q1", "", "", ""}});
        const std::string picture = PicturePath(job, SheetRow(job, 1));
        mask.show();
        Click(mask, "EditRadioButton");
        if (newFindUnit)
            TypeAndLeave(mask, "KomplexEdit", "13");
        // The combo box is emptied the way a user would do it, by selecting its text and deleting
        // it. An empty material is what makes the field check fail.
        auto* material = qobject_cast<QComboBox*>(mask.Control("MaterialComboBox"))->lineEdit();
        material->selectAll();
        QTest::keyClick(material, Qt::Key_Backspace);
        Click(mask, "SaveButton");

        QCOMPARE(dialogs.dialogs().size(), std::size_t{1});
        const QString message = QString::fromStdString(dialogs.dialogs()[0].text);
        // Only the first line names the failed check, so it is compared exactly. What became of
        // the change follows later in the message and is searched for in the whole text.
        QCOMPARE(message.section('\n', 0, 0), QString("The necessary field \"Material\" is empty."));
        QVERIFY2(message.contains(said), qPrintable(message));
        const std::vector<entry::DATASET> onDisk = job.RowsOnDisk();
        QCOMPARE(onDisk.size(), std::size_t{1});
        QCOMPARE(onDisk[0].Cell[MaterialColumn], std::string("Bronze"));
        // Still the standard find unit "0012", also in the case where "13" was typed: the failed
        // check must keep the new number from the file just as it keeps the empty material.
        QCOMPARE(onDisk[0].Cell[FindUnitColumn], std::string("0012"));
        QVERIFY(std::filesystem::exists(picture));
    }

    // A record number typed enables Save, but the row shown was not edited:
    // Save writes neither the row nor the workbook file.
    void aRecordNumberTypedAloneDoesNotRewriteTheRow()
    {
        testing_support::DialogRecorder dialogs;
        MaskJob job;
        entry::TMask mask(job.defs, *job.form);
        AddRows(job, mask, {{"Awaren", "Belt fitting", "Strap end", "Bronze", "Q1", "", "", ""},
                            {"Awaren", "Belt fitting", "Mount", "Gold", "Q2", "", "", ""}});
        mask.show();
        Click(mask, "EditRadioButton");
        const entry::DATASET before = SheetRow(job, 1);
        // Taken after edit mode has been entered, so that only the typed number and the click on
        // Save lie between the two looks at the file.
        const FileIdentity file = IdentityOf(job.WorkbookFile());

        QTest::keyClicks(mask.Control("RecordEdit"), "2");
        QVERIFY(mask.Control("SaveButton")->isEnabled());
        QTest::mouseClick(mask.Control("SaveButton"), Qt::LeftButton);

        // Comparing the content alone would not notice a save that writes the same values again;
        // the file's identity does.
        QVERIFY(IdentityOf(job.WorkbookFile()) == file);
        QCOMPARE(SheetRow(job, 1).Cell, before.Cell);
        QVERIFY(!mask.Controller().State().WorkbookChanged);
        QVERIFY(dialogs.dialogs().empty());
    }

    void aFailedSaveSaysWhatFailedAndThatEverythingIsAsBefore_data()
    {
        // An empty language setting gives the English messages, "Deutsch" the German ones. The
        // expected text is compared whole, including the row number and the line break.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        QTest::newRow("English") << "" << "Save failed for row 1: The workbook could not be saved.\n"
                                          "Everything is as it was before.";
        QTest::newRow("German") << "Deutsch"
                                << "Speichern ist für Zeile 1 fehlgeschlagen: Die Arbeitsmappe konnte nicht "
                                   "gespeichert werden.\nAlles ist wie vorher.";
    }

    void aFailedSaveSaysWhatFailedAndThatEverythingIsAsBefore()
    {
        QFETCH(QString, language);
        QFETCH(QString, message);
        // The messages follow the program's Language setting.
        const std::string before = entry::Defs().settings.Language;
        // The messages take the language from the program-wide entry::Defs() and not from
        // job.defs, so the test changes shared state. The guard puts the old value back on each
        // way out; it refers to "before", which is declared earlier and so outlives it.
        entry::Defs().settings.Language = language.toStdString();
        const auto restore = qScopeGuard([&] { entry::Defs().settings.Language = before; });
        testing_support::DialogRecorder dialogs;
        MaskJob job;
        entry::TMask mask(job.defs, *job.form);
        AddRows(job, mask, {{"Awaren", "Belt fitting", "Mount", "Gold", "Q1"}});
        mask.show();
        const std::string picture = PicturePath(job, SheetRow(job, 1));
        Click(mask, "EditRadioButton");
        // Replaces the saving step by one that reports failure. It is set only now, because
        // AddRows needs the real save to make the workbook file.
        mask.EditMode().SetWorkbookSaver([] { return false; });
        // A new find unit means that the picture would have to move as well. The failed save must
        // therefore leave two things as they were: the picture at its old path and "0012" in the
        // file.
        TypeAndLeave(mask, "KomplexEdit", "13");
        Click(mask, "SaveButton");

        QCOMPARE(dialogs.dialogs().size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(dialogs.dialogs()[0].text), message);
        QVERIFY(std::filesystem::exists(picture));
        QCOMPARE(job.RowsOnDisk().at(0).Cell[FindUnitColumn], std::string("0012"));
    }

    void aSiteChosenFromTheListStoresItsCodeAndCountry_data()
    {
        // An empty typedFirst goes straight to the choice from the list. In the second case a new
        // site is added to the table first, and the choice is made from the list that results.
        QTest::addColumn<QString>("typedFirst");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("country");
        QTest::newRow("a site of another country") << "" << "Čelarevo" << "SRB" << "Serbia";
        // The typed site sorts before the chosen one in the table.
        QTest::newRow("after a typed site") << "Aaa-Neu" << "Leobersdorf" << "A" << "Austria";
    }

    void aSiteChosenFromTheListStoresItsCodeAndCountry()
    {
        QFETCH(QString, typedFirst);
        QFETCH(QString, chosen);
        QFETCH(QString, code);
        QFETCH(QString, country);
        testing_support::DialogRecorder dialogs;
        MaskJob job;
        entry::TMask mask(job.defs, *job.form);
        // The row starts with a Hungarian site, so its code "H" and its country must both change.
        // A value left over from the old site would be noticed.
        AddRows(job, mask, {{"Awaren", "Belt fitting", "Mount", "Gold", "Q1", "Szentes-Kaján", "H", "Hungary"}});
        mask.show();
        Click(mask, "EditRadioButton");
        QCOMPARE(Text(mask, "FuOComboBox"), QString("Szentes-Kaján"));

        if (!typedFirst.isEmpty()) {
            LeaveSite(mask, typedFirst, false);
            // The list is the table again, the new site in its sorted place.
            QStringList table;
            // The expected list is built from the site table itself, so entries and order must
            // agree one by one. "Aaa-Neu" comes first and moves the other sites down by one place.
            for (const auto& row : entry::CurrentSiteList(job.defs).Sites)
                table << QString::fromStdString(row.Slot[entry::SiteNameSlot]);
            QCOMPARE(Items(mask, "FuOComboBox"), table);
            QCOMPARE(Items(mask, "FuOComboBox").front(), typedFirst);
        }
        // If list and table were out of step after the typed site, the chosen index would point to
        // a neighbour and bring that one's code and country.
        LeaveSite(mask, chosen, true);
        QCOMPARE(Text(mask, "CodeEdit"), code);
        QCOMPARE(Text(mask, "LandComboBox"), country);
        Click(mask, "SaveButton");

        const std::vector<entry::DATASET> onDisk = job.RowsOnDisk();
        QCOMPARE(onDisk.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(onDisk[0].Cell[SiteColumn]), chosen);
        QCOMPARE(QString::fromStdString(onDisk[0].Cell[SiteCodeColumn]), code);
        QCOMPARE(QString::fromStdString(onDisk[0].Cell[CountryColumn]), country);
        // The site belongs to the picture's place as well, so the picture must be found at the
        // path composed from the saved row.
        QVERIFY(std::filesystem::exists(PicturePath(job, onDisk[0])));
        QVERIFY(dialogs.dialogs().empty());
    }

    void aRowOfAnotherCultureOffersEveryListOfThatCulture()
    {
        testing_support::DialogRecorder dialogs;
        MaskJob job;
        // Must come before the mask is built, so that its lists start from the changed tables.
        OwnSexLists(job, "Slavs");
        entry::TMask mask(job.defs, *job.form);
        AddRows(job, mask,
                {{"Awaren", "Belt fitting", "Mount", "Gold", "Q1"},
                 {"Slavs", "Temple ring", "Simple temple ring", "Silver", "Q2"}});
        mask.show();
        Click(mask, "EditRadioButton");  // quotation order: the Awaren row first
        QCOMPARE(Text(mask, "CultureComboBox"), QString("Awaren"));
        // "Obr" is an entry of the Slavs' list, so its absence here makes its later appearance a
        // real change.
        QVERIFY(!Items(mask, "PrefixComboBox").contains("Obr"));

        Click(mask, "ForeButton");
        QCOMPARE(Text(mask, "CultureComboBox"), QString("Slavs"));
        ExpectSlavsLists(mask);
        QCOMPARE(Text(mask, "HauptTypComboBox"), QString("Temple ring"));

        // Going back checks the other direction: the lists of the Slavs must be replaced, not kept
        // next to those of the Awaren. "Stronghold" and "double burial" would be the traces left
        // behind.
        Click(mask, "BackButton");
        QCOMPARE(Text(mask, "CultureComboBox"), QString("Awaren"));
        QCOMPARE(Items(mask, "PrefixComboBox"), (QStringList{"T", "Abb", "Pl"}));
        QVERIFY(Items(mask, "SiteTypeComboBox").contains("Hoard"));
        QVERIFY(!Items(mask, "SiteTypeComboBox").contains("Stronghold"));
        QVERIFY(!Items(mask, "ArchSexComboBox").contains("double burial"));
        QVERIFY(dialogs.dialogs().empty());
    }

    void aCultureChosenInInputModeOffersEveryListOfThatCulture()
    {
        testing_support::DialogRecorder dialogs;
        MaskJob job;
        OwnSexLists(job, "Slavs");
        entry::TMask mask(job.defs, *job.form);
        mask.show();
        // There are no rows in this test and edit mode is not entered; the mask is filled for
        // input before the culture is changed.
        mask.Controller().ShowRowInMask();
        auto* culture = qobject_cast<QComboBox*>(mask.Control("CultureComboBox"));
        culture->setCurrentText("Slavs");
        QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
        // The culture is taken over when the field is left, and setting its text does not count as
        // leaving. Sending the event directly does this at once, without depending on which window
        // has the focus.
        QCoreApplication::sendEvent(culture, &leave);

        QCOMPARE(job.defs.settings.ProjectName, std::string("Slavs"));
        ExpectSlavsLists(mask);
        // No stored row supplies a type here, so the main type is "Pottery", unlike in the edit
        // mode test, where "Temple ring" came from the row.
        QCOMPARE(Text(mask, "HauptTypComboBox"), QString("Pottery"));
        QVERIFY(dialogs.dialogs().empty());
    }

    void aRowOfAnotherCultureShowsItsListsAndKeepsItsTypes_data()
    {
        QTest::addColumn<QString>("culture");
        QTest::addColumn<QString>("mainType");
        QTest::addColumn<QString>("subType");
        QTest::addColumn<QString>("material");
        // The exact sub types expected for the row's main type, in their order. The empty list of
        // the Merowinger case means that this comparison is left out and only the row's own sub
        // type has to be among the entries.
        QTest::addColumn<QStringList>("subTypes");
        QTest::newRow("Slavs") << "Slavs" << "Temple ring" << "Simple temple ring" << "Silver"
                               << QStringList{"S-shaped temple ring", "Simple temple ring"};
        QTest::newRow("Merowinger") << "Merowinger" << "Fibula" << "Bow fibula" << "Silver gilt"
                                    << QStringList{};
        QTest::newRow("Keszthely, Awaren's thesaurus")
            << "Keszthely" << "Earring" << "Star pendant earring" << "Gold"
            << QStringList{"Ring earring with pendant", "Star pendant earring"};
    }

    void aRowOfAnotherCultureShowsItsListsAndKeepsItsTypes()
    {
        QFETCH(QString, culture);
        QFETCH(QString, mainType);
        QFETCH(QString, subType);
        QFETCH(QString, material);
        QFETCH(QStringList, subTypes);
        testing_support::DialogRecorder dialogs;
        MaskJob job;
        entry::TMask mask(job.defs, *job.form);
        AddRows(job, mask,
                {{culture.toStdString(), mainType.toStdString(), subType.toStdString(), material.toStdString(), "Q1"},
                 {"Awaren", "Belt fitting", "Mount", "Gold", "Q2"}});
        mask.show();
        // Read before edit mode is entered, so that a change made merely by showing the row would
        // be found as well.
        const entry::DATASET before = SheetRow(job, 1);
        Click(mask, "EditRadioButton");  // quotation order: sheet row 1 first

        QCOMPARE(job.form->SheetRow, 1u);
        QVERIFY(qobject_cast<QAbstractButton*>(mask.Control("EditRadioButton"))->isChecked());
        // Both radio buttons are checked, because filling the mask from a row of another culture
        // must not switch it back to input mode.
        QVERIFY(!qobject_cast<QAbstractButton*>(mask.Control("InputRadioButton"))->isChecked());
        QCOMPARE(Text(mask, "CultureComboBox"), culture);
        QCOMPARE(Text(mask, "HauptTypComboBox"), mainType);
        QCOMPARE(Text(mask, "UnterTypComboBox"), subType);
        QCOMPARE(Text(mask, "MaterialComboBox"), material);
        QVERIFY(Items(mask, "HauptTypComboBox").contains(mainType));
        if (!subTypes.isEmpty())
            QCOMPARE(Items(mask, "UnterTypComboBox"), subTypes);
        QVERIFY(Items(mask, "UnterTypComboBox").contains(subType));
        QVERIFY(Items(mask, "MaterialComboBox").contains(material));

        // Save without a change writes the row as it was.
        mask.Control("SaveButton")->setEnabled(true);
        // Nothing was edited, so Save was enabled by force just before; a click on a disabled
        // button would do nothing and the comparison below would prove nothing.
        Click(mask, "SaveButton");
        const entry::DATASET after = SheetRow(job, 1);
        // Cells are compared from index 1 on, leaving out cell 0. A type or material missing from
        // the culture's lists could be lost while the mask is filled, and would show up here as a
        // changed cell.
        for (int column = 1; column < static_cast<int>(after.Cell.size()); ++column)
            QCOMPARE(after.Cell[column], before.Cell[column]);

        // The next row brings its own culture's lists back.
        Click(mask, "ForeButton");
        QCOMPARE(Text(mask, "CultureComboBox"), QString("Awaren"));
        QCOMPARE(Text(mask, "UnterTypComboBox"), QString("Mount"));
        QVERIFY(Items(mask, "HauptTypComboBox").contains("Belt fitting"));
        // Showing the second row must not write the first row's material into it, so it still has
        // "Gold".
        QCOMPARE(SheetRow(job, 2).Cell[MaterialColumn], std::string("Gold"));
        QVERIFY(dialogs.dialogs().empty());
    }
};

QTEST_MAIN(TMaskEditRowsTest)
#include "tmask_edit_rows_test.moc"
