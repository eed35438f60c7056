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
            if (next >= 0xA0 && next <= 0xBE && next != 0xB7)
                result[i + 1] = static_cast<char>(next - 0x20);
            ++i;
        }
    }
    return result;
}

}  // namespace core
