/*
 * Turns the new text of one control into changes of the mask's slots, the current row and the
 * display, all gathered in the MaskUpdate that is returned. Simple fields go through Edited;
 * fields that pad, clear later fields or restart the figure numbering add their own steps around
 * it or do the work themselves. Slots are the leading copy here: a slot is set first, and the row
 * and the controls are then filled from it. A handler called again with the text its slot already
 * holds returns an empty update, so showing a padded text does not start a second round.
 */
#include "entry/mask/field_editors.h"

#include "core/my_lib.h"
#include "core/string_routines.h"
#include "entry/mask/choice_lists.h"
#include "entry/params/figure_numbers.h"
#include "entry/mask/mask_fields.h"
#include "entry/params/pad_zeros.h"

#include <array>

namespace entry {

namespace {

// Ordered like slots 13-17, because ClearFiguresFrom and ShowFiguresOfRow find a control by its
// slot's distance from SlotFigure1. Reordering one without the other would show a figure's text in
// the wrong control.
constexpr std::array<std::string_view, 5> FigureControls = {"Abb1Edit", "A1AlphaEdit", "bisComboBox", "Abb2Edit",
                                                            "A2AlphaEdit"};
constexpr std::array<std::string_view, 8> Numeric = {"KomplexEdit", "ChargeEdit", "TafelEdit", "Alter1Edit",
                                                     "Alter2Edit",  "Abb1Edit",   "Abb2Edit",  "AnzahlEdit"};

// Positions in the mask's Slot array, which are numbered apart from the row's columns: slot 10,
// for example, is stored in column 31. The handlers pair the two by hand.
constexpr int SlotPlate = 6, SlotPrefix = 7, SlotFindUnit = 8,
              SlotArchSex = 10, SlotAnthSex = 11, SlotAgeGroup = 12, SlotFigure1Letter = 14, SlotRangeSign = 15,
              SlotFigure2Letter = 17, SlotCount = 18, SlotComment = 19, SlotMain = 20, SlotSub = 21,
              SlotMaterial = 22, SlotQuotation = 23, SlotCoWorker = 24, SlotFirstAge = 28, SlotSecondAge = 29,
              SlotBatch = 32, SlotPlateLetter = 33, SlotSiteType = 34, SlotCountry = 49;
constexpr int FindUnitColumn = 29, FindUnitLetterColumn = 30, PlateColumn = 37;

// Gives a reference into the mask, so an assignment through it changes the slot without any record
// in a MaskUpdate. Use SetSlot where the change must be reported.
std::string& SlotText(const MaskContext& ctx, int slot) { return ctx.mask().Slot[static_cast<std::size_t>(slot)]; }

// The value check of the padding rules: a number other than 0.
bool NonZeroNumber(const std::string& text)
{
    // The call needs ok, but only the returned value decides; "0" and "00" are therefore left
    // unpadded by the editors that ask this first.
    bool ok = false;
    return core::StrToCardinalOk(text, 10, ok) != 0;
}

std::string Padded(const std::string& text, int width)
{
    // Starts as a copy, so the text survives if PadZeros writes nothing to its target.
    std::string result = text;
    PadZeros(text, width, result);
    return result;
}

// Nothing happens while the mask is filled or when the slot holds the text.
bool Unchanged(const MaskContext& ctx, int slot, const std::string& text)
{
    // The comparison is with the stored, possibly padded text: with "0012" in the slot, a typed
    // "12" counts as a change and is processed again.
    return ctx.fillingMask || SlotText(ctx, slot) == text;
}

// The standard steps: slot := text, mask changed, column := slot.
MaskUpdate Edited(const MaskContext& ctx, int slot, int column, const std::string& text)
{
    MaskUpdate update;
    // An empty update is the sign for "nothing happened". Callers test maskChanged before any
    // follow-up step, so filling the mask can't restart the numbering or change other fields.
    if (Unchanged(ctx, slot, text))
        return update;
    update.SetSlot(ctx.mask(), slot, text);
    update.maskChanged = true;
    // Column 0 stands for "slot only": the types, material, count, comment and ages pass it, and
    // their row cells are not written here.
    if (column > 0)
        update.SetColumn(ctx.row, column, text);
    return update;
}

// Columns 40-44 := slots 13-17.
void FiguresToRow(const MaskContext& ctx, MaskUpdate& update)
{
    // Copies all five fields whichever one changed, so the slots must be final before this runs.
    for (int i = 0; i < 5; ++i)
        update.SetColumn(ctx.row, Figure1Column + i, SlotText(ctx, SlotFigure1 + i));
}

void ClearFiguresFrom(const MaskContext& ctx, int firstSlot, MaskUpdate& update)
{
    // Runs through slot 17 inclusive, so the caller passes the slot after the edited one: from
    // slot 16, "Abb2Edit" and "A2AlphaEdit" are emptied. The row is untouched until FiguresToRow
    // follows.
    for (int slot = firstSlot; slot <= SlotFigure2Letter; ++slot) {
        update.SetSlot(ctx.mask(), slot, "");
        update.Show(FigureControls[static_cast<std::size_t>(slot - SlotFigure1)], "");
    }
}

// Edit mode blocks the restart, so correcting the find unit or plate of an existing record keeps
// its figures.
bool Restarts(const MaskContext& ctx, std::uint8_t mode) { return ctx.countMode() == mode && !ctx.editMode; }

}  // namespace

void ShowFiguresOfRow(const MaskContext& ctx, MaskUpdate& update)
{
    for (int i = 0; i < 5; ++i)
        update.SetSlot(ctx.mask(), SlotFigure1 + i, ctx.row.Cell[static_cast<std::size_t>(Figure1Column + i)]);
    // Pads the slot in place, after the copy and before the display. The row is not touched: a
    // column 40 of "1" stays "1" while the slot and control get "01".
    PadZeros(SlotText(ctx, SlotFigure1), 2, SlotText(ctx, SlotFigure1));
    for (int i = 0; i < 5; ++i)
        update.Show(FigureControls[static_cast<std::size_t>(i)], SlotText(ctx, SlotFigure1 + i));
}

void ResetFigures(const MaskContext& ctx, MaskUpdate& update)
{
    // This is the overload taking row and mask, which does the actual reset. It is given no
    // update, so the five columns must be marked by hand below; ShowFiguresOfRow then records the
    // slots and fills the controls.
    entry::ResetFigures(ctx.row, ctx.mask());
    for (int i = 0; i < 5; ++i)
        update.columns.insert(Figure1Column + i);
    ShowFiguresOfRow(ctx, update);
}

void EnableSexAndAge(bool enabled, MaskUpdate& update)
{
    for (const auto control : SexAndAgeControls())
        update.enabled[std::string(control)] = enabled;
    // Only the controls' texts are emptied, so enabling them again later does not by itself bring
    // a text back on display.
    if (!enabled) {
        for (const auto control : SexAndAgeTexts())
            update.Show(control, "");
    }
}

MaskUpdate ArchSexComboBoxChange(const MaskContext& ctx, const std::string& text)
{
    return Edited(ctx, SlotArchSex, 31, text);
}

MaskUpdate AnthSexComboBoxChange(const MaskContext& ctx, const std::string& text)
{
    return Edited(ctx, SlotAnthSex, 32, text);
}

MaskUpdate KAlphaEditChange(const MaskContext& ctx, const std::string& text)
{
    MaskUpdate update = Edited(ctx, SlotFindUnitLetter, FindUnitLetterColumn, text);
    if (update.maskChanged && Restarts(ctx, ComplexCount))
        ResetFigures(ctx, update);
    return update;
}

MaskUpdate ZitatEditChange(const MaskContext& ctx, const std::string& text)
{
    return Edited(ctx, SlotQuotation, 53, text);
}

MaskUpdate BearbeiterEditChange(const MaskContext& ctx, const std::string& text)
{
    return Edited(ctx, SlotCoWorker, 54, text);
}

MaskUpdate ChargeEditChange(const MaskContext& ctx, const std::string& text)
{
    MaskUpdate update;
    if (Unchanged(ctx, SlotBatch, text))
        return update;
    // Padded without the non-zero test that the find unit and plate use. Padding comes before the
    // display and the row are filled, so slot, control and column 55 hold the same text.
    update.SetSlot(ctx.mask(), SlotBatch, Padded(text, 2));
    update.Show("ChargeEdit", SlotText(ctx, SlotBatch));
    update.maskChanged = true;
    update.SetColumn(ctx.row, 55, SlotText(ctx, SlotBatch));
    return update;
}

MaskUpdate RegionComboBoxChange(const MaskContext& ctx, const std::string& text)
{
    return Edited(ctx, SlotRegion, 27, text);
}

MaskUpdate PrefixComboBoxChange(const MaskContext& ctx, const std::string& text)
{
    MaskUpdate update = Edited(ctx, SlotPrefix, 39, text);
    if (update.maskChanged && Restarts(ctx, PlateCount))
        ResetFigures(ctx, update);
    return update;
}

MaskUpdate HauptTypComboBoxChange(const MaskContext& ctx, const std::string& text)
{
    MaskUpdate update = Edited(ctx, SlotMain, 0, text);
    // The type's slot is already set at this point, so the frequencies are looked up for the new
    // type and not for the one before it.
    if (update.maskChanged)
        ApplyTypeFrequencies(ctx, SlotText(ctx, SlotMain), update);
    return update;
}

MaskUpdate UnterTypComboBoxChange(const MaskContext& ctx, const std::string& text)
{
    MaskUpdate update = Edited(ctx, SlotSub, 0, text);
    if (update.maskChanged) {
        // Main type and subtype are read together from the slots. The sex is derived after the
        // frequencies have been applied, so keep this order.
        ApplySubtypeFrequencies(ctx, SlotText(ctx, SlotMain), SlotText(ctx, SlotSub), update);
        // The sex follows the chosen subtype also without a usual material.
        DeriveSexFromObject(ctx, SlotText(ctx, SlotMain), SlotText(ctx, SlotSub), update);
    }
    return update;
}

MaskUpdate MaterialComboBoxChange(const MaskContext& ctx, const std::string& text)
{
    return Edited(ctx, SlotMaterial, 0, text);
}

MaskUpdate AnzahlEditChange(const MaskContext& ctx, const std::string& text)
{
    return Edited(ctx, SlotCount, 0, text);
}

MaskUpdate KommentarEditChange(const MaskContext& ctx, const std::string& text)
{
    return Edited(ctx, SlotComment, 0, text);
}

MaskUpdate SiteTypeComboBoxChange(const MaskContext& ctx, const std::string& text)
{
    // The site type's column here is 26; Save fills the column the field
    // mapping gives slot 34.
    MaskUpdate update = Edited(ctx, SlotSiteType, 26, text);
    // Without a change the update says nothing about the sex and age controls, and their enabled
    // state stays as it is.
    if (update.maskChanged)
        EnableSexAndAge(IsBurialSiteType(text), update);
    return update;
}

MaskUpdate TAlphaEditChange(const MaskContext& ctx, const std::string& text)
{
    MaskUpdate update = Edited(ctx, SlotPlateLetter, 38, text);
    if (!update.maskChanged)
        return update;
    // The restart has to precede FiguresToRow: that call copies the slots, and after a reset they
    // hold the fresh numbering with figure 1 already padded.
    if (Restarts(ctx, PlateCount))
        ResetFigures(ctx, update);
    FiguresToRow(ctx, update);
    return update;
}

MaskUpdate Alter1EditChange(const MaskContext& ctx, const std::string& text)
{
    return Edited(ctx, SlotFirstAge, 0, text);
}

MaskUpdate Alter2EditChange(const MaskContext& ctx, const std::string& text)
{
    return Edited(ctx, SlotSecondAge, 0, text);
}

MaskUpdate A2AlphaEditChange(const MaskContext& ctx, const std::string& text)
{
    return Edited(ctx, SlotFigure2Letter, Figure2LetterColumn, text);
}

MaskUpdate KomplexEditChange(const MaskContext& ctx, const std::string& text)
{
    MaskUpdate update;
    if (Unchanged(ctx, SlotFindUnit, text))
        return update;
    update.maskChanged = true;
    update.SetSlot(ctx.mask(), SlotFindUnit, text);
    // The raw text is in the slot by now, and only a short non-zero number is replaced: "12"
    // becomes "0012", while "0", "12a4" and "12345" stay as typed.
    if (text.size() < 4 && NonZeroNumber(text)) {
        update.SetSlot(ctx.mask(), SlotFindUnit, Padded(text, 4));
        update.Show("KomplexEdit", SlotText(ctx, SlotFindUnit));
        update.SetColumn(ctx.row, FindUnitColumn, SlotText(ctx, SlotFindUnit));
    }
    // A letter belongs to the find unit it was entered for, so a new number starts without one in
    // slot, control and column.
    update.SetSlot(ctx.mask(), SlotFindUnitLetter, "");
    update.Show("KAlphaEdit", "");
    update.SetColumn(ctx.row, FindUnitLetterColumn, "");
    if (Restarts(ctx, ComplexCount))
        ResetFigures(ctx, update);
    return update;
}

MaskUpdate TafelEditChange(const MaskContext& ctx, const std::string& text)
{
    MaskUpdate update;
    if (Unchanged(ctx, SlotPlate, text))
        return update;
    update.SetSlot(ctx.mask(), SlotPlate, text);
    update.maskChanged = true;
    // At most two characters, since three already fill the width: "7" becomes "007" and "0" stays
    // "0".
    if (text.size() <= 2 && NonZeroNumber(text)) {
        update.SetSlot(ctx.mask(), SlotPlate, Padded(text, 3));
        update.Show("TafelEdit", SlotText(ctx, SlotPlate));
        update.SetColumn(ctx.row, PlateColumn, SlotText(ctx, SlotPlate));
    }
    // Restarts for each changed plate text, padded or not.
    if (Restarts(ctx, PlateCount))
        ResetFigures(ctx, update);
    return update;
}

MaskUpdate Abb1EditChange(const MaskContext& ctx, const std::string& text)
{
    MaskUpdate update;
    if (Unchanged(ctx, SlotFigure1, text))
        return update;
    update.SetSlot(ctx.mask(), SlotFigure1, text);
    update.maskChanged = true;
    if (text.size() < 2 && NonZeroNumber(text)) {
        update.SetSlot(ctx.mask(), SlotFigure1, Padded(text, 2));
        update.Show("Abb1Edit", SlotText(ctx, SlotFigure1));
    }
    // Letter, sign and second figure describe a range that began at the old figure. With "03",
    // "b", "-", "05" stored, typing "7" leaves "07" and four empty fields, and FiguresToRow then
    // writes the same to columns 40-44.
    ClearFiguresFrom(ctx, SlotFigure1Letter, update);
    FiguresToRow(ctx, update);
    return update;
}

MaskUpdate A1AlphaEditChange(const MaskContext& ctx, const std::string& text)
{
    MaskUpdate update;
    if (Unchanged(ctx, SlotFigure1Letter, text))
        return update;
    update.SetSlot(ctx.mask(), SlotFigure1Letter, text);
    update.maskChanged = true;
    // Figure 1 keeps its value; only the range after its letter is dropped.
    ClearFiguresFrom(ctx, SlotRangeSign, update);
    FiguresToRow(ctx, update);
    return update;
}

MaskUpdate bisComboBoxChange(const MaskContext& ctx, const std::string& text)
{
    MaskUpdate update;
    if (Unchanged(ctx, SlotRangeSign, text))
        return update;
    update.SetSlot(ctx.mask(), SlotRangeSign, text);
    update.maskChanged = true;
    ShowRangeSign(text, update);
    // Starts behind the sign, so the sign just chosen survives while the old end of the range
    // goes.
    ClearFiguresFrom(ctx, SlotFigure2, update);
    FiguresToRow(ctx, update);
    return update;
}

MaskUpdate Abb2EditChange(const MaskContext& ctx, const std::string& text)
{
    MaskUpdate update;
    if (Unchanged(ctx, SlotFigure2, text))
        return update;
    update.SetSlot(ctx.mask(), SlotFigure2, text);
    update.maskChanged = true;
    if (text.size() < 2 && NonZeroNumber(text)) {
        update.SetSlot(ctx.mask(), SlotFigure2, Padded(text, 2));
        update.Show("Abb2Edit", SlotText(ctx, SlotFigure2));
    }
    // Only the second figure's letter comes after this field, so the start of the range and the
    // sign stay.
    ClearFiguresFrom(ctx, SlotFigure2Letter, update);
    FiguresToRow(ctx, update);
    return update;
}

MaskUpdate LandComboBoxChange(const MaskContext& ctx, const std::string& text, int itemIndex)
{
    MaskUpdate update;
    if (Unchanged(ctx, SlotCountry, text))
        return update;
    update.SetSlot(ctx.mask(), SlotCountry, text);
    const auto& countries = ctx.defs.agesAndCountries.Countries;
    // An index of -1 or one past the table fails this test, and the code shown stays as it was.
    // The site is emptied below in either case, because it belonged to the previous country.
    if (itemIndex >= 0 && static_cast<std::size_t>(itemIndex) < countries.size())
        update.Show(CodeEditName, countries[static_cast<std::size_t>(itemIndex)].Code);
    update.maskChanged = true;
    ShowSite("", update);
    return update;
}

MaskUpdate AlterComboBoxChange(const MaskContext& ctx, const std::string& text, int itemIndex)
{
    MaskUpdate update;
    if (Unchanged(ctx, SlotAgeGroup, text))
        return update;
    update.SetSlot(ctx.mask(), SlotAgeGroup, text);
    update.maskChanged = true;
    const auto& ages = ctx.defs.agesAndCountries.Ages;
    // Both ages go to their slots first and are shown from there. A typed age group has no table
    // entry, so the ages entered before remain.
    if (itemIndex >= 0 && static_cast<std::size_t>(itemIndex) < ages.size()) {
        update.SetSlot(ctx.mask(), SlotFirstAge, ages[static_cast<std::size_t>(itemIndex)].LowerAge);
        update.SetSlot(ctx.mask(), SlotSecondAge, ages[static_cast<std::size_t>(itemIndex)].UpperAge);
        ShowAges(SlotText(ctx, SlotFirstAge), SlotText(ctx, SlotSecondAge), update);
    }
    return update;
}

MaskUpdate SexCheckBoxClick(const MaskContext& ctx)
{
    MaskUpdate update;
    // Flips a flag in the shared lists and not a field of the record, so maskChanged stays unset.
    ctx.lists.FromObject = !ctx.lists.FromObject;
    update.checked["SexCheckBox"] = ctx.lists.FromObject;
    return update;
}

MaskUpdate ImageViewEndDrag(const MaskContext&)
{
    return {};
}

std::string StripNonDigits(const std::string& text)
{
    // The text is judged as a whole before anything is removed: "1.5" passes, but "1.5x" is no
    // number and loses its point along with the letter, giving "15". A text without digits becomes
    // empty.
    if (text.empty() || core::IsNumber(text))
        return text;
    std::string digits;
    for (const char c : text) {
        if (c >= '0' && c <= '9')
            digits += c;
    }
    return digits;
}

std::string BisPreventNonBisChar(const std::string& text)
{
    // Must come first, since front() may not be called on an empty string.
    if (text.empty())
        return text;
    const char first = text.front();
    // What follows the first character is dropped: "-5" gives "-", while "5-" gives an empty text
    // because its first character is no sign.
    return first == ',' || first == '-' ? std::string(1, first) : std::string();
}

std::span<const std::string_view> NumericEdits()
{
    // The array has static lifetime, so the returned span stays valid for the caller.
    return Numeric;
}

}  // namespace entry
