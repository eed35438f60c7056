#pragma once
// Text is UTF-8 in memory. Text files are read in UTF-8 or Windows-1252;
// files we write are UTF-8. DecodeText turns the bytes of a text file into
// UTF-8 whichever of the two it is.

#include <cstddef>
#include <string>
#include <string_view>

namespace core {

bool IsValidUtf8(std::string_view bytes);

// Each byte taken as a Windows-1252 character, written as UTF-8. The five
// byte values that Windows-1252 leaves undefined map to U+FFFD.
std::string Windows1252ToUtf8(std::string_view bytes);

// Strips a UTF-8 byte-order mark; keeps valid UTF-8 as it is and decodes
// anything else from Windows-1252.
std::string DecodeText(std::string_view bytes);

// Number of characters (code points) of a UTF-8 text; a byte that does not
// start a valid sequence counts as one character.
std::size_t CountCharacters(std::string_view utf8);

// Appends the code point cp as UTF-8.
void AppendUtf8(std::string& out, char32_t cp);

// Decodes the UTF-8 sequence at byte i and advances i past it. A byte that
// does not start a valid sequence gives U+FFFD and advances by one.
char32_t NextCodePoint(std::string_view utf8, std::size_t& i);

// Where text is counted in characters (wildcards, character sets, similarity,
// first characters), a byte that does not start a valid UTF-8 sequence is a
// character of its own: kStrayByte + the byte, a value above every code point,
// so it equals only the same stray byte.
inline constexpr char32_t kStrayByte = 0x110000;
// The character at byte i (its code point, or kStrayByte + the byte) and
// advances i past it.
char32_t NextCharacter(std::string_view utf8, std::size_t& i);
// Byte length of the character at byte i: 1 for a stray byte, 0 at the end.
std::size_t CharacterLength(std::string_view utf8, std::size_t i);
// Byte length of the first count characters of utf8 (all of it when it has
// fewer), so a cut never falls inside a character.
std::size_t CharactersPrefixLength(std::string_view utf8, std::size_t count);
// The first count characters of utf8 (all of it when it has fewer).
std::string FirstCharacters(std::string_view utf8, std::size_t count);
// The characters of utf8, one element each.
std::u32string Characters(std::string_view utf8);

}  // namespace core
