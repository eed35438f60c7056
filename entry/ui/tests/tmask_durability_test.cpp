// The input mask window, offscreen, when storing a record does not go as
// planned: a record that fails a field check is stored and saved at once and
// its message says where the picture is; a save that fails says so, and the
// next open of the job writes the row it left only in the open workbook.
// Every picture moved out of Temp is in the user's picture log.

#include "entry/ui/tmask.h"

#include "core/safe_files.h"
#include "entry/images/image_path.h"
#include "entry/mask/tests/mask_test_support.h"
#include "entry/ui/tests/mask_window_support.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>

using entry_testing::Button;
using entry_testing::MaskJob;
using entry_testing::Type;
namespace fs = std::filesystem;

class TMaskDurabilityTest : public QObject {
    Q_OBJECT

private:
    // A picture cut into Temp, shown by the watcher, the record typed and
    // saved with the Save button.
    static void CutAndSave(MaskJob& job, entry::TMask& mask, const std::string& name, const entry::MaskFields& fields)
    {
        job.PutGif(name);
        mask.Controller().StartWatcher();
        QTRY_VERIFY(Button(mask, "SaveButton")->isEnabled());
        Type(mask, fields);
        QTest::mouseClick(Button(mask, "SaveButton"), Qt::LeftButton);
    }

    static std::vector<std::string> Lines(const std::string& file)
    {
        std::ifstream in(file);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    static const std::string FindUnitFolder;

private slots:
    void aRecordFailingACheckIsStoredAndSavedAtOnce()
    {
        testing_support::DialogRecorder dialogs;
        MaskJob job;
        entry::TMask mask(job.defs, *job.form);
        mask.show();
        mask.Controller().ShowRowInMask();
        // The plate edit lets 1.5 pass; the number check at Save refuses it.
        CutAndSave(job, mask, "cut.gif", MaskJob::Fields({{"TafelEdit", "1.5"}}));

        const std::string stored = job.Images() + "/" + FindUnitFolder + "P1.5.05.Q1.gif";
        QVERIFY(fs::exists(stored));
        QVERIFY(!fs::exists(job.Temp() + "/cut.gif"));
        // The file on disk holds the row at once.
        const auto rows = job.RowsOnDisk();
        QCOMPARE(rows.size(), std::size_t{1});
        QCOMPARE(rows[0].Cell[37], std::string("1.5"));
        QCOMPARE(dialogs.dialogs().size(), std::size_t{1});
        QCOMPARE(dialogs.dialogs()[0].text,
                 "Field no Number, Field Name: Plate, with value: 1.5\n"
                 "The row was kept in the workbook; correct it in edit mode. The picture was stored at: " +
                     stored);
        QVERIFY(!fs::exists(job.WorkbookFile() + ".pending"));
        QVERIFY(!mask.Controller().State().WorkbookChanged);
    }

    void aSaveThatFailsSaysWhereThePictureIsAndTheNextOpenWritesItsRow()
    {
        testing_support::DialogRecorder dialogs;
        MaskJob job;
        entry::TMask mask(job.defs, *job.form);
        mask.show();
        mask.Controller().ShowRowInMask();
        // The disk is full for the workbook: the last step of its save, the
        // temporary file renamed over it, is refused.
        auto full = std::make_unique<core::ScopedFileStepHook>([&](const core::FileStep& step) {
            return !step.after && step.name == "rename" && step.to == job.WorkbookFile() ? ENOSPC : 0;
        });
        CutAndSave(job, mask, "cut.gif", MaskJob::Fields());

        const std::string stored = job.Images() + "/" + FindUnitFolder + "P007.05.Q1.gif";
        QVERIFY(fs::exists(stored));
        QCOMPARE(dialogs.dialogs().size(), std::size_t{1});
        const std::string& text = dialogs.dialogs()[0].text;
        QVERIFY2(text.starts_with("The workbook \"" + job.WorkbookFile() + "\" could not be saved"), text.c_str());
        QVERIFY2(text.find("No space left on device") != std::string::npos, text.c_str());
        QVERIFY2(text.ends_with("\nThe row is only in the open workbook, not in its file. The picture was moved to: " +
                                stored),
                 text.c_str());
        QCOMPARE(job.form->WorkbookRows, 1u);
        QVERIFY(mask.Controller().State().WorkbookChanged);
        QVERIFY(fs::exists(job.WorkbookFile() + ".pending"));

        // Exit cannot save either; the user closes anyway.
        dialogs.Answer(core::DialogButton::OK);
        dialogs.Answer(core::DialogButton::Yes);
        QTest::mouseClick(Button(mask, "ExitButton"), Qt::LeftButton);
        QCOMPARE(mask.MaskResult(), entry::MaskResultExit);
        QCOMPARE(dialogs.dialogs().size(), std::size_t{3});
        job.form->CloseWorkbook();

        // There is room again; data entry opens the job once more.
        full.reset();
        QVERIFY(job.RowsOnDisk().empty());
        testing_support::DialogRecorder reopening;
        entry::TXLSForm form(job.defs);
        entry::TMask again(job.defs, form);
        QVERIFY(form.OpenExcelFile());
        const auto rows = job.RowsOnDisk();
        QCOMPARE(rows.size(), std::size_t{1});
        QCOMPARE(entry::ComposeImagePath(job.defs.folders.ImagesFolder, job.defs.SitePathMode, rows[0]).FullPath(),
                 stored);
        QVERIFY(!fs::exists(job.WorkbookFile() + ".pending"));
        QCOMPARE(reopening.dialogs().size(), std::size_t{1});
        const std::string& told = reopening.dialogs()[0].text;
        QVERIFY2(told.find("put in order") != std::string::npos, told.c_str());
        QVERIFY2(told.find(job.Temp() + "/cut.gif -> " + stored) != std::string::npos, told.c_str());
    }

    void everyPictureMovedOutOfTempIsInThePictureLog()
    {
        QTemporaryDir data;
        const QByteArray before = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        testing_support::DialogRecorder dialogs;
        {
            MaskJob job;
            entry::TMask mask(job.defs, *job.form);
            mask.show();
            mask.Controller().ShowRowInMask();
            CutAndSave(job, mask, "cut.gif", MaskJob::Fields());
            CutAndSave(job, mask, "next.gif", {});

            const auto lines = Lines(data.path().toStdString() + "/korvane/KorvaneEntry-pictures.log");
            QCOMPARE(lines.size(), std::size_t{2});
            const std::string folder = job.Images() + "/" + FindUnitFolder;
            QVERIFY2(lines[0].ends_with("; Save; move; " + job.Temp() + "/cut.gif; " + folder + "P007.05.Q1.gif; row 1"),
                     lines[0].c_str());
            QVERIFY2(lines[1].ends_with("; Save; move; " + job.Temp() + "/next.gif; " + folder + "P007.06.Q1.gif; row 2"),
                     lines[1].c_str());
            QVERIFY(fs::exists(folder + "P007.06.Q1.gif"));
        }
        qputenv("XDG_DATA_HOME", before);
        QVERIFY(dialogs.dialogs().empty());
    }
};

const std::string TMaskDurabilityTest::FindUnitFolder = "W1/03/Q1/Awaren/Settlement/Testsite/0012a/";

QTEST_MAIN(TMaskDurabilityTest)
#include "tmask_durability_test.moc"
