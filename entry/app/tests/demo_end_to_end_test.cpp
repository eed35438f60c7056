// A first use of the demo as the README describes it: the demo set-up, the
// program's forms on the demo's settings store, "Data Entry" on the demo job,
// a record typed into the mask for the picture waiting in Temp, Save, Exit.
// The picture must end up in the image tree and its row in the workbook on
// disk, and the job history in the settings store.

#include "entry/app/entry_forms.h"

#include "entry/mask/edit_mode.h"

#include "core/tests/dialog_recorder.h"
#include "core/tests/test_support.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <filesystem>

namespace {

// Answers the workbook dialog with the demo job's workbook.
class WorkbookAnswer : public entry::CommandDialogs {
public:
    explicit WorkbookAnswer(std::string workbook) : workbook_(std::move(workbook)) {}
    std::optional<std::string> ChooseWorkbook(const std::string&) override { return workbook_; }
    std::optional<std::string> ChooseWorkbookToEdit(const std::string&) override { return std::nullopt; }
    std::optional<std::string> ChooseScanFile(const std::string&) override { return std::nullopt; }

private:
    std::string workbook_;
};

// Answers the workbook dialog with the demo job's workbook after the main
// window was closed meanwhile, as the end of the session closes it.
class ClosingWorkbookAnswer : public WorkbookAnswer {
public:
    ClosingWorkbookAnswer(std::string workbook, QWidget& window)
        : WorkbookAnswer(std::move(workbook)), window_(window)
    {
    }
    std::optional<std::string> ChooseWorkbook(const std::string& folder) override
    {
        asked = true;
        window_.close();
        return WorkbookAnswer::ChooseWorkbook(folder);
    }
    bool asked = false;

private:
    QWidget& window_;
};

const std::map<std::string, std::string> Record = {
    {"CultureComboBox", "Awaren"},     {"CodeEdit", "H01"},          {"FuOComboBox", "Testsite"},
    {"SiteTypeComboBox", "Settlement"}, {"KomplexEdit", "12"},       {"KAlphaEdit", "a"},
    {"TafelEdit", "1"},                {"PrefixComboBox", "T"},      {"TAlphaEdit", ""},
    {"Abb1Edit", "01"},                {"A1AlphaEdit", ""},          {"bisComboBox", ""},
    {"Abb2Edit", ""},                  {"A2AlphaEdit", ""},          {"AnzahlEdit", "1"},
    {"HauptTypComboBox", "Fibula"},    {"UnterTypComboBox", "Bow"},  {"MaterialComboBox", "Bronze"},
    {"ZitatEdit", "Demo2024"},         {"BearbeiterEdit", "Demo"},   {"ChargeEdit", "01"},
    {"LandComboBox", "Hungary"},       {"KommentarEdit", ""},
};

void Type(entry::TMask& mask)
{
    for (const auto& [name, text] : Record) {
        QWidget* control = mask.Control(name);
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            edit->setText(QString::fromStdString(text));
        else if (auto* combo = qobject_cast<QComboBox*>(control))
            combo->setCurrentText(QString::fromStdString(text));
    }
}

QStringList Gifs(const QString& folder)
{
    QStringList found;
    QDirIterator it(folder, {QStringLiteral("*.gif")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(it.next());
    found.sort();
    return found;
}

}  // namespace

class DemoEndToEndTest : public QObject {
    Q_OBJECT
private slots:
    void aRecordIsSavedFromTempIntoTheTreeAndTheWorkbook();
    void aTerminationRequestDuringDataEntrySavesTheRowAndEndsIt();
    void openInTheFirstRecordOpensTheDemosPlateScan();
    void exitInTheMaskEndsTheProgramWhoseMainWindowClosedMeanwhile();
};

namespace {

// The demo set up in a folder of its own, on a desktop whose xdg-open opens
// files, its settings store in use while the object lives.
class DemoFolder {
public:
    DemoFolder()
    {
        const QString programs = dir_.filePath(QStringLiteral("programs"));
        const QString open = programs + QStringLiteral("/xdg-open");
        QDir().mkpath(programs);
        QFile script(open);
        if (script.open(QIODevice::WriteOnly))
            script.write("#!/bin/sh\nexit 0\n");
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcess setup;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KORVANE_DEMO_BUILD"), QStringLiteral(KORVANE_BINARY_DIR));
        environment.insert(QStringLiteral("PATH"), programs + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
        setup.setProcessEnvironment(environment);
        setup.start(QStringLiteral(KORVANE_SOURCE_DIR "/scripts/demo-setup"), {demo()});
        ready_ = setup.waitForFinished(30000) && setup.exitCode() == 0;
        complaints_ = setup.readAllStandardError();
        previousRegistry_ = qgetenv("KORVANE_REGISTRY_DIR");
        qputenv("KORVANE_REGISTRY_DIR", (demo() + QStringLiteral("/registry")).toUtf8());
    }
    ~DemoFolder() { qputenv("KORVANE_REGISTRY_DIR", previousRegistry_); }

    bool ready() const { return ready_; }
    const QByteArray& complaints() const { return complaints_; }
    QString demo() const { return dir_.filePath(QStringLiteral("demo")); }
    QString base() const { return demo() + QStringLiteral("/base"); }
    std::string workbook() const { return (base() + QStringLiteral("/Images/Demo/Excel/Demo.xls")).toStdString(); }
    std::string path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)).toStdString(); }

private:
    QTemporaryDir dir_;
    bool ready_ = false;
    QByteArray complaints_;
    QByteArray previousRegistry_;
};

// A test's start on the demo: its folder, the dialogs recorded, the
// program's definitions and its settings roots.
struct DemoRun {
    DemoFolder folder;
    testing_support::DialogRecorder dialogs;
    entry::EnterKorvaneDefs defs;
    platform::Registry user{platform::RootKey::HKEY_CURRENT_USER};
    platform::Registry machine{platform::RootKey::HKEY_LOCAL_MACHINE};
};

// The workbook's data rows, read from a copy (opening renumbers).
std::vector<entry::DATASET> RowsOnDisk(const DemoFolder& folder, const entry::EnterKorvaneDefs& defs)
{
    const std::string copy = folder.path("check.xls");
    std::filesystem::remove(copy);
    std::filesystem::copy_file(folder.workbook(), copy);
    entry::EnterKorvaneDefs reading = defs;
    reading.jobs.CurrentJob.ExcelFileName = copy;
    entry::TXLSForm reader(reading);
    std::vector<entry::DATASET> rows;
    if (!reader.OpenExcelFile())
        return rows;
    for (std::uint32_t i = 1; i <= reader.WorkbookRows; ++i) {
        entry::DATASET row;
        if (reader.WorksheetToRow(i, row))
            rows.push_back(row);
    }
    return rows;
}

}  // namespace

void DemoEndToEndTest::aRecordIsSavedFromTempIntoTheTreeAndTheWorkbook()
{
    DemoFolder folder;
    QVERIFY2(folder.ready(), folder.complaints().constData());
    QVERIFY2(folder.complaints().isEmpty(), folder.complaints().constData());
    const QString base = folder.base();
    QCOMPARE(Gifs(base + QStringLiteral("/Temp")).size(), 2);

    testing_support::DialogRecorder dialogs;
    entry::EnterKorvaneDefs defs;
    platform::Registry user(platform::RootKey::HKEY_CURRENT_USER);
    platform::Registry machine(platform::RootKey::HKEY_LOCAL_MACHINE);
    const std::string workbook = folder.workbook();
    {
        entry::EntryForms forms(defs, user, machine, QLocale::English);
        QCOMPARE(defs.jobs.CurrentJob.ExcelFileName, workbook);
        WorkbookAnswer answer(workbook);
        forms.window.setCommandDialogs(&answer);
        forms.window.show();

        // The user's part while the mask is open: wait for the picture, type
        // the record, Save, then Exit. Exit after 30 s in any case.
        int step = 0;
        QElapsedTimer elapsed;
        elapsed.start();
        QTimer typist;
        QObject::connect(&typist, &QTimer::timeout, [&] {
            if (!forms.mask.isVisible())
                return;
            auto* save = qobject_cast<QPushButton*>(forms.mask.Control("SaveButton"));
            auto* exit = qobject_cast<QPushButton*>(forms.mask.Control("ExitButton"));
            if (step == 0 && save->isEnabled()) {
                Type(forms.mask);
                save->click();
                step = 1;
            } else if (step == 1 || elapsed.elapsed() > 30000) {
                exit->click();
                step = 2;
            }
        });
        typist.start(50);
        forms.window.action(QStringLiteral("DataEntry1"))->trigger();
        typist.stop();
        QCOMPARE(step, 2);
        forms.window.close();
    }
    for (const auto& dialog : dialogs.dialogs())
        qInfo("dialog: %s", dialog.text.c_str());

    // One picture moved from Temp into the tree, the other still waiting.
    const QStringList left = Gifs(base + QStringLiteral("/Temp"));
    QCOMPARE(left.size(), 1);
    const QStringList stored = Gifs(base + QStringLiteral("/Images"));
    QCOMPARE(stored.size(), 1);
    QVERIFY2(stored.front().contains(QStringLiteral("/Demo/01/Demo2024/Awaren/Settlement/Testsite/")),
             qPrintable(stored.front()));

    // The row in the workbook on disk.
    const std::vector<entry::DATASET> rows = RowsOnDisk(folder, defs);
    QCOMPARE(rows.size(), std::size_t{1});
    QCOMPARE(rows.front().Cell[28], std::string("Testsite"));
    QCOMPARE(rows.front().Cell[53], std::string("Demo2024"));

    // The job history went to the demo's settings store.
    const std::string settings =
        testing_support::ReadFile((folder.demo() + QStringLiteral("/registry/user.reg")).toStdString());
    QVERIFY(settings.find("\"ExcelFileName\"=\"" + workbook + "\"") != std::string::npos);
}

void DemoEndToEndTest::aTerminationRequestDuringDataEntrySavesTheRowAndEndsIt()
{
    DemoFolder folder;
    QVERIFY2(folder.ready(), folder.complaints().constData());
    testing_support::DialogRecorder dialogs;
    entry::EnterKorvaneDefs defs;
    platform::Registry user(platform::RootKey::HKEY_CURRENT_USER);
    platform::Registry machine(platform::RootKey::HKEY_LOCAL_MACHINE);
    {
        entry::EntryForms forms(defs, user, machine, QLocale::English);
        WorkbookAnswer answer(folder.workbook());
        forms.window.setCommandDialogs(&answer);
        forms.window.show();

        // A record whose checks fail is appended but not yet saved; then the
        // program is asked to end while the mask is open.
        int step = 0;
        QTimer typist;
        QObject::connect(&typist, &QTimer::timeout, [&] {
            if (!forms.mask.isVisible())
                return;
            auto* save = qobject_cast<QPushButton*>(forms.mask.Control("SaveButton"));
            if (step == 0 && save->isEnabled()) {
                Type(forms.mask);
                qobject_cast<QComboBox*>(forms.mask.Control("HauptTypComboBox"))->setCurrentText(QString());
                save->click();
                step = 1;
            } else if (step == 1) {
                forms.LeaveDataEntry();
                step = 2;
            } else if (step == 2) {
                // Shown again: the request did not end data entry.
                forms.mask.EndDataEntry();
                step = 3;
            }
        });
        typist.start(50);
        forms.window.action(QStringLiteral("DataEntry1"))->trigger();
        typist.stop();
        QCOMPARE(step, 2);
        forms.window.close();
    }
    const std::vector<entry::DATASET> rows = RowsOnDisk(folder, defs);
    QCOMPARE(rows.size(), std::size_t{1});
    QCOMPARE(rows.front().Cell[28], std::string("Testsite"));
    QCOMPARE(Gifs(folder.base() + QStringLiteral("/Images")).size(), 1);
}

// The README's way to a new picture: Open in the mask opens the demo's plate
// scan in the graphics program, on the first record of the new workbook and
// again when data entry starts once more after a record was saved.
void DemoEndToEndTest::openInTheFirstRecordOpensTheDemosPlateScan()
{
    DemoFolder folder;
    QVERIFY2(folder.ready(), folder.complaints().constData());
    testing_support::DialogRecorder dialogs;
    entry::EnterKorvaneDefs defs;
    platform::Registry user(platform::RootKey::HKEY_CURRENT_USER);
    platform::Registry machine(platform::RootKey::HKEY_LOCAL_MACHINE);
    std::vector<std::string> opened;
    {
        entry::EntryForms forms(defs, user, machine, QLocale::English);
        WorkbookAnswer answer(folder.workbook());
        forms.window.setCommandDialogs(&answer);
        forms.mask.UseCommandDialogs(answer);
        forms.mask.EditMode().SetGraphicsRunner([&](const std::string&, const std::string& file) {
            opened.push_back(file);
            return 0;
        });
        forms.window.show();
        for (const bool save : {true, false}) {
            bool saved = !save;
            QTimer clicks;
            QObject::connect(&clicks, &QTimer::timeout, [&] {
                if (!forms.mask.isVisible())
                    return;
                auto* saveButton = qobject_cast<QPushButton*>(forms.mask.Control("SaveButton"));
                if (!saved && saveButton->isEnabled()) {
                    qobject_cast<QPushButton*>(forms.mask.Control("OpenScan"))->click();
                    Type(forms.mask);
                    saveButton->click();
                    saved = true;
                } else if (saved) {
                    if (!save)
                        qobject_cast<QPushButton*>(forms.mask.Control("OpenScan"))->click();
                    qobject_cast<QPushButton*>(forms.mask.Control("ExitButton"))->click();
                }
            });
            clicks.start(50);
            forms.window.action(QStringLiteral("DataEntry1"))->trigger();
        }
        forms.window.close();
    }
    for (const auto& dialog : dialogs.dialogs())
        qInfo("dialog: %s", dialog.text.c_str());
    const std::string scan = (folder.base() + QStringLiteral("/Images/Scans/T001.jpg")).toStdString();
    QCOMPARE(opened, (std::vector<std::string>{scan, scan}));
    QCOMPARE(RowsOnDisk(folder, defs).size(), std::size_t{1});
}

void DemoEndToEndTest::exitInTheMaskEndsTheProgramWhoseMainWindowClosedMeanwhile()
{
    DemoRun run;
    QVERIFY2(run.folder.ready(), run.folder.complaints().constData());
    int code = -1;
    {
        entry::EntryForms forms(run.defs, run.user, run.machine, QLocale::English);
        ClosingWorkbookAnswer answer(run.folder.workbook(), forms.window);
        forms.window.setCommandDialogs(&answer);
        forms.window.show();
        QTimer exitClicks;
        QObject::connect(&exitClicks, &QTimer::timeout, [&] {
            if (forms.mask.isVisible())
                qobject_cast<QPushButton*>(forms.mask.Control("ExitButton"))->click();
        });
        exitClicks.start(50);
        QTimer::singleShot(0, forms.window.action(QStringLiteral("DataEntry1")), &QAction::trigger);
        // A program left running without a window ends the test's loop here.
        QTimer stillRunning;
        stillRunning.setSingleShot(true);
        QObject::connect(&stillRunning, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        stillRunning.start(20000);
        code = QCoreApplication::exec();
        QVERIFY(answer.asked);
        QVERIFY(!forms.mask.isVisible());
    }
    QCOMPARE(code, 0);
}

QTEST_MAIN(DemoEndToEndTest)
#include "demo_end_to_end_test.moc"
