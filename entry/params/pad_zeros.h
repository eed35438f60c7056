#pragma once

#include <string>

namespace entry {

// result := text with "0" put in front until it is at least width characters
// long. An empty text leaves result untouched, so a number field padded in
// place (text and result the same variable) stays empty when it is empty.
void PadZeros(const std::string& text, int width, std::string& result);

}  // namespace entry
