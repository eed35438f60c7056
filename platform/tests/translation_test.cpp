#include "platform/translation.h"

#include <gtest/gtest.h>

#include <array>

namespace {

constexpr std::array<platform::FormText, 3> kTexts{{
    {"IDS_1", "Save", "Speichern"},
    {"IDS_2", "Exit", ""},
    {"IDS_3", "", "Nur deutsch"},
}};

class TranslationTest : public testing::Test {
protected:
    void SetUp() override { platform::RegisterFormTexts("TTestForm", kTexts); }
    void TearDown() override { platform::SetActiveLanguage(platform::kEnglish); }
};

struct LookupCase {
    int language;
    const char* id;
    const char* expected;
};

TEST_F(TranslationTest, LooksUpByLanguageAndFallsBackToEnglish)
{
    const LookupCase cases[] = {
        {platform::kEnglish, "IDS_1", "Save"},
        {platform::kGerman, "IDS_1", "Speichern"},
        {platform::kGerman, "IDS_2", "Exit"},   // no German text
        {3, "IDS_1", "Save"},                   // Dutch has no texts
        {0, "IDS_1", "Save"},                   // out of range: English
        {21, "IDS_1", "Save"},
        {platform::kEnglish, "IDS_3", ""},      // the English text is the default
        {platform::kGerman, "IDS_9", ""},       // unknown id
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " in " + std::to_string(c.language));
        EXPECT_EQ(platform::TrIn(c.language, "TTestForm", c.id), c.expected);
    }
    EXPECT_EQ(platform::TrIn(platform::kEnglish, "TNoSuchForm", "IDS_1"), "");
}

constexpr std::array<platform::FormText, 2> kMoreTexts{{
    {"IDS_1", "Shadowed", "Verdeckt"},
    {"IDS_4", "Check", "Prüfen"},
}};

TEST_F(TranslationTest, SecondTableOfAFormAddsItsIdsWithoutReplacingTheFirst)
{
    platform::RegisterFormTexts("TTestForm", kMoreTexts);
    platform::RegisterFormTexts("TTestForm", kTexts);  // again: no change of order
    EXPECT_EQ(platform::TrIn(platform::kEnglish, "TTestForm", "IDS_1"), "Save");
    EXPECT_EQ(platform::TrIn(platform::kGerman, "TTestForm", "IDS_4"), "Prüfen");
    EXPECT_EQ(platform::TrIn(platform::kEnglish, "TTestForm", "IDS_2"), "Exit");
}

TEST_F(TranslationTest, ActiveLanguageDecidesAndEverySetCallsTheHooks)
{
    int calls = 0;
    const int hook = platform::AddLanguageHook([&] { ++calls; });
    platform::SetActiveLanguage(platform::kGerman);
    EXPECT_EQ(platform::Tr("TTestForm", "IDS_1"), "Speichern");
    platform::SetActiveLanguage(platform::kGerman);  // the same language re-labels too
    EXPECT_EQ(calls, 2);
    platform::SetActiveLanguage(99);
    EXPECT_EQ(platform::ActiveLanguage(), platform::kEnglish);
    platform::RemoveLanguageHook(hook);
    platform::SetActiveLanguage(platform::kGerman);
    EXPECT_EQ(calls, 3);
}

}  // namespace
