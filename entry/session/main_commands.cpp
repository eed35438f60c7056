/*
 * Turns the main window's commands into changes of the job history, data-entry runs and program
 * starts. Files come from CommandDialogs, and a cancelled or empty answer counts as no choice.
 * DataEntry and NewExcelFile settle the current job's workbook first, set JobsChanged when they
 * alter the history, and then hand the port to OpenExcel, which returns when data entry is over.
 * The commands that start a program ask ProgramIsSet beforehand. The free functions work out
 * folders, the help file name and the caption from their arguments alone.
 */
#include "entry/session/main_commands.h"

#include "core/version_strings.h"
#include "entry/programs/chosen_programs.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace entry {
namespace {

bool IsSafeFolderName(const std::string& name)
{
    // The name must stay a single path component, so separators and the two dot names are refused,
    // as is a null character, at which system calls would cut the path short.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

bool IsFile(const std::string& path)
{
    std::error_code error;
    // The overload with an error code does not throw; a path that cannot be examined counts as no
    // file.
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

std::string WorkbookDialogFolder(const std::string& imagePath, const std::string& user)
{
    if (imagePath.empty())
        return {};
    std::string root = imagePath;
    // "/data//" becomes "/data", while a lone "/" is kept.
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    if (!IsSafeFolderName(user))
        return root;
    // The root "/" is replaced by nothing, so that user "anna" gives "/anna/Excel" and not
    // "//anna/Excel".
    return (root == "/" ? std::string() : root) + "/" + user + "/Excel";
}

std::string HelpFileForLanguage(const std::string& helpFile, bool german)
{
    if (!german)
        return helpFile;
    const std::size_t slash = helpFile.rfind('/');
    const std::size_t dot = helpFile.rfind('.');
    // A dot counts only inside the file name and not as its first character after the slash:
    // "/v1.2/help" has no extension and becomes "/v1.2/help_DE", while "/doc/help.pdf" becomes
    // "/doc/help_DE.pdf".
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    if (!hasExtension)
        return helpFile + "_DE";
    return helpFile.substr(0, dot) + "_DE" + helpFile.substr(dot);
}

std::string MainWindowCaption(const std::string& versionLabel)
{
    return core::SuiteName + versionLabel + core::VersionText + " Beta,  Build:" + core::BuildText + "@" +
           core::CompilerTag;
}

// Both references are kept, so defs and dialogs must outlive this object.
MainCommands::MainCommands(EnterKorvaneDefs& defs, CommandDialogs& dialogs, ProgramStarter startProgram)
    : defs_(defs), dialogs_(dialogs), startProgram_(std::move(startProgram))
{
}

bool MainCommands::CreateOrAppendExcelFileDialog(JobHistory& job)
{
    const std::string folder = WorkbookDialogFolder(defs_.settings.ImagePath, defs_.settings.User);
    if (!folder.empty()) {
        std::error_code ignored;  // the dialog then starts wherever it can
        std::filesystem::create_directories(folder, ignored);
    }
    const std::optional<std::string> chosen = dialogs_.ChooseWorkbook(folder);
    if (!chosen || chosen->empty())
        return false;
    job.ExcelFileName = *chosen;
    return true;
}

bool MainCommands::DataEntry(DataEntryPort& port)
{
    port.EnterInputMode();
    JobHistoryTable& jobs = defs_.jobs;
    // The dialog appears only when the named workbook is not there. Cancelling it ends the command
    // if the name is empty; otherwise the old name stays and OpenExcel is called with it.
    if (!IsFile(jobs.CurrentJob.ExcelFileName)) {
        // With the name still empty there is no workbook to open or create:
        // a Save would move the picture and then have nowhere to put its row.
        if (!CreateOrAppendExcelFileDialog(jobs.CurrentJob) && jobs.CurrentJob.ExcelFileName.empty())
            return false;
        jobs.JobsChanged = true;
        // The other jobs stay in the history; a missing workbook may only be
        // on a share that is not mounted now.
        jobs.JobCount = std::max(jobs.JobCount, 1);
        // Entry 1 has to follow the current job's name, since EditExcelFile takes its starting
        // folder from there. The count was raised to at least 1 so that this entry counts.
        jobs.JobList[1].ExcelFileName = jobs.CurrentJob.ExcelFileName;
    }
    OpenExcel(port);
    return true;
}

bool MainCommands::NewExcelFile(DataEntryPort& port)
{
    port.EnterInputMode();
    JobHistoryTable& jobs = defs_.jobs;
    // Works on a copy, which replaces the current job only once a workbook has been chosen.
    JobHistory job = jobs.CurrentJob;
    if (!CreateOrAppendExcelFileDialog(job))
        return false;
    jobs.CurrentJob = job;
    ChooseScanFile();
    // Pushed after the scan choice, so that the history entry carries the new scans folder and
    // extension too.
    jobs.PushCurrentJob();
    jobs.JobsChanged = true;
    OpenExcel(port);
    return true;
}

bool ChooseScanFile(JobHistory& job, CommandDialogs& dialogs)
{
    const std::optional<std::string> chosen = dialogs.ChooseScanFile(job.ScansDirectory);
    if (!chosen || chosen->empty())
        return false;
    const std::filesystem::path file(*chosen);
    // "/scans/p1/007.tif" gives the extension ".tif" and the folder "/scans/p1"; a name without a
    // dot gives an empty extension.
    job.ScansExtension = file.extension().string();
    job.ScansDirectory = FolderOf(*chosen);
    return true;
}

bool MainCommands::ChooseScanFile()
{
    // The qualification is needed: inside the class the plain name finds the member, which hides
    // the free function.
    return entry::ChooseScanFile(defs_.jobs.CurrentJob, dialogs_);
}

void MainCommands::EditExcelFile()
{
    // Checked before the dialog, so the user does not pick a file that no program could open.
    if (!ProgramIsSet(defs_.settings.ExcelProgrammPath, ChosenProgram::Spreadsheet))
        return;
    const std::optional<std::string> chosen =
        dialogs_.ChooseWorkbookToEdit(FolderOf(defs_.jobs.JobList[1].ExcelFileName));
    if (chosen && !chosen->empty())
        startProgram_(defs_.settings.ExcelProgrammPath, {*chosen});
}

void MainCommands::ShowUpdateNotes()
{
    if (ProgramIsSet(defs_.settings.EditorProgrammPath, ChosenProgram::Editor))
        startProgram_(defs_.settings.EditorProgrammPath, {defs_.folders.UpdateNotesFile});
}

}  // namespace entry
