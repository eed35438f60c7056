// Data entry started from the main window's menu, on the real data-entry
// loop, input mask and workbook form, offscreen: data entry left in edit
// mode and started again must come back in input mode, with no control of
// edit mode within the user's reach.

#include "entry/ui/main_window.h"
#include "entry/ui/mask_data_entry.h"
#include "entry/ui/tests/mask_window_support.h"

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

using entry_testing::ClickOn;
using entry_testing::MaskJob;

namespace {

// Every control of edit mode and of the administration.
constexpr const char* EditModeControls[] = {
    "SortBy", "SortedByLabel", "SortiertNach", "ZitatButton", "KomplexButton", "DateTimeButton", "BearbeiterButton",
    "EditImageGroupBox", "EditImage", "SeparateImage", "InsertImage", "ReplaceImage", "FirstButton", "BackButton",
    "LastButton", "ForeButton", "GotoButton", "RecordEdit", "DelButton", "GoLastItem", "GoNextItem",
    "SucheGroupBox", "SuchButton", "SuchCheckBox", "Administration", "GoLastError", "GoNextError", "DeleteDoubles",
    "ImageErrors", "RenameCulture", "DataErrors"};

// The program's forms as they are connected for data entry (the main
// window, the workbook form of the job, the mask, the loop's port), on a
// settings store of the test and a trash folder of the test.
struct Program {
    Program()
    {
        qputenv("KORVANE_REGISTRY_DIR", registry.path().toUtf8());
        // The window reads the (empty) settings store; the job's own
        // settings are put back afterwards.
        const entry::EnterKorvaneDefs settings = job.defs;
        window = std::make_unique<entry::THauptFenster>(job.defs, user, machine, QLocale::English);
        job.defs = settings;
        job.defs.settings.IsAdministrator = true;
        mask = std::make_unique<entry::TMask>(job.defs, *job.form, window.get());
        mask->UseTrash(trash);
        dataEntry = std::make_unique<entry::MaskDataEntry>(job.defs, *job.form, *mask, true);
        window->setDataEntryPort(dataEntry.get());
    }
    ~Program() { qunsetenv("KORVANE_REGISTRY_DIR"); }

    // File > Data Entry; the user's part runs once the mask is shown and
    // must end data entry.
    void DataEntry(std::function<void()> user)
    {
        bool done = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (done || !mask->isVisible())
                return;
            done = true;
            user();
        });
        poll.start(10);
        window->action(QStringLiteral("DataEntry1"))->trigger();
        QVERIFY(done);
    }

    testing_support::DialogRecorder dialogs;
    QTemporaryDir registry;
    MaskJob job;
    entry_testing::FolderTrash trash{job.Base() + "/Trash"};
    platform::Registry user{platform::RootKey::HKEY_CURRENT_USER};
    platform::Registry machine{platform::RootKey::HKEY_LOCAL_MACHINE};
    std::unique_ptr<entry::THauptFenster> window;
    std::unique_ptr<entry::TMask> mask;
    std::unique_ptr<entry::MaskDataEntry> dataEntry;
};

}  // namespace

class DataEntryWindowTest : public QObject {
    Q_OBJECT

private slots:
    void dataEntryAfterEditModeStartsInInputModeWithEditModeOutOfReach()
    {
        Program p;
        entry_testing::AddPictureRows(p.job, *p.mask, {{{"Abb1Edit", "01"}}, {{"Abb1Edit", "02"}}, {{"Abb1Edit", "03"}}});
        const std::vector<entry::DATASET> rows = p.job.RowsOnDisk();
        const auto pictures = entry_testing::FilesBelow(p.job.Images());
        entry::TMask& mask = *p.mask;

        // Edit mode, one row on, Exit.
        QPoint deletePlace;
        p.DataEntry([&] {
            ClickOn(mask, "EditRadioButton");
            ClickOn(mask, "ForeButton");
            QVERIFY(entry_testing::Usable(mask, "DelButton"));
            QWidget* del = mask.Control("DelButton");
            deletePlace = del->mapTo(&mask, del->rect().center());
            ClickOn(mask, "ExitButton");
        });
        QVERIFY(!mask.isVisible());
        QVERIFY(mask.Controller().State().EditMode);

        // Data Entry again: input mode, and a click where Delete was.
        QStringList reachable;
        bool inputChecked = false, editChecked = true;
        p.DataEntry([&] {
            for (const char* name : EditModeControls) {
                if (entry_testing::Usable(mask, name))
                    reachable << name;
            }
            inputChecked = qobject_cast<QAbstractButton*>(mask.Control("InputRadioButton"))->isChecked();
            editChecked = qobject_cast<QAbstractButton*>(mask.Control("EditRadioButton"))->isChecked();
            if (QWidget* there = mask.childAt(deletePlace); there != nullptr && there != mask.Control("ExitButton"))
                QTest::mouseClick(there, Qt::LeftButton, {}, there->mapFrom(&mask, deletePlace));
            ClickOn(mask, "ExitButton");
        });
        QCOMPARE(reachable, QStringList());
        QVERIFY(inputChecked);
        QVERIFY(!editChecked);
        QVERIFY(!mask.Controller().State().EditMode);

        const std::vector<entry::DATASET> after = p.job.RowsOnDisk();
        QCOMPARE(after.size(), rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i)
            QCOMPARE(after[i].Cell, rows[i].Cell);
        QCOMPARE(entry_testing::FilesBelow(p.job.Images()), pictures);
        QCOMPARE(p.trash.Held(), 0);
    }

    // The mask closed by its close box while a picture operation was
    // pending or a search waited: the loop shows it again on a new record,
    // in input mode.
    void theMaskClosedInEditModesMiddleComesBackInInputMode_data()
    {
        QTest::addColumn<QString>("lastClick");
        QTest::newRow("Divide pending") << "SeparateImage";
        QTest::newRow("searching") << "SuchCheckBox";
    }

    void theMaskClosedInEditModesMiddleComesBackInInputMode()
    {
        QFETCH(QString, lastClick);
        Program p;
        entry_testing::AddPictureRows(p.job, *p.mask, {{{"Abb1Edit", "01"}}, {{"Abb1Edit", "02"}}});
        const auto pictures = entry_testing::FilesBelow(p.job.Images());
        entry::TMask& mask = *p.mask;
        int shown = 0;
        QStringList reachable;
        bool exitUsable = false;
        QString runningNumber;
        QTimer clicks;
        QObject::connect(&clicks, &QTimer::timeout, [&] {
            if (!mask.isVisible())
                return;
            if (++shown == 1) {
                ClickOn(mask, "EditRadioButton");
                ClickOn(mask, lastClick.toUtf8().constData());
                mask.close();
                return;
            }
            for (const char* name : EditModeControls) {
                if (entry_testing::Usable(mask, name))
                    reachable << name;
            }
            exitUsable = entry_testing::Usable(mask, "ExitButton");
            runningNumber = qobject_cast<QLineEdit*>(mask.Control("LfdNrEdit"))->text();
            mask.EndDataEntry();
        });
        clicks.start(10);
        p.window->action(QStringLiteral("DataEntry1"))->trigger();
        QCOMPARE(shown, 2);
        QCOMPARE(reachable, QStringList());
        QVERIFY(exitUsable);
        QCOMPARE(runningNumber, QString("3"));
        QCOMPARE(p.job.RowsOnDisk().size(), std::size_t{2});
        QCOMPARE(entry_testing::FilesBelow(p.job.Images()), pictures);
    }
};

QTEST_MAIN(DataEntryWindowTest)
#include "data_entry_window_test.moc"
