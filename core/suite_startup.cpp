/*
 * Resets the suite's global state and supplies its repeatable random numbers. All draws share one
 * generator, so reseeding or building a table changes what every later RandomNumber call returns.
 * StartSuiteModules overwrites the parameter tables and must run before they are filled.
 */
#include "core/suite_startup.h"

#include "core/suite_records.h"
#include "core/version_strings.h"

#include <algorithm>
#include <array>
#include <limits>
#include <random>

namespace core {
namespace {

// Created on first use, already seeded, so a draw needs no prior RandomSeed.
std::mt19937& Generator()
{
    static std::mt19937 generator(kStartupSeed);
    return generator;
}

}  // namespace

void RandomSeed(std::uint32_t seed)
{
    Generator().seed(seed);
}

std::uint32_t RandomNumber(std::uint32_t range)
{
    // Scaling the 32-bit draw keeps the result the same on every standard
    // library, which a distribution object does not promise.
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(Generator()()) * range) >> 32);
}

std::vector<int> BuildPermutationTable(std::uint32_t seed)
{
    RandomSeed(seed);
    std::array<bool, 256> drawn{};
    std::vector<int> order;
    order.reserve(255);
    for (int i = 1; i <= 255; ++i) {
        int r;
        do {
            // Gives 1..255, leaving drawn[0] unused. Repeats are redrawn until all 255 values have
            // appeared once.
            r = static_cast<int>(RandomNumber(255)) + 1;
        } while (drawn[static_cast<std::size_t>(r)]);
        drawn[static_cast<std::size_t>(r)] = true;
        order.push_back(r);
    }
    return order;
}

void StartSuiteModules()
{
    SuiteName = kStartupSuiteName;
    VersionText = kStartupVersionText;
    CompilerTag.clear();
    BuildText.clear();
    ProjectPara = PROJECTPARA();
    SiteMapParas.fill(SITEMAPPARA());
    DataSetParas.fill(DATASETPARA());
    ProjectNames = NAMES();
    SuiteSettings = VantrelPara();
    // The returned table is dropped; what remains is the generator, seeded and advanced by the
    // table's draws.
    BuildPermutationTable(kStartupSeed);
}

std::int32_t Percentage(std::int32_t total, std::int32_t current)
{
    if (total == 0)
        return 0;
    // Multiplied in 64 bits, then truncated toward zero: 2 of 3 gives 66. A tiny total can exceed
    // 32 bits, hence the clamp.
    const std::int64_t share = static_cast<std::int64_t>(current) * 100 / total;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(share, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

}  // namespace core
