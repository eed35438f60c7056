// The tables of texts of every library a program links: KorvaneEntry, and
// KorvaneEntryBrowser, which shows KorvaneEntry's forms (each program's test
// is built from this file). The test links them whole, so every table
// registers as the program starts, used or not: no id of a form may have
// two texts, since a lookup could answer either.

#include "platform/translation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct HeldText {
    const char* library;
    const char* form;
    const char* id;
};

TEST(FormTexts, EveryTableIsRegisteredAndNoIdHasTwoTexts)
{
    EXPECT_EQ(platform::RefusedFormTexts(), std::vector<std::string>{});
    // A text of each library that has tables: the walk reached them all.
    const HeldText held[] = {
        {"params", "TMask", "IDS_49"},       {"mask", "TMask", "IDS_64"},
        {"workbook", "TXLSForm", "IDS_21"},  {"dialogs", "TSelectDataSet", "IDS_11"},
        {"ui", "THauptFenster", "File1"},
    };
    for (const HeldText& text : held)
        EXPECT_NE(platform::TrIn(platform::kEnglish, text.form, text.id), "") << text.library;
}

}  // namespace
