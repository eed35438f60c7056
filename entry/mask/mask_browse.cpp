/*
 * Works out which folder a Browse button opens and what becomes of the shown row when the image
 * browser changes rows or pictures. The folder is composed from the mask's fields, then climbed to
 * one that exists. UnsavedRow and ReloadShownRow split on RecordUnchanged: an edited row is
 * reported by number and not shown again, an unedited one is.
 */
#include "entry/mask/mask_browse.h"

#include "entry/images/image_path.h"
#include "entry/mask/edit_mode.h"
#include "entry/mask/mask_controller.h"
#include "entry/workbook/xls_form.h"

#include <filesystem>
#include <system_error>

namespace entry {

std::string BrowseFindUnitFolder(const EnterKorvaneDefs& defs, const DATASET& row)
{
    const std::string images = NormalisedImagePath(defs.folders.ImagesFolder);
    const ComposedImagePath composed = ComposeImagePath(defs.folders.ImagesFolder, defs.SitePathMode, row);
    std::filesystem::path folder(composed.Allowed() ? NormalisedImagePath(composed.folder) : images);
    std::error_code error;
    // With /job/Images/a missing, /job/Images/a/b ends at /job/Images. A root has no relative
    // path, which ends the loop; the error code makes a failed lookup count as no folder instead
    // of throwing.
    while (!std::filesystem::is_directory(folder, error) && folder.has_relative_path())
        folder = folder.parent_path();
    return folder.string();
}

bool PathAmongItems(const std::string& path, const std::vector<std::string>& items)
{
    const std::string normalised = NormalisedImagePath(path);
    for (const std::string& item : items) {
        const std::string folder = NormalisedImagePath(item);
        // A separator must follow the prefix, so /Images/ab is not below /Images/a; the root
        // already ends in one.
        if (normalised == folder || (normalised.size() > folder.size() && normalised.starts_with(folder) &&
                                     (folder == "/" || normalised[folder.size()] == '/')))
            return true;
    }
    return false;
}

// ---- The mask's Browse buttons ----

std::string MaskController::BrowseKomplexClick(const MaskFields& fields)
{
    GetAllFromMask(fields);
    // A copy, so browsing leaves the form's current row alone, though the mask record has taken
    // the fields.
    DATASET row = form_.CurrentRow;
    MaskToRow(defs_, row);
    return BrowseFindUnitFolder(defs_, row);
}

std::string MaskController::BrowseTemp1() const
{
    return defs_.folders.TempFolder;
}

std::uint32_t MaskController::UnsavedRow() const
{
    // 0 means no unsaved row.
    return state_.EditMode && !state_.SearchMode && !state_.RecordUnchanged ? form_.SheetRow : 0;
}

std::string MaskController::UnsavedRowPicture()
{
    if (UnsavedRow() == 0)
        return {};
    // The picture where the sheet's row has it, whatever the mask shows.
    DATASET stored;
    if (!form_.WorksheetToRow(form_.SheetRow, stored))
        return {};
    const ComposedImagePath path = ComposeImagePath(defs_.folders.ImagesFolder, defs_.SitePathMode, stored);
    return path.Allowed() ? path.ShownPath() : std::string();
}

// ---- Rows changed by the image browser ----

bool EditModeController::ReloadShownRow()
{
    const MaskState& state = mask_.State();
    // The browser may have rewritten rows and moved or deleted pictures,
    // also while the mask holds edits of the shown row.
    if (state.EditMode || state.SearchMode)
        ForgetPictures();
    if (!state.EditMode || state.SearchMode || !state.RecordUnchanged || form_.SheetRow == 0)
        return false;
    return ShowRow(form_.SheetRow);
}

}  // namespace entry
