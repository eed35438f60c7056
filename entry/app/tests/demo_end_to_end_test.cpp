// A first use of the demo as the README describes it: the demo set-up, the
// program's forms on the demo's settings store, "Data Entry" on the demo job,
// a record typed into the mask for the picture waiting in Temp, Save, Exit.
// The picture must end up in the image tree and its row in the workbook on
// disk, and the job history in the settings store.

#include "entry/app/entry_forms.h"

#include "core/tests/dialog_recorder.h"
#include "core/tests/test_support.h"

#include <QComboBox>
#include <QDirIterator>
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
};

void DemoEndToEndTest::aRecordIsSavedFromTempIntoTheTreeAndTheWorkbook()
{
    QTemporaryDir dir;
    const QString demo = dir.filePath(QStringLiteral("demo"));
    QProcess setup;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KORVANE_DEMO_BUILD"), QStringLiteral(KORVANE_BINARY_DIR));
    setup.setProcessEnvironment(environment);
    setup.start(QStringLiteral(KORVANE_SOURCE_DIR "/scripts/demo-setup"), {demo});
    QVERIFY(setup.waitForFinished(30000));
    const QByteArray complaints = setup.readAllStandardError();
    QVERIFY2(setup.exitCode() == 0, complaints.constData());
    QVERIFY2(complaints.isEmpty(), complaints.constData());

    const QString base = demo + QStringLiteral("/base");
    const QStringList waiting = Gifs(base + QStringLiteral("/Temp"));
    QCOMPARE(waiting.size(), 2);
    const QByteArray previousRegistry = qgetenv("KORVANE_REGISTRY_DIR");
    qputenv("KORVANE_REGISTRY_DIR", (demo + QStringLiteral("/registry")).toUtf8());

    testing_support::DialogRecorder dialogs;
    entry::EnterKorvaneDefs defs;
    platform::Registry user(platform::RootKey::HKEY_CURRENT_USER);
    platform::Registry machine(platform::RootKey::HKEY_LOCAL_MACHINE);
    const std::string workbook = (base + QStringLiteral("/Images/Demo/Excel/Demo.xls")).toStdString();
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
    qputenv("KORVANE_REGISTRY_DIR", previousRegistry);
    for (const auto& dialog : dialogs.dialogs())
        qInfo("dialog: %s", dialog.text.c_str());

    // One picture moved from Temp into the tree, the other still waiting.
    const QStringList left = Gifs(base + QStringLiteral("/Temp"));
    QCOMPARE(left.size(), 1);
    const QStringList stored = Gifs(base + QStringLiteral("/Images"));
    QCOMPARE(stored.size(), 1);
    QVERIFY2(stored.front().contains(QStringLiteral("/Demo/01/Demo2024/Awaren/Settlement/Testsite/")),
             qPrintable(stored.front()));

    // The row in the workbook on disk (read from a copy: opening renumbers).
    QVERIFY(std::filesystem::exists(workbook));
    const std::string copy = dir.filePath(QStringLiteral("check.xls")).toStdString();
    std::filesystem::copy_file(workbook, copy);
    entry::EnterKorvaneDefs reading = defs;
    reading.jobs.CurrentJob.ExcelFileName = copy;
    entry::TXLSForm reader(reading);
    QVERIFY(reader.OpenExcelFile());
    QCOMPARE(reader.WorkbookRows, 1u);
    entry::DATASET row;
    QVERIFY(reader.WorksheetToRow(1, row));
    QCOMPARE(row.Cell[28], std::string("Testsite"));
    QCOMPARE(row.Cell[53], std::string("Demo2024"));

    // The job history went to the demo's settings store.
    const std::string settings = testing_support::ReadFile((demo + QStringLiteral("/registry/user.reg")).toStdString());
    QVERIFY(settings.find("\"ExcelFileName\"=\"" + workbook + "\"") != std::string::npos);
}

QTEST_MAIN(DemoEndToEndTest)
#include "demo_end_to_end_test.moc"
