#pragma once
// The browser program's additions to the string routines: a character search,
// a replace-all that goes on after each inserted text, and the readers of
// real and cardinal numbers in parameter texts. The readers never raise and
// never depend on the locale: "." is the decimal point.

#include <cstdint>
#include <string>
#include <string_view>

namespace core {

// FindPos(s, ch): the first 1-based position of ch in s, -1 when absent.
int FindCharPos(std::string_view s, char ch);

// pos := FindPosFrom(s, old, pos) (pos >= 1 on entry). When found, that
// occurrence is replaced by repl and pos := the position just after the
// inserted text; otherwise pos := -1 and s is unchanged.
void ReplaceFromPos(std::string& s, std::string_view old, std::string_view repl, int& pos);
// Replaces every occurrence of old in s left to right, never one that the
// replacements form (so it ends also when repl contains old).
void ReplaceAllFrom(std::string& s, std::string_view old, std::string_view repl);

// Leading blanks are ignored; "" and " " then give 0 with ok unchanged. A
// number (IsNumber, trailing blanks allowed) gives its value and ok := true;
// any other text (also "inf", "nan", hexadecimal, out of range) gives 0 and
// ok := false.
long double StrToFloatOk(std::string_view s, bool& ok);

// While s has two or more characters and the one before the last is a blank,
// deletes that blank ("12  5" -> "125", "12.5  " -> "12.5 ").
void TrimBeforeLast(std::string& s);

// TrimBeforeLast, then StrToFloatOk. isNumber := false only for a text that
// is no number (which gives 0); an empty text gives 0 and true.
long double TextToReal(std::string s, bool& isNumber);

// Without leading and trailing blanks: "" gives 0; an integer (decimal or "$"
// hexadecimal, signed 32-bit) gives its value taken as unsigned ("-1" gives
// 4294967295). isNumber := false only for a text that is no integer (0).
std::uint32_t TextToCardinal(std::string s, bool& isNumber);

}  // namespace core
