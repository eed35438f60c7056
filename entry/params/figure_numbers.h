#pragma once
// The figure columns of a record (40 figure 1, 41 its letter, 42 range sign,
// 43 figure 2, 44 its letter) advanced to the next figure after each saved
// picture, and the checks and small changes of a figure range.
//
// A figure read as a number is its decimal digits; an empty text or one that
// is not all digits counts as 0. Figures of any length are counted on as
// decimal text, so no value overflows.

#include "entry/params/dataset.h"
#include "entry/params/mask_record.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace entry {

inline constexpr int Figure1Column = 40;
inline constexpr int Figure1LetterColumn = 41;
inline constexpr int RangeSignColumn = 42;
inline constexpr int Figure2Column = 43;
inline constexpr int Figure2LetterColumn = 44;

// Mask slots 13..17 hold columns 40..44.
inline constexpr int SlotFigure1 = 13;
inline constexpr int SlotFigure2 = 16;

// The next figure, by the first rule that applies: a figure-2 letter gives
// figure 2 with the next letter; a figure 2 gives figure 2 + 1; a figure-1
// letter gives the next letter; a figure 1 gives figure 1 + 1; all four empty
// change nothing. Figure 1 is then padded to 2 digits and columns 42..44
// emptied. Always true.
bool NextFigureNumber(DATASET& row);

// The next letter or number with carry from the right: "" -> "a", "9" -> "0",
// "Z" -> "A", "z" -> "a" carry on; any other character becomes the next one
// (NextLetter, "ä" -> "å") and ends, also when it has none. A carry out of
// the first character is dropped. Always true.
bool IncrementAlphaSuffix(std::string& text);

// The character after letter (one character: a whole UTF-8 character or a
// stray byte) when letters are counted on: the next code point. None (false)
// after U+00FF, the last character the letters were counted in before texts
// were Unicode, after U+FFFD, after a stray byte, and where the next code
// point would be a control character, a surrogate or beyond the last one.
bool NextLetter(std::string_view letter, std::string& next);

// Where the character that ends at byte end of text starts: a whole UTF-8
// character, or the byte before end alone when that does not end one.
// end > 0.
std::size_t CharacterStartBefore(std::string_view text, std::size_t end);

// text + 1 as decimal text of any length without leading zeros ("" and
// non-numbers count as 0 and give "1").
std::string IncrementDecimalText(const std::string& text);

// Normalises the range sign ("," for two consecutive figures without
// letters) and sets figureCount: 2 for ",", second - first + 1 for "-" (the
// letters' codes when both letters are set), 1 otherwise. A descending range,
// or a "-" range that would cover fewer than one figure, shows the figure
// error message and answers false with figureCount unchanged.
bool CheckFigureRange(const std::string& figure1, const std::string& figure1Letter, const std::string& figure2,
                      const std::string& figure2Letter, std::string& rangeSign, std::uint32_t& figureCount);

// The row covers one figure more: 03 -> 03,04 -> 03-05 -> 03-06; the
// figure-2 letter is removed. Always true.
bool ExtendFigureRange(DATASET& row);

// Column 40 := its number + 1 without leading zeros; columns 41..44 emptied.
// Always true.
bool IncrementFigure1(DATASET& row);

// Columns 42..44 emptied. Always true.
bool ClearFigureRange(DATASET& row);

// Column 40 := "1", columns 41..44 emptied, and mask slots 13..17 set from
// them (FiguresToMask).
void ResetFigures(DATASET& row, MASKRECORD& mask);

// Slots 13..17 := columns 40..44; slot 13 padded to 2 digits, slot 16 too
// when it is not empty.
void FiguresToMask(const DATASET& row, MASKRECORD& mask);

// The figure part of the mask's "+1" button: NextFigureNumber, then
// FiguresToMask. The mask enables Save and marks the record changed itself.
void IncAbbGesamtClick(DATASET& row, MASKRECORD& mask);

}  // namespace entry
