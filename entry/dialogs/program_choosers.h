#pragma once
// Choosing the external programs KorvaneEntry starts: the image browser, the
// graphics program for the plate scans, the text editor and the spreadsheet
// program. A chosen program is its setting at once and written at once to
// the settings store (its one Config value); a cancelled choice, or a file
// that cannot be run, changes nothing.

#include "entry/params/settings.h"
#include "platform/registry.h"

#include <optional>
#include <string>

namespace entry {

// The file dialog of the choosers; answers the chosen file, or nothing when
// cancelled.
class ProgramDialogs {
public:
    virtual ~ProgramDialogs() = default;
    // An existing file, offered under filterLabel (any name: programs have no
    // extension here), starting in initialFolder.
    virtual std::optional<std::string> ChooseProgram(const std::string& filterLabel,
                                                     const std::string& initialFolder) = 0;
};

// Where a chooser starts: the folder of the program set now, when that folder
// exists; otherwise /usr/bin.
std::string ProgramDialogFolder(const std::string& program);

// A regular file (a link to one counts) that this user may execute.
bool IsExecutableProgram(const std::string& path);

// Each answers true when a program was chosen and stored.
bool ConfigChooseBrowser(Settings& settings, platform::Registry& registry, ProgramDialogs& dialogs);
bool ConfigChoosePaintProgram(Settings& settings, platform::Registry& registry, ProgramDialogs& dialogs);
bool ConfigChooseEditor(Settings& settings, platform::Registry& registry, ProgramDialogs& dialogs);
bool ConfigChooseExcel(Settings& settings, platform::Registry& registry, ProgramDialogs& dialogs);

}  // namespace entry
