#pragma once

#include <string>

namespace entry {

// result := text with "0" put in front until it is at least width characters
// long. An empty text leaves result untouched, so a number field padded in
// place (text and result the same variable) stays empty when it is empty.
void PadZeros(const std::string& text, int width, std::string& result);

// Puts "0" in front of text up to width when it is shorter and is a decimal
// number other than 0: "7" -> "0007" at width 4, while "", "0", "7a" and
// "12345" stay. Reading a row and composing a picture's path both use it.
void PadAsRead(std::string& text, int width);

}  // namespace entry
