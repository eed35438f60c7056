#pragma once
// One-line text for the suite's tab-separated logs and journals: a
// backslash, tab, line feed or carriage return in a field is written as
// "\\", "\t", "\n" or "\r", so that a field never splits its line or the
// line into fields.

#include <string>
#include <string_view>

namespace core {

// text with its backslashes, tabs, line feeds and carriage returns escaped.
std::string EscapeLine(std::string_view text);

// The text EscapeLine wrote, given back in out; false (out unspecified)
// when a backslash ends the text or starts an escape EscapeLine never writes.
bool UnescapeLine(std::string_view text, std::string& out);

}  // namespace core
