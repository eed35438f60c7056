/*
 * Checks small helpers for comparing numbers and parts of texts, recognising number texts, and
 * formatting dates and times.
 */
#include "core/my_lib.h"

#include <gtest/gtest.h>
#include <regex>
#include <vector>

using namespace core;

TEST(MyLib, MaxInt64AndCompareSub)
{
    EXPECT_EQ(MaxInt64(-1, -2), -1);
    EXPECT_EQ(MaxInt64(INT64_MIN, INT64_MAX), INT64_MAX);

    // The last two arguments are the first and last position, counted from 1 and both included: 2
    // to 3 compares "ab" with "ab", 2 to 4 compares "abc" with "abd". A last position before the
    // first gives two empty parts, which are equal.
    EXPECT_EQ(CompareSub("xabc", "yabd", 2, 3), 0);
    EXPECT_EQ(CompareSub("xabc", "yabd", 2, 4), -1);
    EXPECT_EQ(CompareSub("xabd", "yabc", 2, 4), 1);
    EXPECT_EQ(CompareSub("abc", "xyz", 3, 2), 0);
    EXPECT_EQ(CompareSub("ab", "abc", 1, 5), -1);  // cut at the end of each text
}

TEST(MyLib, IsNumberTable)
{
    struct Case {
        const char* s;
        bool expected;
    };
    // Blanks are accepted in front but not behind. A digit on one side of the point is enough, but
    // an exponent needs digits of its own.
    for (const Case c : std::vector<Case>{{"1.5", true},   {" -2e3", true}, {"+7", true},    {"1E+05", true},
                                          {".5", true},    {"5.", true},    {"  0", true},   {"1,5", false},
                                          {"", false},     {"12 ", false},  {".", false},    {"-", false},
                                          {" ", false},    {"1e", false},   {"1e+", false},  {"e5", false},
                                          {"1.2.3", false}, {"--1", false}, {"0x10", false}, {"1 e5", false}}) {
        EXPECT_EQ(IsNumber(c.s), c.expected) << "'" << c.s << "'";
    }
}

TEST(MyLib, DateAndTimeTextsArePaddedToTwoDigits)
{
    struct Case {
        int year, month, day, hour, minute, second;
        const char* date;
        const char* time;
    };
    for (const Case c : std::vector<Case>{{2007, 3, 5, 9, 4, 0, "05.03.2007", "09:04:00"},
                                          {2024, 12, 31, 23, 59, 59, "31.12.2024", "23:59:59"},
                                          {2000, 1, 10, 0, 0, 7, "10.01.2000", "00:00:07"}}) {
        std::tm when{};
        // std::tm counts years from 1900 and months from 0, so March 2007 is stored as 107 and 2.
        when.tm_year = c.year - 1900;
        when.tm_mon = c.month - 1;
        when.tm_mday = c.day;
        when.tm_hour = c.hour;
        when.tm_min = c.minute;
        when.tm_sec = c.second;
        std::string date, time;
        GetDateTimeStrings(when, date, time);
        EXPECT_EQ(date, c.date);
        EXPECT_EQ(time, c.time);
    }

    std::string date, time;
    // This overload is given no time, so just the shape of the texts can be checked.
    GetDateTimeStrings(date, time);
    EXPECT_TRUE(std::regex_match(date, std::regex(R"(\d\d\.\d\d\.\d{4})"))) << date;
    EXPECT_TRUE(std::regex_match(time, std::regex(R"(\d\d:\d\d:\d\d)"))) << time;
}
