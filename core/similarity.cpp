/*
 * Scores two texts by matched characters. Similarity decodes both, SimilarityCount adds up the
 * matches recursively, and LongestCommonSubstring finds the block each step splits on. One running
 * sum passes through all recursion levels, so it must start at 0.
 */
#include "core/similarity.h"

#include "core/text_encoding.h"

#include <algorithm>

namespace core {

void LongestCommonSubstring(std::u32string_view a, std::u32string_view b, int lenA, int& len, int& posB, int& posA,
                            int lenB)
{
    lenA = std::clamp(lenA, 0, static_cast<int>(a.size()));
    lenB = std::clamp(lenB, 0, static_cast<int>(b.size()));
    int found = 0;
    int foundA = 0;
    int foundB = 0;
    int best = 1;
    for (int i = 0; i < lenA; ++i) {
        // best is the shortest length still worth testing, so the bound tightens as matches grow.
        // It also keeps b.substr within lenB.
        for (int j = 0; j <= lenB - best; ++j) {
            // Lengths best, best + 1, ... while the texts agree and fit in both.
            if (i + best > lenA || a.compare(i, best, b.substr(j, best)) != 0)
                continue;
            int k = best;
            // Strictly greater, so a later block of equal length never replaces the first one.
            if (k > found) {
                found = k;
                foundA = i;
                foundB = j;
            }
            while (i + k < lenA && j + k < lenB && a[i + k] == b[j + k]) {
                ++k;
                if (k > found) {
                    found = k;
                    foundA = i;
                    foundB = j;
                }
            }
            best = std::max(best, found);
        }
    }
    len = found;
    posA = foundA;
    posB = foundB;
}

void SimilarityCount(std::u32string_view a, std::u32string_view b, int lenA, int lenB, std::int64_t& sum)
{
    if (lenA <= 0 || lenB <= 0)
        return;
    int len = 0;
    int posA = 0;
    int posB = 0;
    LongestCommonSubstring(a, b, lenA, len, posB, posA, lenB);
    if (len <= 0)
        return;
    sum += 2 * static_cast<std::int64_t>(len);
    // posA and posB serve as the lengths of the parts before the block; a 0 ends that branch at
    // once.
    SimilarityCount(a, b, posA, posB, sum);
    const int afterA = posA + len;
    const int afterB = posB + len;
    if (afterA < lenA && afterB < lenB)
        SimilarityCount(a.substr(afterA), b.substr(afterB), lenA - afterA, lenB - afterB, sum);
}

int Similarity(std::string_view textA, std::string_view textB)
{
    if (textA.empty() || textB.empty())
        return 0;
    const std::u32string a = Characters(textA);
    const std::u32string b = Characters(textB);
    std::int64_t sum = 0;
    SimilarityCount(a, b, static_cast<int>(a.size()), static_cast<int>(b.size()), sum);
    const std::int64_t numerator = sum * 100;
    const auto denominator = static_cast<std::int64_t>(a.size() + b.size());
    std::int64_t quotient = numerator / denominator;
    const std::int64_t twiceRemainder = 2 * (numerator % denominator);
    // Half to even: 200 / 16 is 12 remainder 8, a tie that stays 12, while 600 / 16 is 37
    // remainder 8 and becomes 38.
    if (twiceRemainder > denominator || (twiceRemainder == denominator && quotient % 2 != 0))
        ++quotient;
    return static_cast<int>(quotient);
}

}  // namespace core
