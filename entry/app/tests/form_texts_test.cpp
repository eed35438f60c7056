// The tables of texts of every library a program links: KorvaneEntry,
// KorvaneEntryBrowser, which shows KorvaneEntry's forms, and Ostrabel (each
// program's test is built from this file by korvane_form_texts_test(), which
// names the program in KORVANE_FORM_TEXTS_PROGRAM). The test links them
// whole, so every table registers as the program starts, used or not: no id
// of a form may have two texts, since a lookup could answer either.

#include "platform/translation.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#ifndef KORVANE_FORM_TEXTS_PROGRAM
#error "KORVANE_FORM_TEXTS_PROGRAM names the program whose tables are linked"
#endif

namespace {

struct HeldText {
    const char* library;
    const char* form;
    const char* id;
};

// A text of each library that has tables, for each program: the walk
// reached them all. Ostrabel's libraries have no tables.
const std::vector<HeldText> kEntryForms = {
    {"params", "TMask", "IDS_49"},      {"mask", "TMask", "IDS_64"},
    {"workbook", "TXLSForm", "IDS_21"}, {"dialogs", "TSelectDataSet", "IDS_11"},
    {"ui", "THauptFenster", "File1"},
};

struct ProgramTexts {
    std::string_view program;
    std::vector<HeldText> held;
};

const ProgramTexts kPrograms[] = {
    {"KorvaneEntry", kEntryForms},
    {"KorvaneEntryBrowser", kEntryForms},
    {"Ostrabel", {}},
};

TEST(FormTexts, EveryTableIsRegisteredAndNoIdHasTwoTexts)
{
    EXPECT_EQ(platform::RefusedFormTexts(), std::vector<std::string>{});
    const ProgramTexts* program = nullptr;
    for (const ProgramTexts& known : kPrograms) {
        if (known.program == KORVANE_FORM_TEXTS_PROGRAM)
            program = &known;
    }
    ASSERT_NE(program, nullptr) << "no held texts listed for " << KORVANE_FORM_TEXTS_PROGRAM;
    for (const HeldText& text : program->held)
        EXPECT_NE(platform::TrIn(platform::kEnglish, text.form, text.id), "") << text.library;
}

}  // namespace
