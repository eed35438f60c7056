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
    return !path.Allowed() || !core::FioFileExists(path.FullPath());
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
