// Picture paths in the input mask window, offscreen: a row whose picture
// another row names (their texts differ only in where an empty part stands)
// is not deleted, and the surplus-image check writes dates and times in the
// system's formats.

#include "entry/images/image_path.h"
#include "entry/mask/tests/mask_test_support.h"
#include "entry/ui/tmask.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QLocale>
#include <QRadioButton>
#include <QTest>

#include <chrono>
#include <filesystem>

using entry_testing::MaskJob;

namespace {

// The user clicks the button (a radio button on its circle).
void Click(entry::TMask& mask, const char* name)
{
    // The cast gives null for a missing control as well as for one that is no button, so the check
    // below covers both. A failed check returns from Click alone: the calling test is marked
    // failed but runs on.
    auto* button = qobject_cast<QAbstractButton*>(mask.Control(name));
    QVERIFY2(button && button->isVisible() && button->isEnabled(), name);
    const bool radio = qobject_cast<QRadioButton*>(button) != nullptr;
    // A null point makes mouseClick aim at the button's centre, which in a wide radio button can
    // lie beyond circle and label, where a click does nothing. So a radio button is hit 8 pixels
    // from its left edge at half height.
    QTest::mouseClick(button, Qt::LeftButton, {}, radio ? QPoint(8, button->height() / 2) : QPoint());
}

// The path as composed, not normalised: empty parts of the row still show as doubled slashes,
// which the deletion test relies on.
std::string PicturePath(MaskJob& job, const entry::DATASET& row)
{
    return entry::ComposeImagePath(job.defs.folders.ImagesFolder, job.defs.SitePathMode, row).FullPath();
}

// Rows of the standard record with these changes, saved, each with its
// picture in the tree; answers the pictures' paths.
std::vector<std::string> AddRows(MaskJob& job, entry::TMask& mask,
                                 const std::vector<std::map<std::string, std::string>>& changes)
{
    std::vector<std::string> pictures;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        mask.Controller().GetAllFromMask(MaskJob::Fields(changes[i]));
        entry::DATASET row;
        entry::MaskToRow(job.defs, row);
        // Sheet rows count from 1, so changes[0] lands in row 1, and cell 35 gets that number as
        // text.
        const auto sheetRow = static_cast<std::uint32_t>(i + 1);
        row.Cell[35] = std::to_string(sheetRow);
        if (!job.form->WriteRowAt(sheetRow, row))
            return {};
        job.form->WorkbookRows = sheetRow;
        entry::DATASET readBack;
        // The path is composed from the row as the sheet gives it back, so the picture lies where
        // a reader of the workbook looks for it.
        job.form->WorksheetToRow(sheetRow, readBack);
        pictures.push_back(PicturePath(job, readBack));
        // Two paths that normalise alike meet here in one file; the second write then puts the
        // same bytes there again.
        std::filesystem::create_directories(std::filesystem::path(pictures.back()).parent_path());
        testing_support::WriteFile(pictures.back(), entry_testing::TinyGif(3, 2));
    }
    // An empty list stands for a failed save as for a failed row; callers notice it by comparing
    // the size before they index.
    return job.form->SaveExcelFile() ? pictures : std::vector<std::string>{};
}

}  // namespace

// Both tests fill a fresh job through AddRows before the window is shown, then work the mask by
// clicks as a user would.
class TMaskPicturePathsTest : public QObject {
    Q_OBJECT

private slots:
    void deleteOfARowWhosePictureAnotherRowNamesChangesNothing()
    {
        testing_support::DialogRecorder dialogs;
        MaskJob job;
        entry::TMask mask(job.defs, *job.form);
        const auto pictures = AddRows(job, mask, {{{"SiteTypeComboBox", ""}, {"FuOComboBox", "X"}},
                                                  {{"SiteTypeComboBox", "X"}, {"FuOComboBox", ""}}});
        QCOMPARE(pictures.size(), std::size_t{2});
        // The premise of the test: the texts differ, with "//X/" in one and "/X//" in the other,
        // yet both normalise to "/X/". A plain comparison of texts would miss the shared picture.
        QVERIFY(pictures[0] != pictures[1]);
        QCOMPARE(entry::NormalisedImagePath(pictures[0]), entry::NormalisedImagePath(pictures[1]));
        const std::string disk = testing_support::ReadFile(job.WorkbookFile());
        mask.show();
        Click(mask, "EditRadioButton");
        // Edit mode begins at row 1, so that is the row Delete is aimed at.
        QCOMPARE(job.form->SheetRow, 1u);

        Click(mask, "DelButton");
        QCOMPARE(dialogs.dialogs().size(), std::size_t{1});
        const std::string& text = dialogs.dialogs()[0].text;
        QVERIFY2(text.find("Delete refused for row 1: row 2 names the same picture") != std::string::npos,
                 text.c_str());
        // The picture as the file system names it.
        QVERIFY2(text.find(entry::NormalisedImagePath(pictures[0])) != std::string::npos, text.c_str());
        QCOMPARE(testing_support::ReadFile(job.WorkbookFile()), disk);
        const std::vector<entry::DATASET> onDisk = job.RowsOnDisk();
        QCOMPARE(onDisk.size(), std::size_t{2});
        // The X stands in cell 28 of the first row and in cell 26 of the second, which shows that
        // both rows kept their place.
        QCOMPARE(onDisk[0].Cell[28], std::string("X"));
        QCOMPARE(onDisk[1].Cell[26], std::string("X"));
        // Both paths lead to one file, so reading the second covers the first.
        QCOMPARE(testing_support::ReadFile(pictures[1]), entry_testing::TinyGif(3, 2));
        QCOMPARE(job.form->WorkbookRows, 2u);
    }

    void imageErrorWritesTheFilesDateAndTimeInTheSystemsFormats()
    {
        testing_support::DialogRecorder dialogs;
        MaskJob job;
        // Set before the mask is built, as the ImageErrors button starts hidden and Click insists
        // on a visible one.
        job.defs.settings.IsAdministrator = true;
        entry::TMask mask(job.defs, *job.form);
        const auto pictures = AddRows(job, mask, {{}});
        QCOMPARE(pictures.size(), std::size_t{1});
        // Lies in the folder of the row's own picture, but no row names figure 99.
        const std::string surplus = std::filesystem::path(pictures[0]).parent_path().string() + "/P007.99.Q1.gif";
        testing_support::WriteFile(surplus, entry_testing::TinyGif(3, 2));
        // One-digit parts, with day and month unequal, tell formats apart by their leading zeros
        // and their order.
        const QDateTime when(QDate(2007, 3, 5), QTime(9, 4, 7));
        const std::chrono::sys_seconds seconds(std::chrono::seconds(when.toSecsSinceEpoch()));
        std::filesystem::last_write_time(surplus, std::chrono::file_clock::from_sys(seconds));
        mask.show();
        Click(mask, "EditRadioButton");

        Click(mask, "ImageErrors");
        const platform::Worksheet report = std::as_const(job.form->Book()).Sheet(2);
        // One line: the picture that the row names is not reported.
        QCOMPARE(report.LastRow(), 1u);
        QCOMPARE(report.CellText(40 - 1, 1), std::string("99"));
        // The expected texts are made at run time, so the test holds under whatever locale the
        // machine has.
        const QLocale system = QLocale::system();
        QCOMPARE(QString::fromStdString(report.CellText(56 - 1, 1)),
                 system.toString(when.date(), QLocale::ShortFormat));
        QCOMPARE(QString::fromStdString(report.CellText(57 - 1, 1)),
                 system.toString(when.time(), QLocale::LongFormat));
    }
};

QTEST_MAIN(TMaskPicturePathsTest)
#include "tmask_picture_paths_test.moc"
