#include "entry/mask/edit_mode.h"

#include "core/safe_files.h"
#include "entry/images/surplus_check.h"
#include "entry/mask/edit_texts.h"
#include "entry/mask/image_path.h"
#include "entry/mask/mask_texts.h"
#include "entry/workbook/row_snapshot.h"
#include "entry/workbook/sort_orders.h"
#include "entry/workbook/xls_form.h"
#include "platform/run_program.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <utility>

namespace entry {

namespace {

constexpr int ErrorMarkColumn = 2, DoubleMarkColumn = 3, ExpectedPathColumn = 61, DateColumn = 56;
constexpr int SlotRecordNumber = 26;
constexpr const char* UndoImageName = "undo.gif";
// The columns that make up a picture's path.
constexpr int PathColumns[] = {54, 55, 53, 1, 26, 28, 29, 30, 37, 38, 39, 40, 41, 42, 43, 44};

bool FileExists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool ParseRecordNumber(const std::string& text, std::uint32_t& number)
{
    const auto* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, number);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

// A share in general format with up to 15 significant digits.
std::string Percent(double value, bool german)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    std::string text(buffer, result.ptr);
    if (german)
        std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

}  // namespace

MoveButtons CheckMoveButtons(std::uint32_t p, std::uint32_t n)
{
    if (n == 0)
        return {};
    if (p == 1)
        return {false, false, true, true, true, false, true, false};
    if (p == 2)
        return {false, true, true, true, true, false, true, false};
    if (p + 1 == n)
        return {true, true, true, false, false, true, false, true};
    if (p == n)
        return {true, true, false, false, false, true, false, true};
    return {true, true, true, true, true, true, true, true};
}

OrderCaptions CaptionsOf(std::uint8_t activeOrder)
{
    switch (activeOrder) {
    case QuotationOrderIndex: return {EditText("IDS_104"), EditText("IDS_105"), EditText("IDS_106")};
    case DateTimeOrderIndex: return {EditText("IDS_129"), EditText("IDS_130"), EditText("IDS_131")};
    case ComplexOrderIndex: return {EditText("IDS_114"), EditText("IDS_115"), EditText("IDS_116")};
    case CoWorkerOrderIndex: return {EditText("IDS_107"), EditText("IDS_108"), EditText("IDS_109")};
    default: return {EditText("IDS_104"), "", ""};
    }
}

EditModeController::EditModeController(EnterKorvaneDefs& defs, TXLSForm& form, MaskController& mask,
                                       MaskView& maskView, EditModeView& view, Trash& trash, StepLog log)
    : defs_(defs), form_(form), mask_(mask), maskView_(maskView), view_(view), trash_(trash), log_(std::move(log)),
      graphicsRunner_([](const std::string& program, const std::string& file) {
          return platform::RunAndWait(program, "", {file});
      }),
      saveWorkbook_([this] { return form_.SaveExcelFile(); })
{
    mask_.SetEditModeSaves([this] { SaveEditedRow(); }, [this] { SavePictureOperation(); });
}

EditModeController::~EditModeController()
{
    mask_.SetEditModeSaves({}, {});
}

// ---- The current record ----

std::uint32_t EditModeController::SheetRowAt(std::uint32_t position) const
{
    return form_.SortedRow(position);
}

std::uint32_t EditModeController::PositionOf(std::uint32_t sheetRow) const
{
    const core::HugeCardArray* order = nullptr;
    switch (form_.ActiveOrder) {
    case CoWorkerOrderIndex: order = &form_.CoWorkerOrder; break;
    case ComplexOrderIndex: order = &form_.ComplexOrder; break;
    case DateTimeOrderIndex: order = &form_.DateTimeOrder; break;
    case QuotationOrderIndex: order = &form_.QuotationOrder; break;
    default: return sheetRow;
    }
    for (std::uint32_t p = 1; p <= order->HighWater && p < order->Items.size(); ++p) {
        if (order->Items[p] == sheetRow)
            return p;
    }
    return sheetRow;  // a row added since the orders were computed stands at its own number
}

bool EditModeController::MakeCurrent(std::uint32_t sheetRow)
{
    if (sheetRow == 0 || sheetRow > form_.WorkbookRows) {
        ShowEmpty();
        return false;
    }
    DATASET row = form_.CurrentRow;
    if (!form_.ReadRowAt(sheetRow, row))
        return false;
    form_.CurrentRow = std::move(row);
    form_.SheetRow = sheetRow;
    form_.RowPosition = PositionOf(sheetRow);
    mask_.ShowRowInMask();
    mask_.ShowRowImage();
    view_.ShowMoveButtons(CheckMoveButtons(form_.RowPosition, form_.WorkbookRows));
    MaskState& state = mask_.State();
    state.MaskResult = MaskResultAgain;
    state.RecordUnchanged = true;
    state.DeleteDone = false;
    return true;
}

void EditModeController::ShowEmpty()
{
    form_.CurrentRow = TXLSForm::EmptyRow;
    form_.ReadBackRow = TXLSForm::EmptyRow;
    form_.SheetRow = 0;
    form_.RowPosition = 0;
    mask_.State().CurrentImagePath.clear();
    mask_.State().RowImageFound = false;
    mask_.ShowRowInMask();
    mask_.ClearPicture();
    view_.ShowMoveButtons(CheckMoveButtons(0, 0));
}

void EditModeController::RecomputeOrders()
{
    ComputeSortOrders(form_, defs_.folders.BaseFolder, [this](const std::string& label, const std::string& path) {
        maskView_.ShowImageStatus(label, path);
    });
}

void EditModeController::ShowOrder()
{
    view_.ShowSortOrder(form_.ActiveOrder, CaptionsOf(form_.ActiveOrder));
}

// ---- Entering edit mode and moving ----

void EditModeController::EnableEditNavigation(bool enable)
{
    view_.EnableEditNavigation(enable);
    mask_.State().EditMode = enable;
}

void EditModeController::SetSearchMode(bool on)
{
    EnableEditNavigation(!on);
    view_.SetSearchMode(on);
    mask_.State().SearchMode = on;
}

void EditModeController::EditRadioButtonClick()
{
    MaskState& state = mask_.State();
    state.DivideChosen = state.InsertChosen = state.ReplaceChosen = false;
    dividePending_ = false;
    divideOriginalPath_.clear();
    replacedPath_.clear();
    EnableEditNavigation(true);
    mask_.SetWatcherExitFlag(true);
    maskView_.ShowEditControls(true, defs_.settings.IsAdministrator);
    RecomputeOrders();
    if (form_.ActiveOrder == RowOrderIndex) {
        form_.ActiveOrder = QuotationOrderIndex;
        OrderCaptions captions = CaptionsOf(RowOrderIndex);
        view_.ShowSortOrder(form_.ActiveOrder, captions);
    } else {
        ShowOrder();
    }
    maskView_.SetMaskChanged(false);
    if (form_.WorkbookRows == 0) {
        ShowEmpty();
    } else {
        // The first row of another culture brings that culture's lists; the
        // row itself is read afresh, so it keeps its own types.
        DATASET first;
        if (form_.WorksheetToRow(SheetRowAt(1), first))
            mask_.SwitchCulture(first.Cell[CultureColumn]);
        MakeCurrent(SheetRowAt(1));
    }
    state.MaskResult = MaskResultAgain;
    state.RecordUnchanged = true;
}

void EditModeController::FirstButtonClick()
{
    MakeCurrent(SheetRowAt(1));
}

void EditModeController::BackButtonClick()
{
    MakeCurrent(SheetRowAt(form_.RowPosition > 1 ? form_.RowPosition - 1 : 1));
}

void EditModeController::ForeButtonClick()
{
    MakeCurrent(SheetRowAt(std::min(form_.RowPosition + 1, form_.WorkbookRows)));
}

void EditModeController::LastButtonClick()
{
    MakeCurrent(SheetRowAt(form_.WorkbookRows));
}

std::string EditModeController::ItemKey(const DATASET& row) const
{
    switch (form_.ActiveOrder) {
    case CoWorkerOrderIndex: return row.Cell[CoWorkerColumn];
    case ComplexOrderIndex: return row.Cell[FindUnitNumberColumn] + row.Cell[FindUnitLetterColumn];
    case DateTimeOrderIndex: return row.Cell[DateColumn];
    default: return row.Cell[QuotationColumn];
    }
}

bool EditModeController::PictureMissing(const DATASET& row) const
{
    const auto path = ComposeImagePath(defs_.folders.ImagesFolder, defs_.SitePathMode, row);
    return !path.Allowed() || !FileExists(path.FullPath());
}

void EditModeController::StepItem(int direction, bool byError)
{
    const std::uint32_t n = form_.WorkbookRows;
    DATASET scratch;
    if (form_.SheetRow == 0 || !form_.WorksheetToRow(form_.SheetRow, scratch))
        return;
    const std::string key = ItemKey(scratch);
    std::uint32_t found = 0;
    for (std::int64_t p = std::int64_t{form_.RowPosition} + direction; p >= 1 && p <= n && found == 0;
         p += direction) {
        const auto position = static_cast<std::uint32_t>(p);
        if (!form_.WorksheetToRow(SheetRowAt(position), scratch))
            break;
        if (byError ? PictureMissing(scratch) : ItemKey(scratch) != key)
            found = position;
    }
    // Nothing found: the shown row stays, read again as the sheet holds it.
    MakeCurrent(found != 0 ? SheetRowAt(found) : form_.SheetRow);
}

void EditModeController::GoNextItemClick() { StepItem(+1, false); }
void EditModeController::GoLastItemClick() { StepItem(-1, false); }
void EditModeController::GoNextErrorClick() { StepItem(+1, true); }
void EditModeController::GoLastErrorClick() { StepItem(-1, true); }

void EditModeController::RecordEditChange(const std::string& text)
{
    maskView_.SetMaskChanged(true);
    defs_.mask.Slot[SlotRecordNumber] = text;
}

void EditModeController::FieldEdited()
{
    MaskState& state = mask_.State();
    if (!state.EditMode || state.SearchMode || state.FillingMask || form_.SheetRow == 0)
        return;
    state.RecordUnchanged = false;
    maskView_.SetMaskChanged(true);
}

bool EditModeController::GotoButtonClick(const std::string& text)
{
    defs_.mask.Slot[SlotRecordNumber] = text;
    std::uint32_t number = 0;
    if (!ParseRecordNumber(text, number) || number < 1 || number > form_.WorkbookRows)
        return false;
    return MakeCurrent(number);
}

void EditModeController::DateTimeButtonClick()
{
    form_.ActiveOrder = DateTimeOrderIndex;
    ShowOrder();
    MakeCurrent(SheetRowAt(1));
}

// ---- Searching ----

void EditModeController::SuchCheckBoxClick()
{
    if (mask_.State().SearchMode)
        return;
    rowBeforeSearch_ = form_.SheetRow;
    SetSearchMode(true);
    form_.CurrentRow = TXLSForm::EmptyRow;
    mask_.ShowRowInMask();
    mask_.ClearPicture();
    mask_.State().MaskResult = MaskResultAgain;
    mask_.State().RecordUnchanged = true;
}

bool EditModeController::SuchButtonClick(const MaskFields& fields)
{
    SetSearchMode(false);
    mask_.GetAllFromMask(fields);
    DATASET key = TXLSForm::EmptyRow;
    MaskToRow(defs_, key);
    form_.SearchKeyRow = key;
    const std::uint32_t found = form_.FindDuplicateRow(key);
    if (found > 0)
        return MakeCurrent(found);
    ShowEditInformation(EditMessageOf("SearchFound"));
    // The search values must never reach a row: the row shown before is
    // read again.
    MakeCurrent(rowBeforeSearch_ != 0 ? rowBeforeSearch_ : SheetRowAt(1));
    return false;
}

// ---- Delete and Undo ----

bool EditModeController::SaveWorkbook()
{
    if (!saveWorkbook_())
        return false;
    mask_.State().WorkbookChanged = false;
    return true;
}

bool EditModeController::ToTrashOrAsk(PictureSteps& steps, const std::string& path)
{
    std::error_code error;
    if (steps.ToTrash(path, error))
        return true;
    EditMessage question = EditMessageOf("TrashRefused");
    question += path;
    if (!AskEditQuestion(question))
        return false;
    if (steps.SetAsideForDeletion(path, error))
        return true;
    EditMessage message = EditMessageOf("MoveRefused");
    message += path + ": " + error.message();
    ShowEditError(message);
    return false;
}

bool EditModeController::DeleteRowAndSave(PictureSteps& steps, const std::string& operation, std::uint32_t row,
                                          bool renumber, bool reorder)
{
    const auto follow = [&] {
        if (renumber)
            form_.UpdateIndex();
        if (reorder)
            RecomputeOrders();
    };
    const RowSnapshot snapshot = RowSnapshot::Take(std::as_const(form_.Book()), row);
    if (!form_.DeleteRowFromExcel(row)) {
        ShowEditError(FailureMessage(operation, row, EditMessageOf("RowRefused").english, steps.Undo()));
        return false;
    }
    form_.WorkbookRows -= 1;
    follow();
    if (!SaveWorkbook()) {
        try {
            snapshot.InsertAt(form_.Book(), row);
            form_.WorkbookRows += 1;
        } catch (const std::exception&) {
            // Reported below: the open workbook lacks the row, the file has it.
        }
        follow();
        ShowEditError(FailureMessage(operation, row, EditMessageOf("SaveRefused").english, steps.Undo()));
        return false;
    }
    steps.Commit();
    return true;
}

bool EditModeController::DelButtonClick()
{
    const std::uint32_t row = form_.SheetRow;
    if (form_.WorkbookRows == 0 || row == 0 || row > form_.WorkbookRows)
        return false;
    const std::uint32_t position = form_.RowPosition;
    // The picture as the sheet holds the row, whatever the mask shows.
    DATASET held;
    if (!form_.WorksheetToRow(row, held))
        return false;
    const ComposedImagePath path = ComposeImagePath(defs_.folders.ImagesFolder, defs_.SitePathMode, held);
    std::string picture;
    if (path.Allowed() && path.fileName.find(PlaceholderImageName) == std::string::npos &&
        FileExists(path.FullPath()))
        picture = path.FullPath();

    PictureSteps steps(trash_, log_, defs_.folders.ImagesFolder, "Delete", row);
    if (!picture.empty() && !ToTrashOrAsk(steps, picture))
        return false;
    if (!DeleteRowAndSave(steps, "Delete", row, true, true)) {
        MakeCurrent(row);
        return false;
    }
    if (!picture.empty())
        core::RemoveEmptiedFolders(path.folder, defs_.folders.ImagesFolder);
    if (form_.WorkbookRows == 0)
        ShowEmpty();
    else
        MakeCurrent(SheetRowAt(std::min(position, form_.WorkbookRows)));
    return true;
}

bool EditModeController::UndoLastSave()
{
    const std::uint32_t row = form_.WorkbookRows;
    if (row == 0)
        return false;
    DATASET last;
    if (!form_.WorksheetToRow(row, last))
        return false;
    const ComposedImagePath path = ComposeImagePath(defs_.folders.ImagesFolder, defs_.SitePathMode, last);
    const std::string& temp = defs_.folders.TempFolder;
    if (FileExists(temp + "/" + UndoImageName)) {
        ShowEditError(EditMessageOf("UndoWaiting"));
        return false;
    }
    if (!path.Allowed() || !FileExists(path.FullPath())) {
        EditMessage message = EditMessageOf("UndoMissing");
        message += path.FullPath();
        ShowEditError(message);
        return false;
    }
    PictureSteps steps(trash_, log_, defs_.folders.ImagesFolder, "Undo", row);
    const MoveOutcome moved = steps.Move(path.FullPath(), temp + "/" + UndoImageName);
    if (!moved.Moved()) {
        ShowEditError(FailureMessage("Undo", row,
                                     EditMessageOf("MoveRefused").english + path.FullPath() + ": " +
                                         (moved.result == MoveResult::TargetExists ? UndoImageName
                                                                                   : moved.error.message()),
                                     {}));
        return false;
    }
    const bool editing = mask_.State().EditMode;
    if (!DeleteRowAndSave(steps, "Undo", row, false, editing))
        return false;
    core::RemoveEmptiedFolders(path.folder, defs_.folders.ImagesFolder);
    if (editing) {
        if (form_.WorkbookRows == 0)
            ShowEmpty();
        else
            MakeCurrent(SheetRowAt(std::min(std::max(form_.RowPosition, 1u), form_.WorkbookRows)));
    }
    return true;
}

// ---- Administration ----

void EditModeController::DataErrorsClick()
{
    std::uint32_t before = 0, after = 0;
    const std::uint32_t n = form_.WorkbookRows;
    DATASET scratch;
    for (std::uint32_t r = 1; r <= n; ++r) {
        if (!form_.WorksheetToRow(r, scratch))
            break;
        if (!scratch.Cell[ErrorMarkColumn].empty()) {
            ++before;
            form_.Copy2ExcelAsString(0, "", ErrorMarkColumn, r);
            form_.Copy2ExcelAsString(0, "", ExpectedPathColumn, r);
        }
        if (PictureMissing(scratch)) {
            ++after;
            const auto path = ComposeImagePath(defs_.folders.ImagesFolder, defs_.SitePathMode, scratch);
            form_.Copy2ExcelAsString(0, EditText("IDS_122"), ErrorMarkColumn, r);
            form_.Copy2ExcelAsString(0, path.FullPath(), ExpectedPathColumn, r);
        }
    }
    mask_.State().WorkbookChanged = true;
    SaveWorkbook();
    // An empty sheet has no share of errors: 0 %.
    const double share = n == 0 ? 0.0 : 100.0 * after / n;
    const std::string text = EditText("IDS_123") + "\n" + EditText("IDS_124") + std::to_string(before) + "\n" +
                             EditText("IDS_125") + std::to_string(after) + "\n" +
                             Percent(share, defs_.settings.Language == "Deutsch") + "%";
    ShowEditInformation({text, text});
    MakeCurrent(form_.SheetRow);
    mask_.State().MaskResult = MaskResultAgain;
}

void EditModeController::DeleteDoublesClick()
{
    std::uint32_t count = 0;
    const std::uint32_t n = form_.WorkbookRows;
    DATASET previous, current;
    if (n >= 2 && form_.WorksheetToRow(1, previous)) {
        for (std::uint32_t j = 2; j <= n; ++j) {
            if (!form_.WorksheetToRow(j, current))
                break;
            const bool same = std::all_of(std::begin(PathColumns), std::end(PathColumns), [&](int column) {
                return previous.Cell[static_cast<std::size_t>(column)] == current.Cell[static_cast<std::size_t>(column)];
            });
            if (same) {
                ++count;
                form_.Copy2ExcelAsString(0, EditText("IDS_145"), DoubleMarkColumn, j - 1);
            }
            previous = current;
        }
    }
    mask_.State().WorkbookChanged = true;
    SaveWorkbook();
    const std::string text = EditText("IDS_146") + "\n" + std::to_string(count);
    ShowEditInformation({text, text});
    MakeCurrent(form_.SheetRow);
}

void EditModeController::ImageErrorsClick()
{
    SurplusImageCheck(defs_, form_, form_.CurrentRow.Cell[CoWorkerColumn], form_.CurrentRow.Cell[BatchColumn]);
    MakeCurrent(form_.SheetRow);
}

// ---- The site entry ----

SiteEntry EditModeController::FuOComboBoxExit(const std::string& site, int selected, const std::string& code,
                                              const std::string& region)
{
    constexpr int SlotCode = 3, SlotRegion = 4, SlotSite = 5, SlotFindUnit = 8, SlotFindUnitLetter = 9;
    MASKRECORD& mask = defs_.mask;
    SiteEntry entry;
    if (site == mask.Slot[SlotSite])
        return entry;
    maskView_.SetMaskChanged(true);
    mask_.State().RecordUnchanged = false;
    SiteIsNew = selected < 0;
    const SiteList& list = CurrentSiteList(defs_);
    if (SiteIsNew) {
        mask.Slot[SlotCode] = code;
        mask.Slot[SlotRegion] = region;
        mask.Slot[SlotSite] = site;
        SiteRow row;
        row.Slot[SiteCodeSlot] = code;
        row.Slot[SiteRegionSlot] = region;
        row.Slot[SiteNameSlot] = site;
        if (AddSiteName(defs_, row)) {
            defs_.SitesChanged = true;
            SortSiteNames(defs_);
        }
        entry.code = code;
    } else if (selected < list.SiteCount()) {
        mask.Slot[SlotSite] = site;
        entry.code = list.Sites[static_cast<std::size_t>(selected)].Slot[SiteCodeSlot];
        mask.Slot[SlotCode] = entry.code;
        form_.CurrentRow.Cell[FindUnitNumberColumn].clear();
        form_.CurrentRow.Cell[FindUnitLetterColumn] = NoFindUnitLetter;
    } else {
        SiteIsNew = false;
        return entry;
    }
    mask.Slot[SlotFindUnit].clear();
    mask.Slot[SlotFindUnitLetter] = NoFindUnitLetter;
    entry.changed = true;
    entry.findUnitLetter = NoFindUnitLetter;
    SiteIsNew = false;
    return entry;
}

// ---- Pictures and modes ----

void EditModeController::OpenScanClick()
{
    const std::string scan = mask_.ScanPath();
    if (!FileExists(scan)) {
        EditMessage message = EditMessageOf("ScanMissing");
        message += scan;
        ShowEditError(message);
        return;
    }
    mask_.SetWatcherExitFlag(true);
    graphicsRunner_(defs_.settings.GraphicsProgrammPath, scan);
    // Edit mode keeps the watcher stopped.
    if (!mask_.State().EditMode) {
        mask_.SetWatcherExitFlag(false);
        mask_.StartWatcher();
    }
}

void EditModeController::EditImageClick()
{
    const std::string picture = mask_.State().CurrentImagePath;
    if (picture.empty() || !FileExists(picture))
        return;
    graphicsRunner_(defs_.settings.GraphicsProgrammPath, picture);
    mask_.ShowRowImage();
}

void EditModeController::TafelRadioButtonClick() { defs_.jobs.CurrentJob.CountMode = 1; }
void EditModeController::KomplexRadioButtonClick() { defs_.jobs.CurrentJob.CountMode = 0; }
void EditModeController::NormalRadioButtonClick() { defs_.jobs.CurrentJob.CountMode = 2; }

}  // namespace entry
