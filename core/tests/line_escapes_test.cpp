/*
 * Checks that EscapeLine writes tabs, line ends and backslashes as two-character escapes and that
 * UnescapeLine turns them back into the same text.
 */
#include "core/line_escapes.h"

#include <gtest/gtest.h>

#include <vector>

using namespace core;

TEST(LineEscapes, SeparatorsAndBackslashesAreWrittenAsEscapesAndReadBack)
{
    struct Case {
        std::string text;
        std::string escaped;
    };
    // In the last row the text has real backslashes before t and n; without doubling they would be
    // read back as a tab and a line feed.
    for (const auto& c : std::vector<Case>{
             {"", ""},
             {"plain ÄÖ;text", "plain ÄÖ;text"},
             {"a\tb", "a\\tb"},
             {"line\nnext\r", "line\\nnext\\r"},
             {"C:\\tmp\\n", "C:\\\\tmp\\\\n"},
         }) {
        EXPECT_EQ(EscapeLine(c.text), c.escaped) << c.escaped;
        std::string back = "old";
        EXPECT_TRUE(UnescapeLine(c.escaped, back)) << c.escaped;
        EXPECT_EQ(back, c.text) << c.escaped;
    }
}

TEST(LineEscapes, BrokenEscapeIsRefused)
{
    // The third text starts with a valid escape, so a good beginning does not save a bad one
    // later.
    for (const std::string text : {"ends in \\", "\\x", "a\\tb\\q"}) {
        std::string out;
        EXPECT_FALSE(UnescapeLine(text, out)) << text;
    }
}
