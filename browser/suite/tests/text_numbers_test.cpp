/*
 * Checks the number and text helpers of core against inputs with known results, among them the
 * flags that tell a real 0 from a text that is no number. The tests that change process-wide
 * state, the C locale and the version texts, save it first and restore it before they check
 * results.
 */
#include "core/text_numbers.h"
#include "core/version_strings.h"

#include <clocale>
#include <gtest/gtest.h>
#include <string>

using namespace core;

TEST(TextNumbers, FindCharPosAndReplaceAllFrom)
{
    // Positions count from one: "=" is the second character of "a=b". -1 means not found.
    EXPECT_EQ(FindCharPos("a=b", '='), 2);
    EXPECT_EQ(FindCharPos("ab", '='), -1);

    struct Case {
        std::string s, old, repl, expected;
    };
    const Case cases[] = {
        {"a&b&", "&", "&amp;", "a&amp;b&amp;"},  // the new text holds the old one
        {"aaa", "a", "", ""},
        {"xyx", "y", "yy", "xyyx"},
        {"abc", "d", "e", "abc"},
        {"", "a", "b", ""},
        {"aa", "aa", "a", "a"},  // a replacement forms no new match
    };
    for (const Case& c : cases) {
        std::string s = c.s;
        ReplaceAllFrom(s, c.old, c.repl);
        EXPECT_EQ(s, c.expected) << c.s;
    }

    std::string s = "xaxa";
    int pos = 3;
    // The search begins at the third character, so the "a" at 2 stays. The match at 4 becomes two
    // characters and pos moves behind them, 4 + 2 = 6; from there the next search finds nothing.
    ReplaceFromPos(s, "a", "bb", pos);
    EXPECT_EQ(s, "xaxbb");
    EXPECT_EQ(pos, 6);
    ReplaceFromPos(s, "a", "bb", pos);
    EXPECT_EQ(pos, -1);
    EXPECT_EQ(s, "xaxbb");
}

TEST(TextNumbers, StrToFloatOkNeverRaisesAndRefusesWhatIsNoNumber)
{
    struct Case {
        const char* text;
        long double value;
        bool ok;  // ok afterwards, starting from false ("" and " " leave it)
    };
    // strtold would accept "inf", "nan" and "0x1p3"; here they are refused, as is a value too
    // large for long double. Blanks around a number are allowed.
    const Case cases[] = {
        {"  2.5", 2.5L, true},   {"-1.5e2", -150.0L, true}, {"+3", 3.0L, true}, {".5", 0.5L, true},
        {"7 ", 7.0L, true},      {"", 0, false},            {"   ", 0, false},  {"1,5", 0, false},
        {"inf", 0, false},       {"nan", 0, false},         {"0x1p3", 0, false}, {"1e99999", 0, false},
        {"abc", 0, false},       {"2.5x", 0, false},
    };
    for (const Case& c : cases) {
        bool ok = false;
        EXPECT_EQ(StrToFloatOk(c.text, ok), c.value) << "'" << c.text << "'";
        EXPECT_EQ(ok, c.ok) << "'" << c.text << "'";
    }
    // Starting from true shows that a blank text leaves the flag alone; the table above starts
    // from false.
    bool ok = true;
    EXPECT_EQ(StrToFloatOk("   ", ok), 0);
    EXPECT_TRUE(ok);  // unchanged
    EXPECT_EQ(StrToFloatOk("x", ok), 0);
    EXPECT_FALSE(ok);
}

TEST(TextNumbers, PointStaysTheDecimalSeparatorUnderACommaLocale)
{
    // Copied, because a later setlocale call may overwrite the returned text.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr && std::setlocale(LC_ALL, "de_DE") == nullptr)
        GTEST_SKIP() << "no German locale installed";
    // Both flags start at the opposite of their expected result, so one left alone would be
    // noticed.
    bool ok = false;
    const long double point = StrToFloatOk("1.25", ok);
    bool commaOk = true;
    const long double comma = StrToFloatOk("1,25", commaOk);
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(point, 1.25L);
    EXPECT_TRUE(ok);
    EXPECT_EQ(comma, 0);
    EXPECT_FALSE(commaOk);
}

TEST(TextNumbers, TrimBeforeLastAndTheTextReaders)
{
    struct Trim {
        std::string in, out;
    };
    // Only the blanks directly before the last character go, and the last character stays even if
    // it is a blank. " a b" keeps its leading blank because the run ends at "a".
    for (const Trim& t : {Trim{"12  5", "125"}, Trim{"12.5  ", "12.5 "}, Trim{"x", "x"}, Trim{"", ""},
                          Trim{"  1", "1"}, Trim{" a b", " ab"}}) {
        std::string s = t.in;
        TrimBeforeLast(s);
        EXPECT_EQ(s, t.out) << "'" << t.in << "'";
    }

    bool isNumber = false;
    EXPECT_EQ(TextToReal("12.  5", isNumber), 12.5L);
    EXPECT_TRUE(isNumber);
    EXPECT_EQ(TextToReal("", isNumber), 0);
    EXPECT_TRUE(isNumber);
    EXPECT_EQ(TextToReal("n/a", isNumber), 0);
    EXPECT_FALSE(isNumber);

    struct Cardinal {
        const char* text;
        std::uint32_t value;
        bool isNumber;
    };
    // "-1" wraps to 2^32 - 1, "$" marks hexadecimal (1 * 16 + 15 = 31), and a number beyond 32
    // bits is refused.
    const Cardinal cardinals[] = {
        {" 42 ", 42, true}, {"", 0, true}, {"   ", 0, true}, {"-1", 4294967295u, true},
        {"$1F", 31, true},  {"4x", 0, false}, {"1.5", 0, false}, {"99999999999", 0, false},
    };
    for (const Cardinal& c : cardinals) {
        EXPECT_EQ(TextToCardinal(c.text, isNumber), c.value) << "'" << c.text << "'";
        EXPECT_EQ(isNumber, c.isNumber) << "'" << c.text << "'";
    }
}

TEST(TextNumbers, VersionLineJoinsTheVersionTexts)
{
    const std::string saved[] = {SuiteName, VersionText, BuildText, CompilerTag};
    SuiteName = "WinVantrel";
    VersionText = "2.3.2";
    BuildText = "1166";
    CompilerTag = "T";
    std::string line;
    VersionLine(line);
    SuiteName = saved[0];
    VersionText = saved[1];
    BuildText = saved[2];
    CompilerTag = saved[3];
    EXPECT_EQ(line, "WinVantrel 2.3.2 Build1166 @T");
}
