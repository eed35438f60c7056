#include "entry/params/pad_zeros.h"

namespace entry {

void PadZeros(const std::string& text, int width, std::string& result)
{
    if (text.empty())
        return;
    std::string padded = text;
    if (width > 0 && padded.size() < static_cast<std::size_t>(width))
        padded.insert(0, static_cast<std::size_t>(width) - padded.size(), '0');
    result = std::move(padded);
}

}  // namespace entry
