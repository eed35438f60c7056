/*
 * Decides cell by cell whether a text is stored as an integer or as text. WriteTypedCell trims a
 * copy, lets ParseCellInteger judge it and falls back to the untouched text when that refuses.
 * Nothing is kept between calls.
 */
#include "entry/params/typed_cells.h"

#include "core/errors.h"
#include "entry/params/field_mapping.h"

#include <algorithm>

namespace entry {

namespace {

// Integer cells hold whole numbers below 10^15 exactly and read back as the
// same decimal text.
constexpr std::size_t kMaxIntegerDigits = 15;

bool AllDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool ParseCellInteger(std::string_view text, bool allowSign, std::int64_t& value)
{
    const bool negative = allowSign && !text.empty() && text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    if (!AllDigits(text))
        return false;
    // The limit counts digits from the first nonzero one, so zero padding behind a sign ("-007")
    // costs nothing and all zeros count as none; it also keeps the sum below within 64 bits.
    const std::size_t first = std::min(text.find_first_not_of('0'), text.size());
    if (text.size() - first > kMaxIntegerDigits)
        return false;
    value = 0;
    for (char c : text)
        value = value * 10 + (c - '0');
    if (negative)
        value = -value;
    return true;
}

}  // namespace

void TrimLeadingZeros(std::string& text)
{
    const std::size_t nonZero = text.find_first_not_of('0');
    // Zeros throughout keep one: "00" drops 1 and leaves "0". For "" the subtraction wraps around,
    // but the size check below keeps the result unused.
    const std::size_t drop = nonZero == std::string::npos ? text.size() - 1 : nonZero;
    if (text.size() >= 2 && drop > 0)
        text.erase(0, std::min(drop, text.size() - 1));
}

void WriteTypedCell(platform::Worksheet sheet, int column, std::uint32_t row, const std::string& text,
                    std::string_view cellType)
{
    // Must come before the subtraction, which would turn column 0 into a huge unsigned index.
    if (column < 1)
        throw core::RangeError("Workbook column " + std::to_string(column) + " does not exist");
    const auto col = static_cast<std::uint32_t>(column - 1);
    if (cellType != NumberCellType && cellType != IntegerCellType) {
        sheet.SetText(col, row, text);
        return;
    }
    // Trimmed as a copy because the original may still be needed: "007b" is no integer and goes
    // out as "007b", not "7b".
    std::string trimmed = text;
    TrimLeadingZeros(trimmed);
    std::int64_t value = 0;
    if (trimmed.empty())
        sheet.SetText(col, row, "");
    else if (ParseCellInteger(trimmed, cellType == IntegerCellType, value))
        sheet.SetInteger(col, row, value);
    else
        sheet.SetText(col, row, text);
}

}  // namespace entry
