#pragma once
// The mask without a window, for the programs that drive the controller by
// themselves (the demo job's maker, the benchmarks): it shows nothing and
// keeps the fields it was shown last, to fill in the next record from.

#include "entry/mask/mask_controller.h"

namespace entry {

class WindowlessView : public MaskView {
public:
    void ShowFields(const MaskFields& fields, bool) override { shown = fields; }
    void ClearPicture() override {}
    bool ShowPicture(const std::string&) override { return true; }
    void ShowPlaceholder() override {}
    void ShowImageStatus(const std::string&, const std::string&) override {}
    void ShowImageSize(const std::string&, const std::string&) override {}
    void SetMaskChanged(bool) override {}
    void WaitWithMessages(std::chrono::milliseconds) override {}
    void PostToGui(std::function<void()>) override {}
    void ShowEditControls(bool, bool) override {}

    MaskFields shown;
};

}  // namespace entry
