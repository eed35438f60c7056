/*
 * Counts figure numbers on and checks figure ranges, working on the figure columns of a row and
 * copying them to the mask. Numbers stay decimal text throughout: FigureValue normalises a cell,
 * and PlusOne and CompareValues rely on that form. Letters are counted separately, character by
 * character in UTF-8. Row changes and mask changes are separate steps, so after changing a row the
 * caller must run FiguresToMask, as ResetFigures and IncAbbGesamtClick do.
 */
#include "entry/params/figure_numbers.h"

#include "core/text_encoding.h"
#include "entry/params/bilingual_message.h"
#include "entry/params/pad_zeros.h"
#include "platform/translation.h"

#include <algorithm>
#include <limits>

namespace entry {

namespace {

// The input mask's texts of the figure error.
constexpr platform::FormText kFigureTexts[] = {
    {"IDS_49", "Error with Figures:", "Fehler bei den Abbildungen: "},
    {"IDS_50", "Error with figure:", "Fehler bei den Abbildungen: "},
};
const platform::FormTextsAtStart kFigureTextsAtStart{"TMask", kFigureTexts};

std::string FigureText(std::string_view id)
{
    return platform::Tr("TMask", id);
}

std::string& Col(DATASET& row, int column) { return row.Cell[static_cast<std::size_t>(column)]; }

// A figure as a number, kept as decimal text without leading zeros ("0" for
// zero): its digits, or 0 when it is empty or not all digits.
std::string FigureValue(const std::string& text)
{
    // Signs and blanks are not digits either, so "12a", "-3" and " 7" all count as 0.
    const bool number = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return c >= '0' && c <= '9';
    });
    if (!number)
        return "0";
    // "007" becomes "7"; "000" has no other digit and becomes "0".
    const std::size_t first = text.find_first_not_of('0');
    return first == std::string::npos ? "0" : text.substr(first);
}

// Adds from the right and carries over each 9: "199" turns to "190", "100" and then "200". When
// every digit was 9 a 1 is put in front, so "99" gives "100". The text must consist of digits
// only.
std::string PlusOne(std::string value)
{
    for (auto it = value.rbegin(); it != value.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return value;
        }
        *it = '0';
    }
    return "1" + value;
}

// Compares two values from FigureValue.
int CompareValues(const std::string& a, const std::string& b)
{
    // Without leading zeros the longer number is the larger one, so "9" sorts before "10"; only
    // equal lengths can be compared as text.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

// The value as a number when it has at most 18 digits.
bool SmallValue(const std::string& value, std::uint64_t& number)
{
    // 18 digits always fit in 64 bits, so the loop below cannot overflow.
    if (value.size() > 18)
        return false;
    number = 0;
    for (char c : value)
        number = number * 10 + static_cast<std::uint64_t>(c - '0');
    return true;
}

// The code of the first character of a letter (a whole UTF-8 character).
std::string LetterCode(const std::string& letter)
{
    // Given as decimal text so that letters go through the same range arithmetic as figures: "b"
    // gives "98".
    std::size_t i = 0;
    return std::to_string(static_cast<std::uint32_t>(core::NextCodePoint(letter, i)));
}

std::string Padded(const std::string& text, int width)
{
    std::string result = text;
    PadZeros(text, width, result);
    return result;
}

void ReportFigureError(const std::string& figure1, const std::string& rangeSign, const std::string& figure2)
{
    BilingualMessageDlg(FigureText("IDS_49") + figure1 + rangeSign + figure2,
                        FigureText("IDS_50") + figure1 + rangeSign + figure2, "",
                        core::DialogType::Error, {core::DialogButton::OK});
}

}  // namespace

std::string IncrementDecimalText(const std::string& text)
{
    return PlusOne(FigureValue(text));
}

std::size_t CharacterStartBefore(std::string_view text, std::size_t end)
{
    // Cut at end, so that a character reaching beyond end cannot count as complete.
    const std::string_view head = text.substr(0, end);
    // A UTF-8 character takes at most four bytes: a lead byte and up to three
    // continuation bytes.
    for (std::size_t length = 1; length <= 4 && length <= end; ++length) {
        // Steps back over continuation bytes to the first other byte and accepts it only if its
        // character ends exactly at end. For "ä" (C3 A4) with end 2, A4 is passed over and C3 has
        // length 2, so the start is 0. For "a" followed by a lone A4, "a" has length 1 instead of
        // 2, so A4 stands alone at 1.
        const std::size_t start = end - length;
        if ((static_cast<unsigned char>(head[start]) & 0xC0) != 0x80)
            return core::CharacterLength(head, start) == length ? start : end - 1;
    }
    return end - 1;
}

bool NextLetter(std::string_view letter, std::string& next)
{
    std::size_t i = 0;
    const char32_t code = core::NextCharacter(letter, i);
    // Refuses an empty text and one with more than a single character.
    if (letter.empty() || i != letter.size())
        return false;
    const char32_t following = code + 1;
    const bool control = following >= 0x80 && following <= 0x9F;
    const bool surrogate = following >= 0xD800 && following <= 0xDFFF;
    // For example, U+007F has no next letter because U+0080 is a control character, and U+D7FF
    // none because the surrogates follow it.
    if (code == 0xFF || code == 0xFFFD || control || surrogate || following > 0x10FFFF)
        return false;
    next.clear();
    core::AppendUtf8(next, following);
    return true;
}

bool IncrementAlphaSuffix(std::string& text)
{
    if (text.empty()) {
        text.assign(1, 'a');
        return true;
    }
    // Works from the last character to the left while there is a carry: "a9" becomes "b0", "az"
    // becomes "ba", and "zz" becomes "aa" because the last carry has nowhere to go.
    for (std::size_t end = text.size(); end > 0;) {
        const std::size_t start = CharacterStartBefore(text, end);
        char& c = text[start];
        if (end - start == 1 && (c == '9' || c == 'Z' || c == 'z')) {
            c = c == '9' ? '0' : c == 'Z' ? 'A' : 'a';
            end = start;  // the carry moves to the character before
            continue;
        }
        std::string next;
        // Replaced as a range, since the next character may take more bytes than the old one.
        // Without a next letter the text keeps this character.
        if (NextLetter(std::string_view(text).substr(start, end - start), next))
            text.replace(start, end - start, next);
        return true;
    }
    return true;
}

bool NextFigureNumber(DATASET& row)
{
    // Copies, because the cells are rewritten below. The range's end comes first in the choice,
    // since the next figure follows the last one covered: 05a-05c gives 05d, 03-05 gives 06, 05b
    // gives 05c and 09 gives 10.
    std::string f1 = Col(row, Figure1Column);
    std::string l1 = Col(row, Figure1LetterColumn);
    const std::string& f2 = Col(row, Figure2Column);
    std::string l2 = Col(row, Figure2LetterColumn);
    if (!l2.empty()) {
        IncrementAlphaSuffix(l2);
        f1 = f2;
        l1 = l2;
    } else if (!f2.empty()) {
        f1 = PlusOne(FigureValue(f2));
        l1.clear();
    } else if (!l1.empty()) {
        IncrementAlphaSuffix(l1);
    } else if (!f1.empty()) {
        f1 = PlusOne(FigureValue(f1));
        l1.clear();
    }
    Col(row, Figure1Column) = Padded(f1, 2);
    Col(row, Figure1LetterColumn) = l1;
    ClearFigureRange(row);
    return true;
}

bool CheckFigureRange(const std::string& figure1, const std::string& figure1Letter, const std::string& figure2,
                      const std::string& figure2Letter, std::string& rangeSign, std::uint32_t& figureCount)
{
    std::string first = FigureValue(figure1);
    std::string second = FigureValue(figure2);
    if (figure1Letter.empty() && figure2Letter.empty()) {
        // Turns 03-04 into 03,04. The descending test needs both figures filled, because an empty
        // one counts as 0 and "05" with no second figure would look descending.
        if (CompareValues(PlusOne(first), second) == 0) {
            rangeSign.assign(1, ',');
        } else if (!figure1.empty() && !figure2.empty() && CompareValues(second, first) < 0) {
            ReportFigureError(figure1, rangeSign, figure2);
            return false;
        }
    }
    // With both letters set the figures no longer matter: a to c is 97 to 99 and counts 3. With
    // only one letter the figures are counted.
    if (!figure1Letter.empty() && !figure2Letter.empty()) {
        first = LetterCode(figure1Letter);
        second = LetterCode(figure2Letter);
    }
    if (rangeSign == ",") {
        figureCount = 2;
    } else if (rangeSign == "-") {
        // A range that runs backwards, or covers more figures than can be
        // counted, is refused like a descending one.
        std::uint64_t low = 0;
        std::uint64_t high = 0;
        // The difference must stay below the largest 32-bit value so that adding 1 still fits:
        // 03-05 gives 5 - 3 + 1 = 3.
        const bool counted = SmallValue(first, low) && SmallValue(second, high) && high >= low &&
                             high - low < std::numeric_limits<std::uint32_t>::max();
        if (!counted) {
            ReportFigureError(figure1, rangeSign, figure2);
            return false;
        }
        figureCount = static_cast<std::uint32_t>(high - low + 1);
    } else {
        figureCount = 1;
    }
    return true;
}

bool ExtendFigureRange(DATASET& row)
{
    const std::string first = FigureValue(Col(row, Figure1Column));
    if (Col(row, RangeSignColumn).empty())
        Col(row, RangeSignColumn).assign(1, '-');
    std::string second;
    if (!Col(row, Figure2Column).empty()) {
        second = FigureValue(Col(row, Figure2Column));
    } else {
        // No second figure yet, so the range starts from figure 1 and becomes a pair: 03 gives
        // 03,04.
        second = first;
        Col(row, RangeSignColumn).assign(1, ',');
    }
    second = PlusOne(second);
    // More than one step apart needs "-": extending 03,04 makes second 5, which is above 3 + 1,
    // and gives 03-05.
    if (CompareValues(PlusOne(first), second) < 0)
        Col(row, RangeSignColumn).assign(1, '-');
    Col(row, Figure2Column) = Padded(second, 2);
    Col(row, Figure2LetterColumn).clear();
    return true;
}

// Looks at figure 1 alone, unlike NextFigureNumber, and does not pad: "03" becomes "4" even when
// the row covers 03-05.
bool IncrementFigure1(DATASET& row)
{
    Col(row, Figure1Column) = PlusOne(FigureValue(Col(row, Figure1Column)));
    Col(row, Figure1LetterColumn).clear();
    ClearFigureRange(row);
    return true;
}

bool ClearFigureRange(DATASET& row)
{
    Col(row, RangeSignColumn).clear();
    Col(row, Figure2Column).clear();
    Col(row, Figure2LetterColumn).clear();
    return true;
}

void FiguresToMask(const DATASET& row, MASKRECORD& mask)
{
    // Relies on the five columns and the five slots each being consecutive and in the same order.
    for (int i = 0; i < 5; ++i)
        mask.Slot[static_cast<std::size_t>(SlotFigure1 + i)] = row.Cell[static_cast<std::size_t>(Figure1Column + i)];
    // Only the mask gets the padding; the row's cells stay as they are, so after ResetFigures the
    // row holds "1".
    PadZeros(mask.Slot[SlotFigure1], 2, mask.Slot[SlotFigure1]);
    PadZeros(mask.Slot[SlotFigure2], 2, mask.Slot[SlotFigure2]);
}

void ResetFigures(DATASET& row, MASKRECORD& mask)
{
    Col(row, Figure1Column).assign(1, '1');
    Col(row, Figure1LetterColumn).clear();
    ClearFigureRange(row);
    FiguresToMask(row, mask);
}

void IncAbbGesamtClick(DATASET& row, MASKRECORD& mask)
{
    NextFigureNumber(row);
    FiguresToMask(row, mask);
}

}  // namespace entry
