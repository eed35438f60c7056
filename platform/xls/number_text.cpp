/*
 * Turns cell numbers and error codes into text without using the locale. FormatGeneralNumber deals
 * with special values and whole numbers first, then has std::to_chars round the rest to 15
 * significant digits and lays those digits out itself, plain or scientific.
 */
#include "platform/xls/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace platform::xls {

std::string FormatGeneralNumber(double value)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    if (value == 0)
        return "0";  // also -0
    char buf[40];
    // Below 1e15 the cast to a 64-bit integer cannot overflow, and the digits are exact.
    if (std::fabs(value) < 1e15 && value == std::trunc(value)) {
        const auto result = std::to_chars(buf, buf + sizeof buf, static_cast<std::int64_t>(value));
        return std::string(buf, result.ptr);
    }
    // 15 significant digits: d.dddddddddddddde±XX
    const auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    const std::string_view sci(buf, static_cast<std::size_t>(result.ptr - buf));
    const bool negative = sci.front() == '-';
    const std::size_t ePos = sci.find('e');
    std::string digits;
    for (char c : sci.substr(negative ? 1 : 0, ePos - (negative ? 1 : 0))) {
        if (c != '.')
            digits.push_back(c);
    }
    // Rounding leaves padding zeros: 0.1 + 0.2 arrives as 3.00000000000000e-01 and is cut to the
    // digit 3, printed as 0.3.
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    int exponent = 0;
    const std::string_view expText = sci.substr(ePos + 1);
    // std::from_chars accepts a minus sign but no plus sign, so a plus is stepped over.
    std::from_chars(expText.data() + (expText.front() == '+' ? 1 : 0), expText.data() + expText.size(), exponent);

    std::string text = negative ? "-" : "";
    // The exponent is the one after rounding: 999999999999999.875 rounds up to 1e15 and so comes
    // out as 1E15.
    if (exponent >= -4 && exponent <= 14) {
        if (exponent >= 0) {
            const std::size_t intDigits = static_cast<std::size_t>(exponent) + 1;
            // The fraction may have been rounded away and end zeros stripped with it; they are put
            // back here to keep the magnitude.
            if (digits.size() <= intDigits) {
                text += digits;
                text.append(intDigits - digits.size(), '0');
            } else {
                text += digits.substr(0, intDigits);
                text += '.';
                text += digits.substr(intDigits);
            }
        } else {
            text += "0.";
            // For 0.00012 the exponent is -4, so three zeros go before the digits 12.
            text.append(static_cast<std::size_t>(-exponent - 1), '0');
            text += digits;
        }
        return text;
    }
    text += digits.substr(0, 1);
    if (digits.size() > 1) {
        text += '.';
        text += digits.substr(1);
    }
    text += 'E';
    // This overwrites the characters that `sci` and `expText` view, so neither may be used from
    // here on. The exponent is written without padding: e-07 becomes E-7.
    const auto expResult = std::to_chars(buf, buf + sizeof buf, exponent);
    text.append(buf, expResult.ptr);
    return text;
}

const char* ErrorCodeText(unsigned code)
{
    switch (code) {
    case 0x00: return "#NULL!";
    case 0x07: return "#DIV/0!";
    case 0x0F: return "#VALUE!";
    case 0x17: return "#REF!";
    case 0x1D: return "#NAME?";
    case 0x24: return "#NUM!";
    case 0x2A: return "#N/A";
    default: return "#N/A";
    }
}

}  // namespace platform::xls
