#include "entry/params/bilingual_message.h"

#include "entry/params/enter_korvane_defs.h"
#include "platform/run_program.h"

namespace entry {

const std::string& ChooseMessageText(std::string_view language, const std::string& english,
                                     const std::string& german)
{
    return language == "Deutsch" ? german : english;
}

core::DialogButton BilingualMessageDlg(const std::string& english, const std::string& german,
                                       const std::string& /*unused*/, core::DialogType type,
                                       const core::DialogButtons& buttons)
{
    return core::ShowMessageDialog(ChooseMessageText(Defs().settings.Language, english, german), type, buttons);
}

void ShowBilingualError(const std::string& english, const std::string& german)
{
    BilingualMessageDlg(english, german, "", core::DialogType::Error, {core::DialogButton::OK});
}

std::string ProgramChoiceHint()
{
    return ChooseMessageText(Defs().settings.Language,
                             "Choose another program under Configuration in KorvaneEntry's main window.",
                             "Ein anderes Programm unter Konfiguration im Hauptfenster von KorvaneEntry wählen.");
}

bool ProgramIsSet(const std::string& path, ChosenProgram program)
{
    if (!path.empty())
        return true;
    struct Missing {
        const char* english;
        const char* german;
    };
    constexpr Missing Texts[] = {
        {"The graphics program was not started: none is set.",
         "Das Grafikprogramm wurde nicht gestartet: es ist keines eingestellt."},
        {"The editor was not started: none is set.", "Der Editor wurde nicht gestartet: es ist keiner eingestellt."},
        {"The spreadsheet program was not started: none is set.",
         "Das Tabellenkalkulationsprogramm wurde nicht gestartet: es ist keines eingestellt."},
    };
    const Missing& missing = Texts[static_cast<int>(program)];
    core::ShowMessage(ChooseMessageText(Defs().settings.Language,
                                        std::string(missing.english) +
                                            "\nChoose it under Configuration in KorvaneEntry's main window.",
                                        std::string(missing.german) +
                                            "\nBitte unter Konfiguration im Hauptfenster von KorvaneEntry wählen."));
    return false;
}

int RunGraphicsProgram(const std::string& path, const std::string& file)
{
    if (!ProgramIsSet(path, ChosenProgram::Graphics))
        return -1;
    return platform::RunAndWait(path, "", {file}, ProgramChoiceHint());
}

}  // namespace entry
