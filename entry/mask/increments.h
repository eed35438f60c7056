#pragma once
// The input mask's "+1" buttons and the count button. The row increments
// advance one field of the current row; the buttons show the result in the
// mask and mark it changed. Numbers of any length are counted on as decimal
// text; a text that is no number counts as 0.

#include "entry/params/figure_numbers.h"
#include "entry/mask/mask_update.h"

#include <cstdint>
#include <string>

namespace entry {

// Column 37 + 1 and the plate letter (38) cleared; the figures restart under
// plate count outside edit mode.
void IncrementPlateNumber(const MaskContext& ctx, MaskUpdate& update);
// Column 38: "" gives "a", otherwise the next letter with carry.
void IncrementPlateLetter(const MaskContext& ctx, MaskUpdate& update);
// Column 29 + 1; the figures restart under complex count outside edit mode.
void IncrementFindUnitNumber(const MaskContext& ctx, MaskUpdate& update);
// Column 30: "" gives "a", "Strf" stays, otherwise its last character becomes
// the next character without carry; a last character of code 255 stays.
void IncrementFindUnitLetter(const MaskContext& ctx, MaskUpdate& update);
// Column 55 padded to 2 and advanced with carry (99 gives 00, "" gives 1);
// the batch setting takes it, so later records and the next start get it.
void IncrementBatch(const MaskContext& ctx, MaskUpdate& update);

MaskUpdate IncTafelClick(const MaskContext& ctx);
MaskUpdate IncTAlphaClick(const MaskContext& ctx);
MaskUpdate IncKomplexClick(const MaskContext& ctx);
MaskUpdate IncKAlphaClick(const MaskContext& ctx);
MaskUpdate IncAbb1Click(const MaskContext& ctx);
// The letter edits' buttons take the edit's text; the row follows at Save.
MaskUpdate IncA1AlphaClick(const MaskContext& ctx, const std::string& a1AlphaText);
MaskUpdate IncAbb2Click(const MaskContext& ctx);
MaskUpdate IncA2AlphaClick(const MaskContext& ctx, const std::string& a2AlphaText);
MaskUpdate IncChargeClick(const MaskContext& ctx, const std::string& chargeText);

// The count button: the number of figures of the row's range (column 36 and
// slot 18); a range the check refuses leaves the count as it was.
MaskUpdate AnzahlButtonClick(const MaskContext& ctx, const std::string& anzahlText, std::uint32_t& figureCount);

}  // namespace entry
