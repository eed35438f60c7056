#pragma once
// The commands of KorvaneEntry's main window that work on the job history and
// the settings: data entry on the current job, a new job workbook, the scan
// folder of a job, the spreadsheet program, the update notes and the help
// file. The window supplies the file dialogs and the program starter.

#include "entry/params/enter_korvane_defs.h"
#include "entry/session/data_entry_loop.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace entry {

// The file dialogs of the commands; each answers the chosen file, or nothing
// when cancelled.
class CommandDialogs {
public:
    virtual ~CommandDialogs() = default;
    // A workbook name for a job; the file need not exist yet (".xls" is added
    // when no extension is typed).
    virtual std::optional<std::string> ChooseWorkbook(const std::string& initialFolder) = 0;
    // An existing workbook to open in the spreadsheet program.
    virtual std::optional<std::string> ChooseWorkbookToEdit(const std::string& initialFolder) = 0;
    // An existing scanned plate.
    virtual std::optional<std::string> ChooseScanFile(const std::string& initialFolder) = 0;
};

// The scans folder (without the trailing "/") and extension (with its dot)
// of job from a scan file the user chooses in dialogs, starting in the job's
// scans folder; false, and the job unchanged, when none was chosen.
bool ChooseScanFile(JobHistory& job, CommandDialogs& dialogs);

// Starts an external program with an argument list, without waiting.
using ProgramStarter = std::function<void(const std::string& program, const std::vector<std::string>& args)>;

// The folder offered for a new workbook: imagePath + "/" + user + "/Excel"
// when user is one safe folder name, else the image root itself (a co-worker
// such as "../.." must not lead out of the image tree). Empty when there is no
// image root.
std::string WorkbookDialogFolder(const std::string& imagePath, const std::string& user);

// The help file for the interface language: for German "_DE" goes before the
// file name's last extension.
std::string HelpFileForLanguage(const std::string& helpFile, bool german);

// The main window's caption: SuiteName + ", KorvaneEntry: Version  " +
// VersionText + " Beta,  Build:" + BuildText + "@" + CompilerTag.
std::string MainWindowCaption(const std::string& versionLabel);

class MainCommands {
public:
    MainCommands(EnterKorvaneDefs& defs, CommandDialogs& dialogs, ProgramStarter startProgram);

    // Asks for the job's workbook name in the folder of WorkbookDialogFolder
    // (created when missing). True when a file was chosen; cancelled, the job
    // is unchanged.
    bool CreateOrAppendExcelFileDialog(JobHistory& job);

    // "Data Entry": the mask in input mode; when the current job's workbook
    // does not exist, asks for one (the history keeps its jobs); then the
    // loop. Answers false when the loop was not started because no workbook
    // was named.
    bool DataEntry(DataEntryPort& port);

    // "New Excel-File": asks for the new job's workbook, then its scans (a
    // cancelled scan choice keeps the folder); the job goes to the top of the
    // history and the loop runs. A cancelled workbook dialog ends the command
    // with the history unchanged. Answers whether the loop ran.
    bool NewExcelFile(DataEntryPort& port);

    // "Open Scans Directory": the current job's scans folder (without the
    // trailing "/") and extension (with its dot) from a chosen scan file.
    bool ChooseScanFile();

    // "Edit Excel-File": the chosen workbook in the spreadsheet program.
    void EditExcelFile();

    // "Updates History": the update notes in the editor.
    void ShowUpdateNotes();

private:
    EnterKorvaneDefs& defs_;
    CommandDialogs& dialogs_;
    ProgramStarter startProgram_;
};

}  // namespace entry
