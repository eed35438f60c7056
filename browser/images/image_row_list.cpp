/*
 * Passes image rows between callers and the form's first sheet, with rowCount_ as the only state
 * of its own. ReadAllImageRows must run after each open, since the limit is not taken from the
 * form.
 */
#include "browser/images/image_row_list.h"

#include "entry/images/image_index.h"

namespace browser {

namespace {

entry::IMAGEDATASET MakeBlankRecord()
{
    entry::IMAGEDATASET blank;
    blank.DirKey = entry::UnindexedFindUnitLetter;
    blank.FileKey = entry::UnindexedFindUnitLetter;
    blank.FindUnitLetter = entry::UnindexedFindUnitLetter;
    return blank;
}

}  // namespace

ImageRowList::ImageRowList(TXLSFormKorvane& form) : form_(form) {}

const entry::IMAGEDATASET& ImageRowList::BlankRecord()
{
    static const entry::IMAGEDATASET blank = MakeBlankRecord();
    return blank;
}

void ImageRowList::ReadAllImageRows(std::uint32_t rowCount)
{
    rowCount_ = rowCount;
}

bool ImageRowList::FetchImageRow(std::uint32_t position, entry::IMAGEDATASET& rec)
{
    // Row 0 is the header, so positions start at 1: with rowCount_ 2, positions 0 and 3 fail
    // before the form is asked.
    return position != 0 && position <= rowCount_ && form_.ReadDataSetRow(position, rec);
}

bool ImageRowList::StoreImageRow(std::uint32_t position, const entry::IMAGEDATASET& rec)
{
    return position != 0 && position <= rowCount_ && form_.WriteDataSetRow(position, rec);
}

bool ImageRowList::SaveWorkbook() { return form_.SaveWorkbook(); }

}  // namespace browser
