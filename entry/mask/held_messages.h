#pragma once
// Holds back the messages of the field checks and of the workbook's save
// while a record is stored, so that the user gets them in one message that
// also says what became of the record and its picture. A question asked
// meanwhile leaves them held (its answer decides what is stored); a message
// shown meanwhile (why nothing is stored) comes first, with what is held
// after it in the same message. What is still held at the end is shown as it
// is.

#include "core/messages.h"

#include <string>

namespace entry {

class HeldMessages {
public:
    HeldMessages();
    ~HeldMessages();
    HeldMessages(const HeldMessages&) = delete;
    HeldMessages& operator=(const HeldMessages&) = delete;

    // Runs f; the messages it shows with only an OK button are held.
    template <typename F>
    bool Hold(F&& f)
    {
        holding_ = true;
        const bool result = f();
        holding_ = false;
        return result;
    }
    // Shows what is held with one more line (English and German by the
    // Language setting).
    void Show(const std::string& english, const std::string& german);
    // Shows one line first (in the language chosen for the program's own
    // texts) and what is held after it, when something is held; otherwise
    // nothing.
    void ShowBefore(const std::string& english, const std::string& german);

private:
    core::DialogButton Dialog(const std::string& text, core::DialogType type, const core::DialogButtons& buttons);
    void Flush();
    bool OkOnly(const core::DialogButtons& buttons) const
    {
        return buttons.empty() || buttons == core::DialogButtons{core::DialogButton::OK};
    }
    core::DialogButton Forward(const std::string& text, core::DialogType type, const core::DialogButtons& buttons);

    core::DialogSink previous_;
    std::string held_;
    bool holding_ = false;
};

}  // namespace entry
