// KorvaneEntry's main window: settings read from a seeded store at start and
// written at close, the menu, the language from the system's, and the
// commands wired to the data-entry loop, help and about box.

#include "entry/ui/main_window.h"

#include "core/tests/test_support.h"
#include "entry/params/settings_registry.h"
#include "entry/session/tests/fake_data_entry_port.h"
#include "platform/translation.h"

#include <QMenu>
#include <filesystem>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

using entry::THauptFenster;
using entry_testing::FakeDataEntryPort;
using testing_support::ReadFile;
using testing_support::WriteFile;

namespace {

// The key path below both roots. The doubled backslashes are C++ escapes, so the store's files
// contain single ones.
const std::string Key = "Software\\Vantrel Ltd\\KorvaneEntry 5.0";

// A settings store of both roots in a temporary folder, found through
// KORVANE_REGISTRY_DIR as the program finds it.
class SeededStore {
public:
    // Sets the variable and writes both files before anything opens a store. The texts are in the
    // .reg export format, with user.reg for HKEY_CURRENT_USER and machine.reg for
    // HKEY_LOCAL_MACHINE.
    SeededStore()
    {
        previous_ = qgetenv("KORVANE_REGISTRY_DIR");
        qputenv("KORVANE_REGISTRY_DIR", dir_.path().toUtf8());
        // The paths in the seed have to be absolute and the temporary folder is new for each
        // store, so tests build their expected paths from base().
        base_ = dir_.path().toStdString() + "/base";
        std::filesystem::create_directories(base_);
        // JobsNumber is 2 and the jobs are numbered from Job001 with three digits. Only the first
        // has a SortMode, and the folders Params and Images are named but not created.
        WriteFile(dir_.path().toStdString() + "/user.reg",
                  "Windows Registry Editor Version 5.00\n\n"
                  "[HKEY_CURRENT_USER\\" + Key + "\\Params]\n"
                  "\"ParamsPath\"=\"" + base_ + "/Params\"\n"
                  "\"ImagePath\"=\"" + base_ + "/Images\"\n"
                  "\"User\"=\"Demo\"\n\"ProjectName\"=\"Awaren\"\n\n"
                  "[HKEY_CURRENT_USER\\" + Key + "\\Modes]\n\"debugMode\"=\"On\"\n\n"
                  "[HKEY_CURRENT_USER\\" + Key + "\\Config]\n"
                  "\"ExcelProgrammPath\"=\"/usr/bin/localc\"\n\"Benutzer\"=\"Oberverwalter\"\n\n"
                  "[HKEY_CURRENT_USER\\" + Key + "\\Jobs]\n\"JobsNumber\"=\"2\"\n\n"
                  "[HKEY_CURRENT_USER\\" + Key + "\\Jobs\\Job001]\n"
                  "\"ExcelFileName\"=\"" + base_ + "/a.xls\"\n\"SortMode\"=\"ByQuote\"\n\n"
                  "[HKEY_CURRENT_USER\\" + Key + "\\Jobs\\Job002]\n"
                  "\"ExcelFileName\"=\"" + base_ + "/b.xls\"\n");
        // AdminValue holds the same text as Benutzer in the user's Config group; with this pair
        // the start-up test expects IsAdministrator to be set.
        WriteFile(dir_.path().toStdString() + "/machine.reg",
                  "Windows Registry Editor Version 5.00\n\n"
                  "[HKEY_LOCAL_MACHINE\\" + Key + "\\Config]\n\"AdminValue\"=\"Oberverwalter\"\n");
    }
    ~SeededStore() { qputenv("KORVANE_REGISTRY_DIR", previous_); }

    std::string userFile() const { return dir_.path().toStdString() + "/user.reg"; }
    const std::string& base() const { return base_; }

private:
    QTemporaryDir dir_;
    QByteArray previous_;
    std::string base_;
};

// The window with its own state, on the seeded store.
struct Fixture {
    // First member on purpose: the variable and the files must be in place before user and machine
    // are constructed, and the window, which reads them, is made last.
    SeededStore store;
    entry::EnterKorvaneDefs defs;
    platform::Registry user{platform::RootKey::HKEY_CURRENT_USER};
    platform::Registry machine{platform::RootKey::HKEY_LOCAL_MACHINE};
    std::unique_ptr<THauptFenster> window;
    // The language stands for the system's. It is passed in, with English as the default, so the
    // texts do not depend on the machine running the tests.
    explicit Fixture(QLocale::Language language = QLocale::English)
        : window(std::make_unique<THauptFenster>(defs, user, machine, language))
    {
    }
};

// File dialogs that answer one chosen file each.
class ChosenFile : public entry::CommandDialogs {
public:
    // Gives the same file to all three questions and ignores their argument, so a test of one
    // command needs only its path.
    explicit ChosenFile(std::string file) : file_(std::move(file)) {}
    std::optional<std::string> ChooseWorkbook(const std::string&) override { return file_; }
    std::optional<std::string> ChooseWorkbookToEdit(const std::string&) override { return file_; }
    std::optional<std::string> ChooseScanFile(const std::string&) override { return file_; }

private:
    std::string file_;
};

// Writes a separator as "-", so that one list comparison covers the texts, their order and the
// grouping of a menu.
QStringList MenuTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

}  // namespace

// Tests that need a window construct their own Fixture, and with it a new seeded store; what they
// change in settings or files ends with the test.
class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Runs after every test and data row. A Fixture made for German changes the active language
    // outside itself, and that would last into the next test.
    void cleanup() { platform::SetActiveLanguage(platform::kEnglish); }
    void startupReadsTheSeededStore();
    void menuHasTheCommandsInTheirOrder();
    void dataEntryNeedsTheInputMask();
    void clientAreaHasItsFixedSize();
    void languageFollowsTheSystem_data();
    void languageFollowsTheSystem();
    void helpOpensTheFileOfTheLanguage_data();
    void helpOpensTheFileOfTheLanguage();
    void missingHelpFileIsReported_data();
    void missingHelpFileIsReported();
    void dataEntryRunsTheLoopOnThePort();
    void closingWritesParamsModesAndJobs();
    void aboutShowsTheAboutBox();
    void externalProgramsStartWithTheChosenFile();
    void openScansDirectorySetsTheJobsScans();
};

// Follows the seeded values into defs: the text "On" becomes true, ByQuote becomes the enum value,
// and the first job of the history becomes the current one.
void MainWindowTest::startupReadsTheSeededStore()
{
    Fixture f;
    QCOMPARE(f.defs.settings.ImagePath, f.store.base() + "/Images");
    QCOMPARE(f.defs.settings.User, std::string("Demo"));
    QVERIFY(f.defs.settings.DebugMode);
    QCOMPARE(f.defs.settings.ExcelProgrammPath, std::string("/usr/bin/localc"));
    QVERIFY(f.defs.settings.IsAdministrator);
    QCOMPARE(f.defs.jobs.JobCount, 2);
    QCOMPARE(f.defs.jobs.CurrentJob.ExcelFileName, f.store.base() + "/a.xls");
    QCOMPARE(int(f.defs.jobs.CurrentJob.SortMode), int(entry::ByQuote));
    // Reading the history at start must not mark it as changed.
    QVERIFY(!f.defs.jobs.JobsChanged);
    // The seed names no help file. The path is worked out at start and lies in a Help folder
    // beside the seeded Params and Images.
    QCOMPARE(f.defs.folders.HelpFile, f.store.base() + "/Help/KorvaneEntry.chm");
    // Only the fixed parts of the title are compared, including the two spaces after "Version", so
    // a new version or build number does not break the test.
    QVERIFY(f.window->windowTitle().startsWith(QStringLiteral("WinVantrel, KorvaneEntry: Version  ")));
    QVERIFY(f.window->windowTitle().contains(QStringLiteral(" Beta,  Build:")));
}

void MainWindowTest::menuHasTheCommandsInTheirOrder()
{
    Fixture f;
    const QList<QAction*> top = f.window->menuBar()->actions();
    // A different number of entries ends the test here, before the indexes 0 to 2 are used.
    QCOMPARE(top.size(), 3);
    QCOMPARE(top[0]->text(), QStringLiteral("&File"));
    QCOMPARE(top[1]->text(), QStringLiteral("Configuration"));
    QCOMPARE(top[2]->text(), QStringLiteral("&Help"));
    QCOMPARE(MenuTexts(top[0]->menu()),
             (QStringList{"Data Entry", "Select from History", "New Excel-File", "-", "Edit Excel-File",
                          "Edit Thesaurus", "-", "Open Scans Directory", "-", "Exit"}));
    QCOMPARE(MenuTexts(top[2]->menu()),
             (QStringList{"Contents", "-", "Updates History", "-", "Check for Updates", "-", "About..."}));
}

void MainWindowTest::dataEntryNeedsTheInputMask()
{
    Fixture f;
    // Without a port there is no mask to enter data in, so the command starts disabled; setting
    // the port must enable it at once, without a restart or another command.
    QVERIFY(!f.window->action(QStringLiteral("DataEntry1"))->isEnabled());
    FakeDataEntryPort port;
    f.window->setDataEntryPort(&port);
    QVERIFY(f.window->action(QStringLiteral("DataEntry1"))->isEnabled());
    QVERIFY(f.window->action(QStringLiteral("NewExcelFile"))->isEnabled());
}

void MainWindowTest::clientAreaHasItsFixedSize()
{
    Fixture f;
    // Shown first, because the central widget gets its final size from the layout when the window
    // is shown.
    f.window->show();
    QCOMPARE(f.window->centralWidget()->size(), QSize(578, 373));
    // Equal minimum and maximum sizes are what keeps the user from resizing the window.
    QCOMPARE(f.window->minimumSize(), f.window->maximumSize());
    QVERIFY(!f.window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
}

void MainWindowTest::languageFollowsTheSystem_data()
{
    QTest::addColumn<QLocale::Language>("system");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("dataEntry");
    QTest::newRow("English") << QLocale::English << 1 << QStringLiteral("Data Entry");
    QTest::newRow("German") << QLocale::German << 2 << QStringLiteral("Dateneingabe");
    // The active language is 17 all the same; only the texts are English, as there are none for
    // this language.
    QTest::newRow("Japanese falls back to English texts") << QLocale::Japanese << 17 << QStringLiteral("Data Entry");
    QTest::newRow("Turkish") << QLocale::Turkish << 20 << QStringLiteral("Data Entry");
    // A system language without an entry gives 1, the same as English.
    QTest::newRow("a language not in the table") << QLocale::Swahili << 1 << QStringLiteral("Data Entry");
}

void MainWindowTest::languageFollowsTheSystem()
{
    QFETCH(QLocale::Language, system);
    QFETCH(int, language);
    QFETCH(QString, dataEntry);
    // The mapping is checked alone first, then through a window, so a failure shows which of the
    // two is wrong.
    QCOMPARE(entry::InterfaceLanguageFor(system), language);
    Fixture f(system);
    QCOMPARE(platform::ActiveLanguage(), language);
    QCOMPARE(f.window->action(QStringLiteral("DataEntry1"))->text(), dataEntry);
}

void MainWindowTest::helpOpensTheFileOfTheLanguage_data()
{
    QTest::addColumn<QLocale::Language>("system");
    QTest::addColumn<QString>("file");
    QTest::newRow("English") << QLocale::English << QStringLiteral("/Help/KorvaneEntry.chm");
    QTest::newRow("German") << QLocale::German << QStringLiteral("/Help/KorvaneEntry_DE.chm");
}

void MainWindowTest::helpOpensTheFileOfTheLanguage()
{
    QFETCH(QLocale::Language, system);
    QFETCH(QString, file);
    Fixture f(system);
    // Both help files exist, so opening the one of the wrong language would be noticed. They are
    // made after the window, which means the command has to look for them when it is triggered.
    std::filesystem::create_directories(f.store.base() + "/Help");
    WriteFile(f.store.base() + "/Help/KorvaneEntry.chm", "help");
    WriteFile(f.store.base() + "/Help/KorvaneEntry_DE.chm", "Hilfe");
    QList<QUrl> opened;
    // Records the address instead of handing it to the desktop, so no help viewer starts during
    // the test.
    f.window->setUrlOpener([&](const QUrl& url) { opened.append(url); });
    f.window->action(QStringLiteral("Contents1"))->trigger();
    QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(QString::fromStdString(f.store.base()) + file)});
}

void MainWindowTest::missingHelpFileIsReported_data()
{
    QTest::addColumn<QLocale::Language>("system");
    QTest::addColumn<QString>("said");
    // %1 is replaced in the test by the store's folder, which does not exist yet when the rows are
    // built.
    QTest::newRow("English") << QLocale::English << QStringLiteral("The help file %1/Help/KorvaneEntry.chm does not exist.");
    QTest::newRow("German") << QLocale::German << QStringLiteral("Die Hilfedatei %1/Help/KorvaneEntry_DE.chm gibt es nicht.");
}

void MainWindowTest::missingHelpFileIsReported()
{
    QFETCH(QLocale::Language, system);
    QFETCH(QString, said);
    // The seed creates no Help folder, so the file is missing for both languages. The command must
    // report its full path once and leave the opener uncalled.
    Fixture f(system);
    testing_support::MessageRecorder messages;
    QList<QUrl> opened;
    f.window->setUrlOpener([&](const QUrl& url) { opened.append(url); });
    f.window->action(QStringLiteral("Contents1"))->trigger();
    QVERIFY(opened.isEmpty());
    QCOMPARE(messages.messages(),
             std::vector<std::string>{said.arg(QString::fromStdString(f.store.base())).toStdString()});
}

void MainWindowTest::dataEntryRunsTheLoopOnThePort()
{
    Fixture f;
    // The seed only names this workbook of the current job; here the file itself is created,
    // before data entry starts.
    WriteFile(f.store.base() + "/a.xls", "workbook");
    FakeDataEntryPort port;
    // The answers of the mask, one for each time it is shown: the first moves to the next record,
    // the second ends the loop. That makes two "show" events and one "next record".
    port.results = {entry::MaskShowNextRecord, entry::MaskEndDataEntry};
    f.window->setDataEntryPort(&port);
    f.window->action(QStringLiteral("DataEntry1"))->trigger();
    QCOMPARE(std::count(port.events.begin(), port.events.end(), std::string("show")), 2);
    QCOMPARE(std::count(port.events.begin(), port.events.end(), std::string("next record")), 1);
}

void MainWindowTest::closingWritesParamsModesAndJobs()
{
    Fixture f;
    FakeDataEntryPort port;
    f.window->setDataEntryPort(&port);
    f.window->show();
    // These changes are made in memory only, so finding them in the file afterwards proves that
    // closing wrote them.
    f.defs.settings.User = "Anna";
    f.defs.settings.DebugMode = false;
    f.defs.jobs.CurrentJob.ExcelFileName = "/data/c.xls";
    f.window->action(QStringLiteral("Exit1"))->trigger();
    QVERIFY(!f.window->isVisible());
    const std::string written = ReadFile(f.store.userFile());
    QVERIFY(written.find("\"User\"=\"Anna\"") != std::string::npos);
    QVERIFY(written.find("\"debugMode\"=\"Off\"") != std::string::npos);
    QVERIFY(written.find("\"ExcelFileName\"=\"/data/c.xls\"") != std::string::npos);
    // The count stays at 2 although c.xls was in neither job: the changed current job does not
    // become a third entry.
    QVERIFY(written.find("\"JobsNumber\"=\"2\"") != std::string::npos);
    // The last event the port may see, so nothing else is called on it after the watcher has been
    // told to exit.
    QCOMPARE(port.events.back(), std::string("watcher exit"));
}

void MainWindowTest::aboutShowsTheAboutBox()
{
    Fixture f;
    int shown = 0;
    // A counter takes the place of the box, so the test sees that the command calls it once and
    // nothing waits for a user.
    f.window->setAboutBox([&] { ++shown; });
    f.window->action(QStringLiteral("About1"))->trigger();
    QCOMPARE(shown, 1);
}

void MainWindowTest::externalProgramsStartWithTheChosenFile()
{
    Fixture f;
    // Set here because the seed has no editor; the spreadsheet program, /usr/bin/localc, does come
    // from the seed.
    f.defs.settings.EditorProgrammPath = "/usr/bin/mousepad";
    // The space in the name matters: the path must reach the program as one argument and not be
    // split in two.
    ChosenFile dialogs("/data/other job.xls");
    std::vector<std::pair<std::string, std::vector<std::string>>> started;
    f.window->setCommandDialogs(&dialogs);
    f.window->setProgramStarter([&](const std::string& program, const std::vector<std::string>& args) {
        started.emplace_back(program, args);
    });
    f.window->action(QStringLiteral("EditExcelFile1"))->trigger();
    f.window->action(QStringLiteral("ListofBugfixes1"))->trigger();
    QCOMPARE(started.size(), std::size_t{2});
    QCOMPARE(started[0].first, std::string("/usr/bin/localc"));
    QCOMPARE(started[0].second, std::vector<std::string>{"/data/other job.xls"});
    QCOMPARE(started[1].first, std::string("/usr/bin/mousepad"));
    // The updates list is a fixed file of the Help folder. The chosen file must not turn up here,
    // although the dialogs would have answered with it.
    QCOMPARE(started[1].second, std::vector<std::string>{f.store.base() + "/Help/Updates.txt"});
}

void MainWindowTest::openScansDirectorySetsTheJobsScans()
{
    Fixture f;
    // The path is divided into the folder /scans/Book 3 and the extension .tif; the name P012 is
    // not kept in either field. The file need not exist for this.
    ChosenFile dialogs("/scans/Book 3/P012.tif");
    f.window->setCommandDialogs(&dialogs);
    f.window->action(QStringLiteral("PlateLocation"))->trigger();
    QCOMPARE(f.defs.jobs.CurrentJob.ScansDirectory, std::string("/scans/Book 3"));
    QCOMPARE(f.defs.jobs.CurrentJob.ScansExtension, std::string(".tif"));
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
