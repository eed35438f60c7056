#pragma once
// Records every dialog shown through core::ShowMessageDialog while it lives
// and answers with scripted buttons (the first offered button once the script
// is used up).

#include "core/messages.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

struct RecordedDialog {
    std::string text;
    core::DialogType type;
    core::DialogButtons buttons;
};

class DialogRecorder {
public:
    DialogRecorder() : state_(std::make_shared<State>()), scope_(Sink(state_)) {}

    const std::vector<RecordedDialog>& dialogs() const { return state_->dialogs; }
    // The next dialogs answer these buttons, in order.
    void Answer(core::DialogButton button) { state_->answers.push_back(button); }

private:
    struct State {
        std::vector<RecordedDialog> dialogs;
        std::deque<core::DialogButton> answers;
    };

    static core::DialogSink Sink(std::shared_ptr<State> state)
    {
        return [state](const std::string& text, core::DialogType type, const core::DialogButtons& buttons) {
            state->dialogs.push_back({text, type, buttons});
            if (!state->answers.empty()) {
                const auto answer = state->answers.front();
                state->answers.pop_front();
                return answer;
            }
            return buttons.empty() ? core::DialogButton::OK : buttons.front();
        };
    }

    std::shared_ptr<State> state_;
    core::ScopedDialogSink scope_;
};

}  // namespace testing_support
