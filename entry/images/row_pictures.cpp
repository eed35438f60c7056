/*
 * Reads one row's path columns from the first sheet and, composing a path from them row by row,
 * finds another row that names a given picture. The search reuses one record, since a successful
 * read overwrites all its path columns.
 */
#include "entry/images/row_pictures.h"

#include "entry/images/image_path.h"
#include "entry/params/pad_zeros.h"
#include "entry/workbook/xls_form.h"

#include <exception>
#include <utility>

namespace entry {

bool ReadPicturePathColumns(TXLSForm& form, std::uint32_t row, DATASET& rec)
{
    try {
        const platform::Worksheet sheet = std::as_const(form.Book()).Sheet(0);
        for (const int column : PicturePathColumns) {
            // Column numbers count from 1 and sheet columns from 0, so column 54 is read at index
            // 53.
            std::string text = sheet.CellText(static_cast<std::uint32_t>(column - 1), row);
            const std::size_t end = text.find_last_not_of(' ');
            // For "ab  " end is 1 and the text is cut at 2; a cell of blanks alone becomes empty.
            text.erase(end == std::string::npos ? 0 : end + 1);
            PadAsRead(text, ReadingPadWidth(column));
            rec.Cell[static_cast<std::size_t>(column)] = std::move(text);
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::uint32_t OtherRowNamingPicture(TXLSForm& form, const std::string& imagesFolder, int sitePathMode,
                                    const std::string& normalisedPath, std::uint32_t ownRow)
{
    // The file name first: it is short, and most rows differ in it.
    const std::string fileName = normalisedPath.substr(normalisedPath.rfind('/') + 1);
    DATASET rec;
    for (std::uint32_t row = 1; row <= form.WorkbookRows; ++row) {
        if (row == ownRow || !ReadPicturePathColumns(form, row, rec) || ComposeImageFileName(rec) != fileName)
            continue;
        const ComposedImagePath path = ComposeImagePathText(imagesFolder, sitePathMode, rec);
        if (path.Allowed() && path.NormalisedPath() == normalisedPath)
            return row;
    }
    return 0;
}

}  // namespace entry
