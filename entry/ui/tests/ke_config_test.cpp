// "Configuration" and "Open Scans Directory" from the real main window,
// offscreen: the program choosers are clicked in the configuration dialog
// and the settings store read back afterwards; the language radio buttons
// relabel the forms; a scan file is chosen in the real file dialog.

#include "entry/ui/main_window.h"

#include "core/tests/dialog_recorder.h"
#include "core/tests/test_support.h"
#include "entry/params/settings_registry.h"
#include "entry/ui/command_dialogs.h"
#include "entry/ui/ke_config.h"
#include "entry/ui/tests/close_button.h"
#include "platform/translation.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <sstream>

using entry::TKEConfig;
using testing_support::ReadFile;
using testing_support::WriteFile;

namespace {

// A settings store of the test's own, found through KORVANE_REGISTRY_DIR as
// the program finds it; set before the store is first opened.
class RegistryDir {
public:
    // Points the variable at a fresh temporary folder, so a Registry constructed afterwards works
    // on this folder. Members that open a store must therefore be declared after a RegistryDir.
    RegistryDir()
    {
        // Kept so that the destructor can put the earlier value back for whatever runs next in
        // this process.
        previous_ = qgetenv("KORVANE_REGISTRY_DIR");
        qputenv("KORVANE_REGISTRY_DIR", dir_.path().toUtf8());
    }
    ~RegistryDir() { qputenv("KORVANE_REGISTRY_DIR", previous_); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }

private:
    // Removes the folder with its files when it is destroyed, which happens after the destructor's
    // body has put the variable back.
    QTemporaryDir dir_;
    QByteArray previous_;
};

// A program file chooser that answers one file (or nothing).
class ProgramChoice : public entry::ProgramDialogs {
public:
    // Empty from the start, which stands for a user who cancels; a test sets a path to confirm the
    // chooser with that file.
    std::optional<std::string> answer;
    // Ignores both arguments, so every chooser button pressed in one test gets the same answer.
    std::optional<std::string> ChooseProgram(const std::string&, const std::string&) override { return answer; }
};

// The main window on a settings store of the test whose Config group names
// all four programs.
struct Program {
    // The order of the steps matters: the members have opened the test's store by now, the seeds
    // are written next, and only then is the window made, because it reads its settings at
    // construction.
    Program()
    {
        // A separate Settings object, not defs.settings: the paths have to reach defs through the
        // store and the window's start-up, as in the program.
        entry::Settings seeded;
        seeded.BrowserProgrammPath = "/opt/browser/run";
        seeded.GraphicsProgrammPath = "/opt/paint/run";
        seeded.EditorProgrammPath = "/opt/editor/run";
        seeded.ExcelProgrammPath = "/opt/excel/run";
        entry::WriteBrowserProgramPath(user, seeded);
        entry::WriteGraphicsProgramPath(user, seeded);
        entry::WriteEditorProgramPath(user, seeded);
        entry::WriteExcelProgramPath(user, seeded);
        window = std::make_unique<entry::THauptFenster>(defs, user, machine, QLocale::English);
        // The window gets a pointer to the member, so a test can still change programs.answer
        // after this call.
        window->setProgramDialogs(&programs);
        // Taken after the window exists, so that anything start-up itself writes belongs to the
        // baseline and does not count as a change made by the dialog.
        stored = ReadFile(storeFile());
        // The file needs its execute permission: the configuration dialog refuses a file that
        // cannot run, as fileThatCannotRunIsRefused shows.
        program = Path("tools/run-me");
        std::filesystem::create_directories(Path("tools"));
        WriteFile(program, "#!/bin/sh\n");
        ::chmod(program.c_str(), 0755);
    }
    std::string Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)).toStdString(); }
    std::string storeFile() const { return Path("user.reg"); }

    // Opens the modal dialog of type T with `open`; the user's part runs once
    // it is shown, and a dialog it leaves open is closed after it.
    template <typename T>
    static bool WhileShown(const std::function<void()>& open, const std::function<void(T&)>& userPart)
    {
        // The open call blocks in the dialog's own event loop, so the user's part has to run from
        // inside that loop. A timer started beforehand does this: its timeouts are delivered while
        // the dialog is up.
        bool shown = false;
        QTimer poll;
        // The lambda refers to locals of this function. The timer is a local too and ends with
        // them, so no timeout can arrive after the return.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
            // Another modal widget, or none yet, gives a null cast and the polling goes on. The
            // shown test is needed because the user's part may process events itself, for example
            // in a QTRY wait, and the timer then fires again in the middle of it.
            if (shown || dialog == nullptr)
                return;
            // Set before the user's part runs, not after it, or a nested timeout would start that
            // part a second time.
            shown = true;
            userPart(*dialog);
            // A failed QVERIFY or QCOMPARE in the user's part leaves only that lambda, so this
            // line is still reached. Without it the dialog would stay up and open would not
            // return.
            if (dialog->isVisible())
                dialog->reject();
        });
        poll.start(10);
        open();
        // False when no dialog of type T was seen before open returned. Callers wrap the call in
        // QVERIFY, since otherwise the checks in a user's part that was skipped would go
        // unnoticed.
        return shown;
    }

    // Goes through the menu action of the main window, so the wiring from the action to the dialog
    // is tested along with the dialog.
    bool Configuration(const std::function<void(TKEConfig&)>& userPart)
    {
        return WhileShown<TKEConfig>([this] { window->action(QStringLiteral("Options"))->trigger(); }, userPart);
    }

    // Has to stay the first member: members are constructed in declaration order, and the variable
    // must be set before user and machine are. Destruction runs backwards, so the window goes
    // before the registries, defs and programs it was given.
    RegistryDir dir;
    testing_support::DialogRecorder dialogs;
    entry::EnterKorvaneDefs defs;
    platform::Registry user{platform::RootKey::HKEY_CURRENT_USER};
    platform::Registry machine{platform::RootKey::HKEY_LOCAL_MACHINE};
    ProgramChoice programs;
    std::unique_ptr<entry::THauptFenster> window;
    std::string stored;   // the store's file after start-up
    std::string program;  // an executable file
};

// Splits at line feeds and sorts, because std::set_difference in AddedLines needs sorted input.
// Empty lines are kept, and a last line without a line feed counts too.
std::vector<std::string> SortedLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The lines of `after` that `before` does not have.
QStringList AddedLines(const std::string& before, const std::string& after)
{
    // Compares the files as sorted lines, so a line that only moved is no difference. With lines
    // a, b before and a, c after the result is c; with the arguments swapped it is b, the line
    // that went. Repeated lines are counted: two after and one before give one added.
    const std::vector<std::string> a = SortedLines(before);
    const std::vector<std::string> b = SortedLines(after);
    std::vector<std::string> added;
    std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(added));
    QStringList lines;
    for (const std::string& line : added)
        lines.append(QString::fromStdString(line));
    return lines;
}

// Looks the field up by its object name, which is case-sensitive. The name must exist in the
// dialog, as callers use the result without a null check.
QLineEdit* Edit(TKEConfig& dialog, const QString& name)
{
    return dialog.findChild<QLineEdit*>(name);
}

// A click where a radio button takes it: its mark and text.
void ClickRadio(QRadioButton* button)
{
    // A radio button stretched by its layout is wider than its mark and text, and a click at the
    // widget's centre can miss both. The style computes the sensitive area from the option, so the
    // text has to be filled in besides what initFrom copies.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    QTest::mouseClick(button, Qt::LeftButton, {},
                      button->style()->subElementRect(QStyle::SE_RadioButtonClickRect, &option, button).center());
}

// Brings a page to the front by its object name. Tests call this before clicking a radio button
// there, because the widgets of a page that is not current are hidden.
void ShowPage(TKEConfig& dialog, const char* page)
{
    auto* pages = dialog.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    pages->setCurrentWidget(pages->findChild<QWidget*>(QString::fromLatin1(page)));
}

}  // namespace

// Every test builds its own Program, so no store, window or settings carry over from one to the
// next. Only the active language lives outside it, and cleanup resets that.
class KEConfigTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after each test function and after each data row, also when one failed,
    // so a row that ended in German does not set the language for the next.
    void cleanup() { platform::SetActiveLanguage(platform::kEnglish); }
    void editsShowTheProgramsAndTakeNoTyping();
    void confirmedChooserWritesExactlyItsValue_data();
    void confirmedChooserWritesExactlyItsValue();
    void cancelledChooserChangesNothing();
    void fileThatCannotRunIsRefused();
    void languageButtonsPassEnglishThenTheirLanguage_data();
    void languageButtonsPassEnglishThenTheirLanguage();
    void scanFileDialogOffersTifInAnyCaseAndKeepsTheSpelling();
    void ownMessagesFollowTheLanguageChosen();
    void closeButtonClosesAndKeepsTheChoices();
    void programChooserShowsSizesTypesAndDatesWhole();
};

// Checks that the four fields show the seeded paths, then types into one of them. Neither the
// field, the settings in memory nor the store's file may change.
void KEConfigTest::editsShowTheProgramsAndTakeNoTyping()
{
    Program p;
    QVERIFY(p.Configuration([&](TKEConfig& dialog) {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("KorvaneEntry Configuration"));
        QCOMPARE(Edit(dialog, QStringLiteral("BrowserEdit"))->text(), QStringLiteral("/opt/browser/run"));
        QCOMPARE(Edit(dialog, QStringLiteral("PaintShopEdit"))->text(), QStringLiteral("/opt/paint/run"));
        QCOMPARE(Edit(dialog, QStringLiteral("EditorEdit"))->text(), QStringLiteral("/opt/editor/run"));
        QLineEdit* excel = Edit(dialog, QStringLiteral("ExcelEdit"));
        QCOMPARE(excel->text(), QStringLiteral("/opt/excel/run"));
        excel->setFocus();
        QTest::keyClicks(excel, QStringLiteral("/usr/bin/other"));
        QCOMPARE(excel->text(), QStringLiteral("/opt/excel/run"));
    }));
    QCOMPARE(p.defs.settings.ExcelProgrammPath, std::string("/opt/excel/run"));
    // Compares the whole file, so a rewrite that altered any other value or the order of lines
    // would show as well.
    QCOMPARE(ReadFile(p.storeFile()), p.stored);
}

void KEConfigTest::confirmedChooserWritesExactlyItsValue_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("value");
    // The path seeded by Program, which must be gone from the store once the new one is written.
    QTest::addColumn<QString>("old");
    QTest::newRow("image browser") << "ImageBrowserButton" << "BrowserEdit" << "BrowserProgrammPath"
                                   << "/opt/browser/run";
    // The object names differ in case, PaintshopButton but PaintShopEdit, and the stored value is
    // called GraphicsProgrammPath; all three have to be spelled as they are here.
    QTest::newRow("paint program") << "PaintshopButton" << "PaintShopEdit" << "GraphicsProgrammPath"
                                   << "/opt/paint/run";
    QTest::newRow("editor") << "EditButton" << "EditorEdit" << "EditorProgrammPath" << "/opt/editor/run";
    QTest::newRow("spreadsheet") << "ExcelButton" << "ExcelEdit" << "ExcelProgrammPath" << "/opt/excel/run";
}

// Runs once per row: clicks one chooser, then compares the store's file with its start-up state in
// both directions, so that exactly one line is seen to be replaced.
void KEConfigTest::confirmedChooserWritesExactlyItsValue()
{
    QFETCH(QString, button);
    QFETCH(QString, edit);
    QFETCH(QString, value);
    QFETCH(QString, old);
    Program p;
    p.programs.answer = p.program;
    QVERIFY(p.Configuration([&](TKEConfig& dialog) {
        QTest::mouseClick(dialog.findChild<QPushButton*>(button), Qt::LeftButton);
        QCOMPARE(Edit(dialog, edit)->text(), QString::fromStdString(p.program));
        // Written at once, before the dialog or the program closes.
        const std::string written = ReadFile(p.storeFile());
        // For the editor row the only added line is "EditorProgrammPath"= followed by the quoted
        // path of run-me. A second value written along with it would make the list longer and
        // fail.
        QCOMPARE(AddedLines(p.stored, written),
                 QStringList{"\"" + value + "\"=\"" + QString::fromStdString(p.program) + "\""});
        // With the arguments swapped this gives the lines that disappeared: only the old line of
        // the same value, for the editor row the one with /opt/editor/run.
        QCOMPARE(AddedLines(written, p.stored), QStringList{"\"" + value + "\"=\"" + old + "\""});
    }));
    QVERIFY(p.dialogs.dialogs().empty());
}

// The answer is left empty, so each of the four choosers behaves as cancelled. Comparing the file
// covers all four values, although only some are compared in memory.
void KEConfigTest::cancelledChooserChangesNothing()
{
    Program p;
    const entry::Settings before = p.defs.settings;
    QVERIFY(p.Configuration([&](TKEConfig& dialog) {
        for (const char* button : {"ImageBrowserButton", "PaintshopButton", "EditButton", "ExcelButton"})
            QTest::mouseClick(dialog.findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
        QCOMPARE(Edit(dialog, QStringLiteral("PaintShopEdit"))->text(), QStringLiteral("/opt/paint/run"));
    }));
    QCOMPARE(p.defs.settings.GraphicsProgrammPath, before.GraphicsProgrammPath);
    QCOMPARE(p.defs.settings.ExcelProgrammPath, before.ExcelProgrammPath);
    QCOMPARE(ReadFile(p.storeFile()), p.stored);
    QVERIFY(p.dialogs.dialogs().empty());
}

void KEConfigTest::fileThatCannotRunIsRefused()
{
    // The chosen file exists but has mode 0644, without an execute bit. The choice must be dropped
    // before it reaches the field, the settings or the store, with one error shown.
    Program p;
    p.programs.answer = p.Path("tools/notes.txt");
    WriteFile(*p.programs.answer, "not a program");
    ::chmod(p.programs.answer->c_str(), 0644);
    QVERIFY(p.Configuration([&](TKEConfig& dialog) {
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("PaintshopButton")), Qt::LeftButton);
        QCOMPARE(Edit(dialog, QStringLiteral("PaintShopEdit"))->text(), QStringLiteral("/opt/paint/run"));
    }));
    QCOMPARE(p.defs.settings.GraphicsProgrammPath, std::string("/opt/paint/run"));
    QCOMPARE(ReadFile(p.storeFile()), p.stored);
    // Checked before the element is read: QCOMPARE returns from the test on failure, so index 0 is
    // used only when there is one.
    QCOMPARE(p.dialogs.dialogs().size(), std::size_t{1});
    QCOMPARE(p.dialogs.dialogs()[0].type, core::DialogType::Error);
    // The path of the refused file stands on the last line of the message, after a line feed; the
    // wording before it is left open here.
    QVERIFY(p.dialogs.dialogs()[0].text.ends_with("\n" + *p.programs.answer));
}

void KEConfigTest::languageButtonsPassEnglishThenTheirLanguage_data()
{
    QTest::addColumn<QString>("radio");
    // The number the button carries in its Tag property, and the one ActiveLanguage reports after
    // the click. English is 1.
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("dataEntry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("close");
    QTest::addColumn<bool>("otherSubtitle");  // the main window's background shows another subtitle
    QTest::newRow("German") << "RadioGerman" << 2 << "Dateneingabe" << "KorvaneEntry Konfiguration" << "Schließen"
                            << true;
    // A language without texts of its own shows the English ones.
    QTest::newRow("Japanese") << "RadioJapanese" << 17 << "Data Entry" << "KorvaneEntry Configuration" << "Close"
                              << false;
    QTest::newRow("Turkish") << "RadioTurkish" << 20 << "Data Entry" << "KorvaneEntry Configuration" << "Close"
                             << false;
}

// Clicks a language button in the open dialog and checks three things: the dialog is relabelled at
// once, the main window follows, and the switch goes through English before the chosen language.
void KEConfigTest::languageButtonsPassEnglishThenTheirLanguage()
{
    QFETCH(QString, radio);
    QFETCH(int, language);
    QFETCH(QString, dataEntry);
    QFETCH(QString, caption);
    QFETCH(QString, close);
    QFETCH(bool, otherSubtitle);
    Program p;
    const auto* background = qobject_cast<QLabel*>(p.window->centralWidget());
    QVERIFY(background != nullptr);
    // An image of the English background, taken before the dialog opens, to compare with the
    // background after the switch.
    const QImage englishBackground = background->pixmap().toImage();
    QList<int> passed;
    // Notes the active language at each change, which makes the intermediate step through English
    // visible; the final state alone would not show it.
    const int hook = platform::AddLanguageHook([&] { passed.append(platform::ActiveLanguage()); });
    QVERIFY(p.Configuration([&](TKEConfig& dialog) {
        ShowPage(dialog, "Language");
        auto* english = dialog.findChild<QRadioButton*>(QStringLiteral("RadioEnglish"));
        QVERIFY(english->isChecked());
        auto* button = dialog.findChild<QRadioButton*>(radio);
        QCOMPARE(button->property("Tag").toInt(), language);
        ClickRadio(button);
        QVERIFY(button->isChecked());
        QVERIFY(!english->isChecked());
        QCOMPARE(dialog.windowTitle(), caption);
        QCOMPARE(dialog.findChild<QDialogButtonBox*>(QStringLiteral("CloseButtons"))
                     ->button(QDialogButtonBox::Close)
                     ->text(),
                 close);
        // The language already active passes through English again.
        passed.clear();
        // After the clear only this second click is counted. For German the list must then be 1,
        // 2, although 2 was active already.
        ClickRadio(button);
    }));
    // Taken off before the comparisons below, which return on failure, because the hook refers to
    // the local list.
    platform::RemoveLanguageHook(hook);
    QCOMPARE(passed, (QList<int>{1, language}));
    QCOMPARE(platform::ActiveLanguage(), language);
    QCOMPARE(p.window->action(QStringLiteral("DataEntry1"))->text(), dataEntry);
    // Works both ways: for German the pictures must differ, for Japanese and Turkish they must be
    // equal pixel for pixel.
    QCOMPARE(background->pixmap().toImage() != englishBackground, otherSubtitle);
    // Not a setting: the store is as it was.
    QCOMPARE(ReadFile(p.storeFile()), p.stored);
}

void KEConfigTest::scanFileDialogOffersTifInAnyCaseAndKeepsTheSpelling()
{
    Program p;
    // Three of the five files made here end in .tif in some mix of case; the .jpg and .png files
    // must stay out of the dialog's list.
    const std::string book = p.Path("scans/book");
    std::filesystem::create_directories(book);
    for (const char* name : {"P012.TIF", "p013.Tif", "p014.tif", "photo.jpg", "notes.png"})
        WriteFile(book + "/" + name, "x");
    // One job in the history, the current one.
    p.defs.jobs.CurrentJob = {p.Path("job.xls"), book, ".tif", 0, 0};
    // The job list is used from index 1, so a JobCount of 1 means that JobList[1] is the only
    // entry.
    p.defs.jobs.JobList[1] = p.defs.jobs.CurrentJob;
    p.defs.jobs.JobCount = 1;
    QVERIFY(Program::WhileShown<QFileDialog>(
        [&] { p.window->action(QStringLiteral("PlateLocation"))->trigger(); },
        [&](QFileDialog& dialog) {
            // The names listView, fileNameEdit and buttonBox belong to the children of Qt's own
            // file dialog. A native dialog of the platform would not have them.
            auto* list = dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
            QVERIFY(list);
            QStringList shown;
            // The dialog's model reads the folder in the background, so the rows appear some time
            // after the dialog. The expression is evaluated again until three names are there, for
            // at most 5 seconds.
            QTRY_VERIFY_WITH_TIMEOUT(
                [&] {
                    // Each new try starts from an empty list, or the names of earlier tries would
                    // be counted again.
                    shown.clear();
                    for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row)
                        shown.append(list->model()->index(row, 0, list->rootIndex()).data().toString());
                    // Sorting makes the order independent of the view. It goes by character code,
                    // so the capital P of P012.TIF comes before the small p of the others.
                    shown.sort();
                    return shown.size() == 3;
                }(),
                5000);
            QCOMPARE(shown, (QStringList{"P012.TIF", "p013.Tif", "p014.tif"}));
            auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            name->setFocus();
            QTest::keyClicks(name, QStringLiteral("P012.TIF"));
            auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            QTest::mouseClick(buttons->button(QDialogButtonBox::Open), Qt::LeftButton);
        }));
    QCOMPARE(p.defs.jobs.CurrentJob.ScansDirectory, book);
    // The job started with .tif; the extension now has the spelling of the chosen file, P012.TIF.
    QCOMPARE(p.defs.jobs.CurrentJob.ScansExtension, std::string(".TIF"));
    // Stored at exit with the job.
    p.window->action(QStringLiteral("Exit1"))->trigger();
    // Reads the job back through a second Registry object and an empty table, so the result comes
    // from what was stored and not from p.defs.
    platform::Registry reader(platform::RootKey::HKEY_CURRENT_USER);
    entry::JobHistoryTable stored;
    entry::ReadJobsRegistry(reader, stored);
    QCOMPARE(stored.JobList[1].ScansDirectory, book);
    QCOMPARE(stored.JobList[1].ScansExtension, std::string(".TIF"));
}

// The messages of KorvaneEntry's own follow the language chosen here, also
// while the Language setting is not "Deutsch".
void KEConfigTest::ownMessagesFollowTheLanguageChosen()
{
    Program p;
    // Cleared in memory only, after start-up has read them, so that both commands below find no
    // program to start and report it.
    p.defs.settings.EditorProgrammPath.clear();
    p.defs.settings.ExcelProgrammPath.clear();
    p.defs.settings.Language = "English";
    QVERIFY(p.Configuration([&](TKEConfig& dialog) {
        ShowPage(dialog, "Language");
        ClickRadio(dialog.findChild<QRadioButton*>(QStringLiteral("RadioGerman")));
        QVERIFY(testing_support::ClickCloseButton(dialog));
    }));
    const std::string where = "\nBitte unter Konfiguration im Hauptfenster von KorvaneEntry wählen.";
    // Created after the dialog has closed, so the list holds just the messages of the two
    // commands, in the order they are triggered.
    testing_support::MessageRecorder messages;
    p.window->action(QStringLiteral("ListofBugfixes1"))->trigger();
    p.window->action(QStringLiteral("EditExcelFile1"))->trigger();
    QCOMPARE(messages.messages(),
             (std::vector<std::string>{
                 "Der Editor wurde nicht gestartet: es ist keiner eingestellt." + where,
                 "Das Tabellenkalkulationsprogramm wurde nicht gestartet: es ist keines eingestellt." + where}));
}

void KEConfigTest::closeButtonClosesAndKeepsTheChoices()
{
    Program p;
    p.programs.answer = p.program;
    // Recorded inside the user's part, because WhileShown closes a dialog left open right after
    // it; a check made later could not tell who closed it.
    bool closed = false;
    QVERIFY(p.Configuration([&](TKEConfig& dialog) {
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("PaintshopButton")), Qt::LeftButton);
        QVERIFY(testing_support::ClickCloseButton(dialog));
        closed = !dialog.isVisible();
    }));
    QVERIFY(closed);
    QCOMPARE(p.defs.settings.GraphicsProgrammPath, p.program);
    // One added line means that the chosen path stayed in the store and that closing wrote nothing
    // else.
    QCOMPARE(AddedLines(p.stored, ReadFile(p.storeFile())).size(), 1);
}

void KEConfigTest::programChooserShowsSizesTypesAndDatesWhole()
{
    Program p;
    // 66 * 1024 + 400 is 67984 bytes, about 66.4 KiB, which gives the size column a text longer
    // than a small round number would.
    WriteFile(p.program, std::string(66 * 1024 + 400, '#'));
    // The real chooser, called directly instead of the ProgramChoice given to the window. Its
    // result is not used, as WhileShown rejects the dialog after the checks.
    entry::QtProgramDialogs chooser(p.window.get());
    QVERIFY(Program::WhileShown<QFileDialog>(
        [&] { chooser.ChooseProgram("Graphics program", p.Path("tools")); },
        [&](QFileDialog& dialog) {
            // The user switches to the detail view.
            QTest::mouseClick(dialog.findChild<QToolButton*>(QStringLiteral("detailModeButton")), Qt::LeftButton);
            auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
            // QTreeView makes sizeHintForColumn protected, while it is public in
            // QAbstractItemView, so the call has to go through a pointer to the base class.
            const QAbstractItemView* view = details;  // its width for the contents of a column
            QVERIFY(details != nullptr && details->isVisible());
            // The folder is read in the background, so the row is waited for. Only run-me is in
            // it, hence the count of 1.
            QTRY_COMPARE_WITH_TIMEOUT(details->model()->rowCount(details->rootIndex()), 1, 5000);
            const QModelIndex file = details->model()->index(0, 0, details->rootIndex());
            QCOMPARE(file.data().toString(), QStringLiteral("run-me"));
            // Columns 1 to 3 of the file model are size, type and date; column 0, the name, was
            // compared above.
            for (int column = 1; column <= 3; ++column) {
                const QString shown = file.siblingAtColumn(column).data().toString();
                // An empty cell would fit any width, so the text must be there before the width
                // means something.
                QVERIFY(!shown.isEmpty());
                QVERIFY2(details->header()->sectionSize(column) >= view->sizeHintForColumn(column),
                         qPrintable(QStringLiteral("%1: %2 < %3").arg(shown)
                                        .arg(details->header()->sectionSize(column))
                                        .arg(view->sizeHintForColumn(column))));
            }
        }));
}

// Supplies main with a QApplication and runs the slots. The .moc file is included after it because
// the class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(KEConfigTest)
#include "ke_config_test.moc"
