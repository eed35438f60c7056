#pragma once
// The rows an image index is built over: the data rows of a workbook's first
// sheet, addressed by their list position 1..RowCount() (position p is sheet
// row p; the header row is never a position). Each program gives the rows of
// the workbook it holds open: KorvaneEntry those of its workbook form
// (form_image_rows.h), the browser program those of its own.

#include "entry/images/image_dataset.h"

#include <cstdint>

namespace entry {

class ImageRowStore {
public:
    virtual ~ImageRowStore() = default;

    // The number of data rows; positions are 1..RowCount().
    virtual std::uint32_t RowCount() = 0;
    // The row at a position into rec; false (rec unchanged) for a position
    // outside 1..RowCount() or a row that cannot be read.
    virtual bool FetchImageRow(std::uint32_t position, IMAGEDATASET& rec) = 0;
    // Writes rec into the row at a position (WriteDataSetRow: only the fields
    // that changed); false, with the row as it was, when it cannot be written.
    virtual bool StoreImageRow(std::uint32_t position, const IMAGEDATASET& rec) = 0;
    // Saves the workbook file; false when it could not be saved.
    virtual bool SaveWorkbook() = 0;
};

}  // namespace entry
