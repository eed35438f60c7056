/*
 * Reads and writes UTF-8 and converts Windows-1252 to it. SequenceLength alone decides what a
 * valid sequence is; decoding, counting, cutting and validating all go through it and so agree on
 * where a character ends. A broken byte gives U+FFFD in NextCodePoint but a distinct value in
 * NextCharacter. Either way the position moves on by one byte, so the loops end on broken input
 * too.
 */
#include "core/text_encoding.h"

#include <array>
#include <cstdint>

namespace core {
namespace {

// Code points of the bytes 0x80..0x9F in Windows-1252 (0xFFFD: undefined).
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

// Length of the valid UTF-8 sequence starting at i, or 0 when it is invalid.
std::size_t SequenceLength(std::string_view s, std::size_t i)
{
    auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
    // This read is unchecked: i must be below s.size().
    const std::uint8_t b0 = byte(i);
    if (b0 < 0x80)
        return 1;
    std::size_t len;
    char32_t cp;
    // 0xC0 and 0xC1 could only begin overlong forms of ASCII, and leads above 0xF4 would pass
    // U+10FFFF, so both fall through to invalid.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        cp = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        cp = b0 & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is invalid; the check also keeps the reads below
    // inside s.
    if (i + len > s.size())
        return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const std::uint8_t b = byte(i + k);
        if ((b & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // A longer form than needed is refused: E0 80 AF decodes to 0x2F, which fits in one byte.
    // Two-byte forms need no test, since their leads start at 0xC2.
    const bool overlong = (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
    const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
    if (overlong || surrogate || cp > 0x10FFFF)
        return 0;
    return len;
}

}  // namespace

// Picks the length by range and does not check cp: U+20AC takes three bytes, E2 82 AC. Surrogates
// and kStrayByte values would come out as bytes that SequenceLength rejects.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

char32_t NextCodePoint(std::string_view utf8, std::size_t& i)
{
    const std::size_t len = SequenceLength(utf8, i);
    if (len == 0) {
        ++i;
        return 0xFFFD;
    }
    // Indexed by sequence length. Entry 0 only fills the place, because length 0 has already
    // returned.
    static constexpr std::uint8_t kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t cp = static_cast<std::uint8_t>(utf8[i]) & kLeadMask[len];
    for (std::size_t k = 1; k < len; ++k)
        cp = (cp << 6) | (static_cast<std::uint8_t>(utf8[i + k]) & 0x3F);
    i += len;
    return cp;
}

char32_t NextCharacter(std::string_view utf8, std::size_t& i)
{
    // Gives stray bytes distinct values, for example 0x1100FF for 0xFF, where NextCodePoint would
    // make them all U+FFFD.
    if (SequenceLength(utf8, i) == 0)
        return kStrayByte + static_cast<std::uint8_t>(utf8[i++]);
    return NextCodePoint(utf8, i);
}

std::size_t CharacterLength(std::string_view utf8, std::size_t i)
{
    if (i >= utf8.size())
        return 0;
    const std::size_t len = SequenceLength(utf8, i);
    return len == 0 ? 1 : len;
}

std::size_t CharactersPrefixLength(std::string_view utf8, std::size_t count)
{
    std::size_t i = 0;
    for (; count > 0 && i < utf8.size(); --count)
        i += CharacterLength(utf8, i);
    return i;
}

std::string FirstCharacters(std::string_view utf8, std::size_t count)
{
    return std::string(utf8.substr(0, CharactersPrefixLength(utf8, count)));
}

std::u32string Characters(std::string_view utf8)
{
    std::u32string result;
    // A character takes at least one byte, so the byte count is always room enough.
    result.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();)
        result += NextCharacter(utf8, i);
    return result;
}

bool IsValidUtf8(std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t len = SequenceLength(bytes, i);
        if (len == 0)
            return false;
        i += len;
    }
    return true;
}

std::string Windows1252ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (const char c : bytes) {
        const auto b = static_cast<std::uint8_t>(c);
        // ASCII is copied, 0x80 to 0x9F go through the table (0x80 becomes U+20AC), and from 0xA0
        // on the byte value is itself the code point.
        if (b < 0x80)
            out += c;
        else if (b < 0xA0)
            AppendUtf8(out, kHighControls[b - 0x80]);
        else
            AppendUtf8(out, b);
    }
    return out;
}

std::string DecodeText(std::string_view bytes)
{
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    // UTF-8 has to be tried first, since the Windows-1252 decoder accepts any bytes. A single
    // invalid sequence sends the whole text to that decoder.
    if (IsValidUtf8(bytes))
        return std::string(bytes);
    return Windows1252ToUtf8(bytes);
}

std::size_t CountCharacters(std::string_view utf8)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < utf8.size(); ++count)
        i += CharacterLength(utf8, i);
    return count;
}

}  // namespace core
