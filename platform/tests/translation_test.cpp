/*
 * Checks how form texts are registered, looked up by language and id, and switched by the active
 * language. The fixture registers one table before each test and sets English again after it,
 * while the single tests add tables, provoke refusals or hang in a hook. Texts, refusals and the
 * active language are kept behind free functions, not in the fixture, so tests run in one process
 * can see what earlier ones left.
 */
#include "platform/translation.h"

#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string>
#include <vector>

namespace {

// IDS_2 lacks the German text and IDS_3 the English one: an empty German text gives way to the
// English one, but an empty English text is returned as it is.
constexpr std::array<platform::FormText, 3> kTexts{{
    {"IDS_1", "Save", "Speichern"},
    {"IDS_2", "Exit", ""},
    {"IDS_3", "", "Nur deutsch"},
}};

class TranslationTest : public testing::Test {
protected:
    // From the second test of a process on, the form may already hold this table; registering
    // equal texts again is no clash.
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
    {"IDS_1", "Save", "Speichern"},  // the same texts as the first table's
    {"IDS_4", "Check", "Prüfen"},
}};

TEST_F(TranslationTest, SecondTableOfAFormAddsItsIdsWithoutReplacingTheFirst)
{
    EXPECT_TRUE(platform::RegisterFormTexts("TTestForm", kMoreTexts));
    EXPECT_TRUE(platform::RegisterFormTexts("TTestForm", kTexts));  // again: no change
    EXPECT_EQ(platform::TrIn(platform::kEnglish, "TTestForm", "IDS_1"), "Save");
    EXPECT_EQ(platform::TrIn(platform::kGerman, "TTestForm", "IDS_4"), "Prüfen");
    EXPECT_EQ(platform::TrIn(platform::kEnglish, "TTestForm", "IDS_2"), "Exit");
    // Holds only while no table was refused earlier in the process, so this test stands before the
    // one that provokes refusals.
    EXPECT_TRUE(platform::RefusedFormTexts().empty());
}

// IDS_5 is new to the form and comes before the clashing id, so a table taken over entry by entry
// up to the clash would leave it findable.
constexpr std::array<platform::FormText, 2> kOtherEnglish{{
    {"IDS_5", "New", "Neu"},
    {"IDS_1", "Shadowed", "Speichern"},
}};
constexpr std::array<platform::FormText, 2> kOtherGerman{{
    {"IDS_5", "New", "Neu"},
    {"IDS_2", "Exit", "Ende"},
}};
// No other table has IDS_6, so here the clash lies between two entries of the same table.
constexpr std::array<platform::FormText, 3> kTwiceInItself{{
    {"IDS_5", "New", "Neu"},
    {"IDS_6", "Open", "Öffnen"},
    {"IDS_6", "Open", "Laden"},
}};

struct ClashCase {
    const char* name;
    std::span<const platform::FormText> table;
    const char* refused;
};

// A table that gives a held id other texts is refused whole: the first
// table's texts stay, none of the refused table's ids is found, and the clash
// is named.
TEST_F(TranslationTest, ATableGivingAnIdOtherTextsIsRefused)
{
    const ClashCase cases[] = {
        {"another English text", kOtherEnglish, "TTestForm IDS_1"},
        {"another German text", kOtherGerman, "TTestForm IDS_2"},
        {"two texts in one table", kTwiceInItself, "TTestForm IDS_6"},
    };
    for (const ClashCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Refusals add up over the cases, so each case compares with the count it found.
        const std::size_t before = platform::RefusedFormTexts().size();
        EXPECT_FALSE(platform::RegisterFormTexts("TTestForm", c.table));
        const std::vector<std::string> refused = platform::RefusedFormTexts();
        ASSERT_EQ(refused.size(), before + 1);
        EXPECT_EQ(refused.back(), c.refused);
        EXPECT_EQ(platform::TrIn(platform::kEnglish, "TTestForm", "IDS_1"), "Save");
        EXPECT_EQ(platform::TrIn(platform::kGerman, "TTestForm", "IDS_2"), "Exit");
        EXPECT_EQ(platform::TrIn(platform::kEnglish, "TTestForm", "IDS_5"), "");
    }
}

TEST_F(TranslationTest, ActiveLanguageDecidesAndEverySetCallsTheHooks)
{
    int calls = 0;
    const int hook = platform::AddLanguageHook([&] { ++calls; });
    platform::SetActiveLanguage(platform::kGerman);
    EXPECT_EQ(platform::Tr("TTestForm", "IDS_1"), "Speichern");
    platform::SetActiveLanguage(platform::kGerman);  // the same language re-labels too
    EXPECT_EQ(calls, 2);
    // 99 is no known language, so English becomes active; this third call still runs the hook.
    platform::SetActiveLanguage(99);
    EXPECT_EQ(platform::ActiveLanguage(), platform::kEnglish);
    // The hook holds a reference to the local counter, and TearDown sets the language once more
    // after that counter is gone, so it has to be removed here.
    platform::RemoveLanguageHook(hook);
    platform::SetActiveLanguage(platform::kGerman);
    EXPECT_EQ(calls, 3);
}

}  // namespace
