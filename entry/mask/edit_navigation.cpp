// Edit mode's walk through the rows: row by row, by item, by missing
// picture, by record number and by search.

#include "entry/mask/edit_mode.h"

#include "core/fio.h"
#include "entry/images/image_path.h"
#include "entry/mask/edit_texts.h"
#include "entry/workbook/sort_orders.h"
#include "entry/workbook/xls_form.h"

#include <algorithm>
#include <charconv>

namespace entry {

namespace {

constexpr int DateColumn = 56;
constexpr int SlotRecordNumber = 26;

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

bool EditModeController::ItemKeyAt(std::uint32_t sheetRow, std::string& key)
{
    switch (form_.ActiveOrder) {
    case CoWorkerOrderIndex: return form_.CellAsRead(sheetRow, CoWorkerColumn, key);
    case ComplexOrderIndex: {
        std::string letter;
        if (!form_.CellAsRead(sheetRow, FindUnitNumberColumn, key) ||
            !form_.CellAsRead(sheetRow, FindUnitLetterColumn, letter))
            return false;
        key += letter;
        return true;
    }
    case DateTimeOrderIndex: return form_.CellAsRead(sheetRow, DateColumn, key);
    default: return form_.CellAsRead(sheetRow, QuotationColumn, key);
    }
}

bool EditModeController::PictureMissing(const DATASET& row) const
{
    const auto path = ComposeImagePath(defs_.folders.ImagesFolder, defs_.SitePathMode, row);
    return !path.Allowed() || !core::FioFileExists(path.FullPath());
}

std::uint32_t EditModeController::StepTarget(int direction, bool byError)
{
    // Only the key's cells are read to compare items: in a large group the
    // walk passes every row of it.
    std::string key, other;
    if (form_.SheetRow == 0 || (!byError && !ItemKeyAt(form_.SheetRow, key)))
        return 0;
    DATASET scratch;
    for (std::int64_t p = std::int64_t{form_.RowPosition} + direction; p >= 1 && p <= form_.WorkbookRows;
         p += direction) {
        const auto position = static_cast<std::uint32_t>(p);
        const std::uint32_t sheetRow = SheetRowAt(position);
        if (byError ? !form_.WorksheetToRow(sheetRow, scratch) : !ItemKeyAt(sheetRow, other))
            return 0;
        if (byError ? PictureMissing(scratch) : other != key)
            return position;
    }
    return 0;
}

void EditModeController::StepItem(int direction, bool byError)
{
    const std::uint32_t found = StepTarget(direction, byError);
    // Nothing found: the shown row stays, read again as the sheet holds it.
    MakeCurrent(found != 0 ? SheetRowAt(found) : form_.SheetRow);
}

MoveTargets EditModeController::TargetsOfCurrentRow()
{
    MoveTargets targets;
    targets.ItemBefore = StepTarget(-1, false) != 0;
    targets.ItemAfter = StepTarget(+1, false) != 0;
    // The error buttons are shown to the administrator only; nobody else
    // waits for the pictures of every row to be looked up.
    if (defs_.settings.IsAdministrator) {
        targets.ErrorBefore = StepTarget(-1, true) != 0;
        targets.ErrorAfter = StepTarget(+1, true) != 0;
    }
    return targets;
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

void EditModeController::ChooseOrder(std::uint8_t order)
{
    form_.ActiveOrder = order;
    ShowOrder();
    MakeCurrent(SheetRowAt(1));
}

void EditModeController::DateTimeButtonClick() { ChooseOrder(DateTimeOrderIndex); }
void EditModeController::ZitatButtonClick() { ChooseOrder(QuotationOrderIndex); }
void EditModeController::BearbeiterButtonClick() { ChooseOrder(CoWorkerOrderIndex); }
void EditModeController::KomplexButtonClick() { ChooseOrder(ComplexOrderIndex); }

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

}  // namespace entry
