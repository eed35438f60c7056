#pragma once
// Edit mode in the input mask window: its buttons wired to the edit-mode
// controller, and what the controller answers applied to the controls
// (enabled states, captions of the active order, search mode).

#include "entry/images/trash.h"
#include "entry/mask/edit_mode.h"
#include "entry/ui/command_dialogs.h"

#include <QTimer>

#include <functional>

namespace entry {

class TMask;

class TMaskEditMode : public EditModeView {
public:
    TMaskEditMode(TMask& mask, EnterKorvaneDefs& defs, TXLSForm& form, MaskController& controller);

    EditModeController& Controller() { return controller_; }
    // Pictures that leave the tree go to trash instead of the desktop's;
    // the scan choice of Open asks dialogs instead of a file dialog.
    void UseTrash(Trash& trash) { trash_.chosen = &trash; }
    void UseCommandDialogs(CommandDialogs& dialogs) { dialogs_ = &dialogs; }
    // The trash in use (the desktop's unless another was chosen).
    Trash& PictureTrash() { return trash_; }

    // EditModeView
    void ShowMoveButtons(const MoveButtons& buttons) override;
    void ShowSortOrder(std::uint8_t activeOrder, const OrderCaptions& captions) override;
    void EnableEditNavigation(bool enable) override;
    void SetSearchMode(bool on) override;
    void CheckPicturesLater() override;

private:
    void Connect(const char* control, std::function<void()> handler);
    void Enable(const char* control, bool enable);

    // The desktop's trash unless another was chosen.
    class ChosenTrash : public Trash {
    public:
        std::string MoveToTrash(const std::string& path, std::error_code& error) override
        {
            return Target().MoveToTrash(path, error);
        }
        std::error_code Restore(const std::string& place, const std::string& path) override
        {
            return Target().Restore(place, path);
        }
        Trash* chosen = nullptr;

    private:
        Trash& Target() { return chosen != nullptr ? *chosen : desktop_; }
        DesktopTrash desktop_;
    };

    TMask& mask_;
    // Runs the steps of the check of the rows' pictures while the window has
    // nothing else to do.
    QTimer pictureCheck_;
    ChosenTrash trash_;
    QtCommandDialogs ownDialogs_;
    CommandDialogs* dialogs_ = &ownDialogs_;
    EditModeController controller_;
};

}  // namespace entry
