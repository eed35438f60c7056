#include "entry/mask/mask_controller.h"

#include "core/current_folder.h"
#include "core/my_lib.h"
#include "core/fio.h"
#include "core/safe_files.h"
#include "entry/images/gif_completeness.h"
#include "entry/images/image_moves.h"
#include "entry/images/picture_steps.h"
#include "entry/mask/choice_lists.h"
#include "entry/mask/culture_change.h"
#include "entry/mask/edit_texts.h"
#include "entry/mask/field_checks.h"
#include "entry/mask/held_messages.h"
#include "entry/params/figure_numbers.h"
#include "entry/images/image_path.h"
#include "entry/mask/mask_texts.h"
#include "entry/mask/pending_repair.h"
#include "entry/programs/chosen_programs.h"
#include "entry/params/pad_zeros.h"
#include "entry/workbook/xls_form.h"
#include "platform/program_ending.h"

#include <algorithm>
#include <filesystem>

namespace entry {

namespace {

constexpr int RunningNumber = 35, Count = 36, FindUnitNumber = 29, FindUnitLetter = 30, EntryDate = 56,
              EntryTime = 57, Figure1 = 40, Figure1Letter = 41, RangeSign = 42, Figure2 = 43, Figure2Letter = 44;
constexpr int SlotCode = 3, SlotPlate = 6, SlotPrefix = 7, SlotQuotation = 23, SlotCoWorker = 24, SlotPlateLetter = 33,
              SlotSiteType = 34;

std::string Field(const MaskFields& fields, std::string_view control)
{
    const auto it = fields.find(control);
    return it == fields.end() ? std::string() : it->second;
}

}  // namespace

MaskController::MaskController(EnterKorvaneDefs& defs, TXLSForm& form, MaskView& view, Clock clock,
                               CreationTimeSource creationTime)
    : defs_(defs), form_(form), view_(view), clock_(std::move(clock)), creationTime_(std::move(creationTime)),
      graphicsRunner_(RunGraphicsProgram)
{
    TempWatcher::Hooks hooks;
    hooks.clearPicture = [this](std::uint64_t token) {
        view_.PostToGui([this, token] {
            if (!watcher_->IsCurrent(token))
                return;
            ClearPicture();
            view_.SetMaskChanged(false);
        });
    };
    hooks.showTempImage = [this](std::uint64_t token, const std::string& path) {
        view_.PostToGui([this, token, path] {
            if (watcher_->IsCurrent(token) && !state_.EditMode)
                ShowTempImage(path);
        });
    };
    watcher_ = std::make_unique<TempWatcher>(std::move(hooks), creationTime_);
    watcher_->SetTempFolder(defs_.folders.TempFolder);
    form_.SetOpenRepair([this](TXLSForm& opened) { return RepairPendingOperations(defs_, opened, log_); });
}

MaskController::~MaskController()
{
    form_.SetOpenRepair({});
}

MaskContext MaskController::ListContext()
{
    return MaskContext{defs_, form_.CurrentRow, state_.Lists, state_.FillingMask, state_.EditMode,
                       state_.SearchMode, form_.WorkbookRows};
}

void MaskController::FillAllLists()
{
    state_.FillingMask = true;
    view_.ShowUpdate(entry::FillAllLists(ListContext()));
    state_.FillingMask = false;
}

bool MaskController::SwitchCulture(const std::string& key)
{
    if (key.empty() || key == defs_.settings.ProjectName)
        return false;
    // The culture's state changes here; FillAllLists shows all it fills.
    state_.FillingMask = true;
    CultureChangeFromFile(ListContext(), key, defs_.mask.Slot[SlotCode], defs_.mask.Slot[SlotSite]);
    state_.FillingMask = false;
    if (defs_.settings.ProjectName != key)
        return false;
    FillAllLists();
    return true;
}

// ---- Controls and mask record ----

void MaskController::GetAllFromMask(const MaskFields& fields)
{
    entry::GetAllFromMask(fields, defs_.settings.ProjectName, defs_.mask);
}

void MaskController::PutAllToMask()
{
    state_.FillingMask = true;
    MaskFields fields = SlotsToFields(defs_.mask, defs_.settings.ProjectName);
    view_.ShowUpdate(PutListsToMask(ListContext(), fields));
    fields[std::string(SortIndexEditName)] = std::to_string(form_.RowPosition);
    fields[std::string(GesamtEditName)] = std::to_string(form_.WorkbookRows);
    const bool sexAndAge = IsBurialSiteType(defs_.mask.Slot[SlotSiteType]);
    if (!sexAndAge) {
        for (const auto control : SexAndAgeTexts())
            fields[std::string(control)].clear();
    }
    view_.ShowFields(fields, sexAndAge);
    state_.FillingMask = false;
    view_.SetMaskChanged(false);
}

bool MaskController::ShowRowInMask()
{
    const bool result = RowToMask(defs_, form_.CurrentRow);
    PutAllToMask();
    return result;
}

// ---- Pictures ----

void MaskController::ClearPicture()
{
    view_.ClearPicture();
    // The Image Path panel names only a picture that is shown.
    if (imagePathShown_)
        ShowImagePath("");
}

void MaskController::ShowImagePath(const std::string& path)
{
    imagePathShown_ = !path.empty();
    view_.ShowImageStatus(imagePathShown_ ? MaskSaveText("IDS_2") : std::string(), path);
}

void MaskController::ShowTempImage(const std::string& path)
{
    // The file is stamped before it is loaded, and kept only when the path
    // still names it unchanged once it is shown: the picture kept is the one
    // the user sees.
    const std::optional<FileStamp> before = StampOf(path);
    if (!before) {
        view_.SetMaskChanged(false);
        return;
    }
    const std::optional<std::uint64_t> digest = PictureDigest(path);
    view_.ShowPicture(path);
    const std::optional<FileStamp> stamp = StampOf(path);
    if (!stamp || !SameContent(*before, digest, *stamp, path)) {
        // Replaced or rewritten while it was loaded: the watcher hands over
        // what is there.
        ClearPicture();
        view_.SetMaskChanged(false);
        return;
    }
    ShowImagePath(path);
    view_.ShowImageSize(MaskSaveText("IDS_7"), MaskSaveText("IDS_8"));
    view_.SetMaskChanged(true);
    const TempPicture picture{path, stamp->device, stamp->inode};
    // Another file handed over while one is kept (put under its name, or in
    // Temp after it went), or the kept one rewritten: the record was typed
    // for what was shown before. What is shown now is what Save stores, but
    // only after the next Save has told the user to check the record
    // against it.
    // A change of the file's status alone (a link, new permissions) is none.
    if (state_.ShownTempPicture &&
        (state_.ShownTempPicture != picture || !SameContent(state_.ShownTempStamp, state_.ShownTempDigest, *stamp, path)))
        state_.ShownTempPictureChanged = true;
    state_.ShownTempPicture = picture;
    state_.ShownTempStamp = *stamp;
    state_.ShownTempDigest = digest;
    watcher_->Keep(picture);
}

bool MaskController::RowImageExists()
{
    form_.ReadBackRow = form_.CurrentRow;
    const auto path = ComposeImagePath(defs_.folders.ImagesFolder, defs_.SitePathMode, form_.ReadBackRow);
    state_.CurrentImagePath = path.Allowed() ? path.FullPath() : std::string();
    return !state_.CurrentImagePath.empty() && core::FioFileExists(state_.CurrentImagePath);
}

bool MaskController::ShowRowImage()
{
    const DATASET& row = form_.CurrentRow;
    if (row.Cell[FindUnitNumber].empty() && row.Cell[FindUnitLetter].empty()) {
        // Nothing of an earlier row may stay behind for a later delete.
        state_.CurrentImagePath.clear();
        state_.RowImageFound = false;
        ClearPicture();
        ShowImagePath("");
        return false;
    }
    const bool found = RowImageExists();
    ClearPicture();
    if (found)
        view_.ShowPicture(state_.CurrentImagePath);
    else
        view_.ShowPlaceholder();
    state_.RowImageFound = found;
    ShowImagePath(ComposeImagePathText(defs_.folders.ImagesFolder, defs_.SitePathMode, row).ShownPath());
    view_.ShowImageSize(MaskSaveText("IDS_7"), MaskSaveText("IDS_8"));
    return found;
}

bool MaskController::CheckSourceImage(const std::string& folder, const std::string& fileName)
{
    if (core::FioFileExists(folder + "/" + fileName) || defs_.settings.DebugMode)
        return true;
    ShowMaskError(MaskSaveText("IDS_47"), MaskSaveText("IDS_48"));
    return false;
}

bool MaskController::WaitForTempImage(int& count)
{
    for (;;) {
        count = CountTempImages(defs_.folders.TempFolder);
        if (count > 0)
            return true;
        if (watcher_->ExitFlag())
            return false;
        ClearPicture();
        view_.SetMaskChanged(false);
        view_.WaitWithMessages(std::chrono::milliseconds(300));
    }
}

bool MaskController::ListTempImages(int count, const std::string& mode)
{
    (void)count;  // the listing itself decides: pictures may come or go after the count
    state_.TempImages = entry::ListTempImages(defs_.folders.TempFolder, creationTime_);
    if (!state_.TempImages.empty())
        return true;
    if (mode != ListModeShow)
        ShowMaskError(MaskSaveText("IDS_38"), MaskSaveText("IDS_39"));
    return false;
}

bool MaskController::TempImageComplete(const std::string& path)
{
    if (IsCompleteGifFile(path))
        return true;
    // Not the picture the record is typed for until it is whole and shown.
    ForgetShownPicture();
    ClearPicture();
    view_.SetMaskChanged(false);
    ShowMaskError(EnglishMaskText("StillWritten"), GermanMaskText("StillWritten"));
    return false;
}

// ---- Watcher ----

void MaskController::StartWatcher()
{
    watcher_->SetTempFolder(defs_.folders.TempFolder);
    watcher_->StartWatcher();
}

void MaskController::SetWatcherExitFlag(bool exit)
{
    watcher_->SetExitFlag(exit);
}

// ---- Saving ----

void MaskController::SaveButtonClick(const MaskFields& fields)
{
    if (!state_.DeleteDone) {
        GetAllFromMask(fields);
        defs_.settings.Prefix = defs_.mask.Slot[SlotPrefix];
        defs_.settings.Quote = defs_.mask.Slot[SlotQuotation];
        defs_.settings.User = defs_.mask.Slot[SlotCoWorker];
        if (!state_.EditMode) {
            form_.RowPosition = form_.WorkbookRows + 1;
            form_.CurrentRow.Cell[RunningNumber] = std::to_string(form_.RowPosition);
        }
    }
    state_.MaskResult = MaskResultAgain;
    if (state_.EditMode) {
        // ---- Edit mode's save ----
        // A record shown and not edited since (a record number typed, say)
        // is not written back.
        if (state_.RecordUnchanged)
            return;
        if (saveEditedRow_) {
            MaskToRow(defs_, form_.CurrentRow);
            saveEditedRow_();
        }
        return;
    }
    OfferSite(fields);
    MaskToRow(defs_, form_.CurrentRow);
    if (savePictureOperation_ && (state_.DivideChosen || state_.InsertChosen || state_.ReplaceChosen)) {
        savePictureOperation_();  // Divide, Insert or Replace: a piece of edit mode's operation
    } else {
        lastSave_ = CopyAndCheckAll();
        // The sentence of an operation that ended or did not begin is about
        // an earlier record: it goes once this one is stored.
        if (lastSave_ != SaveOutcome::NothingSaved)
            view_.ShowOperationStatus("");
    }
    if (lastSave_ != SaveOutcome::NothingSaved)
        state_.TakenBackUnsaved = false;
    // The status bar names no picture until the watcher hands over the next
    // one (the one saved has left Temp).
    ClearPicture();
    ShowImagePath("");
    StartWatcher();
}

void MaskController::OfferSite(const MaskFields& fields)
{
    SiteRow site;
    site.Slot[SiteCodeSlot] = Field(fields, CodeEditName);
    site.Slot[SiteRegionSlot] = Field(fields, RegionComboBoxName);
    site.Slot[SiteNameSlot] = Field(fields, FuOComboBoxName);
    // AddSiteName stores the fields as the site file can hold them (";"
    // becomes ","), and compares the site in that form.
    if (AddSiteName(defs_, site)) {
        defs_.SitesChanged = true;
        SortSiteNames(defs_);
        // The list follows the re-sorted table, so that an entry chosen later
        // is the same site in both; the controls keep their texts.
        MaskUpdate update;
        FillSiteList(ListContext(), "", "", update);
        update.texts.clear();
        view_.ShowUpdate(update);
    }
}

SaveOutcome MaskController::CopyAndCheckAll()
{
    HeldMessages held;
    const SaveOutcome outcome = StoreNewRecord(held);
    // A Save that stores nothing says so first, before what the checks found
    // (unless the reason it gave already did).
    if (outcome == SaveOutcome::NothingSaved)
        held.ShowBefore(EnglishMaskText("SaveNothingStored"), GermanMaskText("SaveNothingStored"));
    return outcome;
}

SaveOutcome MaskController::StoreNewRecord(HeldMessages& held)
{
    DATASET& row = form_.CurrentRow;
    const bool checksPassed = held.Hold([&] { return CheckValues(defs_.fieldMapping, row); });
    if (row.Cell[FindUnitNumber].empty() && row.Cell[FindUnitLetter].empty())
        row.Cell[FindUnitLetter] = NoFindUnit;
    if (!row.Cell[FindUnitLetter].empty())
        PadZeros(row.Cell[FindUnitNumber], 4, row.Cell[FindUnitNumber]);
    CheckFigureRange(row.Cell[Figure1], row.Cell[Figure1Letter], row.Cell[Figure2], row.Cell[Figure2Letter],
                     row.Cell[RangeSign], state_.FigureCount);
    // The row is stored only with its picture, which the check then finds.
    MarkPictureFound(row);

    // Nothing moves unless the row can be appended afterwards.
    if (!form_.RoomForAnotherRow())
        return SaveOutcome::NothingSaved;
    int count = 0;
    if (!WaitForTempImage(count) || !ListTempImages(count, ListModeNormal))
        return SaveOutcome::NothingSaved;
    // The picture the user saw while typing the record, not the oldest one.
    const std::string source = PictureToStore();
    if (source.empty())
        return SaveOutcome::NothingSaved;
    const std::string& images = defs_.folders.ImagesFolder;

    // The row as it is appended: after the last row, with the time of its
    // save, so that the journal holds it before the picture moves.
    const std::uint32_t sheetRow = form_.WorkbookRows + 1;
    std::string date, time;
    core::GetDateTimeStrings(clock_(), date, time);
    row.Cell[EntryDate] = date;
    row.Cell[EntryTime] = time;
    row.Cell[RunningNumber] = std::to_string(sheetRow);

    PendingJournal& journal = form_.Journal();
    PictureSteps steps(log_, images, "Save", sheetRow);
    ComposedImagePath path = ComposeImagePath(images, defs_.SitePathMode, row);
    for (;;) {
        if (!path.Allowed()) {
            if (path.refusedColumn > 0) {
                const std::string detail = defs_.fieldMapping.FieldName[path.refusedColumn] + " = \"" +
                                           row.Cell[path.refusedColumn] + "\"";
                ShowMaskError(EnglishMaskText("PathRefused") + detail, GermanMaskText("PathRefused") + detail);
            } else {
                ShowMaskError(EnglishMaskText("PathOutside") + path.ShownPath(),
                              GermanMaskText("PathOutside") + path.ShownPath());
            }
            return SaveOutcome::NothingSaved;
        }
        if (!ShownPictureUnchanged(source) || !TempImageComplete(source))
            return SaveOutcome::NothingSaved;
        PendingOperation plan;
        plan.name = "Save";
        plan.row = sheetRow;
        plan.change = RowChange::Append;
        plan.steps = {{PendingStep::Kind::Move, source, path.FullPath()}};
        plan.values = row;
        if (const std::error_code error = journal.Begin(plan)) {
            const std::string detail = PendingJournalPath(journal.Workbook()) + ": " + error.message();
            ShowMaskError(EnglishMaskText("SaveJournalRefused") + detail, GermanMaskText("SaveJournalRefused") + detail);
            return SaveOutcome::NothingSaved;
        }
        const MoveOutcome moved = steps.Move(source, path.FullPath());
        if (moved.Moved()) {
            ForgetShownPicture();
            break;
        }
        const EditMessage left = JournalLeftMessage(PendingJournalPath(journal.Workbook()), journal.Drop());
        if (moved.result == MoveResult::Failed) {
            core::RemoveEmptiedFolders(path.folder, images);
            const std::string detail = source + " -> " + path.ShownPath() + ": " + moved.error.message();
            ShowMaskError(EnglishMaskText("MoveFailed") + detail + (left.english.empty() ? "" : "\n" + left.english),
                          GermanMaskText("MoveFailed") + detail + (left.german.empty() ? "" : "\n" + left.german));
            return SaveOutcome::NothingSaved;
        }
        if (!AskMaskQuestion(MaskSaveText("IDS_60"), MaskSaveText("IDS_61")))
            return SaveOutcome::NothingSaved;
        NextFigureNumber(row);
        ComposedImagePath next = ComposeImagePath(images, defs_.SitePathMode, row);
        if (next.Allowed() && next.NormalisedPath() == path.NormalisedPath()) {
            ShowMaskError(EnglishMaskText("NoNextFigure") + path.ShownPath(),
                          GermanMaskText("NoNextFigure") + path.ShownPath());
            return SaveOutcome::NothingSaved;
        }
        path = std::move(next);
    }

    form_.WorkbookRows = sheetRow;
    form_.RowPosition = sheetRow;
    if (!form_.WriteRowAt(sheetRow, row)) {
        // The picture must not stay in the tree without its row.
        if (form_.Book().Sheet(0).LastRow() >= sheetRow)
            form_.DeleteRowFromExcel(sheetRow);
        form_.WorkbookRows = sheetRow - 1;
        form_.RowPosition = sheetRow;
        if (steps.Undo().empty()) {
            const EditMessage left = JournalLeftMessage(PendingJournalPath(journal.Workbook()), journal.Drop());
            ShowMaskError(EnglishMaskText("RowNotWritten") + source + (left.english.empty() ? "" : "\n" + left.english),
                          GermanMaskText("RowNotWritten") + source + (left.german.empty() ? "" : "\n" + left.german));
        } else {
            journal.Done();  // the next open finds the picture at its place and writes the row
            ShowMaskError(EnglishMaskText("PictureOutOfStep") + path.ShownPath(),
                          GermanMaskText("PictureOutOfStep") + path.ShownPath());
        }
        return SaveOutcome::NothingSaved;
    }
    state_.WorkbookChanged = true;

    // Saved at once, whether or not the checks passed: a crash must not
    // leave the picture in the tree without its row. When the save fails,
    // the journal keeps the row for the next save or the next open.
    const bool saved = held.Hold([&] { return form_.SaveExcelFile(); });
    steps.Commit();
    journal.Done();
    SaveOutcome outcome = SaveOutcome::Saved;
    if (!saved) {
        outcome = SaveOutcome::FileNotSaved;
        held.Show(EnglishMaskText("RowOnlyOpen") + path.ShownPath(), GermanMaskText("RowOnlyOpen") + path.ShownPath());
    } else {
        state_.WorkbookChanged = false;
        if (!checksPassed) {
            outcome = SaveOutcome::SavedUnchecked;
            held.Show(EnglishMaskText("RowKept") + path.ShownPath(), GermanMaskText("RowKept") + path.ShownPath());
        }
    }
    PrepareNextFigure();
    return outcome;
}

void MaskController::PrepareNextFigure()
{
    form_.PreviousRow = form_.CurrentRow;
    NextFigureNumber(form_.CurrentRow);
    form_.RowPosition = form_.WorkbookRows + 1;
    form_.CurrentRow.Cell[RunningNumber] = std::to_string(form_.RowPosition);
    // The count is set before the row is shown, so the mask shows and the
    // next save stores "1".
    form_.CurrentRow.Cell[Count].assign(1, '1');
    ShowRowInMask();
    form_.PreviousRow = form_.CurrentRow;
}

bool MaskController::WriteCurrentRow()
{
    if (!form_.WriteRowAt(form_.SheetRow, form_.CurrentRow))
        return false;
    state_.WorkbookChanged = true;
    return true;
}

bool MaskController::InsertCurrentRow()
{
    if (!form_.InsertRowAt(state_.InsertionRow, form_.CurrentRow))
        return false;
    state_.InsertionRow += 1;
    state_.WorkbookChanged = true;
    return true;
}

// ---- Input mode ----

std::string MaskController::ScanPath() const
{
    const JobHistory& job = defs_.jobs.CurrentJob;
    const MASKRECORD& mask = defs_.mask;
    const std::string name =
        mask.Slot[SlotPrefix] + mask.Slot[SlotPlate] + mask.Slot[SlotPlateLetter] + job.ScansExtension;
    const std::string path = job.ScansDirectory + "/" + name;
    // The name is one file name, and the file lies inside the scans folder.
    if (name.find('/') != std::string::npos || core::HasControlCharacter(name) ||
        !core::IsBelow(job.ScansDirectory, path)) {
        ShowMaskError(EnglishMaskText("ScanRefused") + path, GermanMaskText("ScanRefused") + path);
        return {};
    }
    return path;
}

InputStart MaskController::InputRadioButtonClick()
{
    InputStart result = InputStart::Input;
    if (state_.DivideChosen) {
        result = StartPictureOperation(InputStart::Divide);
    } else if (state_.ReplaceChosen) {
        result = StartPictureOperation(InputStart::Replace);
    } else if (state_.InsertChosen) {
        result = StartPictureOperation(InputStart::Insert);
    } else if (state_.EditMode || state_.SearchMode) {  // a search is part of edit mode
        LeaveEditMode();
        SetWatcherExitFlag(false);
        StartWatcher();
    } else {
        ShowInputControls();
    }
    state_.EditMode = false;
    return result;
}

void MaskController::EnterInputMode()
{
    // A choice of the last data entry is not started again.
    state_.DivideChosen = false;
    state_.InsertChosen = false;
    state_.ReplaceChosen = false;
    ResetTempPictures();
    if (state_.EditMode || state_.SearchMode)
        LeaveEditMode();
    else
        ShowInputControls();
    state_.EditMode = false;
    state_.SearchMode = false;
    state_.RecordUnchanged = false;
    state_.DeleteDone = false;
    state_.TakenBackUnsaved = false;
}

void MaskController::ShowTakenBack(const DATASET& record, const std::string& picture)
{
    if (state_.EditMode || state_.SearchMode) {
        ResetTempPictures();
        ShowInputControls();
        state_.EditMode = false;
        state_.SearchMode = false;
        SetWatcherExitFlag(false);
        StartWatcher();
    }
    form_.CurrentRow = record;
    form_.ReadBackRow = record;
    form_.PreviousRow = record;
    form_.RowPosition = form_.WorkbookRows + 1;
    form_.SheetRow = form_.WorkbookRows;
    state_.TakenBackRow = form_.WorkbookRows + 1;
    state_.TakenBackPicture = picture;
    ShowRowInMask();
    // Its own picture, whatever other picture was shown before.
    ClearPicture();
    ForgetShownPicture();
    ShowTempImage(picture);
    state_.MaskResult = MaskResultAgain;
    state_.RecordUnchanged = true;
    state_.TakenBackUnsaved = true;
}

bool MaskController::MayLeaveTakenBack()
{
    if (!state_.TakenBackUnsaved)
        return true;
    if (platform::Terminating()) {
        ShowEditError(EditMessageOf("TakenBackLeft", {{"picture", state_.TakenBackPicture},
                                                      {"log", PictureLogPath()},
                                                      {"row", std::to_string(state_.TakenBackRow)}}));
        state_.TakenBackUnsaved = false;
        return true;
    }
    if (!AskEditQuestion(EditMessageOf("TakenBackUnsaved")))
        return false;
    state_.TakenBackUnsaved = false;
    return true;
}

void MaskController::ShowInputControls()
{
    // Edit mode's own state first (a search ended, its navigation off),
    // then its controls hidden.
    if (endEditMode_)
        endEditMode_();
    view_.ShowEditControls(false, defs_.settings.IsAdministrator);
}

void MaskController::LeaveEditMode()
{
    if (state_.WorkbookChanged)
        form_.SaveExcelFile();
    ResetTempPictures();
    ShowInputControls();
    ShowNextRecord();
    // The next record has no picture until the watcher shows one: nothing of
    // the last row of edit mode stays on screen.
    ClearPicture();
    state_.MaskResult = MaskResultAgain;
    state_.RecordUnchanged = true;
}

InputStart MaskController::StartPictureOperation(InputStart operation)
{
    // The pieces go where the shown row stands in the sheet; the position in
    // the active order stays until a piece is saved.
    state_.InsertionRow = form_.SheetRow;
    form_.PreviousRow = form_.CurrentRow;
    if (operation == InputStart::Divide)
        form_.CurrentRow.Cell[RunningNumber] = std::to_string(form_.WorkbookRows + 1);
    ShowInputControls();
    ShowRowInMask();
    state_.RecordUnchanged = false;
    state_.MaskResult = MaskResultAgain;

    // Divide cuts the row's own picture, Insert and Replace the plate scan.
    const std::string file = operation == InputStart::Divide ? state_.CurrentImagePath : ScanPath();
    if (file.empty() || state_.InsertionRow == 0)
        return NotBegun(operation);
    // The operation takes only what the graphics program leaves in Temp:
    // the pictures waiting there before are passed over. A start repeated
    // for the same choice leaves it the pictures of the earlier start.
    const auto isIn = [](const std::vector<TempPicture>& pictures, const TempPicture& picture) {
        return std::find(pictures.begin(), pictures.end(), picture) != pictures.end();
    };
    std::vector<TempPicture> before;
    for (auto& picture : ListTempPictures(defs_.folders.TempFolder, creationTime_)) {
        if (!state_.PictureOperationStarted || isIn(state_.PassedOver, picture))
            before.push_back(std::move(picture));
    }
    SetWatcherExitFlag(true);
    const int code = graphicsRunner_(defs_.settings.GraphicsProgrammPath, file);
    SetWatcherExitFlag(false);
    if (code == -1)
        return NotBegun(operation);
    ForgetShownPicture();
    PassOver(before);
    state_.PictureOperationStarted = true;
    state_.MadePictures = NewTempPictures();

    const std::vector<std::string> cut = OperationPictures();
    if (cut.empty() && operation != InputStart::Insert) {
        ShowMaskError(EnglishMaskText("NothingCut"), GermanMaskText("NothingCut"));
        return InputStart::NothingCut;
    }
    // Replace takes one picture: of several, none is chosen for the user.
    if (cut.size() > 1 && operation == InputStart::Replace) {
        ReportSeveralPictures(cut);
        return InputStart::SeveralCut;
    }
    if (operation == InputStart::Insert) {
        ClearPicture();
        StartWatcher();
        NextFigureNumber(form_.CurrentRow);
        ShowRowInMask();  // the next figure must reach the controls, which Save reads
        view_.SetMaskChanged(true);
    } else {
        StartWatcher();
        if (operation == InputStart::Divide) {
            // The pieces count on from figure 1: the range goes before Save
            // reads the controls.
            ClearFigureRange(form_.CurrentRow);
            ShowRowInMask();
        }
    }
    ShowOperationStatus();
    return operation;
}

InputStart MaskController::NotBegun(InputStart operation)
{
    // Nothing of the operation was done, and nothing of it stays: the mask
    // goes on in plain input mode, as when edit mode is left, with the watcher
    // showing what waits in Temp, and the status bar says so.
    state_.DivideChosen = false;
    state_.InsertChosen = false;
    state_.ReplaceChosen = false;
    LeaveEditMode();
    SetWatcherExitFlag(false);
    StartWatcher();
    const char* id = operation == InputStart::Divide   ? "DivideNotBegun"
                     : operation == InputStart::Insert ? "InsertNotBegun"
                                                       : "ReplaceNotBegun";
    view_.ShowOperationStatus(MaskSaveText(id));
    return InputStart::NotStarted;
}

// ---- The data-entry loop and leaving ----

void MaskController::ShowNextRecord()
{
    form_.GoLastRow(form_.CurrentRow);
    form_.PreviousRow = form_.CurrentRow;
    form_.CurrentRow.Cell[RunningNumber] = std::to_string(form_.WorkbookRows + 1);
    NextFigureNumber(form_.CurrentRow);
    form_.CurrentRow.Cell[Count].assign(1, '1');
    ShowRowInMask();
}

void MaskController::PrepareNextRecord()
{
    // A new record is entered in input mode, also after the mask was closed
    // with a picture operation pending.
    ShowInputControls();
    ShowNextRecord();
    ClearPicture();
    ResetTempPictures();
    SetWatcherExitFlag(false);
    StartWatcher();
}

bool MaskController::ExitButtonClick()
{
    SetWatcherExitFlag(true);
    // Asked to end: the record taken back is left unsaved, said where it stays.
    if (platform::Terminating())
        MayLeaveTakenBack();
    if (form_.SaveExcelFile())
        state_.WorkbookChanged = false;
    else if (!AskEditQuestion(EditMessageOf("ExitNotSaved")))
        return false;
    WriteChangedSiteLists(defs_, state_.Lists);
    state_.MaskResult = MaskResultExit;
    state_.TakenBackUnsaved = false;
    return true;
}

void MaskController::FormClose()
{
    SetWatcherExitFlag(true);
    state_.DivideChosen = false;
    state_.InsertChosen = false;
    state_.ReplaceChosen = false;
    if (state_.MaskResult != MaskResultAgain)
        state_.MaskResult = MaskResultExit;
}

}  // namespace entry
