/*
 * Converts workbook strings to UTF-8 and back. On the way in, 16-bit text can be gathered with
 * AppendUtf16Bytes over several calls and then converted at once by AppendUtf16AsUtf8, so a
 * surrogate pair split between two pieces is still joined. On the way out, EncodeForBiff decodes
 * the UTF-8 into UTF-16 units and picks the narrow or wide form only after seeing all of them.
 * Utf16Length uses the same decoder, so its count agrees with the `units` of EncodeForBiff, for
 * broken input too.
 */
#include "platform/xls/text_codec.h"

#include <cstdint>

namespace platform::xls {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Writes the shortest UTF-8 form, putting six bits into each byte after the first: U+20AC becomes
// E2 82 AC. The caller must keep `cp` at or below U+10FFFF.
void AppendCodePoint(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Decodes one code point at `pos` and advances; an invalid sequence (bad
// lead byte, missing continuation, overlong form, surrogate, beyond U+10FFFF)
// gives U+FFFD and consumes one byte.
char32_t DecodeUtf8(std::string_view s, std::size_t& pos)
{
    const auto b0 = static_cast<unsigned char>(s[pos]);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    int length;
    char32_t cp;
    // The smallest value that needs a sequence of this length. C0 80 decodes to 0, which is below
    // 0x80, and is refused as overlong.
    char32_t minimum;
    if ((b0 & 0xE0) == 0xC0) {
        length = 2;
        cp = b0 & 0x1F;
        minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3;
        cp = b0 & 0x0F;
        minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4;
        cp = b0 & 0x07;
        minimum = 0x10000;
    } else {
        ++pos;
        return kReplacement;
    }
    // Must come before the loop, which reads up to `length - 1` bytes past `pos` without a check
    // of its own.
    if (pos + length > s.size()) {
        ++pos;
        return kReplacement;
    }
    for (int i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if ((b & 0xC0) != 0x80) {
            // Stepping over the lead byte alone keeps what follows: C3 41 gives U+FFFD and then
            // the letter A.
            ++pos;
            return kReplacement;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return kReplacement;
    }
    pos += length;
    return cp;
}

}  // namespace

void AppendLatin1AsUtf8(std::string& out, const char* bytes, std::size_t count)
{
    std::size_t i = 0;
    while (i < count) {
        // Runs of ASCII go over as they are.
        std::size_t ascii = i;
        while (ascii < count && static_cast<unsigned char>(bytes[ascii]) < 0x80)
            ++ascii;
        out.append(bytes + i, ascii - i);
        if (ascii == count)
            break;
        // Latin-1 values equal their code points, and those from 0x80 to 0xFF take exactly two
        // bytes: E9 becomes C3 A9.
        const auto b = static_cast<unsigned char>(bytes[ascii]);
        const char pair[2] = {static_cast<char>(0xC0 | (b >> 6)), static_cast<char>(0x80 | (b & 0x3F))};
        out.append(pair, 2);
        i = ascii + 1;
    }
}

void AppendUtf16AsUtf8(std::string& out, std::u16string_view units)
{
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // U+1F600. The extra step of `i` below passes over the second half, which would
            // otherwise be taken as a lone surrogate.
            const char32_t cp = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) +
                                (static_cast<char32_t>(units[i + 1]) - 0xDC00);
            AppendCodePoint(out, cp);
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            AppendCodePoint(out, kReplacement);
        } else {
            AppendCodePoint(out, u);
        }
    }
}

// `count` is in units, so 2 * `count` bytes must be readable. Going through unsigned char keeps a
// low byte of 0x80 or more from being sign-extended over the high byte.
void AppendUtf16Bytes(std::u16string& units, const char* bytes, std::size_t count)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < count; ++i)
        units.push_back(static_cast<char16_t>(b[2 * i] | (b[2 * i + 1] << 8)));
}

EncodedString EncodeForBiff(std::string_view utf8)
{
    EncodedString result;
    EncodeForBiff(utf8, result);
    return result;
}

void EncodeForBiff(std::string_view utf8, EncodedString& out)
{
    // `out` may hold an earlier result, so both fields are reset, while the buffer is kept for
    // reuse. `utf8` must not point into `out.bytes`, which is emptied before the text is read.
    out.bytes.clear();
    out.wide = false;
    // Fast path: plain ASCII is already the compressed form.
    bool ascii = true;
    for (char c : utf8) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) {
        out.bytes.assign(utf8);
        out.units = utf8.size();
        return;
    }
    std::u16string units;
    // Enough for any input: a byte yields at most one unit, and the two units of a surrogate pair
    // come from four bytes.
    units.reserve(utf8.size());
    bool wide = false;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char32_t cp = DecodeUtf8(utf8, pos);
        if (cp >= 0x10000) {
            const char32_t v = cp - 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
            wide = true;
        } else {
            units.push_back(static_cast<char16_t>(cp));
            // One such character makes the whole string wide. That includes U+FFFD, so a single
            // invalid byte is enough, while a text with nothing above é (U+00E9) stays at one byte
            // per character.
            if (cp > 0xFF)
                wide = true;
        }
    }
    out.wide = wide;
    out.units = units.size();
    if (wide) {
        out.bytes.reserve(units.size() * 2);
        for (char16_t u : units) {
            // Low byte first: U+20AC is stored as AC 20.
            out.bytes.push_back(static_cast<char>(u & 0xFF));
            out.bytes.push_back(static_cast<char>(u >> 8));
        }
    } else {
        // Every unit is at most 0xFF here, so the cast to one byte loses nothing.
        out.bytes.reserve(units.size());
        for (char16_t u : units)
            out.bytes.push_back(static_cast<char>(u));
    }
}

std::size_t Utf16Length(std::string_view utf8)
{
    std::size_t units = 0;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char32_t cp = DecodeUtf8(utf8, pos);
        // Code points from U+10000 up are stored as a surrogate pair and count twice.
        units += cp >= 0x10000 ? 2 : 1;
    }
    return units;
}

}  // namespace platform::xls
