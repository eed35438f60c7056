#pragma once
// Start-up of the suite's declaration modules: the start-up values of the
// version texts, empty parameter tables and the program's random generator,
// and the share helper Percentage.

#include <cstdint>
#include <vector>

namespace core {

// The seed with which every start of a program seeds its random generator,
// so that the random start order of a sort is the same in every run.
inline constexpr std::uint32_t kStartupSeed = 20050917;

// The program's pseudo-random generator (GUI thread only). The same seed
// gives the same draws on every machine.
void RandomSeed(std::uint32_t seed);
// A number in 0 .. range - 1 (0 when range is 0).
std::uint32_t RandomNumber(std::uint32_t range);

// Seeds the generator with seed, then draws numbers in 1..255 until each has
// come up once. Answers the numbers in the order they first came up.
std::vector<int> BuildPermutationTable(std::uint32_t seed);

// Sets the start-up values: SuiteName "WinVantrel", VersionText "1.41 Beta",
// CompilerTag and BuildText empty, the parameter tables empty, and the
// random generator after BuildPermutationTable(kStartupSeed). Each program
// calls it once before its first window is created.
void StartSuiteModules();

// current as a whole percentage of total, truncated: current * 100 / total in
// 64-bit integers (29 of 100 gives 29); 0 when total is 0. Results beyond the
// 32-bit range are clamped.
std::int32_t Percentage(std::int32_t total, std::int32_t current);

}  // namespace core
