#pragma once
// Splitting the lines of the suite's semicolon-separated parameter files into
// fields. An empty field is written either as nothing between two separators
// or as a single blank; every reader here gives the single blank back as the
// empty string.

#include <cstdint>
#include <string>
#include <string_view>

namespace core {

// The separator that GetNextField, GetNextIntField and NormaliseLine split at.
inline constexpr std::string_view Separator = ";";

// Takes the first field off line. With a separator in line: field := the text
// before it (" " becomes empty), that text and the separator leave line,
// answer true. Without one: field := the whole line as it stands (a lone " "
// is kept), line becomes empty, answer false.
bool GetNextField(std::string& field, std::string& line);

// Takes the first field off line as a number, only when a separator follows
// it: value := StrToCardinalOk of the field (empty, " " or no number in
// 0..2147483647 give 0), answer true. Without a separator nothing is taken:
// value and line stay as they are and the answer is false, so a last number
// with no separator after it is not read.
bool GetNextIntField(std::uint32_t& value, std::string& line);

// Prepares a line for GetNthField: a line that is only the separator becomes
// " ;", and every ";;" becomes "; ;" so that empty fields keep their column.
// A line that begins with ";" and holds more is left with its leading ";",
// so GetNthField of such a line counts from the field after it.
bool NormaliseLine(std::string& line);

// field := field number n (from 1) of line split at ";" (ExtractWord, so runs
// of ";" count as one unless the line was normalised); " " becomes empty.
bool GetNthField(std::string& field, int n, std::string_view line);

// The replace routines of the file helpers, under the names this module's
// callers use.
void CsvReplaceFirst(std::string& s, const std::string& oldText, const std::string& newText, int& pos);
void CsvReplaceAll(std::string& s, const std::string& oldText, const std::string& newText);

}  // namespace core
