/*
 * Pads numbers held as text with leading zeros: PadZeros takes any non-empty text, PadAsRead only
 * plain digits with a nonzero value.
 */
#include "entry/params/pad_zeros.h"

#include <algorithm>

namespace entry {

void PadZeros(const std::string& text, int width, std::string& result)
{
    if (text.empty())
        return;
    // Works on a copy, so text and result may be the same variable; "7a" at width 4 becomes
    // "007a".
    std::string padded = text;
    if (width > 0 && padded.size() < static_cast<std::size_t>(width))
        padded.insert(0, static_cast<std::size_t>(width) - padded.size(), '0');
    result = std::move(padded);
}

void PadAsRead(std::string& text, int width)
{
    const bool number = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return c >= '0' && c <= '9';
    });
    if (!number || text.find_first_not_of('0') == std::string::npos)
        return;
    if (text.size() < static_cast<std::size_t>(width))
        text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
}

}  // namespace entry
