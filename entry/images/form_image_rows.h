#pragma once
// KorvaneEntry's image rows: the data rows of the first sheet of the
// workbook its workbook form holds open, read and written in place (never a
// second copy of the workbook), in the layout of the browser program's
// project defaults (20 type levels).

#include "core/suite_records.h"
#include "entry/images/image_row_store.h"

namespace entry {

class TXLSForm;

class FormImageRows : public ImageRowStore {
public:
    explicit FormImageRows(TXLSForm& form, core::PROJECTPARA layout = core::BrowserProjectDefaults());

    // The form's WorkbookRows.
    std::uint32_t RowCount() override;
    // Quiet: a row that cannot be read answers false without a message.
    bool FetchImageRow(std::uint32_t position, IMAGEDATASET& rec) override;
    // Each cell with the type the form's field mapping gives its column, as
    // the form writes its own rows. A row the workbook refuses is reported
    // as the form reports its errors.
    bool StoreImageRow(std::uint32_t position, const IMAGEDATASET& rec) override;
    // The form's SaveExcelFile (atomic, under the workbook's lock).
    bool SaveWorkbook() override;

private:
    TXLSForm& form_;
    core::PROJECTPARA layout_;
};

}  // namespace entry
