/*
 * Reads the suite's settings from the registry into core::SuiteSettings and derives the two
 * GhostScript folders from the program path. The key names must be formed before the key is
 * opened, and the folders can only be derived once GhostScript has been read.
 */
#include "browser/suite/suite_registry.h"

#include "core/string_routines.h"
#include "core/suite_records.h"

namespace browser {
namespace {

constexpr const char* kGhostScriptPlaceholder = "%GhostScript%";

// For "C:\gs\gs8\bin\gs.exe" the folder is "C:\gs\gs8\bin\"; two more cuts leave "C:\gs\", and the
// fonts folder becomes "C:\gs\fonts\" in the end.
void DeriveGhostScriptFolders(core::VantrelPara& settings)
{
    settings.GhostScriptFolder = settings.GhostScript;
    settings.GhostScriptFonts.clear();
    if (settings.GhostScript.empty())
        return;
    if (settings.GhostScript != kGhostScriptPlaceholder)
        CutLastName(settings.GhostScriptFolder);
    settings.GhostScriptFonts = settings.GhostScriptFolder;
    if (settings.GhostScriptFolder == kGhostScriptPlaceholder)
        return;
    CutLastName(settings.GhostScriptFonts);
    CutLastName(settings.GhostScriptFonts);
    // The fonts folder ends in the same kind of separator as the program folder, or in "/" when
    // that has none.
    const auto separator = settings.GhostScriptFolder.find_last_of("/\\");
    settings.GhostScriptFonts += "fonts";
    settings.GhostScriptFonts += separator == std::string::npos ? '/' : settings.GhostScriptFolder[separator];
}

}  // namespace

void BuildSuiteKeys()
{
    if (SuiteProductName.empty())
        SuiteProductName = "Vantrel";
    SuiteBaseKey = "Software\\Vantrel Ltd\\" + SuiteProductName;
    SuiteParamsKey = SuiteBaseKey + "\\Params";
    SuiteProjectsKey = SuiteBaseKey + "\\Projects";
}

bool ParseOnFlag(const std::string& text)
{
    // A missing value reads as "" and so gives true, the same as "Off".
    return text != "On";
}

void CutLastName(std::string& path)
{
    if (path.size() < 2)
        return;
    // The search starts before the final character, so a closing separator is skipped: "a/b/"
    // becomes "a/". The size check above keeps size() - 2 from wrapping.
    const auto separator = path.find_last_of("/\\", path.size() - 2);
    if (separator != std::string::npos)
        path.erase(separator + 1);
}

void ReadSuiteRegistry(platform::Registry& registry)
{
    BuildSuiteKeys();
    registry.OpenKey(SuiteParamsKey, false);
    core::VantrelPara& s = core::SuiteSettings;
    s.ACDSee = registry.ReadString("ACDSee");
    bool ok = false;
    // ok is not looked at, because NoInteger::Zero already settles what a bad number gives.
    s.Broadth = core::StrToIntOk(registry.ReadString("Broadth"), 10, ok, core::NoInteger::Zero);
    s.Browser = registry.ReadString("Browser");
    s.Editor = registry.ReadString("Editor");
    s.Frequency = ParseOnFlag(registry.ReadString("Frequency"));
    s.GSView = registry.ReadString("GSView");
    s.GhostScript = registry.ReadString("GhostScript");
    s.Help = registry.ReadString("Help") != "HTMLHelp";
    s.Language = registry.ReadString("Language");
    s.MainDirPerm = registry.ReadString("MainDirPerm");
    s.MainDirKorvane = registry.ReadString("MainDirKorvane");
    s.MainDirPubl = registry.ReadString("MainDirPubl");
    s.MainDirTemp = registry.ReadString("MainDirTemp");
    s.ProgDir = registry.ReadString("ProgDir");
    s.PSPrinter = registry.ReadString("PSPrinter");
    s.Security = ParseOnFlag(registry.ReadString("Security"));
    s.SplashScreen = ParseOnFlag(registry.ReadString("SplashScreen"));
    s.KillOnError = ParseOnFlag(registry.ReadString("KillOnError"));
    s.HavrikDir = registry.ReadString("HavrikDir");
    s.PlesmarDir = registry.ReadString("PlesmarDir");
    DeriveGhostScriptFolders(s);
    registry.CloseKey();
}

}  // namespace browser
