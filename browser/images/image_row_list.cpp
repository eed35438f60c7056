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

bool ImageRowList::ReadAllImageRows(std::uint32_t rowCount)
{
    busy_ = true;
    rows_.assign(static_cast<std::size_t>(rowCount) + 1, BlankRecord());
    read_.assign(static_cast<std::size_t>(rowCount) + 1, false);
    rows_[0] = {};
    bool all = true;
    entry::IMAGEDATASET current;
    for (std::uint32_t i = 1; i <= rowCount; ++i) {
        if (form_.ReadDataSetRow(i, current)) {
            rows_[i] = current;
            read_[i] = true;
        } else {
            all = false;
        }
    }
    busy_ = false;
    return all;
}

std::uint32_t ImageRowList::RowCount() { return rows_.empty() ? 0 : static_cast<std::uint32_t>(rows_.size() - 1); }

bool ImageRowList::FetchImageRow(std::uint32_t position, entry::IMAGEDATASET& rec)
{
    if (position == 0 || position >= rows_.size() || !read_[position])
        return false;
    rec = rows_[position];
    return true;
}

bool ImageRowList::StoreImageRow(std::uint32_t position, const entry::IMAGEDATASET& rec)
{
    if (position == 0 || position >= rows_.size() || !form_.WriteDataSetRow(position, rec))
        return false;
    entry::IMAGEDATASET written;
    read_[position] = form_.ReadDataSetRow(position, written);
    rows_[position] = read_[position] ? written : BlankRecord();
    return true;
}

bool ImageRowList::SaveWorkbook() { return form_.SaveWorkbook(); }

}  // namespace browser
