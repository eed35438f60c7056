/*
 * Stands between the commands and the programs the user has chosen. An empty path leads to a
 * message and no start; any other path counts as set, without a look at the file behind it.
 * RunGraphicsProgram passes through ProgramIsSet before it starts anything. Each text is held in
 * English and German, and OwnMessageText picks the one shown.
 */
#include "entry/programs/chosen_programs.h"

#include "core/messages.h"
#include "entry/params/bilingual_message.h"
#include "platform/run_program.h"

namespace entry {

namespace {

struct NotSetTexts {
    const char* english;
    const char* german;
};

// What the user is told when no program is set for that use.
NotSetTexts NotSet(ChosenProgram program)
{
    switch (program) {
    case ChosenProgram::Graphics:
        return {"The graphics program was not started: none is set.",
                "Das Grafikprogramm wurde nicht gestartet: es ist keines eingestellt."};
    case ChosenProgram::Editor:
        return {"The editor was not started: none is set.",
                "Der Editor wurde nicht gestartet: es ist keiner eingestellt."};
    case ChosenProgram::Spreadsheet:
        return {"The spreadsheet program was not started: none is set.",
                "Das Tabellenkalkulationsprogramm wurde nicht gestartet: es ist keines eingestellt."};
    }
    // Reached only with a value outside the three enumerators, since each case above returns.
    return {"The program was not started: none is set.",
            "Das Programm wurde nicht gestartet: es ist keines eingestellt."};
}

}  // namespace

std::string ProgramChoiceHint()
{
    return OwnMessageText("Choose another program under Configuration in KorvaneEntry's main window.",
                          "Ein anderes Programm unter Konfiguration im Hauptfenster von KorvaneEntry wählen.");
}

bool ProgramIsSet(const std::string& path, ChosenProgram program)
{
    if (!path.empty())
        return true;
    const NotSetTexts missing = NotSet(program);
    core::ShowMessage(OwnMessageText(std::string(missing.english) +
                                         "\nChoose it under Configuration in KorvaneEntry's main window.",
                                     std::string(missing.german) +
                                         "\nBitte unter Konfiguration im Hauptfenster von KorvaneEntry wählen."));
    return false;
}

int RunGraphicsProgram(const std::string& path, const std::string& file)
{
    // ProgramIsSet has already told the user, so -1 goes back without a second message.
    if (!ProgramIsSet(path, ChosenProgram::Graphics))
        return -1;
    // The hint serves a path that is set but does not start, which the check above cannot detect.
    return platform::RunAndWait(path, "", {file}, ProgramChoiceHint());
}

}  // namespace entry
