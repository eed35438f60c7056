/*
 * Checks the exact texts shown when a chosen program is missing, and the hint on where to choose
 * one. A table runs through the programs under different pairs of Language setting and interface
 * language, with a recorder catching the messages. The active interface language is shared by the
 * whole process, so each test sets it itself and ends on English.
 */
#include "entry/programs/chosen_programs.h"

#include "core/tests/test_support.h"
#include "entry/params/tests/language_scope.h"
#include "entry/params/enter_korvane_defs.h"
#include "platform/translation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace entry;

namespace {

using testing_language::LanguageScope;

}  // namespace

TEST(ProgramIsSet, NamesTheMissingProgramAndWhereToChooseIt)
{
    const std::string english = "\nChoose it under Configuration in KorvaneEntry's main window.";
    const std::string german = "\nBitte unter Konfiguration im Hauptfenster von KorvaneEntry wählen.";
    const std::string graphics = "Das Grafikprogramm wurde nicht gestartet: es ist keines eingestellt." + german;
    // The rows show that either source alone is enough for German: "Deutsch" with an English
    // interface, or a German interface even when the setting says "English". An interface language
    // of 3 with an empty setting gets the English text.
    const struct {
        ChosenProgram program;
        const char* language;  // the Language setting
        int interfaceLanguage;  // as Configuration > Language chooses it
        std::string shown;
    } cases[] = {
        {ChosenProgram::Graphics, "", platform::kEnglish, "The graphics program was not started: none is set." + english},
        {ChosenProgram::Editor, "", platform::kEnglish, "The editor was not started: none is set." + english},
        {ChosenProgram::Spreadsheet, "", platform::kEnglish,
         "The spreadsheet program was not started: none is set." + english},
        {ChosenProgram::Graphics, "Deutsch", platform::kEnglish, graphics},
        {ChosenProgram::Editor, "Deutsch", platform::kEnglish,
         "Der Editor wurde nicht gestartet: es ist keiner eingestellt." + german},
        {ChosenProgram::Spreadsheet, "Deutsch", platform::kEnglish,
         "Das Tabellenkalkulationsprogramm wurde nicht gestartet: es ist keines eingestellt." + german},
        {ChosenProgram::Graphics, "", platform::kGerman, graphics},
        {ChosenProgram::Graphics, "English", platform::kGerman, graphics},
        {ChosenProgram::Graphics, "", 3, "The graphics program was not started: none is set." + english},
    };
    for (const auto& c : cases) {
        LanguageScope language(c.language);
        platform::SetActiveLanguage(c.interfaceLanguage);
        // A new recorder for each row, so the comparison below sees the messages of this row alone
        // and also proves that exactly one was shown.
        testing_support::MessageRecorder messages;
        EXPECT_FALSE(ProgramIsSet("", c.program));
        EXPECT_EQ(messages.messages(), std::vector<std::string>{c.shown});
        EXPECT_TRUE(ProgramIsSet("/usr/bin/gimp", c.program));
        // Still one message: the call with a path answered true and showed nothing.
        EXPECT_EQ(messages.messages().size(), 1u);
    }
    // Without this the German interface of a late row could carry over into tests that run
    // afterwards.
    platform::SetActiveLanguage(platform::kEnglish);
}

TEST(ProgramChoiceHint, FollowsTheInterfaceLanguage)
{
    platform::SetActiveLanguage(platform::kGerman);
    EXPECT_EQ(ProgramChoiceHint(), "Ein anderes Programm unter Konfiguration im Hauptfenster von KorvaneEntry wählen.");
    platform::SetActiveLanguage(platform::kEnglish);
    EXPECT_EQ(ProgramChoiceHint(), "Choose another program under Configuration in KorvaneEntry's main window.");
}
