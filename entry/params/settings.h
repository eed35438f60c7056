#pragma once
// The settings of KorvaneEntry as they live in memory for the whole run. They
// are read from and written to the settings store by settings_registry.h.

#include <string>

namespace entry {

struct Settings {
    // Group Params.
    std::string ParamsPath;   // folder of the parameter files; its parent is the base folder
    std::string ProjectName;  // the culture-mapping entry chosen last
    std::string Charge;       // batch preset of a new workbook
    std::string User;         // co-worker preset
    std::string Quote;        // quotation preset
    std::string Prefix;       // prefix preset
    std::string ImagePath;    // root of the image database (read only)
    std::string Language;     // "Deutsch" selects the German message texts (read only)
    std::string ProgPath;     // folder of the program's own files (read only)

    // Group Modes.
    bool DebugMode = false;  // stored as "On" / "Off"

    // Group Config.
    std::string GraphicsProgrammPath;
    std::string EditorProgrammPath;
    std::string BrowserProgrammPath;
    std::string ExcelProgrammPath;
    std::string Benutzer;          // the user's access value (read only)
    bool IsAdministrator = false;  // Benutzer equals the installation's access value
};

}  // namespace entry
