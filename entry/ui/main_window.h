#pragma once
// KorvaneEntry's main window: a fixed-size window with a background picture
// and the menu that starts data entry, creates a new job workbook, chooses a
// job from the history, opens a workbook in the spreadsheet program, chooses
// the folder of the plate scans, opens the configuration, the help, the
// update notes and the about box, and ends the program.
// Creating it picks the interface language from the system's and reads the
// settings; closing it writes them back.

#include "entry/dialogs/program_choosers.h"
#include "entry/params/enter_korvane_defs.h"
#include "entry/session/data_entry_loop.h"
#include "entry/session/main_commands.h"
#include "platform/registry.h"

#include <QLocale>
#include <QMainWindow>
#include <QUrl>
#include <functional>
#include <map>
#include <memory>

class QAction;
class QLabel;
class QMenu;

namespace entry {

// The interface language (1..20) for a system language; English for any
// language the program has no number for.
int InterfaceLanguageFor(QLocale::Language language);

class THauptFenster : public QMainWindow {
public:
    // The window reads the settings from user (and the administrator value
    // from machine) when it is created, and writes them to user when it closes.
    THauptFenster(EnterKorvaneDefs& defs, platform::Registry& user, platform::Registry& machine,
                  QLocale::Language systemLanguage = QLocale::system().language(), QWidget* parent = nullptr);
    ~THauptFenster() override;

    // The input mask and workbook form that data entry runs on. Without one,
    // the data-entry commands are disabled.
    void setDataEntryPort(DataEntryPort* port);
    // Replacements for tests: the file dialogs, the program starter, the
    // opener of help files and links, and the about box.
    void setCommandDialogs(CommandDialogs* dialogs);
    void setProgramStarter(ProgramStarter starter);
    void setUrlOpener(std::function<void(const QUrl&)> opener);
    void setAboutBox(std::function<void()> showAbout);
    void setProgramDialogs(ProgramDialogs* dialogs);
    // Shows the scans folder of a job chosen from the history in the input
    // mask.
    void setScansFolderView(std::function<void(const std::string&)> show);

    // A menu command by its component name ("DataEntry1", "Exit1", ...).
    QAction* action(const QString& name) const;

    // The menu handlers.
    void DataEntry1Click();
    void SelectFromHistoryClick();
    void NewExcelFileClick();
    void EditExcelFile1Click();
    void PlateLocationClick();
    void Options();
    void Contents1Click();
    void ListofBugfixes1Click();
    void CheckforUpdates1Click();
    void About1Click();
    void Exit1Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenu();
    void Retranslate();
    void UpdateCommands();
    QAction* AddAction(QMenu* menu, const char* name, void (THauptFenster::*handler)());
    // Data entry has ended after the window was closed meanwhile (the
    // session ends, the program was asked to end): no window is left to
    // return to, so the program ends.
    void EndWhenClosed();

    EnterKorvaneDefs& defs_;
    platform::Registry& user_;
    int systemLanguage_;
    DataEntryPort* port_ = nullptr;
    std::unique_ptr<CommandDialogs> ownDialogs_;
    CommandDialogs* dialogs_ = nullptr;
    ProgramStarter startProgram_;
    std::unique_ptr<MainCommands> commands_;
    std::function<void(const QUrl&)> openUrl_;
    std::function<void()> showAbout_;
    std::unique_ptr<ProgramDialogs> ownProgramDialogs_;
    ProgramDialogs* programDialogs_ = nullptr;
    std::function<void(const std::string&)> showScansFolder_;
    std::map<QString, QAction*> actions_;
    std::map<QString, QMenu*> menus_;
    int languageHook_ = 0;
    QLabel* background_ = nullptr;  // the background picture
    bool closed_ = false;
};

}  // namespace entry
