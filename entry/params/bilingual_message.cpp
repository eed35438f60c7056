/*
 * Picks between the English and German wording of a message and shows it as a dialog. The dialogs
 * go by the Language setting alone, while OwnMessageText asks the platform's interface language
 * first.
 */
#include "entry/params/bilingual_message.h"

#include "entry/params/enter_korvane_defs.h"
#include "platform/translation.h"

namespace entry {

const std::string& ChooseMessageText(std::string_view language, const std::string& english,
                                     const std::string& german)
{
    return language == "Deutsch" ? german : english;
}

// The result refers to one of the two arguments, so a caller passing temporaries must copy it
// before the statement ends.
const std::string& OwnMessageText(const std::string& english, const std::string& german)
{
    return platform::ActiveLanguage() == platform::kGerman ? german
                                                          : ChooseMessageText(Defs().settings.Language, english, german);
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

}  // namespace entry
