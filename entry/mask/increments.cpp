/*
 * Steps plate, find unit, figure and batch values for the mask's increment buttons, and computes
 * the piece count from the figure range. Here the row mostly leads: an Increment function changes
 * a column, and the click handler then copies columns into slots, pads them and shows the slots.
 * That order matters, since the Show helpers read what the earlier steps have written. The two
 * figure letter buttons differ in starting from the control's text and working on the slots.
 * Restarts of the figure numbering go through ResetFigures, under the count mode that fits the
 * stepped field and outside edit mode.
 */
#include "entry/mask/increments.h"

#include "core/string_routines.h"
#include "entry/mask/choice_lists.h"
#include "entry/mask/field_editors.h"
#include "entry/params/figure_numbers.h"
#include "entry/params/pad_zeros.h"


namespace entry {

namespace {

constexpr int SlotPlate = 6, SlotFindUnit = 8, SlotFigure1Letter = 14, SlotRangeSign = 15,
              SlotFigure2Letter = 17, SlotCount = 18, SlotBatch = 32, SlotPlateLetter = 33;
constexpr int FindUnitColumn = 29, FindUnitLetterColumn = 30, CountColumn = 36, PlateColumn = 37,
              PlateLetterColumn = 38, BatchColumn = 55;
// A find unit letter equal to this word is never stepped; IncrementFindUnitLetter writes it back
// as it is.
constexpr const char* NoFindUnitLetter = "Strf";

// A reference into the row: assigning through it would bypass the update's record of changed
// columns, so the functions here read with it and write with SetColumn.
std::string& Column(const MaskContext& ctx, int column) { return ctx.row.Cell[static_cast<std::size_t>(column)]; }
std::string& SlotText(const MaskContext& ctx, int slot) { return ctx.mask().Slot[static_cast<std::size_t>(slot)]; }

std::string Padded(const std::string& text, int width)
{
    std::string result = text;
    PadZeros(text, width, result);
    return result;
}

bool Restarts(const MaskContext& ctx, std::uint8_t mode) { return ctx.countMode() == mode && !ctx.editMode; }

void FiguresToRow(const MaskContext& ctx, MaskUpdate& update)
{
    for (int i = 0; i < 5; ++i)
        update.SetColumn(ctx.row, Figure1Column + i, SlotText(ctx, SlotFigure1 + i));
}

void ShowSlot(const MaskContext& ctx, MaskUpdate& update, int slot, std::string_view control)
{
    // Shows the slot's current text, so the slot must be set before this call.
    update.Show(control, SlotText(ctx, slot));
}

void ShowPlate(const MaskContext& ctx, MaskUpdate& update)
{
    // Only the slot is padded: a column 37 of "8" stays "8" while the mask shows "008".
    update.SetSlot(ctx.mask(), SlotPlate, Padded(Column(ctx, PlateColumn), 3));
    update.SetSlot(ctx.mask(), SlotPlateLetter, Column(ctx, PlateLetterColumn));
    ShowSlot(ctx, update, SlotPlate, "TafelEdit");
    ShowSlot(ctx, update, SlotPlateLetter, "TAlphaEdit");
    // Depends on the count mode alone. In edit mode nothing was reset, and this just reloads the
    // row's unchanged figures.
    if (ctx.countMode() == PlateCount)
        ShowFiguresOfRow(ctx, update);
}

// The find unit's edits from the slots; under complex count the figures too.
void ShowFindUnit(const MaskContext& ctx, MaskUpdate& update)
{
    ShowSlot(ctx, update, SlotFindUnit, "KomplexEdit");
    ShowSlot(ctx, update, SlotFindUnitLetter, "KAlphaEdit");
    if (ctx.countMode() == ComplexCount)
        ShowFiguresOfRow(ctx, update);
}

}  // namespace

void IncrementPlateNumber(const MaskContext& ctx, MaskUpdate& update)
{
    update.SetColumn(ctx.row, PlateColumn, IncrementDecimalText(Column(ctx, PlateColumn)));
    // A new plate number starts without a letter. ShowPlate later carries the empty text to the
    // mask.
    update.SetColumn(ctx.row, PlateLetterColumn, "");
    if (Restarts(ctx, PlateCount))
        ResetFigures(ctx, update);
}

void IncrementPlateLetter(const MaskContext& ctx, MaskUpdate& update)
{
    // IncrementAlphaSuffix works in place, so it gets a copy, and the result reaches the row
    // through SetColumn, which takes part in the update.
    std::string letter = Column(ctx, PlateLetterColumn);
    IncrementAlphaSuffix(letter);
    update.SetColumn(ctx.row, PlateLetterColumn, letter);
    if (Restarts(ctx, PlateCount))
        ResetFigures(ctx, update);
}

void IncrementFindUnitNumber(const MaskContext& ctx, MaskUpdate& update)
{
    // The find unit's letter is left alone here; IncKomplexClick clears it itself.
    update.SetColumn(ctx.row, FindUnitColumn, IncrementDecimalText(Column(ctx, FindUnitColumn)));
    if (Restarts(ctx, ComplexCount))
        ResetFigures(ctx, update);
}

void IncrementFindUnitLetter(const MaskContext& ctx, MaskUpdate& update)
{
    const std::string& letter = Column(ctx, FindUnitLetterColumn);
    std::string next = letter;
    if (letter.empty()) {
        // The first step from no letter gives "a".
        next.assign(1, 'a');
    } else if (letter != NoFindUnitLetter) {
        // Only the last character (which may take several bytes), no carry.
        const std::size_t last = CharacterStartBefore(letter, letter.size());
        std::string following;
        // For "ab" the "a" is kept and only "b" is passed on. If NextLetter finds no successor,
        // next still holds the old letter, and that is written back.
        if (NextLetter(std::string_view(letter).substr(last), following))
            next = letter.substr(0, last) + following;
    }
    update.SetColumn(ctx.row, FindUnitLetterColumn, next);
    if (Restarts(ctx, ComplexCount))
        ResetFigures(ctx, update);
}

void IncrementBatch(const MaskContext& ctx, MaskUpdate& update)
{
    // A reference into the settings, so the stepped batch is remembered there as well as in column
    // 55.
    std::string& batch = ctx.defs.settings.Charge;
    batch = Padded(Column(ctx, BatchColumn), 2);
    // A batch still empty after padding starts at "1"; others are stepped from their padded form.
    if (batch.empty())
        batch.assign(1, '1');
    else
        IncrementAlphaSuffix(batch);
    update.SetColumn(ctx.row, BatchColumn, batch);
}

MaskUpdate IncTafelClick(const MaskContext& ctx)
{
    MaskUpdate update;
    update.maskChanged = true;
    // Must run before ShowPlate, which takes the new number and the cleared letter from the row.
    IncrementPlateNumber(ctx, update);
    ShowPlate(ctx, update);
    return update;
}

MaskUpdate IncTAlphaClick(const MaskContext& ctx)
{
    MaskUpdate update;
    update.maskChanged = true;
    IncrementPlateLetter(ctx, update);
    ShowPlate(ctx, update);
    // Under plate count ShowPlate has just reloaded the slots from the row, so this writes figure
    // 1 back in its padded form. Under other modes the slots go to the row as they stand.
    FiguresToRow(ctx, update);
    return update;
}

MaskUpdate IncKomplexClick(const MaskContext& ctx)
{
    MaskUpdate update;
    update.maskChanged = true;
    IncrementFindUnitNumber(ctx, update);
    // The unpadded number goes to the slot first because the length and value tests below read it
    // there. A column of "13" thus becomes "0013" in the slot, which is then written back to the
    // row.
    update.SetSlot(ctx.mask(), SlotFindUnit, Column(ctx, FindUnitColumn));
    bool ok = false;
    if (SlotText(ctx, SlotFindUnit).size() < 4 && core::StrToCardinalOk(SlotText(ctx, SlotFindUnit), 10, ok) != 0)
        update.SetSlot(ctx.mask(), SlotFindUnit, Padded(SlotText(ctx, SlotFindUnit), 4));
    update.SetColumn(ctx.row, FindUnitColumn, SlotText(ctx, SlotFindUnit));
    update.SetSlot(ctx.mask(), SlotFindUnitLetter, "");
    update.SetColumn(ctx.row, FindUnitLetterColumn, "");
    ShowFindUnit(ctx, update);
    return update;
}

MaskUpdate IncKAlphaClick(const MaskContext& ctx)
{
    MaskUpdate update;
    update.maskChanged = true;
    IncrementFindUnitLetter(ctx, update);
    // The number itself is not stepped; it is padded again for the mask only, and its column keeps
    // its text.
    update.SetSlot(ctx.mask(), SlotFindUnit, Padded(Column(ctx, FindUnitColumn), 4));
    update.SetSlot(ctx.mask(), SlotFindUnitLetter, Column(ctx, FindUnitLetterColumn));
    ShowFindUnit(ctx, update);
    return update;
}

MaskUpdate IncAbb1Click(const MaskContext& ctx)
{
    MaskUpdate update;
    update.maskChanged = true;
    IncrementFigure1(ctx.row);
    FiguresToMask(ctx.row, ctx.mask());
    for (int i = 0; i < 5; ++i) {
        // IncrementFigure1 and FiguresToMask receive no update, so the slots and columns they may
        // have changed are marked by hand.
        update.changedSlots.insert(SlotFigure1 + i);
        update.columns.insert(Figure1Column + i);
    }
    const char* controls[] = {"Abb1Edit", "A1AlphaEdit", "bisComboBox", "Abb2Edit", "A2AlphaEdit"};
    for (int i = 0; i < 5; ++i)
        ShowSlot(ctx, update, SlotFigure1 + i, controls[i]);
    // Writes the slots back, so that columns 40-44 end up with exactly the texts shown.
    FiguresToRow(ctx, update);
    return update;
}

MaskUpdate IncA1AlphaClick(const MaskContext& ctx, const std::string& a1AlphaText)
{
    MaskUpdate update;
    update.maskChanged = true;
    std::string letter = a1AlphaText;
    IncrementAlphaSuffix(letter);
    update.SetSlot(ctx.mask(), SlotFigure1Letter, letter);
    // A new start letter ends the old range, so sign, second figure and its letter are emptied,
    // slots 15 to 17 inclusive.
    for (int slot = SlotRangeSign; slot <= SlotFigure2Letter; ++slot)
        update.SetSlot(ctx.mask(), slot, "");
    const char* controls[] = {"A1AlphaEdit", "bisComboBox", "Abb2Edit", "A2AlphaEdit"};
    // The names follow slots 14-17 in order; index 0 is the letter just stepped.
    for (int i = 0; i < 4; ++i)
        ShowSlot(ctx, update, SlotFigure1Letter + i, controls[i]);
    return update;
}

MaskUpdate IncAbb2Click(const MaskContext& ctx)
{
    MaskUpdate update;
    update.maskChanged = true;
    ExtendFigureRange(ctx.row);
    // ExtendFigureRange changes the row without an update, so its three columns are recorded here.
    // Figure 1 and its letter stay as they are.
    update.columns.insert({RangeSignColumn, Figure2Column, Figure2LetterColumn});
    update.SetSlot(ctx.mask(), SlotRangeSign, Column(ctx, RangeSignColumn));
    update.SetSlot(ctx.mask(), SlotFigure2, Padded(Column(ctx, Figure2Column), 2));
    update.SetSlot(ctx.mask(), SlotFigure2Letter, Column(ctx, Figure2LetterColumn));
    ShowRangeSign(SlotText(ctx, SlotRangeSign), update);
    ShowSlot(ctx, update, SlotFigure2, "Abb2Edit");
    ShowSlot(ctx, update, SlotFigure2Letter, "A2AlphaEdit");
    // Comes after the padding of figure 2, which thereby reaches the row too.
    FiguresToRow(ctx, update);
    return update;
}

MaskUpdate IncA2AlphaClick(const MaskContext& ctx, const std::string& a2AlphaText)
{
    MaskUpdate update;
    update.maskChanged = true;
    std::string letter = a2AlphaText;
    IncrementAlphaSuffix(letter);
    update.SetSlot(ctx.mask(), SlotFigure2Letter, letter);
    ShowSlot(ctx, update, SlotFigure2Letter, "A2AlphaEdit");
    return update;
}

MaskUpdate IncChargeClick(const MaskContext& ctx, const std::string& chargeText)
{
    MaskUpdate update;
    update.maskChanged = true;
    // The control's text goes into the column first because IncrementBatch reads its starting
    // value from there, not from the slot.
    update.SetSlot(ctx.mask(), SlotBatch, chargeText);
    update.SetColumn(ctx.row, BatchColumn, chargeText);
    IncrementBatch(ctx, update);
    // The slot gets the padded form: a first batch of "1" is shown as "01".
    update.SetSlot(ctx.mask(), SlotBatch, Padded(Column(ctx, BatchColumn), 2));
    ShowSlot(ctx, update, SlotBatch, "ChargeEdit");
    return update;
}

MaskUpdate AnzahlButtonClick(const MaskContext& ctx, const std::string& anzahlText, std::uint32_t& figureCount)
{
    MaskUpdate update;
    // The sign comes last among the texts, although its column lies between the two figures. All
    // five are strings, so a swapped pair would still compile. When the check fails, row, slot and
    // display stay untouched.
    if (!CheckFigureRange(Column(ctx, Figure1Column), Column(ctx, Figure1LetterColumn), Column(ctx, Figure2Column),
                          Column(ctx, Figure2LetterColumn), Column(ctx, RangeSignColumn), figureCount))
        return update;
    update.SetColumn(ctx.row, CountColumn, std::to_string(figureCount));
    update.SetSlot(ctx.mask(), SlotCount, Column(ctx, CountColumn));
    // Row and slot have the count by now in either case. If the edit already shows it, say "3" for
    // a range of three, the mask is not marked as changed.
    if (SlotText(ctx, SlotCount) != anzahlText) {
        update.maskChanged = true;
        ShowSlot(ctx, update, SlotCount, "AnzahlEdit");
    }
    return update;
}

}  // namespace entry
