/*
 * Edits, searches, splits and converts byte strings using 1-based positions. The Find functions
 * and LastCharPos wrap the two search cores, turning their found flag into a position or -1. Both
 * text-to-integer functions share TryConvertInteger and differ in how they answer text it rejects.
 * Editing routines build their result before replacing the destination, because an input view may
 * point into that same string.
 */
#include "core/string_routines.h"

#include "core/errors.h"
#include "core/text_encoding.h"

#include <algorithm>
#include <cstdlib>

namespace core {

CharSet MakeCharSet(std::string_view chars)
{
    CharSet set;
    // The cast keeps bytes above 127 from becoming negative indexes where char is signed.
    for (const char c : chars)
        set.set(static_cast<unsigned char>(c));
    return set;
}

void StrDelete(std::string& s, int pos, int count)
{
    const int length = static_cast<int>(s.size());
    if (pos < 1 || pos > length || count <= 0)
        return;
    // Bytes from pos to the end, inclusive: for "abcdef" and pos 5 it is 2, so a count of 9 erases
    // only "ef".
    const int available = length - pos + 1;
    s.erase(static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(std::min(count, available)));
}

void StrAssign(std::string& dst, std::string_view s)
{
    // The temporary copies s before dst changes, which matters when s views part of dst.
    dst = std::string(s);
}

void StrAppend(std::string& dst, std::string_view s)
{
    dst = dst + std::string(s);
}

void StrPrepend(std::string& dst, std::string_view s)
{
    dst = std::string(s) + dst;
}

void StrConcat(std::string& dst, std::string_view a, std::string_view b)
{
    std::string result;
    result.reserve(a.size() + b.size());
    result.append(a).append(b);
    dst = std::move(result);
}

void SubString(std::string& dst, std::string_view s, int from, int count)
{
    // Raising from does not shorten count: from -2 with count 3 on "abcdef" gives "abc".
    if (from < 1)
        from = 1;
    const int length = static_cast<int>(s.size());
    if (from > length || count <= 0 || s.empty()) {
        dst.clear();
        return;
    }
    const int available = length - from + 1;
    dst = std::string(s.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(std::min(count, available))));
}

void StrInsertAt(std::string& dst, std::string_view sub, int pos)
{
    const int length = static_cast<int>(dst.size());
    // A pos below 1 inserts at the front and one past the end appends.
    const int index = std::clamp(pos - 1, 0, length);
    std::string result = dst;
    result.insert(static_cast<std::size_t>(index), sub);
    dst = std::move(result);
}

void ForwardPos(std::string_view sub, std::string_view s, int start, bool& found, int& pos)
{
    // pos is written only on a match, so callers must check found or preset pos, as FindPosFrom
    // does with -1.
    found = false;
    if (sub.empty())
        return;
    const long long length = static_cast<long long>(s.size());
    const long long subLength = static_cast<long long>(sub.size());
    // 64-bit arithmetic keeps p + subLength - 1 from wrapping. For "ana" in "banana" from 3, p = 4
    // is the last candidate, as 4 + 3 - 1 = 6, and it matches.
    for (long long p = std::max(start, 1); p + subLength - 1 <= length; ++p) {
        if (s.compare(static_cast<std::size_t>(p - 1), sub.size(), sub) == 0) {
            found = true;
            pos = static_cast<int>(p);
            return;
        }
    }
}

void BackPos(char ch, std::string_view s, int start, bool& found, int& pos)
{
    found = false;
    if (s.empty())
        return;
    // A start beyond the text is lowered to its last position; a negative one skips both the loop
    // and the check for 0.
    int p = std::min(start, static_cast<int>(s.size()));
    for (; p >= 1; --p) {
        if (s[static_cast<std::size_t>(p - 1)] == ch) {
            found = true;
            pos = p;
            return;
        }
    }
    if (start == 0 && s[0] == ch) {
        found = true;
        pos = 0;
    }
}

int FindPos(std::string_view s, std::string_view sub)
{
    return FindPosFrom(s, sub, 1);
}

int FindPosFrom(std::string_view s, std::string_view sub, int start)
{
    bool found = false;
    int pos = -1;
    if (s.empty() || start > static_cast<int>(s.size()))
        return -1;
    ForwardPos(sub, s, start, found, pos);
    return found ? pos : -1;
}

int LastCharPos(std::string_view s, char ch)
{
    if (s.empty())
        return -1;
    bool found = false;
    int pos = -1;
    // For "a.b." the scan starts at 3 and finds the dot at 2. A one-character s gives start 0, so
    // a match there is reported as 0.
    BackPos(ch, s, static_cast<int>(s.size()) - 1, found, pos);
    return found ? pos : -1;
}

int CompareStrSign(std::string_view a, std::string_view b)
{
    const int c = a.compare(b);  // char_traits<char>::compare is unsigned byte order
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

void ExtractWord(std::string& word, std::string_view s, const CharSet& delimiters, int n)
{
    auto isDelimiter = [&](char c) { return delimiters.test(static_cast<unsigned char>(c)); };
    std::size_t i = 0;
    std::string result;
    while (i < s.size()) {
        while (i < s.size() && isDelimiter(s[i]))
            ++i;
        if (i >= s.size())
            break;
        const std::size_t begin = i;
        while (i < s.size() && !isDelimiter(s[i]))
            ++i;
        // n counts down the words still to skip. If the text runs out first, or n is negative,
        // result stays empty and word is cleared.
        if (n == 0) {
            result.assign(s.substr(begin, i - begin));
            break;
        }
        --n;
    }
    word = std::move(result);
}

void IntToStrOk(std::int64_t value, std::string& s, int /*base*/, bool& ok)
{
    // The cast keeps the low 32 bits, so -1 becomes "4294967295".
    s = std::to_string(static_cast<std::uint32_t>(value));
    ok = true;
}

bool TryConvertInteger(std::string_view s, std::int32_t& value)
{
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    int radix = 10;
    if (i < s.size() && s[i] == '$') {
        radix = 16;
        ++i;
    }
    // Rejects text that ends before its first digit, such as "", "-" or "$". The sign comes before
    // the "$", so "-$10" is -16.
    if (i >= s.size())
        return false;
    std::uint64_t magnitude = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (radix == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (radix == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        magnitude = magnitude * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(digit);
        // Checking after each digit keeps magnitude far from 64-bit overflow. The limit is
        // 2147483648, one above the positive maximum, because "-2147483648" is valid; the check
        // after the loop refuses it without a minus.
        if (magnitude > 0x80000000ULL)
            return false;
    }
    if (!negative && magnitude > 0x7FFFFFFFULL)
        return false;
    // Negated in 64 bits because 2147483648 itself does not fit a signed 32-bit value.
    value = negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude))
                     : static_cast<std::int32_t>(magnitude);
    return true;
}

std::int32_t StrToIntOk(std::string_view s, int /*base*/, bool& ok, NoInteger noInteger)
{
    // Only a single blank counts as empty here; two blanks reach the conversion and fail it. Since
    // ok is left alone, the caller must set it beforehand.
    if (s.empty() || s == " ")
        return 0;
    std::int32_t value = 0;
    if (!TryConvertInteger(s, value)) {
        if (noInteger == NoInteger::Raise)
            throw ConversionError("'" + std::string(s) + "' is not a valid integer value");
        ok = false;
        return 0;
    }
    ok = true;
    return value;
}

std::string PadToField(std::string_view text, std::int32_t width, char leftFill, char rightFill, bool overflowMarks,
                       bool& fits)
{
    // Widened first, since the absolute value of the lowest 32-bit width does not fit 32 bits.
    const auto field = static_cast<std::size_t>(std::llabs(static_cast<long long>(width)));
    const std::size_t length = CountCharacters(text);
    fits = field >= length || !overflowMarks;
    if (!fits)
        return std::string(field, '?');
    const std::size_t fill = field > length ? field - length : 0;
    std::string out;
    // Reserves bytes, whereas fill comes from the character count: "ä" in width 3 gets two fill
    // characters although it takes two bytes in UTF-8.
    out.reserve(text.size() + fill);
    if (width > 0)
        out.append(fill, leftFill);
    out.append(text);
    if (width < 0)
        out.append(fill, rightFill);
    return out;
}

std::uint32_t StrToCardinalOk(std::string_view s, int /*base*/, bool& ok)
{
    if (s.empty() || s == " " || s == "b")
        return 0;
    // Set before converting, so "abc" and "-5" both answer 0 with ok true.
    ok = true;
    std::int32_t value = 0;
    if (!TryConvertInteger(s, value) || value < 0)
        return 0;
    return static_cast<std::uint32_t>(value);
}

}  // namespace core
