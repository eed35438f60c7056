/*
 * Pins down the edge cases of the string routines with tables of inputs and results: editing,
 * searching, conversion between numbers and text, and padding to a field. Positions count from 1
 * and a search that finds nothing gives -1, while ExtractWord numbers its words from 0. Results
 * come back through reference parameters in many of the calls, so the tests fill these with a
 * stale or opposite value first to show what the call writes and what it leaves alone.
 */
#include "core/errors.h"
#include "core/string_routines.h"

#include <gtest/gtest.h>

using namespace core;

TEST(StringRoutines, EditingTable)
{
    std::string s = "abcdef";
    // A count past the end is cut to what is there. A position of 0 or one past the last character
    // deletes nothing.
    StrDelete(s, 3, 100);
    EXPECT_EQ(s, "ab");
    s = "abc";
    StrDelete(s, 0, 2);
    EXPECT_EQ(s, "abc");
    StrDelete(s, 4, 1);
    EXPECT_EQ(s, "abc");
    StrDelete(s, 2, 0);
    EXPECT_EQ(s, "abc");
    StrDelete(s, 2, 1);
    EXPECT_EQ(s, "ac");

    struct Sub {
        std::string s;
        int from, count;
        std::string expected;
    };
    // A start below 1 is taken as 1 without shortening the count: from -4 with count 2 gives "ab".
    // A start past the end gives "", which replaces the old content of dst.
    for (const auto& c : std::vector<Sub>{{"abcdef", 0, 3, "abc"}, {"abc", 2, 10, "bc"}, {"abc", 5, 1, ""},
                                          {"abc", 1, 0, ""}, {"", 1, 1, ""}, {"abc", -4, 2, "ab"}}) {
        std::string dst = "old";
        SubString(dst, c.s, c.from, c.count);
        EXPECT_EQ(dst, c.expected) << c.s << " " << c.from << " " << c.count;
    }

    // Positions below 1 insert in front, and those past the end append.
    for (const auto& [pos, expected] : std::vector<std::pair<int, std::string>>{
             {0, "Xabc"}, {-3, "Xabc"}, {1, "Xabc"}, {2, "aXbc"}, {4, "abcX"}, {9, "abcX"}}) {
        std::string dst = "abc";
        StrInsertAt(dst, "X", pos);
        EXPECT_EQ(dst, expected) << pos;
    }

    // Aliased out-parameters are assigned whole.
    s = "ab";
    // The target is also both sources, so the result has to be complete before the target is
    // overwritten; otherwise the second "ab" would be read from changed text.
    StrConcat(s, s, s);
    EXPECT_EQ(s, "abab");
    StrAppend(s, s);
    EXPECT_EQ(s, "abababab");
    s = "x";
    StrPrepend(s, "y");
    EXPECT_EQ(s, "yx");
    SubString(s, s, 2, 1);
    EXPECT_EQ(s, "x");
    StrAssign(s, "z");
    EXPECT_EQ(s, "z");
}

TEST(StringRoutines, SearchTable)
{
    EXPECT_EQ(FindPos("abc", ""), -1);
    EXPECT_EQ(FindPos("", "a"), -1);
    EXPECT_EQ(FindPos("a.b.c", "."), 2);
    EXPECT_EQ(FindPos("ab", "abc"), -1);
    EXPECT_EQ(FindPosFrom("C:\\a\\b\\", "\\", 4), 5);
    EXPECT_EQ(FindPosFrom("C:\\a\\b\\", "\\", 8), -1);
    EXPECT_EQ(FindPosFrom("xabcab", "ab", 3), 5);
    EXPECT_EQ(FindPosFrom("/a/b/", "/", 2), 3);

    // An occurrence in the last place is passed over: "C:\a\b\" gives 5, not 7. A text made of
    // that character alone gives 0, which sets it apart from the -1 of a text without it.
    EXPECT_EQ(LastCharPos("C:\\a\\b", '\\'), 5);
    EXPECT_EQ(LastCharPos("C:\\a\\b\\", '\\'), 5);
    EXPECT_EQ(LastCharPos("\\", '\\'), 0);
    EXPECT_EQ(LastCharPos("x", '\\'), -1);
    EXPECT_EQ(LastCharPos("", '\\'), -1);
    EXPECT_EQ(LastCharPos("/I/x/y/", '/'), 5);

    EXPECT_EQ(CompareStrSign("a", "B"), 1);
    EXPECT_EQ(CompareStrSign("ab", "abc"), -1);
    EXPECT_EQ(CompareStrSign("abc", "abc"), 0);
    EXPECT_EQ(CompareStrSign("\xE4", "z"), 1);  // bytes compare unsigned

    const CharSet semicolon = MakeCharSet(";");
    std::string word = "stale";
    // A run of separators counts as one and leading ones make no empty word, so ";;a;;b" has just
    // the words 0 and 1. Asking for word 2 clears the stale result.
    ExtractWord(word, ";;a;;b", semicolon, 0);
    EXPECT_EQ(word, "a");
    ExtractWord(word, ";;a;;b", semicolon, 1);
    EXPECT_EQ(word, "b");
    ExtractWord(word, ";;a;;b", semicolon, 2);
    EXPECT_EQ(word, "");
    ExtractWord(word, "a b\tc", MakeCharSet(" \t"), 2);
    EXPECT_EQ(word, "c");
}

TEST(StringRoutines, Conversions)
{
    std::string s;
    bool ok = false;
    // The value is written as unsigned 32-bit, so -1 becomes 2^32 - 1.
    IntToStrOk(-1, s, 10, ok);
    EXPECT_EQ(s, "4294967295");
    EXPECT_TRUE(ok);

    struct Cardinal {
        std::string text;
        std::uint32_t value;
        bool okSet;
    };
    // A true ok does not mean that the text was a number: "x1" and "-5" give 0 with ok true.
    // Values end at 2147483647 although the result type is unsigned; one more gives 0.
    for (const auto& c : std::vector<Cardinal>{{"12", 12, true}, {"x1", 0, true}, {"-5", 0, true},
                                               {" ", 0, false}, {"", 0, false}, {"b", 0, false},
                                               {"007", 7, true}, {" 12", 12, true}, {"12 ", 0, true},
                                               {"$1F", 31, true}, {"2147483647", 2147483647u, true},
                                               {"2147483648", 0, true}, {"99999999999999999999", 0, true}}) {
        ok = false;
        EXPECT_EQ(StrToCardinalOk(c.text, 10, ok), c.value) << c.text;
        EXPECT_EQ(ok, c.okSet) << c.text;
    }

    struct Int {
        std::string text;
        std::int32_t value;
    };
    // A sign may stand before the $ that marks hexadecimal, so "-$10" is -16. Leading blanks are
    // accepted, trailing ones are not.
    for (const auto& c : std::vector<Int>{{"-5", -5}, {"+7", 7}, {" 12", 12}, {"$ff", 255},
                                          {"-2147483648", INT32_MIN}, {"-$10", -16}}) {
        ok = false;
        EXPECT_EQ(StrToIntOk(c.text, 10, ok), c.value) << c.text;
        EXPECT_TRUE(ok);
    }
    ok = false;
    EXPECT_EQ(StrToIntOk("", 10, ok), 0);
    EXPECT_FALSE(ok);
    for (const char* bad : {"12 ", "x", "-", "$", "2147483648", "1.5", "$g"}) {
        ok = false;
        EXPECT_THROW(StrToIntOk(bad, 10, ok), ConversionError) << bad;
        EXPECT_FALSE(ok);
    }
}

TEST(StringRoutines, StrToIntOkReadingNoIntegerAsZeroNeverRaises)
{
    struct Case {
        std::string text;
        std::int32_t value;
        bool ok;  // as left from true; "" and " " leave it unchanged
    };
    const Case cases[] = {
        {"-5", -5, true}, {"$ff", 255, true}, {" 12", 12, true},    {"", 0, true},       {" ", 0, true},
        {"12 ", 0, false}, {"x", 0, false},   {"2147483648", 0, false}, {"1.5", 0, false}, {"nan", 0, false},
    };
    for (const Case& c : cases) {
        // Starts as true, so that a cleared flag can be told from an untouched one.
        bool ok = true;
        EXPECT_EQ(StrToIntOk(c.text, 10, ok, NoInteger::Zero), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
}

TEST(StringRoutines, PadToFieldCountsCharactersNotBytes)
{
    const std::string ae = "\xC3\xA4";  // one character, two bytes
    struct Case {
        std::string text;
        std::int32_t width;
        bool marks;
        std::string expected;
        bool fits;
    };
    const Case cases[] = {
        {"42", 5, false, "   42", true},
        {"42", -5, false, "42...", true},
        {"abcdef", 3, false, "abcdef", true},
        {"abcdef", 3, true, "???", false},
        {"abc", -3, true, "abc", true},
        {ae, 4, false, "   " + ae, true},
        {ae, -4, false, ae + "...", true},
        {"Gr" + ae + "ber", 6, true, "Gr" + ae + "ber", true},
        {ae + ae + ae, 2, true, "??", false},
        {"", 0, false, "", true},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected value, so a call that does not write it fails the
        // test.
        bool fits = !c.fits;
        EXPECT_EQ(PadToField(c.text, c.width, ' ', '.', c.marks, fits), c.expected) << c.text << "/" << c.width;
        EXPECT_EQ(fits, c.fits) << c.text << "/" << c.width;
    }
}
