#include "core/errors.h"
#include "core/string_routines.h"

#include <gtest/gtest.h>

using namespace core;

TEST(StringRoutines, EditingTable)
{
    std::string s = "abcdef";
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
    for (const auto& c : std::vector<Sub>{{"abcdef", 0, 3, "abc"}, {"abc", 2, 10, "bc"}, {"abc", 5, 1, ""},
                                          {"abc", 1, 0, ""}, {"", 1, 1, ""}, {"abc", -4, 2, "ab"}}) {
        std::string dst = "old";
        SubString(dst, c.s, c.from, c.count);
        EXPECT_EQ(dst, c.expected) << c.s << " " << c.from << " " << c.count;
    }

    for (const auto& [pos, expected] : std::vector<std::pair<int, std::string>>{
             {0, "Xabc"}, {-3, "Xabc"}, {1, "Xabc"}, {2, "aXbc"}, {4, "abcX"}, {9, "abcX"}}) {
        std::string dst = "abc";
        StrInsertAt(dst, "X", pos);
        EXPECT_EQ(dst, expected) << pos;
    }

    // Aliased out-parameters are assigned whole.
    s = "ab";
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
    IntToStrOk(-1, s, 10, ok);
    EXPECT_EQ(s, "4294967295");
    EXPECT_TRUE(ok);

    struct Cardinal {
        std::string text;
        std::uint32_t value;
        bool okSet;
    };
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
