#include "entry/mask/held_messages.h"

#include "entry/params/bilingual_message.h"
#include "entry/params/enter_korvane_defs.h"

#include <utility>

namespace entry {

HeldMessages::HeldMessages()
    : previous_(core::SetDialogSink([this](const std::string& text, core::DialogType type,
                                           const core::DialogButtons& buttons) { return Dialog(text, type, buttons); }))
{
}

HeldMessages::~HeldMessages()
{
    try {
        Flush();
    } catch (...) {
        // A sink that throws loses the held text, never the sink below.
    }
    core::SetDialogSink(std::move(previous_));
}

void HeldMessages::Show(const std::string& english, const std::string& german)
{
    const std::string held = held_.empty() ? std::string() : held_ + "\n";
    held_.clear();
    Forward(ChooseMessageText(Defs().settings.Language, held + english, held + german), core::DialogType::Error,
            {core::DialogButton::OK});
}

void HeldMessages::ShowBefore(const std::string& english, const std::string& german)
{
    if (held_.empty())
        return;
    const std::string held = std::move(held_);
    held_.clear();
    // The first line is the program's own and follows the language chosen;
    // what is held is as the checks said it.
    Forward(OwnMessageText(english, german) + "\n" + held, core::DialogType::Error,
            {core::DialogButton::OK});
}

core::DialogButton HeldMessages::Dialog(const std::string& text, core::DialogType type,
                                        const core::DialogButtons& buttons)
{
    if (!OkOnly(buttons))
        return Forward(text, type, buttons);  // what is held waits for the answer's outcome
    if (holding_) {
        held_ += held_.empty() ? text : "\n" + text;
        return core::DialogButton::OK;
    }
    if (held_.empty())
        return Forward(text, type, buttons);
    // Why the record is not stored comes first; what the checks found follows.
    const std::string held = std::move(held_);
    held_.clear();
    return Forward(text + "\n" + held, type, buttons);
}

void HeldMessages::Flush()
{
    if (held_.empty())
        return;
    const std::string held = std::move(held_);
    held_.clear();
    Forward(held, core::DialogType::Error, {core::DialogButton::OK});
}

core::DialogButton HeldMessages::Forward(const std::string& text, core::DialogType type,
                                         const core::DialogButtons& buttons)
{
    core::DialogSink mine = core::SetDialogSink(previous_);
    core::DialogButton answer = core::DialogButton::OK;
    try {
        answer = core::ShowMessageDialog(text, type, buttons);
    } catch (...) {
        previous_ = core::SetDialogSink(std::move(mine));
        throw;
    }
    previous_ = core::SetDialogSink(std::move(mine));
    return answer;
}

}  // namespace entry
