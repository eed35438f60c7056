#pragma once
// The input mask and the image browser window: the folders the mask's
// Browse buttons open, and what an operation of the browser may do to the
// row the mask shows (see MaskController::BrowseKomplexClick and
// EditModeController::ReloadShownRow).

#include "entry/params/enter_korvane_defs.h"

#include <string>
#include <vector>

namespace entry {

// The folder of the picture row names (ComposeImagePath), or, when that
// folder does not exist (yet), its nearest existing parent. A record whose
// fields compose no allowed path browses the images folder.
std::string BrowseFindUnitFolder(const EnterKorvaneDefs& defs, const DATASET& row);

// Whether path is one of the items or lies below one of them (paths
// compared normalised).
bool PathAmongItems(const std::string& path, const std::vector<std::string>& items);

}  // namespace entry
