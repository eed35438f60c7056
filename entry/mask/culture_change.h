#pragma once
// The input mask at program start, the change of culture (the key chosen in
// the culture list selects the project, its site list and the culture's
// thesaurus), and the lists that showing a row refreshes.

#include "entry/mask/mask_fields.h"
#include "entry/mask/mask_update.h"

#include <string>

namespace entry {

// The mask's tables at program start: slot 1 := the current key, then every
// parameter table (LoadParameterTables). When a required file cannot be used
// its reader has named it; the mask then says that the program ends and the
// answer is false: the caller ends the program before its event loop and
// writes no setting and no site list.
bool MaskFormCreate(EnterKorvaneDefs& defs);

// The culture list was left with text in it. Only a list entry other than the
// current key changes the culture (and marks the mask changed); any other text
// changes nothing and the list shows the current key again. code and site are
// the texts of CodeEdit and FuOComboBox.
MaskUpdate CultureComboBoxExit(const MaskContext& ctx, const std::string& text, const std::string& code,
                               const std::string& site);

// The culture of a key read from a row: the first culture-mapping row whose
// key equals it; nothing changes for another text or one that is not a
// single folder name.
MaskUpdate CultureChangeFromFile(const MaskContext& ctx, const std::string& key, const std::string& code,
                                 const std::string& site);

// Switches the mask to culture-mapping row `row`: the old row's changed site
// list is written first (a failed write is reported and kept for Exit), the
// key becomes row's key, the types of the record the new thesaurus's first
// entry, and every list the culture owns follows (FillCultureLists).
MaskUpdate CultureChange(const MaskContext& ctx, int row, const std::string& code, const std::string& site);

// Writes the site list of the current row when it changed, and every list a
// culture change could not write. True when nothing is left unwritten.
bool WriteChangedSiteLists(EnterKorvaneDefs& defs, MaskListState& lists);

// The lists of showing a row (PutAllToMask): the row's culture, its country
// from the site code (slot 49; a code the table lacks keeps it), the subtype and material lists of its types
// and the thesaurus name. The row's own types stay. The texts overwrite
// fields; the update carries the lists.
MaskUpdate PutListsToMask(const MaskContext& ctx, MaskFields& fields);

}  // namespace entry
