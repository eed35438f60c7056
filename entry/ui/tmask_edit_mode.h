#pragma once
// Edit mode in the input mask window: its buttons wired to the edit-mode
// controller, and what the controller answers applied to the controls
// (enabled states, captions of the active order, search mode).

#include "entry/images/trash.h"
#include "entry/mask/edit_mode.h"

#include <functional>

namespace entry {

class TMask;

class TMaskEditMode : public EditModeView {
public:
    TMaskEditMode(TMask& mask, EnterKorvaneDefs& defs, TXLSForm& form, MaskController& controller);

    EditModeController& Controller() { return controller_; }

    // EditModeView
    void ShowMoveButtons(const MoveButtons& buttons) override;
    void ShowSortOrder(std::uint8_t activeOrder, const OrderCaptions& captions) override;
    void EnableEditNavigation(bool enable) override;
    void SetSearchMode(bool on) override;

private:
    void Connect(const char* control, std::function<void()> handler);
    void Enable(const char* control, bool enable);

    TMask& mask_;
    DesktopTrash trash_;
    EditModeController controller_;
};

}  // namespace entry
