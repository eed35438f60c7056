/*
 * Checks how text bytes become UTF-8 and how that text is counted and cut by characters. A byte
 * that is not valid UTF-8 counts as one character, so counting and cutting also work on damaged
 * text.
 */
#include "core/text_encoding.h"

#include <gtest/gtest.h>

TEST(TextEncoding, DecodeTextTable)
{
    struct Case {
        std::string bytes;
        std::string utf8;
    };
    // One invalid sequence makes the whole text count as Windows-1252, where 0x81 has no character
    // and becomes U+FFFD. Literals are split after an escape because a following "b" or "B" would
    // be read as another hex digit.
    for (const auto& c : std::vector<Case>{
             {"plain", "plain"},
             {"\xEF\xBB\xBF" "Bronze", "Bronze"},                 // BOM dropped
             {"Gr\xC3\xA4" "ber", "Gr\xC3\xA4" "ber"},            // valid UTF-8 kept
             {"Gr\xE4" "ber", "Gr\xC3\xA4" "ber"},                // Windows-1252 decoded
             {"\x80 \x9F \x81", "\xE2\x82\xAC \xC5\xB8 \xEF\xBF\xBD"},
             {"\xC0\xAF", "\xC3\x80\xC2\xAF"},                     // overlong UTF-8 is not UTF-8
             {"", ""},
         }) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(core::DecodeText(c.bytes), c.utf8);
    }
}

TEST(TextEncoding, CountCharacters)
{
    EXPECT_EQ(core::CountCharacters(""), 0u);
    EXPECT_EQ(core::CountCharacters("abc"), 3u);
    EXPECT_EQ(core::CountCharacters("Gr\xC3\xA4" "ber"), 6u);
    EXPECT_EQ(core::CountCharacters("\xE2\x82\xAC"), 1u);
    EXPECT_EQ(core::CountCharacters("\xFF" "a"), 2u);
}

TEST(TextEncoding, FirstCharactersNeverCutsACharacter)
{
    struct Case {
        std::string text;
        std::size_t count;
        std::string expected;
    };
    // The euro sign takes three bytes, so two characters of "a€b" are four bytes. A count beyond
    // the end gives the whole text.
    const Case cases[] = {
        {"abc", 2, "ab"},
        {"abc", 5, "abc"},
        {"\xC3\xA4\xC3\xB6\xC3\xBC", 2, "\xC3\xA4\xC3\xB6"},
        {"a\xE2\x82\xAC" "b", 2, "a\xE2\x82\xAC"},
        {"\xFF" "ab", 1, "\xFF"},
        {"abc", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::FirstCharacters(c.text, c.count), c.expected) << c.text << "/" << c.count;
}
