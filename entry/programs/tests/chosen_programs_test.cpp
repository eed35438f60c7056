#include "entry/programs/chosen_programs.h"

#include "core/tests/test_support.h"
#include "entry/params/tests/language_scope.h"
#include "entry/params/enter_korvane_defs.h"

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
    const struct {
        ChosenProgram program;
        const char* language;
        std::string shown;
    } cases[] = {
        {ChosenProgram::Graphics, "", "The graphics program was not started: none is set." + english},
        {ChosenProgram::Editor, "", "The editor was not started: none is set." + english},
        {ChosenProgram::Spreadsheet, "", "The spreadsheet program was not started: none is set." + english},
        {ChosenProgram::Graphics, "Deutsch", "Das Grafikprogramm wurde nicht gestartet: es ist keines eingestellt." + german},
        {ChosenProgram::Editor, "Deutsch", "Der Editor wurde nicht gestartet: es ist keiner eingestellt." + german},
        {ChosenProgram::Spreadsheet, "Deutsch",
         "Das Tabellenkalkulationsprogramm wurde nicht gestartet: es ist keines eingestellt." + german},
    };
    for (const auto& c : cases) {
        LanguageScope language(c.language);
        testing_support::MessageRecorder messages;
        EXPECT_FALSE(ProgramIsSet("", c.program));
        EXPECT_EQ(messages.messages(), std::vector<std::string>{c.shown});
        EXPECT_TRUE(ProgramIsSet("/usr/bin/gimp", c.program));
        EXPECT_EQ(messages.messages().size(), 1u);
    }
}
