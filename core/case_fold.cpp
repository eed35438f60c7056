/*
 * Works byte by byte on a copy, with range tests instead of the C library's character tables, so
 * the result has as many bytes as the input. UpperCaseFold goes to capitals and the ASCII routines
 * to small letters, so their results must not be compared with each other.
 */
#include "core/case_fold.h"

namespace core {

std::string UpperCaseFold(std::string_view text)
{
    std::string result(text);
    for (std::size_t i = 0; i < result.size(); ++i) {
        const auto c = static_cast<unsigned char>(result[i]);
        if (c >= 'a' && c <= 'z') {
            result[i] = static_cast<char>(c - 'a' + 'A');
        } else if (c == 0xC3 && i + 1 < result.size()) {
            // U+00E0..U+00FE are C3 A0..C3 BE; their capitals are C3 80..C3 9E.
            // U+00F7 (division sign) has no capital; U+00FF would change length.
            const auto next = static_cast<unsigned char>(result[i + 1]);
            // The pair C3 A9 becomes C3 89: only the second byte moves, down by 0x20.
            if (next >= 0xA0 && next <= 0xBE && next != 0xB7)
                result[i + 1] = static_cast<char>(next - 0x20);
            ++i;
        }
    }
    return result;
}

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string LowerAsciiCopy(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = LowerAscii(c);
    return result;
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    }
    return true;
}

}  // namespace core
