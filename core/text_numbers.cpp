/*
 * Searches and replaces in strings by 1-based positions, with -1 for not found, and reads numbers
 * from text. The number readers report through a flag and give 0 for text they refuse.
 */
#include "core/text_numbers.h"

#include "core/my_lib.h"
#include "core/redirection.h"
#include "core/string_routines.h"

#include <charconv>

namespace core {

int FindCharPos(std::string_view s, char ch)
{
    return FindPos(s, std::string_view(&ch, 1));
}

void ReplaceFromPos(std::string& s, std::string_view old, std::string_view repl, int& pos)
{
    pos = FindPosFrom(s, old, pos);
    if (pos < 1) {
        pos = -1;
        return;
    }
    s.replace(static_cast<std::size_t>(pos - 1), old.size(), repl);
    // Continues behind the inserted text: replacing "a" by "aa" in "ab" moves pos from 1 to 3,
    // onto the "b", so the new text is not searched again.
    pos += static_cast<int>(repl.size());
}

void ReplaceAllFrom(std::string& s, std::string_view old, std::string_view repl)
{
    int pos = 1;
    while (pos != -1)
        ReplaceFromPos(s, old, repl, pos);
}

long double StrToFloatOk(std::string_view s, bool& ok)
{
    std::string text(s);
    TrimLeftBlanks(text);
    // Leaves ok as the caller set it; TextToReal sets it to true beforehand, which makes an empty
    // text count as a number.
    if (text.empty() || text == " ")
        return 0;
    TrimRightBlanks(text);
    long double value = 0;
    if (!IsNumber(text)) {
        ok = false;
        return 0;
    }
    // from_chars takes no "+" and ignores the locale.
    const std::size_t first = text.front() == '+' ? 1 : 0;
    const auto [end, error] = std::from_chars(text.data() + first, text.data() + text.size(), value);
    // Leftover characters or a value out of range make the text no number.
    if (error != std::errc() || end != text.data() + text.size()) {
        ok = false;
        return 0;
    }
    ok = true;
    return value;
}

void TrimBeforeLast(std::string& s)
{
    while (s.size() >= 2 && s[s.size() - 2] == ' ')
        s.erase(s.size() - 2, 1);
}

long double TextToReal(std::string s, bool& isNumber)
{
    TrimBeforeLast(s);
    bool ok = true;
    const long double value = StrToFloatOk(s, ok);
    isNumber = ok;
    return value;
}

std::uint32_t TextToCardinal(std::string s, bool& isNumber)
{
    TrimBlanks(s);
    isNumber = true;
    return static_cast<std::uint32_t>(StrToIntOk(s, 10, isNumber, NoInteger::Zero));
}

}  // namespace core
