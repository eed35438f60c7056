#pragma once
// Ratcliff/Obershelp string similarity in percent: the longest common
// substring counts, then the parts before it and after it are compared the
// same way. Texts are compared character by character (UTF-8 decoded; a stray
// byte that is no UTF-8 is a character of its own), so "Gräber" and "Graber"
// differ in one character, not in two bytes.

#include <cstdint>
#include <string>
#include <string_view>

namespace core {

// The longest common substring of the first lenA characters of a and the
// first lenB characters of b: len its length (0 when there is none), posA
// and posB its 0-based start in a and in b. Of several equally long ones the
// first in the scan order (a's position, then b's) wins.
void LongestCommonSubstring(std::u32string_view a, std::u32string_view b, int lenA, int& len, int& posB, int& posA,
                            int lenB);

// Adds twice the number of characters that the first lenA characters of a
// and the first lenB characters of b have in common to sum.
void SimilarityCount(std::u32string_view a, std::u32string_view b, int lenA, int lenB, std::int64_t& sum);

// 0..100; 0 when a or b is empty. The percentage is rounded half to even,
// computed exactly in integers.
int Similarity(std::string_view a, std::string_view b);

}  // namespace core
