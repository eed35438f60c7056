#pragma once
// The browser program's image rows: every data row of the first sheet of the
// workbook its workbook form holds, kept in memory as an image row (entry i
// is sheet row i), read whole when the workbook is opened. The image-path
// index (entry/images/image_index.h), the rows that follow moved pictures
// and the folder rescan work on this list: a lookup reads the list, a
// rewrite goes to the sheet row at the same position and then into the list.
// Positions are list positions, never the running number of column 35.

#include "browser/workbook/xls_form_korvane.h"
#include "entry/images/image_row_store.h"

#include <cstdint>
#include <vector>

namespace browser {

class ImageRowList : public entry::ImageRowStore {
public:
    explicit ImageRowList(TXLSFormKorvane& form);

    // Fills the list from the form's first sheet, rows 1..rowCount: each
    // entry first gets the blank record, then the row as ReadDataSetRow
    // gives it. Busy while it runs. False when a row could not be read; it
    // keeps the blank record, which no index takes.
    bool ReadAllImageRows(std::uint32_t rowCount);
    bool Busy() const { return busy_; }

    // The record of entries whose row was not read: keys and find-unit
    // letter "zzzzzz".
    static const entry::IMAGEDATASET& BlankRecord();

    std::uint32_t RowCount() override;
    // The list entry; false for a position outside 1..RowCount() or a row
    // that could not be read.
    bool FetchImageRow(std::uint32_t position, entry::IMAGEDATASET& rec) override;
    // WriteDataSetRow of the form at the position (only the changed cells),
    // then the entry := the row as the sheet now gives it. False, entry and
    // row as they were, when the form refuses it.
    bool StoreImageRow(std::uint32_t position, const entry::IMAGEDATASET& rec) override;
    // The form's SaveWorkbook.
    bool SaveWorkbook() override;

private:
    TXLSFormKorvane& form_;
    std::vector<entry::IMAGEDATASET> rows_;  // entry 0 unused
    std::vector<bool> read_;
    bool busy_ = false;
};

}  // namespace browser
