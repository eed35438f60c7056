#pragma once
// The case fold used where the suite compares text "ignoring case": ASCII
// letters and the letters of the Latin-1 range (U+00E0..U+00FE, written as
// two UTF-8 bytes) are turned into their upper-case forms. The fold keeps
// the length in bytes, so positions in the folded text are positions in the
// original. It does not depend on the process locale.

#include <string>
#include <string_view>

namespace core {

std::string UpperCaseFold(std::string_view text);

// ASCII-only case handling, for file names and masks, which the suite
// compares without regard to ASCII case.
char LowerAscii(char c);
std::string LowerAsciiCopy(std::string_view text);
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);

}  // namespace core
