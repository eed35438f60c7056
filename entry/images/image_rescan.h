#pragma once
// Rows that follow their pictures: when a picture or a folder of pictures is
// moved, copied or renamed inside the image tree, the rows that name a
// picture's old path are rewritten to name its new one. A rewrite is planned
// first (nothing is written) and is only offered when every rewritten row
// composes exactly the new path; the caller then moves the files and applies
// the plans. The folder scan walks a folder tree by absolute paths, without
// changing the process's current folder.

#include "entry/images/image_index.h"
#include "entry/images/image_names.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace entry {

enum class RowFollow {
    Follows,            // the rows can name the new path
    NoRow,              // no row names the old path (or it lies outside the images folder)
    LeavesImages,       // rows name the old path; the new path lies outside the images folder
    NotFindUnitFolder,  // the new folder is not a find-unit folder (other number of levels)
    NotExpressible,     // the rows' fields cannot compose the new path (its name)
};

struct RowRewrite {
    std::uint32_t position = 0;
    ImagePathFields before;  // as the row has them
    ImagePathFields after;   // naming the new path
};

struct PicturePlan {
    std::string oldPath;  // full paths
    std::string newPath;
    RowFollow follow = RowFollow::NoRow;
    // Every row that names the old path; their after is only meaningful when
    // they follow.
    std::vector<RowRewrite> rows;
};

// Plans the rows of the picture oldPath for its new place newPath: the
// folder fields from newPath's folder when the folder changes, the name
// fields from its file name when the name changes (a rename carries the new
// name into the row). Nothing is written. Rows the index names for the old
// path are read again first; when one of them no longer composes it (rows
// changed since the index was built), the index is built again, once.
PicturePlan PlanPictureRows(ImageIndex& index, const std::string& oldPath, const std::string& newPath);
// The same for paths given relative to the images folder, as
// ImageRelativePath gives them (no value: outside it); the plan's paths are
// the images folder and the relative path ("" outside it).
PicturePlan PlanRelativeRows(ImageIndex& index, const std::optional<std::string>& oldRelative,
                             const std::optional<std::string>& newRelative);

struct PictureList {
    std::vector<std::string> pictures;           // relative to the root
    std::vector<std::string> unreadableFolders;  // full paths
};

// The pictures below root (regular files whose names end ".gif" in any case)
// in every folder below it, each folder's subfolders first, names in byte
// order. Folders whose names begin with "." and symbolic links are not
// entered, so a walk cannot loop.
PictureList PicturesBelow(const std::string& root);

// A plan for every picture below oldRoot as it lies now, to newRoot + its path
// below oldRoot: for a folder about to be moved or copied (newRoot the
// destination + the folder's name) or renamed (newRoot its new path).
std::vector<PicturePlan> PlanFolderRows(ImageIndex& index, const std::string& oldRoot, const std::string& newRoot);

// Writes the path fields of the rows of a plan whose rows follow
// (ImageIndex::WriteImageRow, so the index follows too); every other field of
// a row stays as the row has it now. A row that has its after fields already
// is left alone. Other plans write nothing. False at the first row that no
// longer has its before fields (it changed since the plan was made) or that
// the store refuses; the rows before it stay written.
bool ApplyPicturePlan(ImageIndex& index, const PicturePlan& plan);
// Puts the before fields back into every row of a plan that has its after
// fields; false when a row has neither or could not be written (the others
// are still put back).
bool RevertPicturePlan(ImageIndex& index, const PicturePlan& plan);

struct RescanResult {
    std::uint32_t picturesFound = 0;
    std::uint32_t rowsRewritten = 0;
    // The pictures whose rows could not follow (every follow but Follows and
    // NoRow): their rows are unchanged and name the old paths.
    std::vector<PicturePlan> notFollowed;
    std::vector<std::string> unreadableFolders;
    bool complete = true;  // false when a row could not be written
};

// After a folder was moved, copied or renamed to newRoot from oldRoot: the
// rows of every picture below newRoot that name its old path (oldRoot + its
// path below newRoot) are rewritten to name the new one, where they can
// follow. Only newRoot is scanned. The workbook is not saved.
RescanResult RescanImageFolders(ImageIndex& index, const std::string& oldRoot, const std::string& newRoot);

}  // namespace entry
