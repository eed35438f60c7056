/*
 * Lets the user pick an external program and stores the choice. The four public choosers differ
 * only in the setting, label and writer they pass to ChooseProgram, which opens the dialog, checks
 * the answer, changes the setting and writes it. The dialog comes from the caller, so the logic
 * here does not depend on a particular file dialog.
 */
#include "entry/dialogs/program_choosers.h"

#include "core/messages.h"
#include "entry/params/settings_registry.h"
#include "platform/translation.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace entry {
namespace {

constexpr std::string_view Form = "TKEConfig";

constexpr platform::FormText Texts[] = {
    {"BrowserFilter", "Image browser", "Bildbetrachter"},
    {"GraphicsFilter", "Graphics program", "Grafikprogramm"},
    {"EditorFilter", "Editor", "Editor"},
    {"ExcelFilter", "Spreadsheet program", "Tabellenkalkulation"},
    {"NotExecutable", "This file is not a program that can be run; the setting stays as it was:",
     "Diese Datei ist kein ausführbares Programm; die Einstellung bleibt, wie sie war:"},
};
const platform::FormTextsAtStart TextsAtStart{Form, Texts};

constexpr char DefaultProgramFolder[] = "/usr/bin";

std::string Text(std::string_view id)
{
    return platform::Tr(Form, id);
}

using ConfigWriter = void (*)(platform::Registry&, const Settings&);

// The setting and the writer must belong together: the new path goes into the member, and the
// writer then gets the whole settings object to store from.
bool ChooseProgram(std::string Settings::*setting, std::string_view filterId, ConfigWriter write,
                   Settings& settings, platform::Registry& registry, ProgramDialogs& dialogs)
{
    const std::optional<std::string> chosen =
        dialogs.ChooseProgram(Text(filterId), ProgramDialogFolder(settings.*setting));
    // An empty answer counts as cancelled, without a message.
    if (!chosen || chosen->empty())
        return false;
    // The check comes before the assignment, so a refused file leaves both setting and store as
    // they were.
    if (!IsExecutableProgram(*chosen)) {
        core::ShowMessageDialog(Text("NotExecutable") + "\n" + *chosen, core::DialogType::Error,
                                {core::DialogButton::OK});
        return false;
    }
    settings.*setting = *chosen;
    write(registry, settings);
    return true;
}

}  // namespace

std::string ProgramDialogFolder(const std::string& program)
{
    const std::size_t slash = program.rfind('/');
    if (slash != std::string::npos) {
        // A program directly under the root, such as "/gimp", has its slash at 0, where substr
        // would give an empty folder. A bare "gimp" has no slash and falls through to the default.
        const std::string folder = slash == 0 ? std::string("/") : program.substr(0, slash);
        std::error_code error;
        // With the error code, a folder that cannot be examined counts as missing and does not
        // throw.
        if (std::filesystem::is_directory(folder, error))
            return folder;
    }
    return DefaultProgramFolder;
}

bool IsExecutableProgram(const std::string& path)
{
    std::error_code error;
    // The execute permission alone is not enough, because folders usually carry it too.
    // is_regular_file follows links, so a link to a program passes.
    return !path.empty() && std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

bool ConfigChooseBrowser(Settings& settings, platform::Registry& registry, ProgramDialogs& dialogs)
{
    return ChooseProgram(&Settings::BrowserProgrammPath, "BrowserFilter", WriteBrowserProgramPath, settings,
                         registry, dialogs);
}

bool ConfigChoosePaintProgram(Settings& settings, platform::Registry& registry, ProgramDialogs& dialogs)
{
    return ChooseProgram(&Settings::GraphicsProgrammPath, "GraphicsFilter", WriteGraphicsProgramPath, settings,
                         registry, dialogs);
}

bool ConfigChooseEditor(Settings& settings, platform::Registry& registry, ProgramDialogs& dialogs)
{
    return ChooseProgram(&Settings::EditorProgrammPath, "EditorFilter", WriteEditorProgramPath, settings, registry,
                         dialogs);
}

bool ConfigChooseExcel(Settings& settings, platform::Registry& registry, ProgramDialogs& dialogs)
{
    return ChooseProgram(&Settings::ExcelProgrammPath, "ExcelFilter", WriteExcelProgramPath, settings, registry,
                         dialogs);
}

}  // namespace entry
