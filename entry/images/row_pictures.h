#pragma once
// The pictures that the rows of the first sheet name. A row's path is
// composed from its path columns alone, read as reading the row gives them;
// paths are compared normalised, so rows whose texts differ only in where an
// empty path part stands name one picture.

#include "entry/params/dataset.h"

#include <cstdint>
#include <string>

namespace entry {

class TXLSForm;

// The columns a picture's path is composed of.
inline constexpr int PicturePathColumns[] = {54, 55, 53, 1, 26, 27, 28, 29, 30, 39, 37, 38, 40, 41, 42, 43, 44};

// The path columns of first-sheet row `row` into rec as reading the row
// gives them (trailing blanks removed, number columns padded); the other
// cells of rec stay as they are. False when the sheet cannot be read.
bool ReadPicturePathColumns(TXLSForm& form, std::uint32_t row, DATASET& rec);

// The first sheet row 1..WorkbookRows other than ownRow whose picture is the
// file `normalisedPath` (a normalised composed path); 0 when no other row
// names it.
std::uint32_t OtherRowNamingPicture(TXLSForm& form, const std::string& imagesFolder, int sitePathMode,
                                    const std::string& normalisedPath, std::uint32_t ownRow);

}  // namespace entry
