// Edit mode: entering it, the one current record, the site entry, and the
// pictures opened in the graphics program.

#include "entry/mask/edit_mode.h"

#include "core/fio.h"
#include "entry/images/image_path.h"
#include "entry/mask/choice_lists.h"
#include "entry/mask/edit_texts.h"
#include "entry/programs/chosen_programs.h"
#include "entry/workbook/sort_orders.h"
#include "entry/workbook/xls_form.h"

#include <utility>

namespace entry {

// Gives all eight states from the position alone, so the same arguments give the same buttons. At
// p = 1 of n = 5, First and Back are off, Fore and Last are on, and the forward item and error
// moves follow their targets. The result is filled by position: reordering the fields of
// MoveButtons would swap buttons without any compile error, since all are bool.
MoveButtons CheckMoveButtons(std::uint32_t p, std::uint32_t n, const MoveTargets& targets)
{
    // An empty sheet ends here too: with n = 0 every p is either 0 or greater than n.
    if (p == 0 || p > n)
        return {};
    const bool before = p > 1;
    const bool after = p < n;
    return {before,
            before,
            after,
            after,
            after && targets.ItemAfter,
            before && targets.ItemBefore,
            after && targets.ErrorAfter,
            before && targets.ErrorBefore};
}

namespace {

// The texts of the orders' captions: "sorted by", next item, last item.
struct OrderCaptionIds {
    std::uint8_t order;
    const char* sortedBy;
    const char* nextItem;
    const char* lastItem;
};
// RowOrderIndex has no entry here, so CaptionsOf answers it with its fallback. An order added
// later needs an entry here and a case in PositionOf.
constexpr OrderCaptionIds OrderCaptionTable[] = {
    {QuotationOrderIndex, "IDS_104", "IDS_105", "IDS_106"},
    {DateTimeOrderIndex, "IDS_129", "IDS_130", "IDS_131"},
    {ComplexOrderIndex, "IDS_114", "IDS_115", "IDS_116"},
    {CoWorkerOrderIndex, "IDS_107", "IDS_108", "IDS_109"},
};

}  // namespace

OrderCaptions CaptionsOf(std::uint8_t activeOrder)
{
    for (const OrderCaptionIds& ids : OrderCaptionTable) {
        if (ids.order == activeOrder)
            return {EditText(ids.sortedBy), EditText(ids.nextItem), EditText(ids.lastItem)};
    }
    // The label is the one the quotation order uses; the empty item captions tell the view to
    // leave the item buttons' texts as they are.
    return {EditText("IDS_104"), "", ""};
}

// Four orders with two buttons in two languages give 16 texts. Equal texts are not merged, so the
// list may hold duplicates.
std::vector<std::string> ItemCaptionsOfAllOrders()
{
    std::vector<std::string> captions;
    for (const OrderCaptionIds& ids : OrderCaptionTable) {
        for (const char* id : {ids.nextItem, ids.lastItem}) {
            const EditMessage both = EditMessageOf(id);
            captions.push_back(both.english);
            captions.push_back(both.german);
        }
    }
    return captions;
}

EditModeController::EditModeController(EnterKorvaneDefs& defs, TXLSForm& form, MaskController& mask,
                                       MaskView& maskView, EditModeView& view, Trash& trash, StepLog log)
    : defs_(defs), form_(form), mask_(mask), maskView_(maskView), view_(view), trash_(trash), log_(std::move(log)),
      graphicsRunner_(RunGraphicsProgram),
      saveWorkbook_([this] { return form_.SaveExcelFile(); })
{
    // These callbacks hold this controller's address. The destructor replaces them with empty
    // ones, so the mask must outlive the controller.
    mask_.SetEditModeSaves([this] { SaveEditedRow(); }, [this] { SavePictureOperation(); });
    mask_.SetEditModeEnd([this] {
        // The order matters: SetSearchMode(false) turns the navigation and EditMode on again, so
        // the call that turns them off has to come after it.
        if (mask_.State().SearchMode)
            SetSearchMode(false);
        EnableEditNavigation(false);
    });
}

EditModeController::~EditModeController()
{
    mask_.SetEditModeSaves({}, {});
    mask_.SetEditModeEnd({});
}

// ---- The current record ----

std::uint32_t EditModeController::SheetRowAt(std::uint32_t position) const
{
    return form_.SortedRow(position);
}

// The reverse of SheetRowAt: a linear search through the active order for the sheet row. Positions
// start at 1 and Items[0] is passed over. With rows 4, 2, 7 at positions 1 to 3, sheet row 7 gives
// 3. The loop is held by both HighWater and the size of Items, so it never reads past the end.
std::uint32_t EditModeController::PositionOf(std::uint32_t sheetRow) const
{
    const core::HugeCardArray* order = nullptr;
    switch (form_.ActiveOrder) {
    case CoWorkerOrderIndex: order = &form_.CoWorkerOrder; break;
    case ComplexOrderIndex: order = &form_.ComplexOrder; break;
    case DateTimeOrderIndex: order = &form_.DateTimeOrder; break;
    case QuotationOrderIndex: order = &form_.QuotationOrder; break;
    // In an order without an array of its own, a row's position is its sheet number.
    default: return sheetRow;
    }
    for (std::uint32_t p = 1; p <= order->HighWater && p < order->Items.size(); ++p) {
        if (order->Items[p] == sheetRow)
            return p;
    }
    return sheetRow;  // a row added since the orders were computed stands at its own number
}

// Forgetting comes first, because ShowRow works out the error moves from what is known of the
// pictures and would otherwise use stale findings.
bool EditModeController::MakeCurrent(std::uint32_t sheetRow)
{
    ForgetPictures();
    return ShowRow(sheetRow);
}

bool EditModeController::ShowRow(std::uint32_t sheetRow)
{
    if (sheetRow == 0 || sheetRow > form_.WorkbookRows) {
        ShowEmpty();
        return false;
    }
    // The row is read into a copy. When the read fails, CurrentRow, SheetRow and RowPosition still
    // agree on the row shown before, and the mask is not touched.
    DATASET row = form_.CurrentRow;
    if (!form_.ReadRowAt(sheetRow, row))
        return false;
    // The record, its number and its position are set together before the mask calls below, which
    // are given no row of their own.
    form_.CurrentRow = std::move(row);
    form_.SheetRow = sheetRow;
    form_.RowPosition = PositionOf(sheetRow);
    mask_.ShowRowInMask();
    mask_.ShowRowImage();
    const bool administrator = defs_.settings.IsAdministrator;
    if (administrator) {
        // Rows added or deleted other than by edit mode's own steps: what was
        // known of them no longer holds.
        if (pictures_.Rows() != form_.WorkbookRows)
            ForgetPictures();
        // The shown row's finding is stored before the targets are computed, so that the error
        // buttons rest on up-to-date knowledge.
        pictures_.Found(sheetRow,
                        PictureLookup(defs_.folders.ImagesFolder, defs_.SitePathMode).Missing(form_.CurrentRow));
    }
    targets_ = TargetsOfCurrentRow();
    ShowMoves();
    // A next row to check other than 0 means that rows are still left, so the view is asked to go
    // on with the check when idle.
    if (administrator && pictures_.NextToCheck() != 0)
        view_.CheckPicturesLater();
    MaskState& state = mask_.State();
    // The flags are set after the mask was filled, so a freshly shown row counts as unchanged
    // whatever the filling did to them.
    state.MaskResult = MaskResultAgain;
    state.RecordUnchanged = true;
    state.DeleteDone = false;
    return true;
}

bool EditModeController::OperationChosen() const
{
    const MaskState& state = mask_.State();
    return state.DivideChosen || state.InsertChosen || state.ReplaceChosen;
}

void EditModeController::ShowMoves()
{
    // While a picture operation is chosen it works on the row shown: no move
    // leads away from it.
    view_.ShowMoveButtons(OperationChosen() ? MoveButtons{}
                                            : CheckMoveButtons(form_.RowPosition, form_.WorkbookRows, targets_));
}

// Sheet row 0 with position 0 is the state for no row shown; DelButtonClick, for one, does nothing
// in it. The targets of the last row may stay as they are, since position 0 disables every move
// button.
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
    view_.ShowMoveButtons(CheckMoveButtons(0, 0, {}));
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

// ---- Entering edit mode ----

void EditModeController::EnableEditNavigation(bool enable)
{
    view_.EnableEditNavigation(enable);
    mask_.State().EditMode = enable;
}

// Search and edit mode exclude each other here: on gives EditMode false and SearchMode true, off
// the reverse. Ending a search therefore always lands in edit mode, and a caller that wants to
// leave both must switch the navigation off afterwards.
void EditModeController::SetSearchMode(bool on)
{
    EnableEditNavigation(!on);
    view_.SetSearchMode(on);
    mask_.State().SearchMode = on;
}

void EditModeController::EditRadioButtonClick()
{
    // Asked before anything is changed, so a refusal only has to set the controls back to input
    // mode.
    if (!mask_.MayLeaveTakenBack()) {
        maskView_.ShowEditControls(false, defs_.settings.IsAdministrator);  // input mode stays ticked
        return;
    }
    MaskState& state = mask_.State();
    // The choices must be dropped before the first row is shown, because ShowMoves disables every
    // move button while one of them is set.
    state.DivideChosen = state.InsertChosen = state.ReplaceChosen = false;
    state.PictureOperationStarted = false;
    dividePending_ = false;
    divideOriginalPath_.clear();
    replacedPath_.clear();
    EnableEditNavigation(true);
    mask_.SetWatcherExitFlag(true);
    maskView_.ShowEditControls(true, defs_.settings.IsAdministrator);
    // The orders must be computed before SheetRowAt(1) below can name the first row of the active
    // one.
    RecomputeOrders();
    if (form_.ActiveOrder == RowOrderIndex) {
        form_.ActiveOrder = QuotationOrderIndex;
        // The captions are those of the row order although the quotation order is now active: the
        // label is the same, but the item buttons keep their texts.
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
    // ShowRow has already set both when a row was shown; ShowEmpty does not, so an empty sheet
    // gets them here.
    state.MaskResult = MaskResultAgain;
    state.RecordUnchanged = true;
}

// ---- The site entry ----

SiteEntry EditModeController::FuOComboBoxExit(const std::string& site, int selected, const std::string& code,
                                              const std::string& region)
{
    constexpr int SlotCode = 3, SlotFindUnit = 8, SlotCountry = 49;
    MASKRECORD& mask = defs_.mask;
    SiteEntry entry;
    // Leaving the field without a change must not reach the code below, which would clear the find
    // unit.
    if (site == mask.Slot[SlotSite])
        return entry;
    maskView_.SetMaskChanged(true);
    mask_.State().RecordUnchanged = false;
    const MaskContext ctx = mask_.ListContext();
    const SiteList& list = CurrentSiteList(defs_);
    // The table's row of the chosen entry; should the list ever differ from
    // the table, the row of that name.
    const auto named = [&](int index) {
        return index >= 0 && index < list.SiteCount() &&
               list.Sites[static_cast<std::size_t>(index)].Slot[SiteNameSlot] == site;
    };
    // If entry 4 was chosen but row 4 of the table has another name and row 6 has this one,
    // selected becomes 6. If no row has the name, it stays -1 and the site is handled like a typed
    // one.
    if (selected >= 0 && !named(selected)) {
        selected = -1;
        for (int index = 0; index < list.SiteCount() && selected < 0; ++index)
            selected = named(index) ? index : -1;
    }
    SiteIsNew = selected < 0;
    if (SiteIsNew) {
        mask.Slot[SlotCode] = code;
        mask.Slot[SlotRegion] = region;
        mask.Slot[SlotSite] = site;
        SiteRow row;
        row.Slot[SiteCodeSlot] = code;
        row.Slot[SiteRegionSlot] = region;
        row.Slot[SiteNameSlot] = site;
        // The table is marked as changed and sorted only when the row was really added.
        if (AddSiteName(defs_, row)) {
            defs_.SitesChanged = true;
            SortSiteNames(defs_);
        }
        // The list follows the re-sorted table; an emptied site stays empty.
        MaskContext plain = ctx;
        plain.searchMode = true;
        FillSiteList(plain, mask.Slot[SlotCode], mask.Slot[SlotSite], entry.update);
        // A code the country table lacks leaves the country shown.
        if (CountryOfCode(defs_.agesAndCountries, code).empty())
            entry.update.texts.erase(std::string(LandComboBoxName));
    } else {
        // The order counts: the code comes from the site's row, the country is looked up from that
        // code, and the site list is then updated for that country.
        mask.Slot[SlotSite] = site;
        mask.Slot[SlotCode] = list.Sites[static_cast<std::size_t>(selected)].Slot[SiteCodeSlot];
        mask.Slot[SlotCountry] = CountryOfCode(defs_.agesAndCountries, mask.Slot[SlotCode]);
        entry.update.Show(CodeEditName, mask.Slot[SlotCode]);
        ShowSite(site, entry.update);
        UpdateComboBoxSites3(mask.Slot[SlotCountry], entry.update);
        form_.CurrentRow.Cell[FindUnitNumberColumn].clear();
        form_.CurrentRow.Cell[FindUnitLetterColumn] = NoFindUnitLetter;
    }
    // A find unit belongs to the site left behind, so both branches reset the mask's slots and the
    // two controls together.
    mask.Slot[SlotFindUnit].clear();
    mask.Slot[SlotFindUnitLetter] = NoFindUnitLetter;
    entry.update.Show("KomplexEdit", "");
    entry.update.Show("KAlphaEdit", NoFindUnitLetter);
    entry.changed = true;
    SiteIsNew = false;
    return entry;
}

// ---- Pictures and modes ----

void EditModeController::OpenScanClick()
{
    const std::string scan = mask_.ScanPath();
    if (scan.empty())
        return;  // refused, and said so
    if (!core::FioFileExists(scan)) {
        // The user picks the scan; it names the job's scans folder and
        // extension, and nothing is opened.
        if (chooseScanFile_)
            chooseScanFile_();
        return;
    }
    mask_.SetWatcherExitFlag(true);
    graphicsRunner_(defs_.settings.GraphicsProgrammPath, scan);
    // Edit mode keeps the watcher stopped.
    if (!mask_.State().EditMode) {
        // The flag is cleared before the start, as it is what stops the watcher.
        mask_.SetWatcherExitFlag(false);
        mask_.StartWatcher();
    }
}

void EditModeController::EditImageClick()
{
    // A copy of the path, so that it stays the same whatever happens to the mask's state
    // meanwhile. It is empty when no row is shown.
    const std::string picture = mask_.State().CurrentImagePath;
    if (picture.empty() || !core::FioFileExists(picture))
        return;
    const LookAgainAfter lookAgain(*this);  // the graphics program may save it elsewhere
    graphicsRunner_(defs_.settings.GraphicsProgrammPath, picture);
    // This runs before lookAgain is destroyed, so the picture is shown again first and the check
    // of all rows starts afterwards.
    mask_.ShowRowImage();
}

// These three only set the number in the current job; nothing is saved or redrawn here.
void EditModeController::TafelRadioButtonClick() { defs_.jobs.CurrentJob.CountMode = 1; }
void EditModeController::KomplexRadioButtonClick() { defs_.jobs.CurrentJob.CountMode = 0; }
void EditModeController::NormalRadioButtonClick() { defs_.jobs.CurrentJob.CountMode = 2; }

}  // namespace entry
