/*
 * Checks the state the suite starts from: StartSuiteModules resets global tables and texts and
 * puts the shared random generator into a fixed state. The tests change those globals or draw
 * numbers first, call it, and then look for the starting values again. Percentage and the separate
 * set of browser project defaults are checked by value.
 */
#include "core/suite_records.h"
#include "core/suite_startup.h"
#include "core/version_strings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

TEST(Percentage, TruncatesTheShareInWholePercent)
{
    struct Case {
        std::int32_t total, current, expected;
    };
    // 2 of 3 is 66.67 and gives 66, and a total of 0 gives 0 instead of a division by zero. 29 of
    // 100 must be 29, whereas truncating 0.29 * 100 in double gives 28.
    const Case cases[] = {
        {3, 1, 33}, {3, 2, 66}, {3, 3, 100}, {0, 5, 0}, {100, 29, 29}, {1000, 999, 99},
        {7, 0, 0},  {1, 2147483647, 2147483647},  // far beyond 100 %: clamped, no overflow
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::Percentage(c.total, c.current), c.expected) << c.current << " of " << c.total;
}

TEST(SuiteStartup, PermutationTableDrawsEachNumberOnceAndRepeatsInEveryRun)
{
    // The draws below continue from the state this call leaves behind, so no other draw may come
    // between them.
    const std::vector<int> first = core::BuildPermutationTable(core::kStartupSeed);
    std::vector<std::uint32_t> laterDraws;
    for (int i = 0; i < 20; ++i)
        laterDraws.push_back(core::RandomNumber(1000));

    std::vector<int> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(sorted.size(), 255u);
    for (int i = 0; i < 255; ++i)
        EXPECT_EQ(sorted[static_cast<std::size_t>(i)], i + 1);

    // A second start draws exactly the same numbers afterwards.
    core::StartSuiteModules();
    for (std::uint32_t expected : laterDraws)
        EXPECT_EQ(core::RandomNumber(1000), expected);
    // The same table comes back despite the draws made since, so it depends on the seed passed in
    // and not on the generator's current state.
    EXPECT_EQ(core::BuildPermutationTable(core::kStartupSeed), first);
    EXPECT_NE(core::BuildPermutationTable(core::kStartupSeed + 1), first);
    EXPECT_EQ(core::RandomNumber(0), 0u);
}

TEST(SuiteStartup, TablesStartEmptyAsKorvaneEntryReadsThem)
{
    // Gives the globals other values first; without this the checks below could pass even if the
    // start reset nothing.
    core::ProjectPara = core::BrowserProjectDefaults();
    core::SuiteSettings.Language = "G";
    core::DataSetParas[3].Name = "x";
    core::SuiteName = "other";
    core::VersionText = "9.9.9";

    core::StartSuiteModules();

    EXPECT_EQ(core::ProjectPara, core::PROJECTPARA());
    // The comparison above would still hold if the defaults of the type changed, so some are also
    // checked by value.
    EXPECT_EQ(core::ProjectPara.PathLevelCount, 0);
    EXPECT_EQ(core::ProjectPara.SitePathMode, 0);
    EXPECT_FALSE(core::ProjectPara.IndividualDataMissing);
    EXPECT_TRUE(core::ProjectPara.ProjectName.empty());
    EXPECT_EQ(core::SuiteSettings, core::VantrelPara());
    EXPECT_EQ(core::DataSetParas[3], core::DATASETPARA());
    EXPECT_EQ(core::SuiteName, "WinVantrel");
    EXPECT_EQ(core::VersionText, "1.41 Beta");
}

TEST(SuiteStartup, BrowserProjectDefaultsAreThoseTheImageRowsNeed)
{
    // These differ from what a start leaves in ProjectPara: 20 path levels instead of 0, and
    // IndividualDataMissing true instead of false.
    const core::PROJECTPARA p = core::BrowserProjectDefaults();
    EXPECT_EQ(p.ProjectName, "Standard");
    EXPECT_EQ(p.SitePathMode, 2);
    EXPECT_EQ(p.PathLevelCount, 20);
    EXPECT_TRUE(p.IndividualDataMissing);
    EXPECT_TRUE(p.KeepTypeGaps);
    EXPECT_TRUE(p.NoLetterSeparator);
    EXPECT_FALSE(p.NoCultureLevel);
    EXPECT_FALSE(p.NoSiteKeyLevels);
    EXPECT_EQ(p.Integer1, 1000);
    EXPECT_EQ(p.Real1, 1.0L);
}

}  // namespace
