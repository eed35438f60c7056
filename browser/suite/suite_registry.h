#pragma once
// The settings of the wider analysis suite, read from the current user's key
// "Software\Vantrel Ltd\Vantrel\Params" into core::SuiteSettings. Read once
// at start-up, and only when the program runs under another name than its
// own. Nothing here starts the programs the settings name.

#include "platform/registry.h"

#include <string>

namespace browser {

// Never set in this program, so "Vantrel" is used.
inline std::string SuiteProductName;
inline std::string SuiteBaseKey;      // "Software\Vantrel Ltd\" + SuiteProductName
inline std::string SuiteParamsKey;    // SuiteBaseKey + "\Params"
inline std::string SuiteProjectsKey;  // SuiteBaseKey + "\Projects"

// Forms the three key names (SuiteProductName "Vantrel" when empty).
void BuildSuiteKeys();

// false exactly for "On" (case-sensitive): the suite's flags are clear when on.
bool ParseOnFlag(const std::string& text);

// Removes the last name of path: everything after the last "/" or "\" that is
// not its final character (the separator stays). Without one, nothing changes.
void CutLastName(std::string& path);

// BuildSuiteKeys, then the twenty values of SuiteParamsKey (root of registry)
// into core::SuiteSettings. A missing key or value reads as "", "Broadth" that
// is no number as 0; flags through ParseOnFlag, Help clear only for
// "HTMLHelp". GhostScriptFolder is GhostScript without its file name,
// GhostScriptFonts two folders higher + "fonts" and a separator;
// "%GhostScript%" stays in both, an empty value leaves both empty.
void ReadSuiteRegistry(platform::Registry& registry);

}  // namespace browser
