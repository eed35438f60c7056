#include "core/similarity.h"

#include <gtest/gtest.h>

using namespace core;

TEST(Similarity, PercentValues)
{
    struct Case {
        std::string a, b;
        int expected;
    };
    for (const auto& c : std::vector<Case>{
             {"abc", "abd", 67},
             {"ab", "ba", 50},
             {"", "x", 0},
             {"x", "", 0},
             {"Typ", "Typ", 100},
             {"Kreis", "Kern", 44},
             {"Kreis", "Ke", 57},
             {"abc", "xyz", 0},
             // Exact halves round to the even neighbour: 12.5 -> 12, 37.5 -> 38.
             {"x", "xbcdefghijklmno", 12},
             {"abc", "abcdefghijklm", 38},
             // Characters, not UTF-8 bytes.
             {"äb", "ab", 50},
             {"Gräber", "Graber", 83},
             {"ő", "ű", 0},  // share their first byte
             {"Kőszeg", "Kőszeg", 100},
             {"a\xE4", "aä", 50},  // a byte that is no UTF-8 is a character of its own
         })
        EXPECT_EQ(Similarity(c.a, c.b), c.expected) << c.a << " / " << c.b;
}

TEST(Similarity, LongestCommonSubstringTakesTheFirstOccurrence)
{
    int len = -1;
    int posA = -1;
    int posB = -1;
    LongestCommonSubstring(U"xabcyabc", U"abc", 8, len, posB, posA, 3);
    EXPECT_EQ(len, 3);
    EXPECT_EQ(posA, 1);
    EXPECT_EQ(posB, 0);

    LongestCommonSubstring(U"ab", U"ba", 2, len, posB, posA, 2);
    EXPECT_EQ(len, 1);
    EXPECT_EQ(posA, 0);
    EXPECT_EQ(posB, 1);

    // Only the given prefixes count.
    LongestCommonSubstring(U"abcd", U"xbcd", 2, len, posB, posA, 4);
    EXPECT_EQ(len, 1);
    EXPECT_EQ(posA, 1);
    EXPECT_EQ(posB, 1);

    LongestCommonSubstring(U"abc", U"xyz", 3, len, posB, posA, 3);
    EXPECT_EQ(len, 0);

    LongestCommonSubstring(U"xäbcy", U"äbc", 5, len, posB, posA, 3);
    EXPECT_EQ(len, 3);
    EXPECT_EQ(posA, 1);  // positions count characters

    std::int64_t sum = 0;
    SimilarityCount(U"abcxdef", U"abcydef", 7, 7, sum);
    EXPECT_EQ(sum, 12);
}
