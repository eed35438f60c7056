// Rows edited in edit mode through the input mask window, offscreen, on the
// demo parameter files: what Save writes to the workbook and where the
// picture goes, and a row of another culture shown with that culture's lists
// and its own types.

#include "entry/images/image_path.h"
#include "entry/mask/tests/mask_test_support.h"
#include "entry/ui/tmask.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <filesystem>

#include <sys/stat.h>

using entry_testing::MaskJob;

namespace {

constexpr int CultureColumn = 1, MainTypeColumn = 4, SubTypeColumn = 5, FindUnitColumn = 29;
constexpr int MaterialColumn = 45, CommentColumn = 49;

QStringList Items(entry::TMask& mask, const char* name)
{
    auto* combo = qobject_cast<QComboBox*>(mask.Control(name));
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

QString Text(entry::TMask& mask, const char* name)
{
    if (auto* combo = qobject_cast<QComboBox*>(mask.Control(name)))
        return combo->currentText();
    return qobject_cast<QLineEdit*>(mask.Control(name))->text();
}

// Which file stands at a path: a file saved anew is another file.
struct FileIdentity {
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
    if (::stat(path.c_str(), &status) != 0)
        return {};
    return {status.st_ino, status.st_mtim};
}

void Click(entry::TMask& mask, const char* name)
{
    qobject_cast<QAbstractButton*>(mask.Control(name))->click();
}

// The user picks entry `text` of a list.
void Choose(entry::TMask& mask, const char* name, const QString& text)
{
    auto* combo = qobject_cast<QComboBox*>(mask.Control(name));
    const int index = combo->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// The user types text into an edit and leaves it.
void TypeAndLeave(entry::TMask& mask, const char* name, const QString& text)
{
    auto* edit = qobject_cast<QLineEdit*>(mask.Control(name));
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
        std::string culture, mainType, subType, material, quotation;
    };
    static void AddRows(MaskJob& job, entry::TMask& mask, const std::vector<RowPlan>& plans)
    {
        for (std::size_t i = 0; i < plans.size(); ++i) {
            const RowPlan& plan = plans[i];
            mask.Controller().GetAllFromMask(MaskJob::Fields({{"HauptTypComboBox", plan.mainType},
                                                              {"UnterTypComboBox", plan.subType},
                                                              {"MaterialComboBox", plan.material},
                                                              {"ZitatEdit", plan.quotation}}));
            entry::DATASET row;
            entry::MaskToRow(job.defs, row);
            const auto sheetRow = static_cast<std::uint32_t>(i + 1);
            row.Cell[CultureColumn] = plan.culture;
            row.Cell[35] = std::to_string(sheetRow);
            QVERIFY(job.form->WriteRowAt(sheetRow, row));
            job.form->WorkbookRows = sheetRow;
            entry::DATASET readBack;
            QVERIFY(job.form->WorksheetToRow(sheetRow, readBack));
            const std::string picture = PicturePath(job, readBack);
            std::filesystem::create_directories(std::filesystem::path(picture).parent_path());
            testing_support::WriteFile(picture, entry_testing::TinyGif(3, 2));
        }
        QVERIFY(job.form->SaveExcelFile());
    }

    static std::string PicturePath(MaskJob& job, const entry::DATASET& row)
    {
        return entry::ComposeImagePath(job.defs.folders.ImagesFolder, job.defs.SitePathMode, row).FullPath();
    }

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
        const std::string picture = PicturePath(job, SheetRow(job, 1));
        Click(mask, "EditRadioButton");
        QCOMPARE(Text(mask, "UnterTypComboBox"), QString("Strap end"));

        TypeAndLeave(mask, "KommentarEdit", "seen");
        Choose(mask, "UnterTypComboBox", "Buckle");
        Click(mask, "SaveButton");
        entry::DATASET row = SheetRow(job, 1);
        QCOMPARE(row.Cell[CommentColumn], std::string("seen"));
        QCOMPARE(row.Cell[SubTypeColumn], std::string("Buckle"));
        QCOMPARE(row.Cell[MainTypeColumn], std::string("Belt fitting"));
        QVERIFY(std::filesystem::exists(picture));  // the path has no type in it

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
        QVERIFY(!std::filesystem::exists(picture));
        QVERIFY(!std::filesystem::exists(std::filesystem::path(picture).parent_path()));
        QVERIFY(dialogs.dialogs().empty());
    }

    // A record number typed enables Save, but the row shown was not edited:
    // Save writes neither the row nor the workbook file.
    void aRecordNumberTypedAloneDoesNotRewriteTheRow()
    {
        testing_support::DialogRecorder dialogs;
        MaskJob job;
        entry::TMask mask(job.defs, *job.form);
        AddRows(job, mask, {{"Awaren", "Belt fitting", "Strap end", "Bronze", "Q1"},
                            {"Awaren", "Belt fitting", "Mount", "Gold", "Q2"}});
        mask.show();
        Click(mask, "EditRadioButton");
        const entry::DATASET before = SheetRow(job, 1);
        const FileIdentity file = IdentityOf(job.WorkbookFile());

        QTest::keyClicks(mask.Control("RecordEdit"), "2");
        QVERIFY(mask.Control("SaveButton")->isEnabled());
        QTest::mouseClick(mask.Control("SaveButton"), Qt::LeftButton);

        QVERIFY(IdentityOf(job.WorkbookFile()) == file);
        QCOMPARE(SheetRow(job, 1).Cell, before.Cell);
        QVERIFY(!mask.Controller().State().WorkbookChanged);
        QVERIFY(dialogs.dialogs().empty());
    }

    void aRowOfAnotherCultureShowsItsListsAndKeepsItsTypes_data()
    {
        QTest::addColumn<QString>("culture");
        QTest::addColumn<QString>("mainType");
        QTest::addColumn<QString>("subType");
        QTest::addColumn<QString>("material");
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
        const entry::DATASET before = SheetRow(job, 1);
        Click(mask, "EditRadioButton");  // quotation order: sheet row 1 first

        QCOMPARE(job.form->SheetRow, 1u);
        QVERIFY(qobject_cast<QAbstractButton*>(mask.Control("EditRadioButton"))->isChecked());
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
        Click(mask, "SaveButton");
        const entry::DATASET after = SheetRow(job, 1);
        for (int column = 1; column < static_cast<int>(after.Cell.size()); ++column)
            QCOMPARE(after.Cell[column], before.Cell[column]);

        // The next row brings its own culture's lists back.
        Click(mask, "ForeButton");
        QCOMPARE(Text(mask, "CultureComboBox"), QString("Awaren"));
        QCOMPARE(Text(mask, "UnterTypComboBox"), QString("Mount"));
        QVERIFY(Items(mask, "HauptTypComboBox").contains("Belt fitting"));
        QCOMPARE(SheetRow(job, 2).Cell[MaterialColumn], std::string("Gold"));
        QVERIFY(dialogs.dialogs().empty());
    }
};

QTEST_MAIN(TMaskEditRowsTest)
#include "tmask_edit_rows_test.moc"
