#pragma once
// The suite's byte-string routines. Positions are 1-based; the search
// routines answer -1 when nothing is found. Out-parameters are references and
// are assigned whole, also when they alias an input.

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

namespace core {

// One bit per byte value.
using CharSet = std::bitset<256>;
CharSet MakeCharSet(std::string_view chars);

void StrDelete(std::string& s, int pos, int count);
void StrAssign(std::string& dst, std::string_view s);
void StrAppend(std::string& dst, std::string_view s);
void StrPrepend(std::string& dst, std::string_view s);
void StrConcat(std::string& dst, std::string_view a, std::string_view b);
void SubString(std::string& dst, std::string_view s, int from, int count);
void StrInsertAt(std::string& dst, std::string_view sub, int pos);

// Search core: found := false; an empty sub returns at once; otherwise the
// first position p >= start where sub matches in full.
void ForwardPos(std::string_view sub, std::string_view s, int start, bool& found, int& pos);
// Backward core for one character: scans start, start-1, ... 1; for start 0
// it compares s[1] once and reports pos 0 when equal.
void BackPos(char ch, std::string_view s, int start, bool& found, int& pos);

int FindPos(std::string_view s, std::string_view sub);
int FindPosFrom(std::string_view s, std::string_view sub, int start);
// Last position of ch, never examining the last character of s (see BackPos).
int LastCharPos(std::string_view s, char ch);

int CompareStrSign(std::string_view a, std::string_view b);

// Word number n (from 0); runs of delimiters separate like one, leading
// delimiters are skipped.
void ExtractWord(std::string& word, std::string_view s, const CharSet& delimiters, int n);

// Decimal text of value taken as unsigned 32-bit; ok := true. base has no effect.
void IntToStrOk(std::int64_t value, std::string& s, int base, bool& ok);

// What StrToIntOk does with a text that is no integer: KorvaneEntry's
// routines raise; the suite's settings and parameter files read it as 0.
enum class NoInteger { Raise, Zero };
// "" and " " give 0 with ok unchanged; otherwise converts (ok := true), or,
// for a text that is no integer, throws ConversionError (ok unchanged) or,
// with NoInteger::Zero, gives 0 with ok := false. base has no effect.
std::int32_t StrToIntOk(std::string_view s, int base, bool& ok, NoInteger noInteger = NoInteger::Raise);
// "", " " and "b" give 0 with ok unchanged; otherwise the value when it
// converts and lies in 0..2147483647, else 0; ok := true. Never throws.
std::uint32_t StrToCardinalOk(std::string_view s, int base, bool& ok);

// text in a field of |width| characters (counted as characters, so "ä" is
// one): a positive width puts leftFill before it, a negative one rightFill
// after it, until the field is full. A longer text is answered whole, or,
// with overflowMarks, as |width| "?" with fits := false; otherwise
// fits := true. The padded writes of the text files and of the browser's
// message log lay out their fields with it.
std::string PadToField(std::string_view text, std::int32_t width, char leftFill, char rightFill, bool overflowMarks,
                       bool& fits);

// The shared integer conversion: leading blanks, optional sign, decimal
// digits or "$" and hexadecimal digits, nothing after; must fit signed 32-bit.
bool TryConvertInteger(std::string_view s, std::int32_t& value);

}  // namespace core
