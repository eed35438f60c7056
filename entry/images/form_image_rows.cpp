/*
 * Serves rows straight from the workbook the form holds, so the form must outlive this object.
 * Positions are sheet rows: 1 is the first row below the column names, WorkbookRows the last.
 */
#include "entry/images/form_image_rows.h"

#include "entry/workbook/workbook_errors.h"
#include "entry/workbook/xls_form.h"

#include <exception>
#include <utility>

namespace entry {

FormImageRows::FormImageRows(TXLSForm& form, core::PROJECTPARA layout) : form_(form), layout_(std::move(layout)) {}

std::uint32_t FormImageRows::RowCount() { return form_.WorkbookRows; }

bool FormImageRows::FetchImageRow(std::uint32_t position, IMAGEDATASET& rec)
{
    if (position == 0 || position > form_.WorkbookRows)
        return false;
    try {
        // ReadDataSetRow assigns rec only at its end, so a failed read leaves the caller's record
        // as it was.
        ReadDataSetRow(std::as_const(form_.Book()).Sheet(0), position, layout_, rec);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool FormImageRows::StoreImageRow(std::uint32_t position, const IMAGEDATASET& rec)
{
    // Refused without a message, unlike a write that fails below.
    if (position == 0 || position > form_.WorkbookRows)
        return false;
    return workbook_detail::Guarded(
        "The row " + std::to_string(position) + " could not be written into the workbook.",
        "Die Zeile " + std::to_string(position) + " konnte nicht in die Arbeitsmappe geschrieben werden.",
        [&] { WriteDataSetRow(form_.Book().Sheet(0), position, rec, layout_, &form_.Mapping().CellType); });
}

bool FormImageRows::SaveWorkbook() { return form_.SaveExcelFile(); }

}  // namespace entry
