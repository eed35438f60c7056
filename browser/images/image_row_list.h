#pragma once
// The browser program's image rows: every data row of the first sheet of the
// workbook its workbook form holds, as an image row (entry i is sheet row i).
// The list keeps no copy of the rows: the form holds the workbook in memory
// anyway, and each row is read from its sheet row when it is asked for, so
// the list costs no memory of its own and always gives what the sheet holds.
// The image-path index (entry/images/image_index.h), the rows that follow
// moved pictures and the folder rescan work on this list: a lookup reads the
// sheet row, a rewrite goes to the sheet row at the same position. Positions
// are list positions, never the running number of column 35.

#include "browser/workbook/xls_form_korvane.h"
#include "entry/images/image_row_store.h"

#include <cstdint>

namespace browser {

class ImageRowList : public entry::ImageRowStore {
public:
    explicit ImageRowList(TXLSFormKorvane& form);

    // Makes the form's first sheet, rows 1..rowCount, the list (0: no rows).
    void ReadAllImageRows(std::uint32_t rowCount);

    // The record of a row that could not be read: keys and find-unit letter
    // "zzzzzz", which no index takes.
    static const entry::IMAGEDATASET& BlankRecord();

    std::uint32_t RowCount() override { return rowCount_; }
    // The row as the form's ReadDataSetRow gives it now; false for a
    // position outside 1..RowCount() or a row that cannot be read.
    bool FetchImageRow(std::uint32_t position, entry::IMAGEDATASET& rec) override;
    // WriteDataSetRow of the form at the position (only the changed cells).
    // False, row as it was, when the form refuses it.
    bool StoreImageRow(std::uint32_t position, const entry::IMAGEDATASET& rec) override;
    // The form's SaveWorkbook.
    bool SaveWorkbook() override;

private:
    TXLSFormKorvane& form_;
    std::uint32_t rowCount_ = 0;
};

}  // namespace browser
