// Edit mode's walk through the rows: row by row, by item, by missing
// picture, by record number and by search.

#include "entry/mask/edit_mode.h"

#include "entry/images/image_path.h"
#include "entry/images/row_pictures.h"
#include "entry/mask/edit_texts.h"
#include "entry/workbook/sort_orders.h"
#include "entry/workbook/xls_form.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace entry {

namespace {

// Turns the edit mode's buttons into a target row and hands it to ShowRow. Positions run from 1 to
// WorkbookRows in the active order, and SheetRowAt turns a position into the sheet row that
// ShowRow and the cell readers take, so the two kinds of number must not be mixed. Stepping by
// item or by missing picture reads the sheet afresh, while the error buttons' state rests on what
// pictures_ remembers, filled in batches by CheckPictures. A search takes over the mask and ends
// on a row read from the sheet.
constexpr int DateColumn = 56;
constexpr int SlotRecordNumber = 26;

// The whole text must be digits that fit 32 bits: "", "+5", " 12" and 4294967296 are refused. For
// "12a" number already holds 12 when false is returned, so use it only after true.
bool ParseRecordNumber(const std::string& text, std::uint32_t& number)
{
    const auto* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, number);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

}  // namespace

// ---- Moving ----

void EditModeController::FirstButtonClick()
{
    ShowRow(SheetRowAt(1));
}

void EditModeController::BackButtonClick()
{
    // Positions 0 and 1 both lead to 1, so the subtraction cannot wrap below zero.
    ShowRow(SheetRowAt(form_.RowPosition > 1 ? form_.RowPosition - 1 : 1));
}

void EditModeController::ForeButtonClick()
{
    ShowRow(SheetRowAt(std::min(form_.RowPosition + 1, form_.WorkbookRows)));
}

void EditModeController::LastButtonClick()
{
    ShowRow(SheetRowAt(form_.WorkbookRows));
}

// The text that makes rows one item under the active order; false when a cell cannot be read. Any
// order not named here goes by quotation.
bool EditModeController::ItemKeyAt(std::uint32_t sheetRow, std::string& key)
{
    switch (form_.ActiveOrder) {
    case CoWorkerOrderIndex: return form_.CellAsRead(sheetRow, CoWorkerColumn, key);
    case ComplexOrderIndex: {
        std::string letter;
        if (!form_.CellAsRead(sheetRow, FindUnitNumberColumn, key) ||
            !form_.CellAsRead(sheetRow, FindUnitLetterColumn, letter))
            return false;
        // Unit number and letter together form the key: 12 with "a" gives "12a", a different item
        // from "12b".
        key += letter;
        return true;
    }
    case DateTimeOrderIndex: return form_.CellAsRead(sheetRow, DateColumn, key);
    default: return form_.CellAsRead(sheetRow, QuotationColumn, key);
    }
}

// Returns a position, not a sheet row, or 0 when nothing is found or a row cannot be read. With
// keys A A B B C and position 3, +1 gives 5 and -1 gives 2: going back lands on the last row of
// the item before, not its first.
std::uint32_t EditModeController::StepTarget(int direction, bool byError)
{
    // Only the key's cells are read to compare items: in a large group the
    // walk passes every row of it. The error search reads the path columns
    // and looks at each picture (what is known of them may be out of date),
    // and keeps what it finds.
    std::string key, other;
    if (form_.SheetRow == 0 || (!byError && !ItemKeyAt(form_.SheetRow, key)))
        return 0;
    std::optional<PictureLookup> lookup;
    if (byError)
        lookup.emplace(defs_.folders.ImagesFolder, defs_.SitePathMode);
    DATASET scratch;
    // Signed 64-bit, so a step back from position 1 gives 0 and ends the loop instead of wrapping
    // to a huge row.
    for (std::int64_t p = std::int64_t{form_.RowPosition} + direction; p >= 1 && p <= form_.WorkbookRows;
         p += direction) {
        const auto position = static_cast<std::uint32_t>(p);
        const std::uint32_t sheetRow = SheetRowAt(position);
        if (!byError) {
            if (!ItemKeyAt(sheetRow, other))
                return 0;
            if (other != key)
                return position;
            continue;
        }
        const std::optional<bool> missing = LookAtPicture(sheetRow, RowRead::PathColumns, *lookup, scratch);
        if (!missing)
            return 0;
        if (*missing)
            return position;
    }
    return 0;
}

void EditModeController::StepItem(int direction, bool byError)
{
    const std::uint32_t found = StepTarget(direction, byError);
    // Nothing found: the shown row stays, read again as the sheet holds it.
    ShowRow(found != 0 ? SheetRowAt(found) : form_.SheetRow);
    if (found == 0 && byError)
        ShowEditInformation(EditMessageOf("NoFurtherError"));
}

// The item flags walk the sheet's cells; the error flags ask pictures_ and open no row.
MoveTargets EditModeController::TargetsOfCurrentRow()
{
    MoveTargets targets;
    targets.ItemBefore = StepTarget(-1, false) != 0;
    targets.ItemAfter = StepTarget(+1, false) != 0;
    // The error buttons are shown to the administrator only.
    if (defs_.settings.IsAdministrator) {
        targets.ErrorBefore = ErrorTarget(-1);
        targets.ErrorAfter = ErrorTarget(+1);
    }
    return targets;
}

// ---- What is known of the rows' pictures ----

bool EditModeController::ErrorTarget(int direction) const
{
    // The shortcut counts only while pictures_ covers as many rows as the workbook has; otherwise
    // its answer is about another set of rows.
    if (pictures_.Rows() == form_.WorkbookRows && pictures_.AllPresent())
        return false;
    for (std::int64_t p = std::int64_t{form_.RowPosition} + direction; p >= 1 && p <= form_.WorkbookRows;
         p += direction) {
        // This tells what may be missing, so an enabled button can still end in the NoFurtherError
        // message once StepTarget has looked at the pictures themselves.
        if (pictures_.MayBeMissing(SheetRowAt(static_cast<std::uint32_t>(p))))
            return true;
    }
    return false;
}

// Three answers: true for missing, false for present, nullopt for a row that could not be read. An
// unreadable row is still recorded as missing.
std::optional<bool> EditModeController::LookAtPicture(std::uint32_t sheetRow, RowRead read,
                                                      const PictureLookup& lookup, DATASET& row)
{
    const bool readable = read == RowRead::Whole ? form_.WorksheetToRow(sheetRow, row)
                                                 : ReadPicturePathColumns(form_, sheetRow, row);
    const bool missing = !readable || lookup.Missing(row);
    // While the row counts differ the finding is dropped, since sheetRow may not fit the record.
    if (pictures_.Rows() == form_.WorkbookRows)
        pictures_.Found(sheetRow, missing);
    if (!readable)
        return std::nullopt;
    return missing;
}

// Starts the record anew for the current row count and checks a first batch at once, with no time
// limit; the view is asked to go on later if rows remain.
void EditModeController::ForgetPictures()
{
    if (!defs_.settings.IsAdministrator)
        return;
    pictures_.Forget(form_.WorkbookRows);
    CheckPictures(checkRows_, std::chrono::milliseconds::zero());
    if (pictures_.NextToCheck() != 0)
        view_.CheckPicturesLater();
}

// Stops at the row limit, at the time limit or when nothing is left. A time of zero means no
// limit, and the clock is read after a row, so even a tiny limit gets one row done.
void EditModeController::CheckPictures(std::uint32_t rows, std::chrono::milliseconds time)
{
    if (pictures_.NextToCheck() == 0)
        return;
    const PictureLookup lookup(defs_.folders.ImagesFolder, defs_.SitePathMode);
    const auto start = std::chrono::steady_clock::now();
    DATASET scratch;
    for (std::uint32_t done = 0; done < rows; ++done) {
        const std::uint32_t row = pictures_.NextToCheck();
        if (row == 0)
            return;
        LookAtPicture(row, RowRead::PathColumns, lookup, scratch);
        if (time.count() > 0 && std::chrono::steady_clock::now() - start >= time)
            return;
    }
}

// True means rows are left and another step is wanted.
bool EditModeController::CheckPicturesStep()
{
    if (!defs_.settings.IsAdministrator || !mask_.State().EditMode || form_.SheetRow == 0)
        return false;
    // A changed row count makes the record useless, so it is begun again rather than continued.
    if (pictures_.Rows() != form_.WorkbookRows)
        ForgetPictures();
    else
        CheckPictures(checkRows_, checkTime_);
    // Starts from the stored targets, so the item flags stay as they are and the buttons are shown
    // again only when an error flag changed.
    MoveTargets targets = targets_;
    targets.ErrorBefore = ErrorTarget(-1);
    targets.ErrorAfter = ErrorTarget(+1);
    if (targets != targets_) {
        targets_ = targets;
        ShowMoves();
    }
    return pictures_.NextToCheck() != 0;
}

void EditModeController::PicturesMayHaveChanged()
{
    if (!defs_.settings.IsAdministrator || pictures_.Rows() == 0)
        return;
    pictures_.CheckAgain();
    view_.CheckPicturesLater();
}

void EditModeController::SetPictureCheckStep(std::uint32_t rows, std::chrono::milliseconds time)
{
    // At least one row per step: with 0, CheckPictures would check none and CheckPicturesStep
    // would report work left for ever.
    checkRows_ = std::max<std::uint32_t>(rows, 1);
    checkTime_ = time;
}

void EditModeController::GoNextItemClick() { StepItem(+1, false); }
// "Last" means the one before here, unlike LastButtonClick, which goes to the end.
void EditModeController::GoLastItemClick() { StepItem(-1, false); }
void EditModeController::GoNextErrorClick() { StepItem(+1, true); }
void EditModeController::GoLastErrorClick() { StepItem(-1, true); }

// Marks the mask as changed but leaves RecordUnchanged alone: a typed record number is no edit of
// the row. The text is checked in GotoButtonClick.
void EditModeController::RecordEditChange(const std::string& text)
{
    maskView_.SetMaskChanged(true);
    defs_.mask.Slot[SlotRecordNumber] = text;
}

void EditModeController::FieldEdited()
{
    MaskState& state = mask_.State();
    // Search values and fields filled by the program do not count as edits of the shown row.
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
    // The number is a sheet row and skips SheetRowAt, so record 5 is sheet row 5 in whichever
    // order is active.
    return ShowRow(number);
}

void EditModeController::ChooseOrder(std::uint8_t order)
{
    // Set before SheetRowAt(1) is asked, which would otherwise give the first row of the old
    // order.
    form_.ActiveOrder = order;
    ShowOrder();
    // A chosen picture operation keeps the row it was chosen on, shown at its
    // place in the new order.
    ShowRow(OperationChosen() ? form_.SheetRow : SheetRowAt(1));
}

void EditModeController::DateTimeButtonClick() { ChooseOrder(DateTimeOrderIndex); }
void EditModeController::ZitatButtonClick() { ChooseOrder(QuotationOrderIndex); }
void EditModeController::BearbeiterButtonClick() { ChooseOrder(CoWorkerOrderIndex); }
void EditModeController::KomplexButtonClick() { ChooseOrder(ComplexOrderIndex); }

// ---- Searching ----

void EditModeController::SuchCheckBoxClick()
{
    // A second click must not empty the mask again and lose search values already typed.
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

// Builds a key row from the mask and shows the row matching it. False also comes back when nothing
// matched, although a row is shown then too.
bool EditModeController::SuchButtonClick(const MaskFields& fields)
{
    SetSearchMode(false);
    mask_.GetAllFromMask(fields);
    DATASET key = TXLSForm::EmptyRow;
    MaskToRow(defs_, key);
    form_.SearchKeyRow = key;
    const std::uint32_t found = form_.FindDuplicateRow(key);
    if (found > 0)
        return ShowRow(found);
    ShowEditInformation(EditMessageOf("SearchFound"));
    // The search values must never reach a row: the row shown before is
    // read again.
    ShowRow(rowBeforeSearch_ != 0 ? rowBeforeSearch_ : SheetRowAt(1));
    return false;
}

}  // namespace entry
