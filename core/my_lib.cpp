/*
 * Gathers stateless helpers for number tests, substring comparison and date texts; the clock
 * version of GetDateTimeStrings only reads the local time and leaves the formatting to the version
 * that takes a std::tm.
 */
#include "core/my_lib.h"

#include "core/string_routines.h"

#include <algorithm>

namespace core {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The decimal text of value with a "0" in front when it is below 10.
std::string TwoDigits(int value)
{
    std::string text = std::to_string(value);
    if (value >= 0 && value < 10)
        text.insert(0, 1, '0');
    return text;
}

}  // namespace

std::int64_t MaxInt64(std::int64_t a, std::int64_t b)
{
    return std::max(a, b);
}

bool IsNumber(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    // Digits on both sides of the point share this count, so "5." passes with 1 while "." stays at
    // 0 and fails.
    std::size_t digits = 0;
    for (; i < s.size() && IsDigit(s[i]); ++i)
        ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        for (; i < s.size() && IsDigit(s[i]); ++i)
            ++digits;
    }
    if (digits == 0)
        return false;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        std::size_t exponentDigits = 0;
        for (; i < s.size() && IsDigit(s[i]); ++i)
            ++exponentDigits;
        if (exponentDigits == 0)
            return false;
    }
    // Anything left unread, such as the blank in "5 ", makes the answer false.
    return i == s.size();
}

int CompareSub(std::string_view a, std::string_view b, int from, int to)
{
    if (to < from)
        return 0;
    // Widened to 64 bits because from 0 to 2147483647 spans 2147483648 characters, one more than
    // an int holds; the next line caps the count.
    const long long span = static_cast<long long>(to) - from + 1;
    const int count = static_cast<int>(std::min<long long>(span, 0x7FFFFFFF));
    std::string partA;
    std::string partB;
    SubString(partA, a, from, count);
    SubString(partB, b, from, count);
    return CompareStrSign(partA, partB);
}

void GetDateTimeStrings(const std::tm& when, std::string& date, std::string& time)
{
    // tm_mon counts from 0 and tm_year from 1900, so 0 and 99 become "01" and "1999".
    date = TwoDigits(when.tm_mday) + "." + TwoDigits(when.tm_mon + 1) + "." + std::to_string(when.tm_year + 1900);
    time = TwoDigits(when.tm_hour) + ":" + TwoDigits(when.tm_min) + ":" + TwoDigits(when.tm_sec);
}

void GetDateTimeStrings(std::string& date, std::string& time)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    GetDateTimeStrings(local, date, time);
}

}  // namespace core
