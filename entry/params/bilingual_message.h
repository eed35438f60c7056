#pragma once
// KorvaneEntry's message routine: a standard message dialog that shows the
// German text when the setting Language is exactly "Deutsch" and the English
// text otherwise. It goes through the core's dialog sink, which the program
// shows as a message box and tests record.

#include "core/messages.h"

#include <string>
#include <string_view>

namespace entry {

// The text shown for a Language setting: german only for exactly "Deutsch".
const std::string& ChooseMessageText(std::string_view language, const std::string& english,
                                     const std::string& german);

// A text of KorvaneEntry's own that no translation table holds: the German
// text when the interface language is German (chosen at start or under
// Configuration > Language) or the Language setting of Defs() is exactly
// "Deutsch", the English text otherwise.
const std::string& OwnMessageText(const std::string& english, const std::string& german);

// Shows the English or German text (by the Language setting of Defs()) as a
// dialog of the given type with the given buttons and answers the button
// pressed. The third text is not shown; callers pass it for reference.
core::DialogButton BilingualMessageDlg(const std::string& english, const std::string& german,
                                       const std::string& unused, core::DialogType type,
                                       const core::DialogButtons& buttons);

// The error dialog with one OK button that the parameter readers use.
void ShowBilingualError(const std::string& english, const std::string& german);

}  // namespace entry
