// "Select from History" on the program's forms as they are connected (the
// real main window and input mask), offscreen: the job choice dialog is
// opened from the menu, a job's row clicked in the real grid, and the job
// history read back from the settings store once the window has closed.

#include "entry/app/entry_forms.h"

#include "core/tests/dialog_recorder.h"
#include "entry/params/settings_registry.h"
#include "entry/ui/select_dataset.h"
#include "entry/ui/tests/close_button.h"
#include "platform/translation.h"
#include "platform/widgets/string_grid.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <numeric>

using entry::JobHistory;
using entry::JobHistoryTable;
using entry::TSelectDataSet;

namespace {

// A settings store of the test's own, found through KORVANE_REGISTRY_DIR as
// the program finds it; set before the store is first opened.
class RegistryDir {
public:
    // The former value is kept before the variable is overwritten, so that the destructor can put
    // it back.
    RegistryDir()
    {
        previous_ = qgetenv("KORVANE_REGISTRY_DIR");
        qputenv("KORVANE_REGISTRY_DIR", dir_.path().toUtf8());
    }
    // The variable is put back before the members are destroyed, so it no longer points to the
    // temporary folder when QTemporaryDir deletes that.
    ~RegistryDir() { qputenv("KORVANE_REGISTRY_DIR", previous_); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    QByteArray previous_;
};

// Job(3) is /data/job3.xls with its scans in /scans/3. The number is part of the file name so that
// Order can read it back.
JobHistory Job(int n)
{
    return {"/data/job" + std::to_string(n) + ".xls", "/scans/" + std::to_string(n), ".tif", 0, 0};
}

// The job numbers of a history, in its order.
QList<int> Order(const JobHistoryTable& jobs)
{
    // Jobs are counted from 1, so slot 0 of the list is passed over.
    QList<int> order;
    for (int i = 1; i <= jobs.JobCount; ++i) {
        const std::string& name = jobs.JobList[static_cast<std::size_t>(i)].ExcelFileName;
        // The number starts three characters after the "j" of "job", and stoi stops at the dot:
        // "/data/job12.xls" gives 12.
        order.append(std::stoi(name.substr(name.find("job") + 3)));
    }
    return order;
}

// The program on a settings store of the test that holds `count` jobs.
struct Program {
    // The jobs reach the forms only through the settings store, so they must be written before the
    // forms are made. The current job is set to the first entry, as the history has the job in use
    // at its head.
    explicit Program(int count)
    {
        JobHistoryTable jobs;
        for (int i = 1; i <= count; ++i)
            jobs.JobList[static_cast<std::size_t>(i)] = Job(i);
        jobs.JobCount = count;
        jobs.CurrentJob = jobs.JobList[1];
        entry::WriteJobsRegistry(user, jobs);
        forms = std::make_unique<entry::EntryForms>(defs, user, machine, QLocale::English);
    }
    // "Select from History"; the user's part runs once the dialog is shown.
    // A dialog the user's part leaves open is closed after it.
    bool SelectFromHistory(const std::function<void(TSelectDataSet&)>& userPart)
    {
        // The dialog is modal, so trigger() does not return until it has closed. The user's part
        // therefore runs from a timer inside the dialog's own event loop. The result is false if
        // no dialog was seen.
        bool shown = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<TSelectDataSet*>(QApplication::activeModalWidget());
            if (shown || dialog == nullptr)
                return;
            // Set before the user's part runs, because its clicks can process events and let the
            // timer fire again.
            shown = true;
            userPart(*dialog);
            // A check that fails in the user's part returns only from that function. Closing the
            // dialog here lets trigger() return, where the test would otherwise hang.
            if (dialog->isVisible())
                dialog->reject();
        });
        // Started before the menu action, which blocks while the dialog is open.
        poll.start(10);
        forms->window.action(QStringLiteral("SelectFromHistory"))->trigger();
        return shown;
    }

    // File > Exit, then the job history as the settings store holds it.
    JobHistoryTable StoredJobs()
    {
        // Closing the window comes first, since the test wants the history as that leaves it.
        // After this call the window is closed, so checks that need it belong before it.
        forms->window.action(QStringLiteral("Exit1"))->trigger();
        platform::Registry reader(platform::RootKey::HKEY_CURRENT_USER);
        JobHistoryTable jobs;
        entry::ReadJobsRegistry(reader, jobs);
        return jobs;
    }

    // Panel 0 holds the caption and panel 1 the folder of the current job's scans.
    QString MaskScansPanel(int panel) const
    {
        const auto labels =
            forms->mask.Control("TntStatusBar3")->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
        return labels.at(panel)->text();
    }

    // The order of the members matters. The folder comes first, so that the variable is set before
    // the registries are opened. Destruction runs the other way: the forms go before the defs and
    // registries they were given, and the variable is put back last.
    RegistryDir dir;
    testing_support::DialogRecorder dialogs;
    entry::EnterKorvaneDefs defs;
    platform::Registry user{platform::RootKey::HKEY_CURRENT_USER};
    platform::Registry machine{platform::RootKey::HKEY_LOCAL_MACHINE};
    std::unique_ptr<entry::EntryForms> forms;
};

// A left click on grid row `row` (1 = the first job), in its Excel File cell.
void ClickRow(TSelectDataSet& dialog, int row)
{
    platform::StringGrid* grid = dialog.grid();
    // The model counts rows from 0 without the header, so the first job is row 0. Its column 0 is
    // the Excel File, which cell() counts as column 1 after the line number.
    const QModelIndex cell = grid->model()->index(row - 1, 0);
    // Job 50 of 99 can lie below the visible part, where a click would miss it.
    grid->scrollTo(cell);
    // An item view gets its mouse events through the viewport, and visualRect uses the viewport's
    // coordinates.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
}

// The order expected after a choice: the chosen job first, the others as before. Chosen(3, 5)
// takes 3 out of 1 2 3 4 5 and puts it in front, giving 3 1 2 4 5.
QList<int> Chosen(int chosen, int count)
{
    QList<int> order;
    for (int i = 1; i <= count; ++i)
        order.append(i);
    order.removeAt(chosen - 1);
    order.prepend(chosen);
    return order;
}

}  // namespace

// Each test makes its own Program with its own settings folder, so no history is carried from one
// test to the next.
class SelectDataSetTest : public QObject {
    Q_OBJECT
private slots:
    void clickedJobGoesFirst_data();
    void clickedJobGoesFirst();
    void gridShowsEachJobOnce();
    void unsavedScansFolderSurvives();
    void headerAndBelowTheLastRowDoNothing();
    void panelClickSizesTheColumns();
    void everyColumnShowsItsCaptionWhole();
    void closeButtonClosesAndChoosesNothing();
    void closeButtonIsGermanWithGermanChosen();
    void closeButtonKeepsAMarginToTheDialogsEdges();
};

void SelectDataSetTest::clickedJobGoesFirst_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("row");
    QTest::addColumn<QList<int>>("order");
    QTest::newRow("first of five keeps the order") << 5 << 1 << QList<int>{1, 2, 3, 4, 5};
    QTest::newRow("third of five") << 5 << 3 << QList<int>{3, 1, 2, 4, 5};
    // A chosen job has to be moved and not added a second time, or a list of 99 would grow or lose
    // an entry.
    QTest::newRow("middle of a full history keeps 99 jobs") << 99 << 50 << Chosen(50, 99);
    QTest::newRow("first of a full history keeps 99 jobs") << 99 << 1 << Chosen(1, 99);
}

// Follows one choice all the way: the click closes the dialog, one message reports the change, the
// current job and the mask's panels follow, and the stored history has the job in front.
void SelectDataSetTest::clickedJobGoesFirst()
{
    QFETCH(int, count);
    QFETCH(int, row);
    QFETCH(QList<int>, order);
    Program program(count);
    QVERIFY(program.SelectFromHistory([&](TSelectDataSet& dialog) {
        ClickRow(dialog, row);
        // Checked inside the user's part, because SelectFromHistory would afterwards close a
        // dialog that was still open.
        QVERIFY(!dialog.isVisible());
    }));
    QCOMPARE(program.dialogs.dialogs().size(), std::size_t{1});
    QCOMPARE(program.dialogs.dialogs()[0].text,
             "Successfully changed to new DataSet:" + Job(row).ExcelFileName);
    // The change is done: the message offers only OK.
    QVERIFY((program.dialogs.dialogs()[0].buttons == core::DialogButtons{core::DialogButton::OK}));
    QCOMPARE(program.defs.jobs.CurrentJob, Job(row));
    QCOMPARE(program.MaskScansPanel(0), QStringLiteral("ScansDir: "));
    QCOMPARE(program.MaskScansPanel(1), QString::fromStdString(Job(row).ScansDirectory));

    // The checks on the mask stand above this line, since StoredJobs closes the window.
    const JobHistoryTable stored = program.StoredJobs();
    QCOMPARE(stored.JobCount, count);
    QCOMPARE(Order(stored), order);
    QCOMPARE(stored.JobList[1], Job(row));
}

// The dialog is opened twice, so that rows left over from the first showing would be counted in
// the second.
void SelectDataSetTest::gridShowsEachJobOnce()
{
    Program program(3);
    for (int showing = 0; showing < 2; ++showing) {
        QVERIFY(program.SelectFromHistory([&](TSelectDataSet& dialog) {
            platform::StringGrid* grid = dialog.grid();
            // Three jobs and the caption row.
            QCOMPARE(grid->gridRows(), 4);
            QCOMPARE(grid->cell(0, 0), QStringLiteral("Line #"));
            QCOMPARE(grid->cell(1, 0), QStringLiteral("Excel File"));
            QCOMPARE(grid->cell(4, 0), QStringLiteral("Extension"));
            // cell() takes the column first and then the row. The path /data/job3.xls is split
            // into the file name and the directory, which keeps its closing slash.
            QCOMPARE(grid->cell(0, 3), QStringLiteral("00003"));
            QCOMPARE(grid->cell(1, 3), QStringLiteral("job3.xls"));
            QCOMPARE(grid->cell(2, 3), QStringLiteral("/data/"));
            QCOMPARE(grid->cell(3, 3), QStringLiteral("/scans/3"));
            QCOMPARE(grid->cell(4, 3), QStringLiteral(".tif"));
            QCOMPARE(dialog.windowTitle(), QStringLiteral("KorvaneEntry: Select DataSet"));
        }));
    }
    QVERIFY(program.dialogs.dialogs().empty());
}

// A scans folder chosen for the current job exists only in memory at first. Choosing another job
// must carry it into the old job's history entry before the current job is replaced.
void SelectDataSetTest::unsavedScansFolderSurvives()
{
    Program program(3);
    // The current job's scans, chosen with "Open Scans Directory" and not yet
    // written anywhere.
    class ScanChoice : public entry::CommandDialogs {
    public:
        // An empty result stands for a cancelled dialog. Only the scan file is answered; its
        // folder and its extension, still in capitals, are what the history must hold later.
        std::optional<std::string> ChooseWorkbook(const std::string&) override { return std::nullopt; }
        std::optional<std::string> ChooseWorkbookToEdit(const std::string&) override { return std::nullopt; }
        std::optional<std::string> ChooseScanFile(const std::string&) override { return "/plates/new/P012.TIF"; }
    } scans;
    // The window is given a pointer, so the object has to stay alive while the window's commands
    // use it.
    program.forms->window.setCommandDialogs(&scans);
    program.forms->window.action(QStringLiteral("PlateLocation"))->trigger();

    QVERIFY(program.SelectFromHistory([&](TSelectDataSet& dialog) {
        // The first row shows the current job as it is now.
        QCOMPARE(dialog.grid()->cell(3, 1), QStringLiteral("/plates/new"));
        ClickRow(dialog, 3);
    }));
    const JobHistoryTable stored = program.StoredJobs();
    QCOMPARE(Order(stored), (QList<int>{3, 1, 2}));
    // Job 1, the one with the new folder, is now second, because job 3 was moved in front of it.
    QCOMPARE(stored.JobList[2].ScansDirectory, std::string("/plates/new"));
    QCOMPARE(stored.JobList[2].ScansExtension, std::string(".TIF"));
}

void SelectDataSetTest::headerAndBelowTheLastRowDoNothing()
{
    Program program(2);
    QVERIFY(program.SelectFromHistory([&](TSelectDataSet& dialog) {
        platform::StringGrid* grid = dialog.grid();
        QHeaderView* header = grid->horizontalHeader();
        // The point lies 10 pixels inside the first column, at half the height of the header.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(0) + 10, header->height() / 2));
        // Ten pixels under the lower edge of the second and last row. The check that follows makes
        // sure the point is still inside the viewport, so that the click really lands on the empty
        // area.
        const int belowLastRow = grid->rowViewportPosition(1) + grid->rowHeight(1) + 10;
        QVERIFY(belowLastRow < grid->viewport()->height());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(20, belowLastRow));
        // The right button on a job's row does not choose it either.
        const QModelIndex second = grid->model()->index(1, 0);
        QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, grid->visualRect(second).center());
        QVERIFY(dialog.isVisible());
    }));
    QVERIFY(program.dialogs.dialogs().empty());
    // No choice was made, so the history is not marked as changed and its order stays 1, 2.
    QVERIFY(!program.defs.jobs.JobsChanged);
    QCOMPARE(program.defs.jobs.CurrentJob, Job(1));
    QCOMPARE(Order(program.StoredJobs()), (QList<int>{1, 2}));
}

void SelectDataSetTest::panelClickSizesTheColumns()
{
    Program program(1);
    QVERIFY(program.SelectFromHistory([&](TSelectDataSet& dialog) {
        platform::StringGrid* grid = dialog.grid();
        QCOMPARE(grid->columnWidth(1), 400);  // Directory
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("Button3")), Qt::LeftButton);
        // The fitted width depends on the font, so the test asks only that the column has become
        // narrower.
        QVERIFY(grid->columnWidth(1) < 400);
        QVERIFY(dialog.isVisible());
    }));
}

void SelectDataSetTest::everyColumnShowsItsCaptionWhole()
{
    Program program(1);
    QVERIFY(program.SelectFromHistory([&](TSelectDataSet& dialog) {
        QHeaderView* header = dialog.grid()->horizontalHeader();
        for (int section = 0; section < header->count(); ++section) {
            // The header has no section for the line number, so section 0 belongs to cell column
            // 1.
            const QString caption = dialog.grid()->cell(section + 1, 0);
            // The width a caption needs varies with font and style, so it is compared with the
            // header's own hint and not with a fixed number.
            QVERIFY2(header->sectionSize(section) >= header->sectionSizeHint(section), qPrintable(caption));
        }
    }));
}

void SelectDataSetTest::closeButtonClosesAndChoosesNothing()
{
    Program program(3);
    bool closed = false;
    QVERIFY(program.SelectFromHistory([&](TSelectDataSet& dialog) {
        QVERIFY(testing_support::ClickCloseButton(dialog));
        // Noted inside the user's part; after SelectFromHistory the dialog is closed in any case,
        // and the check would prove nothing.
        closed = !dialog.isVisible();
    }));
    QVERIFY(closed);
    QVERIFY(program.dialogs.dialogs().empty());
    QVERIFY(!program.defs.jobs.JobsChanged);
    QCOMPARE(Order(program.StoredJobs()), (QList<int>{1, 2, 3}));
}

// With German chosen, the dialog's own button is German too.
void SelectDataSetTest::closeButtonIsGermanWithGermanChosen()
{
    Program program(1);
    // Switched after the forms are made, so the dialog has to take the language in force when it
    // is opened.
    platform::SetActiveLanguage(platform::kGerman);
    QString title, close;
    QVERIFY(program.SelectFromHistory([&](TSelectDataSet& dialog) {
        title = dialog.windowTitle();
        close = dialog.findChild<QDialogButtonBox*>(QStringLiteral("CloseButtons"))
                    ->button(QDialogButtonBox::Close)
                    ->text();
        QVERIFY(testing_support::ClickCloseButton(dialog));
    }));
    // English is set again before the texts are compared, so that a mismatch does not leave German
    // on for the tests that follow.
    platform::SetActiveLanguage(platform::kEnglish);
    QCOMPARE(title, QStringLiteral("KorvaneEntry: Datensatz wählen"));
    QCOMPARE(close, QStringLiteral("Schließen"));
}

void SelectDataSetTest::closeButtonKeepsAMarginToTheDialogsEdges()
{
    Program program(3);
    bool looked = false;
    QVERIFY(program.SelectFromHistory([&](TSelectDataSet& dialog) {
        looked = true;
        auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("CloseButtons"));
        QVERIFY(buttons != nullptr);
        QPushButton* close = buttons->button(QDialogButtonBox::Close);
        // The button sits inside the button box, so its corner is mapped to the dialog's
        // coordinates before it is measured against the dialog's edges.
        const QRect button(close->mapTo(&dialog, QPoint(0, 0)), close->size());
        const int margin = dialog.style()->pixelMetric(QStyle::PM_LayoutBottomMargin);
        // With a margin of 0 the comparison below would hold even for a button touching the edge.
        QVERIFY(margin > 0);
        // bottom() is the button's last pixel row and height() - 1 the dialog's. In a dialog 300
        // high with the button ending at 288, 299 - 288 leaves 11 free pixels.
        QVERIFY2(dialog.height() - 1 - button.bottom() >= margin,
                 qPrintable(QStringLiteral("%1 of %2").arg(button.bottom()).arg(dialog.height())));
        QVERIFY(dialog.width() - 1 - button.right() >= dialog.style()->pixelMetric(QStyle::PM_LayoutRightMargin));
        QVERIFY(testing_support::ClickCloseButton(dialog));
    }));
    QVERIFY(looked);
}

// Supplies main with the application object. The moc file is included below because the class with
// Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(SelectDataSetTest)
#include "select_dataset_test.moc"
