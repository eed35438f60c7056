#pragma once
// Conversions between the two character forms of BIFF8 strings and UTF-8.
// "Compressed" strings hold one byte per character: the low byte of a
// UTF-16 unit whose high byte is 0, that is Latin-1 (not Windows-1252).

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::xls {

void AppendLatin1AsUtf8(std::string& out, const char* bytes, std::size_t count);
// Appends UTF-16LE code units; a lone surrogate becomes U+FFFD.
void AppendUtf16AsUtf8(std::string& out, std::u16string_view units);
// UTF-16 units read from little-endian bytes.
void AppendUtf16Bytes(std::u16string& units, const char* bytes, std::size_t count);

// A string prepared for a BIFF8 record: compressed (Latin-1 bytes) when no
// character is above U+00FF, UTF-16LE otherwise. `units` is the length in
// UTF-16 code units, the character count the records store.
struct EncodedString {
    bool wide = false;
    std::size_t units = 0;
    std::string bytes;
};

// Invalid UTF-8 bytes become U+FFFD. The second form reuses `out`'s buffer.
EncodedString EncodeForBiff(std::string_view utf8);
void EncodeForBiff(std::string_view utf8, EncodedString& out);

// Length of a UTF-8 text in UTF-16 code units (invalid bytes count as one).
std::size_t Utf16Length(std::string_view utf8);

}  // namespace platform::xls
