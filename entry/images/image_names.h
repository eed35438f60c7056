#pragma once
// A picture's place in the image tree, read back into the fields of its row:
// the inverse of the composed picture path (image_path.h), and the path of a
// picture relative to the images folder.

#include "entry/images/image_dataset.h"
#include "entry/params/dataset.h"

#include <array>
#include <optional>
#include <string>

namespace entry {

// The path of `path` below the images folder ("W1/03/Q1/..."), when it lies
// inside it (core::IsBelow: both made absolute and resolved through their
// links): the folders of the path as they are resolved, then its last name as
// written. No value for a path outside the images folder or the folder itself.
std::optional<std::string> ImageRelativePath(const std::string& imagesFolder, const std::string& path);
// The images folder as ImageRelativePath resolves it (absolute, through its
// links, no "/" at the end); no value when it cannot be resolved.
std::optional<std::string> ResolvedImagesFolder(const std::string& imagesFolder);
// ImageRelativePath with the images folder resolved once before, by
// ResolvedImagesFolder: for many paths, each resolved once.
std::optional<std::string> ImageRelativePath(const std::string& imagesFolder, const std::string& resolvedImagesFolder,
                                             const std::string& path);

// The number of folder levels of a find-unit folder below the images folder:
// co-worker, batch, quotation, culture, the site levels (1 and 3 with site-path
// mode 2, else 1, 2 and 3) and the find unit.
int FindUnitFolderLevels(int sitePathMode);

// The name fields of rec from a picture's file name, as ParseImageFileName
// splits it with FigureSplit::CommaFirst: Prefix (every leading character
// that is no digit), Plate (the digits after it, padded by PadPlateNumber
// when the plate letter is empty), PlateLetter, Figure[1] and
// FigureLetter[1], RangeSign, Figure[2] and FigureLetter[2]. The quotation
// and the extension are not taken. Answers the number of "." in the name.
int ParseImageName(const std::string& fileName, IMAGEDATASET& rec);

// The folder fields of rec from a folder path relative to the images folder,
// split at "/", in the order of FindUnitFolderLevels: CoWorker, Batch,
// Quotation, Culture, the site levels, then the find-unit folder, split by
// SplitFindUnitKey. Levels beyond these are ignored; fields with no level
// are emptied. Answers the number of "/" in the path.
int ParseImageDirectory(const std::string& folder, IMAGEDATASET& rec, int sitePathMode);

// number := the leading digits of key, letter := the rest, at most 100
// characters (core::SplitNumber: "0012a" -> "0012" and "a"; "0012" -> "0012"
// and ""; "a12" -> "" and "a12").
void SplitFindUnitKey(const std::string& key, std::string& number, std::string& letter);

// A plate of digits loses its leading zeros and gets "0" in front up to
// three characters ("7" -> "007", "0012" -> "012"). An empty plate stays
// empty, as a row's empty plate composes; other texts stay as they are.
void PadPlateNumber(std::string& plate);

// The fields of a row that name its picture: its folder and its file name.
struct ImagePathFields {
    std::string CoWorker;
    std::string Batch;
    std::string Quotation;
    std::string Culture;
    std::array<std::string, 4> SitePath;  // [1..3]
    std::string FindUnitNumber;
    std::string FindUnitLetter;
    std::string Prefix;
    std::string Plate;
    std::string PlateLetter;
    std::array<std::string, 3> Figure;        // [1], [2]
    std::array<std::string, 3> FigureLetter;  // [1], [2]
    std::string RangeSign;

    bool operator==(const ImagePathFields&) const = default;
};

ImagePathFields PathFieldsOf(const IMAGEDATASET& rec);
void SetPathFields(IMAGEDATASET& rec, const ImagePathFields& fields);

// The columns of the composed picture path (image_path.h) filled from rec's
// fields: columns 1, 26..30, 37..44, 53..55; every other column is empty.
DATASET ImagePathCells(const IMAGEDATASET& rec);
// The same into cells, whose other columns are left as they are.
void FillImagePathCells(const IMAGEDATASET& rec, DATASET& cells);
// The inverse: rec's path fields from those columns of cells.
void TakeImagePathCells(const DATASET& cells, IMAGEDATASET& rec);

}  // namespace entry
