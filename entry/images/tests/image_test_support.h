#pragma once
// Rows for the image index's tests: a row store held in memory, and rows
// whose fields name a picture path.

#include "entry/images/image_names.h"
#include "entry/images/image_row_store.h"

#include <string>
#include <vector>

namespace image_testing {

// Rows 1..n in memory; a store can be told to refuse a position.
class VectorRowStore : public entry::ImageRowStore {
public:
    std::uint32_t RowCount() override { return static_cast<std::uint32_t>(rows.size()); }
    bool FetchImageRow(std::uint32_t position, entry::IMAGEDATASET& rec) override
    {
        ++fetches;
        if (position == 0 || position > rows.size() || position == unreadable)
            return false;
        rec = rows[position - 1];
        return true;
    }
    bool StoreImageRow(std::uint32_t position, const entry::IMAGEDATASET& rec) override
    {
        if (position == 0 || position > rows.size() || position == refused)
            return false;
        rows[position - 1] = rec;
        ++stores;
        return true;
    }
    bool SaveWorkbook() override
    {
        ++saves;
        return true;
    }

    std::vector<entry::IMAGEDATASET> rows;
    std::uint32_t unreadable = 0;
    std::uint32_t refused = 0;
    int fetches = 0;
    int stores = 0;
    int saves = 0;
};

// A row naming the picture at `relative` (a find-unit folder of seven levels
// below the images folder and a picture name), with a comment text.
inline entry::IMAGEDATASET RowOf(const std::string& relative, const std::string& comment = {})
{
    entry::IMAGEDATASET rec;
    const auto slash = relative.rfind('/');
    entry::ParseImageDirectory(relative.substr(0, slash), rec, 2);
    entry::ParseImageName(relative.substr(slash + 1), rec);
    rec.Texts[1] = comment;
    return rec;
}

}  // namespace image_testing
