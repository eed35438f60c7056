/*
 * Tests the functions of core/fio that change a string in place: cleaning a file name and
 * replacing the first or all occurrences of a text. Tables of cases fix the rules, and
 * ReplaceAllCount is also compared with a plain repeated search over generated texts. Position and
 * count variables start with values that no row expects, so a call that stores nothing fails.
 */
#include "core/fio.h"

#include <cstdint>
#include <gtest/gtest.h>

TEST(CleanFileName, ReplacesForbiddenCharactersAndBlanksBeforeSeparators)
{
    struct Case {
        std::string name;
        std::string expected;
    };
    // Each forbidden character has its own substitute, for example ? gives ! and < gives [. Blanks
    // go only where a slash follows: "/x  /y /z" loses two and then one, while "a b" keeps its
    // blank.
    const Case cases[] = {
        {"a\\b*c?d<e>f|g", "a-b.c!d[e]f}g"},
        {"/x  /y /z", "/x/y/z"},
        {"/Images/a b/c.gif", "/Images/a b/c.gif"},
        {"trailing /", "trailing/"},
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string name = c.name;
        core::CleanFileName(name);
        EXPECT_EQ(name, c.expected) << c.name;
    }
}

TEST(ReplaceAll, ReplacesUntilNoneLeftAndCounts)
{
    struct Case {
        std::string s, old, repl, expected;
        int count;
    };
    // Where the new text does not contain the old one, fresh occurrences count too: "x   /y" loses
    // one blank per step, 3 in all. Where it does contain it, inserted text must not be searched
    // again, or "aXa" would grow without end; its two original occurrences give 2.
    const Case cases[] = {
        {"a.b.c", ".", ";", "a;b;c", 2},
        {"aXa", "a", "aa", "aaXaa", 2},           // new contains old: one pass, ends
        {"x   /y", " /", "/", "x/y", 3},           // new occurrences are replaced in turn
        {"aaa", "aa", "a", "a", 2},
        {"abc", "", "z", "abc", 0},                // empty old leaves the text alone
        {"", "a", "b", "", 0},
        {"ab", "ab", "", "", 1},
        {"aab", "ab", "b", "b", 2},
        {";;;;;", ";;", "; ;", "; ; ; ; ;", 4},   // each replacement forms the next occurrence
        {"aabb", "ab", "ba", "bbaa", 4},           // always the leftmost occurrence first
        {"a;;b;;", ";;", "; ;", "a; ;b; ;", 2},
    };
    for (const Case& c : cases) {
        std::string s = c.s;
        int count = -1;
        core::ReplaceAllCount(s, c.old, c.repl, count);
        EXPECT_EQ(s, c.expected) << c.s << " / " << c.old << " / " << c.repl;
        EXPECT_EQ(count, c.count) << c.s << " / " << c.old << " / " << c.repl;
        std::string t = c.s;
        core::ReplaceAll(t, c.old, c.repl);
        EXPECT_EQ(t, c.expected);
    }
}

TEST(ReplaceAll, OnePassGivesWhatReplacingTheLeftmostOccurrenceAgainAndAgainGives)
{
    // The plain meaning, replacing the leftmost occurrence until none is
    // left, on short texts of a small alphabet where occurrences overlap,
    // run together and form anew across the inserted text.
    auto leftmostAgainAndAgain = [](std::string s, const std::string& old, const std::string& repl, int& count) {
        count = 0;
        // Each search starts at the front again, so the loop must run out of occurrences. The
        // pairs below see to that: they shorten the text, split two adjacent semicolons, or move a
        // b ahead of an a.
        for (std::size_t at; (at = s.find(old)) != std::string::npos; ++count)
            s.replace(at, old.size(), repl);
        return s;
    };
    const std::pair<std::string, std::string> replacements[] = {
        {";;", "; ;"}, {" /", "/"}, {"ab", "ba"}, {"aa", "a"}, {"aba", "b"}, {"ab", ""}, {"abb", "ba"},
    };
    // The fixed start value yields the same 400 texts in each run, so a failure can be repeated.
    std::uint32_t state = 7;
    for (int round = 0; round < 400; ++round) {
        std::string text;
        // Lengths go from 0 to 22 and start over, which includes the empty text.
        const int length = round % 23;
        for (int i = 0; i < length; ++i) {
            state = state * 1664525u + 1013904223u;
            // Takes the upper bits, because the low bits of such a generator repeat after short
            // periods.
            text += "ab; /"[(state >> 16) % 5];
        }
        for (const auto& [old, repl] : replacements) {
            int expectedCount = 0;
            const std::string expected = leftmostAgainAndAgain(text, old, repl, expectedCount);
            std::string s = text;
            int count = -1;
            core::ReplaceAllCount(s, old, repl, count);
            ASSERT_EQ(s, expected) << "'" << text << "' '" << old << "' -> '" << repl << "'";
            ASSERT_EQ(count, expectedCount) << "'" << text << "' '" << old << "' -> '" << repl << "'";
        }
    }
}

TEST(ReplaceAll, AcceptsArgumentsThatAliasTheText)
{
    std::string s = "ab";
    // The text is its own search string here, so the search string must still be intact when the
    // text changes.
    core::ReplaceAll(s, s, "x");
    EXPECT_EQ(s, "x");
    std::string t = "ab";
    int pos = 0;
    // The text is its own replacement: the b at position 2 gives way to the former "ab", and a
    // followed by ab is "aab".
    core::ReplaceFirst(t, "b", t, pos);
    EXPECT_EQ(t, "aab");
    EXPECT_EQ(pos, 2);
}

TEST(ReplaceFirst, ReplacesOnlyTheFirstOccurrenceAndReportsItsPosition)
{
    struct Case {
        std::string s, old, repl, expected;
        int pos;
    };
    // Positions count from 1, which leaves 0 for "not found"; an empty search text counts as not
    // found. In "abcb" only the b at position 2 changes.
    const Case cases[] = {
        {"abc", "x", "y", "abc", 0},
        {"abcb", "b", "XY", "aXYcb", 2},
        {"abc", "", "y", "abc", 0},
        {"abc", "abc", "", "", 1},
    };
    for (const Case& c : cases) {
        std::string s = c.s;
        int pos = -7;
        core::ReplaceFirst(s, c.old, c.repl, pos);
        EXPECT_EQ(s, c.expected) << c.s;
        EXPECT_EQ(pos, c.pos) << c.s;
    }
}
