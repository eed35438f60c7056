#pragma once
// The input mask's field editors: one function per control event. Each takes
// the control's text (and, for lists, the chosen entry's index), keeps the
// mask slot and the current row's column in step with it, and answers what
// the mask shows. Every editor does nothing while the mask is being filled
// (FillingMask), so showing a row never changes it.
//
// Count modes: under complex count the figure numbering restarts when the
// find unit changes, under plate count when the plate, its letter or the
// prefix changes; outside edit mode only.

#include "entry/mask/mask_update.h"

#include <span>
#include <string>
#include <string_view>

namespace entry {

// Slot and column with the standard steps: equal text → nothing; slot :=
// text; mask changed; column := slot.
MaskUpdate ArchSexComboBoxChange(const MaskContext& ctx, const std::string& text);
MaskUpdate AnthSexComboBoxChange(const MaskContext& ctx, const std::string& text);
MaskUpdate KAlphaEditChange(const MaskContext& ctx, const std::string& text);
MaskUpdate ZitatEditChange(const MaskContext& ctx, const std::string& text);
MaskUpdate BearbeiterEditChange(const MaskContext& ctx, const std::string& text);
MaskUpdate ChargeEditChange(const MaskContext& ctx, const std::string& text);      // padded to 2
MaskUpdate RegionComboBoxChange(const MaskContext& ctx, const std::string& text);
MaskUpdate PrefixComboBoxChange(const MaskContext& ctx, const std::string& text);
MaskUpdate HauptTypComboBoxChange(const MaskContext& ctx, const std::string& text);  // usual subtype
MaskUpdate UnterTypComboBoxChange(const MaskContext& ctx, const std::string& text);  // usual material
MaskUpdate MaterialComboBoxChange(const MaskContext& ctx, const std::string& text);
MaskUpdate AnzahlEditChange(const MaskContext& ctx, const std::string& text);
MaskUpdate KommentarEditChange(const MaskContext& ctx, const std::string& text);
MaskUpdate SiteTypeComboBoxChange(const MaskContext& ctx, const std::string& text);  // burial rule
MaskUpdate TAlphaEditChange(const MaskContext& ctx, const std::string& text);
MaskUpdate Alter1EditChange(const MaskContext& ctx, const std::string& text);
MaskUpdate Alter2EditChange(const MaskContext& ctx, const std::string& text);
MaskUpdate A2AlphaEditChange(const MaskContext& ctx, const std::string& text);

// Find unit padded to 4 when it is a number other than 0; its letter cleared.
MaskUpdate KomplexEditChange(const MaskContext& ctx, const std::string& text);
// Plate padded to 3 when it has at most 2 characters and is not 0.
MaskUpdate TafelEditChange(const MaskContext& ctx, const std::string& text);
// The figure fields: each clears the fields after it and writes columns 40-44.
MaskUpdate Abb1EditChange(const MaskContext& ctx, const std::string& text);
MaskUpdate A1AlphaEditChange(const MaskContext& ctx, const std::string& text);
MaskUpdate bisComboBoxChange(const MaskContext& ctx, const std::string& text);
MaskUpdate Abb2EditChange(const MaskContext& ctx, const std::string& text);
// A chosen country sets the site code and clears the site; a chosen age
// group sets both ages. itemIndex is the list index, -1 for typed text, which
// is kept without a table lookup.
MaskUpdate LandComboBoxChange(const MaskContext& ctx, const std::string& text, int itemIndex);
MaskUpdate AlterComboBoxChange(const MaskContext& ctx, const std::string& text, int itemIndex);
// The "from Object" flag toggled.
MaskUpdate SexCheckBoxClick(const MaskContext& ctx);
// Dropping the picture changes no field.
MaskUpdate ImageViewEndDrag(const MaskContext& ctx);

// The burial rule: the sex and age controls enabled for a burial site type;
// disabled and emptied otherwise (their slots keep their values).
void EnableSexAndAge(bool enabled, MaskUpdate& update);

// Figure 1 := 1 and the rest of the range emptied, in row, slots and controls.
void ResetFigures(const MaskContext& ctx, MaskUpdate& update);
// Slots 13-17 := columns 40-44 (figure 1 padded to 2), shown.
void ShowFiguresOfRow(const MaskContext& ctx, MaskUpdate& update);

// Numeric edits: a text that is a number as a whole ("1.5", "-3") or empty
// stays; otherwise every character but the digits is removed.
std::string StripNonDigits(const std::string& text);
// The range sign: the first character only, and only "," or "-".
std::string BisPreventNonBisChar(const std::string& text);
// The edits whose typing StripNonDigits filters (their
// …PreventCharInNumericalOnChange handlers).
std::span<const std::string_view> NumericEdits();

}  // namespace entry
