/*
 * Checks the splitting of texts such as "12a" or "3-5" into digits and remaining text, and the
 * adding and removing of leading zeros. SplitRange divides a text at a comma or dash and gives
 * both halves as digits and rest, in the same form as SplitNumber.
 */
#include "core/number_padding.h"

#include <gtest/gtest.h>
#include <vector>

using namespace core;

TEST(NumberPadding, SplitNumberTakesLeadingDigitsAndCutsTheRest)
{
    struct Case {
        std::string s, digits, rest;
    };
    const std::string letters150(150, 'x');
    std::string umlauts150;
    for (int i = 0; i < 150; ++i)
        umlauts150 += "ä";
    // The rest is cut to 100 characters, not bytes: "ä" takes two bytes in UTF-8, so 200 bytes
    // remain of the umlauts but 100 of the plain letters.
    for (const auto& c : std::vector<Case>{{"12a", "12", "a"},
                                           {"7" + umlauts150, "7", umlauts150.substr(0, 200)},  // 100 characters
                                           {"a12", "", "a12"},
                                           {"", "", ""},
                                           {"123", "123", ""},
                                           {"7" + letters150, "7", std::string(100, 'x')}}) {
        // The old values show that both results are overwritten even when they are empty.
        std::string digits = "old", rest = "old";
        EXPECT_TRUE(SplitNumber(c.s, digits, rest));
        EXPECT_EQ(digits, c.digits) << c.s;
        EXPECT_EQ(rest, c.rest) << c.s;
        digits = rest = "old";
        EXPECT_TRUE(SplitLeadingDigits(c.s, digits, rest));
        EXPECT_EQ(digits, c.digits) << c.s;
        EXPECT_EQ(rest, c.rest) << c.s;
    }

    // The input may be one of the out-parameters.
    std::string shared = "12ab", rest;
    // Clearing the digits before the input has been read would lose the input here.
    SplitNumber(shared, shared, rest);
    EXPECT_EQ(shared, "12");
    EXPECT_EQ(rest, "ab");
}

TEST(NumberPadding, SplitRangeCommaWinsOverDash)
{
    struct Case {
        std::string s, aDigits, aRest, bDigits, bRest, sep;
    };
    // A comma is preferred even after a dash: "3-4,6" gives "3" with rest "-4", then "6". A
    // separator with nothing behind it does not split and stays in the first rest, as in "3-", but
    // the part before it may be empty, as in "-4".
    for (const auto& c : std::vector<Case>{{"3-5", "3", "", "5", "", "-"},
                                           {"3a,4", "3", "a", "4", "", ","},
                                           {"3-4,6", "3", "-4", "6", "", ","},
                                           {"3-", "3", "-", "", "", ""},
                                           {"3,", "3", ",", "", "", ""},
                                           {"12", "12", "", "", "", ""},
                                           {"", "", "", "", "", ""},
                                           {"-4", "", "", "4", "", "-"},
                                           {"3,4b-5", "3", "", "4", "b-5", ","},
                                           {"3,4" + std::string(60, 'x') + "éééééééééééééééééééééééééééééééééééééééééééééééé",
                                            "3", "", "4", std::string(60, 'x') + "ééééééééééééééééééééééééééééééééééééééé", ","}}) {
        std::string aDigits = "old", aRest = "old", bDigits = "old", bRest = "old", sep = "old";
        EXPECT_TRUE(SplitRange(c.s, aDigits, aRest, bDigits, bRest, sep));
        // Joined with bars, so one comparison covers the five results and shows which of them is
        // empty.
        EXPECT_EQ(aDigits + "|" + aRest + "|" + bDigits + "|" + bRest + "|" + sep,
                  c.aDigits + "|" + c.aRest + "|" + c.bDigits + "|" + c.bRest + "|" + c.sep)
            << c.s;
    }
}

TEST(NumberPadding, ZeroPaddingAndStripping)
{
    std::string r;
    // The width is a minimum: longer texts are not cut, and a width of 0 or less adds nothing.
    for (const auto& [s, width, expected] : std::vector<std::tuple<std::string, int, std::string>>{
             {"7", 3, "007"}, {"1234", 3, "1234"}, {"", 2, "00"}, {"5", 0, "5"}, {"5", -2, "5"}}) {
        ZeroPadLeft(s, width, r);
        EXPECT_EQ(r, expected) << s << " " << width;
    }
    IntToZeroStr(5, 3, r);
    EXPECT_EQ(r, "005");
    IntToZeroStr(1000, 3, r);
    EXPECT_EQ(r, "1000");

    // A text made of zeros becomes empty rather than "0", so a caller that needs the number has to
    // handle that. Zeros after the first other character stay.
    for (const auto& [s, expected] : std::vector<std::pair<std::string, std::string>>{
             {"0", ""}, {"000", ""}, {"007", "7"}, {"0a", "a"}, {"70", "70"}, {"", ""}}) {
        std::string value = s;
        StripLeadingZeros(value);
        EXPECT_EQ(value, expected) << s;
    }
}
