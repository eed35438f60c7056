#pragma once
// Conversion between UTF-8 (our text in memory) and UTF-16 little-endian
// bytes, the encoding of registry export files and of their expandable and
// multi-string values.

#include <string>
#include <string_view>

namespace core {

// UTF-16LE bytes to UTF-8. An unpaired surrogate becomes U+FFFD; an odd last
// byte is dropped.
std::string Utf16LeToUtf8(std::string_view bytes);

// UTF-8 to UTF-16LE bytes. A byte that does not start a valid UTF-8 sequence
// becomes U+FFFD.
std::string Utf8ToUtf16Le(std::string_view utf8);

}  // namespace core
