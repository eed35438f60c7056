/*
 * Holds one job's state and keeps form, row list and index in step. ReadSettings settles the
 * images folder and the cell types, OpenExcel then fills the form, the row list and the index in
 * that order, and Keep works through that index. The index's WorkbookModified flag decides whether
 * leaving the workbook, returning to KorvaneEntry or closing has to save first.
 */
#include "browser/startup/browser_session.h"

#include "browser/startup/suite_setup.h"
#include "browser/suite/redirected_files.h"
#include "browser/workbook/pending_finish.h"
#include "core/current_folder.h"
#include "core/fio.h"
#include "core/messages.h"
#include "core/safe_files.h"
#include "core/version_strings.h"
#include "entry/params/base_folders.h"
#include "entry/params/field_mapping.h"
#include "platform/crash_report.h"
#include "platform/run_program.h"

#include <cstdlib>
#include <filesystem>

namespace browser {

namespace {

// Cuts at the last slash: "/jobs/a.xls" gives "/jobs", while "a.xls" and "/a.xls" both give an
// empty string.
std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

BrowserSession::BrowserSession(platform::Registry& user, platform::Registry& machine, entry::Trash& trash,
                               core::PROJECTPARA layout)
    : user_(user), machine_(machine), trash_(trash), layout_(layout), form_(layout)
{
    // The lambda keeps this, so the session must stay at its address for as long as form_ may call
    // it.
    form_.SetPendingFinisher(
        [this](const std::string& workbook) { return FinishPendingOperationsAsEntry(workbook, user_, machine_); });
}

void BrowserSession::ReadSettings(const std::vector<std::string>& arguments)
{
    // Entry 0 is the program's name, so the workbook needs at least three entries; with fewer the
    // name is cleared. It is set before the registry is read, because a stored job has to win over
    // it.
    settings_.CurrentJob.ExcelFileName = arguments.size() > 2 ? arguments[2] : std::string();
    RedirectionTableLoaded = false;
    ReadKorvaneRegistry(user_, settings_);
    const entry::Settings& settings = settings_.Settings;
    if (!settings.ProgPath.empty())
        core::SetCurrentFolder(settings.ProgPath);
    LoadRedirection(SuiteRedirectionFile, 0);
    RedirectionTableLoaded = true;
    // An ImagePath in the settings wins; the folder derived from ParamsPath serves only when it is
    // empty.
    imagesFolder_ = !settings.ImagePath.empty() ? settings.ImagePath
                                                : entry::SetBaseFolders(settings.ParamsPath).ImagesFolder;
    // "/data/Images//" becomes "/data/Images"; the size test keeps a lone "/" from being cut to
    // nothing.
    while (imagesFolder_.size() > 1 && imagesFolder_.back() == '/')
        imagesFolder_.pop_back();
    // The journal of the image browser's operations names the job's base
    // folder, so that a job folder copied or moved is repaired where it is.
    if (!entry::HasBackslash(settings.ParamsPath))
        form_.Journal().SetBaseFolder(entry::SetBaseFolders(settings.ParamsPath).BaseFolder);
    // The rows are KorvaneEntry's: a rewritten cell takes the type its field
    // mapping gives the column, when KorvaneEntry has one.
    const std::string parameterFiles = entry::SetBaseFolders(settings.ParamsPath).ParameterFiles;
    entry::FieldMapping mapping;
    // The tests run from left to right, so the mapping is read only when the folder is known and
    // the file exists. If one fails, the types are reset, so that none stay from an earlier call.
    if (!parameterFiles.empty() && core::FioFileExists(parameterFiles + entry::FieldMappingFileName) &&
        entry::ReadFieldMapping(parameterFiles, mapping))
        form_.SetCellTypes(mapping.CellType);
    else
        form_.SetCellTypes(std::nullopt);
    // Comes last because the index is built with the images folder worked out above.
    MakeIndex();
}

// Falls back to "/" when HOME is not set, so the result is not empty for want of that variable.
std::string BrowserSession::TreeRoot() const
{
    if (!settings_.BrowserRoot.empty())
        return settings_.BrowserRoot;
    const char* home = std::getenv("HOME");
    return home != nullptr ? home : "/";
}

std::string BrowserSession::Caption()
{
    core::SetVersionStrings();
    return "KorvaneEntryBrowser, for KorvaneEntry, Image Database Korvane: Version  " + core::VersionText +
           " Beta,  Build:" + core::BuildText;
}

// Replaces the whole index, so a reference got from Index() earlier is dead after this. It must
// run again whenever the row list or the images folder changes.
void BrowserSession::MakeIndex()
{
    index_ = std::make_unique<entry::ImageIndex>(rows_, imagesFolder_, layout_.SitePathMode);
    index_->Build();
}

entry::ImageIndex& BrowserSession::Index()
{
    if (index_ == nullptr)
        MakeIndex();
    return *index_;
}

// Saves only when rows were rewritten. After a good save the flag is cleared, so that the next
// check does not save again; after a failed one only the answer Yes gives true.
bool BrowserSession::LetWorkbookGo()
{
    if (!WorkbookModified() || form_.SaveWorkbook()) {
        if (index_ != nullptr)
            index_->WorkbookModified = false;
        return true;
    }
    return core::ShowMessageDialog("The workbook " + form_.FileName +
                                       " could not be saved. Let it go all the same? The rows rewritten since its "
                                       "last save are then lost.",
                                   core::DialogType::Confirmation,
                                   {core::DialogButton::No, core::DialogButton::Yes}) == core::DialogButton::Yes;
}

bool BrowserSession::OpenExcel(const WorkbookChooser& choose)
{
    // Stands before anything is changed, so a refusal leaves form, rows, index and job as they
    // were.
    if (!LetWorkbookGo())
        return false;
    // A reference into the settings, written only after a successful open. If "/a/x.xls" fails,
    // the chooser starts in "/a"; picking "/b/y.xls" makes that the job's workbook, while
    // cancelling leaves "/a/x.xls" there.
    std::string& path = settings_.CurrentJob.ExcelFileName;
    std::string candidate = path;
    if (candidate.empty() && choose)
        candidate = choose({});
    while (!candidate.empty()) {
        if (form_.OpenWorkbook(candidate)) {
            path = candidate;
            // The row count must be set before the index is built, since the index reads its rows
            // through the list.
            rows_.ReadAllImageRows(form_.RowCount);
            MakeIndex();
            return true;
        }
        candidate = choose ? choose(FolderOf(candidate)) : std::string();
    }
    // Nothing is held now; the rows of the workbook let go are gone too.
    rows_.ReadAllImageRows(0);
    MakeIndex();
    return false;
}

entry::KeepOutcome BrowserSession::Keep(const entry::KeepRequest& request)
{
    std::string refusal;
    // The file is checked for changes only when a workbook is held. A file name can be set without
    // a hold, hence the two wordings.
    if (!form_.HoldsWorkbook())
        refusal = form_.FileName.empty() ? "no workbook is open"
                                         : "the workbook " + form_.FileName + " is not held by KorvaneEntryBrowser";
    else if (form_.FileChangedSinceRead())
        refusal = "the workbook " + form_.FileName + " was changed by another program since it was read";
    // A refusal matters only for places below the images folder; an operation wholly outside it
    // goes on to the keeper even without a workbook.
    if (!refusal.empty() && !imagesFolder_.empty()) {
        std::vector<std::string> places = request.sources;
        if (!request.destination.empty())
            places.push_back(request.destination);
        // The first place found below the folder refuses the whole request, so there is one
        // message even when several sources lie there.
        for (const std::string& place : places) {
            if (!core::IsBelow(imagesFolder_, place))
                continue;
            core::ShowMessageDialog("Nothing was done: " + place + " lies below the images folder, and " + refusal +
                                        ", so its rows could not follow. Open the job's workbook and try again.",
                                    core::DialogType::Error, {core::DialogButton::OK});
            entry::KeepOutcome refused;
            refused.cancelled = true;
            // The caller gets one item for each source, in the order of the request, with nothing
            // but the source filled in.
            for (const std::string& source : request.sources) {
                entry::KeptItem item;
                item.source = source;
                refused.items.push_back(std::move(item));
            }
            return refused;
        }
    }
    // The keeper is made anew for each request, so it works on the present index and not on one
    // that a later open has replaced.
    entry::RowKeeper keeper(Index(), trash_, form_.Journal(), entry::PictureLog(),
                            [](const std::string& line) { platform::WriteCrashReport(line); });
    return keeper.Perform(request);
}

bool BrowserSession::ReturnToKorvaneEntry()
{
    // A true result also means that index_ is not null, so it can be used below without a test.
    if (WorkbookModified()) {
        if (!form_.SaveWorkbook())
            return false;
        index_->WorkbookModified = false;
    }
    // Let go before the start, so that KorvaneEntry does not meet a workbook still held here.
    // Rewritten rows must be saved by then.
    form_.ReleaseWorkbook();
    const std::string& folder = settings_.Settings.ProgPath;
    if (platform::StartProgram(folder + "/KorvaneEntry", folder, {}, 1))
        return true;
    // The start failed and the session goes on, so the hold is taken back; without a file name
    // there is nothing to hold.
    if (!form_.FileName.empty())
        form_.Relock();
    return false;
}

bool BrowserSession::MayClose()
{
    // An unmodified workbook closes without a save or a question.
    if (!WorkbookModified() || form_.SaveWorkbook())
        return true;
    return core::ShowMessageDialog("The workbook " + form_.FileName +
                                       " could not be saved. Close KorvaneEntryBrowser all the same? The rows "
                                       "rewritten since its last save are then lost.",
                                   core::DialogType::Confirmation,
                                   {core::DialogButton::No, core::DialogButton::Yes}) == core::DialogButton::Yes;
}

}  // namespace browser
