#pragma once
// Small unrelated helpers: the larger of two 64-bit integers, a test whether
// a text reads as a floating-point number, a compare of a character range of
// two strings, and the current date and time as the texts written into new
// workbook rows.

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace core {

std::int64_t MaxInt64(std::int64_t a, std::int64_t b);

// True when the whole of s reads as a floating-point number: optional leading
// blanks, an optional "+" or "-", digits with an optional decimal point "."
// (always the point, whatever the locale; ".5" and "5." are numbers, "." is
// not), an optional exponent ("E" or "e", optional sign, at least one digit),
// and nothing after it.
bool IsNumber(std::string_view s);

// CompareStrSign of the characters from position `from` to position `to`
// (1-based, inclusive) of a and of b; 0 when to < from.
int CompareSub(std::string_view a, std::string_view b, int from, int to);

// date := "dd.mm.yyyy" and time := "hh:mm:ss" of the local clock, read once.
void GetDateTimeStrings(std::string& date, std::string& time);
// The same texts for a given broken-down time.
void GetDateTimeStrings(const std::tm& when, std::string& date, std::string& time);

}  // namespace core
