#pragma once
// Mixed number-and-letter values (plate numbers such as "12a", figure ranges
// such as "3-5" or "3,4") split into digits and suffix, and fixed-width
// numbers padded with leading zeros so that text order equals number order.
// A digit is one of "0" to "9". Lengths count characters, not UTF-8 bytes: a
// cut suffix never ends inside a character. The splitting routines always
// answer true.

#include <cstdint>
#include <string>
#include <string_view>

namespace core {

// The longest suffix that SplitNumber hands back.
inline constexpr std::size_t MaxRestLength = 100;

// digits := the run of digits at the start of s; rest := s from the first
// character that is not a digit, at most MaxRestLength characters.
bool SplitNumber(std::string_view s, std::string& digits, std::string& rest);
// The same routine under the name the surplus-image check uses.
bool SplitLeadingDigits(std::string_view s, std::string& digits, std::string& rest);

// Splits a range "a,b" or "a-b": the separator is the first "," or, only when
// s holds none, the first "-". When it is found and is not the last character
// of s, sep := it and each side is split by SplitNumber (the part after it is
// cut to MaxRestLength characters first). Otherwise the whole of s gives
// aDigits and aRest, and the b side and sep are empty.
bool SplitRange(std::string_view s, std::string& aDigits, std::string& aRest, std::string& bDigits,
                std::string& bRest, std::string& sep);

// r := s with "0" put in front until it is at least width long.
void ZeroPadLeft(std::string_view s, int width, std::string& r);
// r := the decimal text of value (as IntToStrOk) padded by ZeroPadLeft.
void IntToZeroStr(std::int64_t value, int width, std::string& r);
// Removes every "0" from the front of s: "007" -> "7", "0" and "000" -> "".
void StripLeadingZeros(std::string& s);

}  // namespace core
