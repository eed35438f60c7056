#include "core/pattern_matcher.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace core;

namespace {

struct MatchCase {
    std::string pattern;
    std::string text;
    int start;
    bool expected;
    // (CapturePos, CaptureText) of captures 1, 2, ... after a successful match.
    std::vector<std::pair<int, std::string>> captures = {};
};

}  // namespace

TEST(PatternMatcher, MatchTable)
{
    const std::vector<MatchCase> cases = {
        // Literals are case-sensitive; the "(C;...)" group is not.
        {"*.CSV", "Sites.CSV", 1, true},
        {"*.CSV", ".CSV", 1, true},
        {"*.CSV", "Sites.csv", 1, false},
        {"*.CSV", "Sites.CSV.bak", 1, false},
        {"(C;*.csv)", "Sites.CSV", 1, true},
        {"(C;straße)", "STRAßE", 1, true},
        {"(C;äb)", "ÄB", 1, true},
        {"äb", "ÄB", 1, false},
        {"a\\*b", "a*b", 1, true},
        {"a\\*b", "axb", 1, false},
        // Runs and single characters.
        {"%.gif", ".gif", 1, false},
        {"*.gif", ".gif", 1, true},
        {"a?c", "abc", 1, true},
        {"a?c", "ac", 1, false},
        {"a_c", "abc", 1, true},
        {"a_c", "ac", 1, true},
        {"ab_", "ab", 1, true},
        {"@%.@%", "a.b.c", 1, true, {{1, "a"}, {3, "b.c"}}},  // "%" tries the shortest first
        // Character classes: longest first or shortest first, counts, required characters.
        {"[I%:az]", "abc", 1, true},
        {"[I%:az]", "ab1", 1, false},
        {"[3:09]", "123", 1, true},
        {"[3:09]", "12", 1, false},
        {"[:09]x", "x", 1, true},
        {"[:09]x", "5x", 1, true},
        {"[%:?a;?b;cz]", "abz", 1, true},
        {"[%:?a;?b;cz]", "ba", 1, true},
        {"[%:?a;?b;cz]", "cc", 1, false},
        {"[3:!;\\;]", ";;;", 1, true},
        {"[3:!;\\;]", "ab", 1, false},
        {"@[E%:az]@*", "abc", 1, true, {{1, "a"}, {2, "bc"}}},
        {"@[I%:az]@*", "abc", 1, true, {{1, "abc"}, {1, ""}}},  // skipped at the end: never matched
        {"[I%:az]c", "abc", 1, false},  // longest first tries no shorter run
        {"[%:!x]", "abc", 1, true},
        {"[%:!x]", "axc", 1, false},
        // The number element "#": one or more digits, longest first.
        {"#.gif", "12.gif", 1, true},
        {"#.gif", ".gif", 1, false},
        {"@#.#", "3.14", 1, true, {{1, "3"}}},
        {"#1", "11", 1, false},
        // Alternatives: first matching way only.
        {"{Typ;Form}*", "Form12", 1, true},
        {"{Typ;Form}*", "Typ", 1, true},
        {"{Typ;Form}", "Typo", 1, false},
        {"{a;ab}c", "abc", 1, true},
        {"{a*;b}x", "aZx", 1, false},  // "a*" takes "aZx" and is not tried shorter
        {"{ab;a}bc", "abc", 1, true},
        {"{ab;a}c", "abc", 1, true},
        // Negated group, also near the end of the text.
        {"<abc>x", "zzzx", 1, true},
        {"<abc>x", "abcx", 1, false},
        {"<abc>", "ab", 1, true},
        {"<abc>x", "ax", 1, false},
        {"a<bc>", "ab", 1, true},
        // Number element.
        {"(N;1;100;,;)mm", "12,5mm", 1, true},
        {"(N;1;100;,;)mm", "100mm", 1, true},
        {"(N;1;100;,;)mm", "150mm", 1, false},
        {"(N;1;100;,;)mm", "mm", 1, false},
        {"(N;0;2000;,;.)m", "1.500m", 1, true},
        {"(N;-5;5)", "-2.5", 1, true},
        {"(N;-5;5)", "2-5", 1, false},
        {"(N;0;9;.;x)", "1X2", 1, false},
        {"(C;(N;0;99;.;x))", "1X2", 1, true},
        // Repetition: longest first never tries fewer repetitions.
        {"(R;ab;2;3)", "abab", 1, true},
        {"(R;ab;2;3)", "ababab", 1, true},
        {"(R;ab;2;3)", "ab", 1, false},
        {"(R;ab;2;3)c", "ababababc", 1, false},
        {"(R;ab;2;3)c", "ababc", 1, true},
        {"(R;a;1;3)@*", "aaab", 1, true, {{4, "b"}}},
        {"(RE;a;1;3)@*", "aaab", 1, true, {{2, "aab"}}},
        {"(RE;a;2;3)b", "aaab", 1, true},
        {"(RE;a;0;3)b", "b", 1, true},
        {"(R;a;0;3)b", "b", 1, true},
        {"x(R;a;1;3)", "x", 1, true},
        {"(R;@[az];1;5)", "abc", 1, true, {{3, "c"}}},
        // Fuzzy text.
        {"(F;Kreis;80)", "Kreis", 1, true},
        {"(F;Kreis;80)", "Kern", 1, false},
        {"(F;Kreis;80)", "Kreise", 1, false},
        {"(F;Kreis;80)e", "Kreise", 1, true},
        {"(F;kreis;80)", "KREIS", 1, false},
        {"(C;(F;kreis;80))", "KREIS", 1, true},
        {"(FE;Kreis;80)@*", "Kreise", 1, true, {{5, "se"}}},  // shortest first: "Krei" scores 89
        // Captures, start positions and the empty pattern.
        {"@*.@[I%:09].gif", "plate.12.gif", 1, true, {{1, "plate"}, {7, "12"}}},
        {"*.CSV", "xx.CSV", 3, true},
        {"@*.CSV", "xxab.CSV", 3, true, {{3, "ab"}}},
        {"", "", 1, true},
        {"", "x", 1, false},
        {"", "abc", 4, true},
        {"*", "abc", 5, false},
        {"*", "abc", 0, false},
        // Elements count characters, not UTF-8 bytes; positions are byte positions.
        {"Gr?ber.CSV", "Gräber.CSV", 1, true},
        {"Gr?ber.CSV", "Graber.CSV", 1, true},
        {"Gr?ber.CSV", "Grber.CSV", 1, false},
        {"Gr_ber", "Gräber", 1, true},
        {"Gr_ber", "Grber", 1, true},
        {"a_", "aä", 1, true},
        {"?", "€", 1, true},
        {"??", "€", 1, false},
        {"a?b", "a\xE4" "b", 1, true},  // a byte that is no UTF-8 (Latin-1 "ä") is one character
        {"a??b", "a\xE4" "b", 1, false},
        {"[!ä]", "\xE4", 1, true},      // and not the character "ä"
        {"@%?", "Fundäö", 1, true, {{1, "Fundä"}}},
        {"@%@[az]", "äb", 1, true, {{1, "ä"}, {3, "b"}}},
        {"[äöü]", "ä", 1, true},
        {"[äöü]", "a", 1, false},
        {"[2:äöü]", "üö", 1, true},
        {"[3:äöü]", "üö", 1, false},
        {"[àÿ]", "é", 1, true},  // a range of two characters
        {"[àÿ]", "ā", 1, false},
        {"[%:őű;az]", "kőbűz", 1, true},
        {"[%:!ä]", "Grab", 1, true},
        {"[%:!ä]", "Gräb", 1, false},
        {"[%:!ä]", "Grüb", 1, true},  // shares its first byte with "ä"
        {"[%:?ä;az]", "bäc", 1, true},
        {"[%:?ä;az]", "bc", 1, false},
        {"[E2:!x]@*", "äöü", 1, true, {{5, "ü"}}},
        {"<ab>x", "äöx", 1, true},  // a negated literal passes over as many characters
        {"<ab>x", "äx", 1, false},
        {"(N;0;9;·;)", "1·5", 1, true},
        {"(N;0;9;.;°)", "5°", 1, true},
        {"(N;0;9;.;°)", "5±", 1, false},  // shares its first byte with "°"
        {"(F;Gräber;83)", "Graber", 1, true},
        {"(F;Gräber;84)", "Graber", 1, false},
        {"(F;äb;80)", "äb", 1, true},
        {"(F;Göd;60)@*", "Gödör", 1, true, {{5, "ör"}}},  // "Göd" is three characters
        // Only the final successful path holds captures.
        {"{@ab;a}bc", "abc", 1, true, {{1, ""}}},
        {"{x;@y}@*", "xz", 1, true, {{1, ""}, {2, "z"}}},
        {"(C;@a*)x", "ax", 1, false},
        {"(RE;{@a;b};1;3)c", "abac", 1, true, {{3, "a"}}},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE("pattern '" + c.pattern + "' text '" + c.text + "' start " + std::to_string(c.start));
        EXPECT_EQ(Match(c.text, c.pattern, c.start), c.expected);
        EXPECT_EQ(SM_INDEX_RECORD.Base, c.start);
        if (!c.expected)
            continue;
        EXPECT_EQ(SM_INDEX_RECORD.CaptureCount, static_cast<int>(c.captures.size()));
        for (std::size_t k = 0; k < c.captures.size(); ++k) {
            EXPECT_EQ(SM_INDEX_RECORD.CapturePos[k + 1], c.captures[k].first) << "capture " << k + 1;
            EXPECT_EQ(SM_INDEX_RECORD.CaptureText[k + 1], c.captures[k].second) << "capture " << k + 1;
        }
    }
}

TEST(PatternMatcher, MoreThan255CaptureMarksAreBounded)
{
    std::string pattern;
    std::string text;
    for (int i = 0; i < 300; ++i) {
        pattern += "@?";
        text += static_cast<char>('a' + i % 26);
    }
    ASSERT_TRUE(Match(text, pattern, 1));
    EXPECT_EQ(SM_INDEX_RECORD.CaptureCount, 255);
    EXPECT_EQ(SM_INDEX_RECORD.CapturePos[255], 255);
    EXPECT_EQ(SM_INDEX_RECORD.CaptureText[255], std::string(1, text[254]));
    EXPECT_TRUE(SM_INDEX_RECORD.CaptureText[0].empty());
}
