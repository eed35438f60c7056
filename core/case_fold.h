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

}  // namespace core
