#pragma once
// What the image browser's file operations mean for the input mask in
// KorvaneEntry. Every request of the browser's views passes here: an
// operation on the picture of the row the mask shows with edits not yet
// saved is refused (Save still has to find that picture where the row says);
// any other goes on to the handler that carries it out (the row keeping, or
// the plain file operations), and afterwards the mask reads the row it shows
// again, so it shows what the workbook now holds.

#include "platform/shell/operation_handler.h"

#include <functional>
#include <string>

namespace entry {

// The message of a refused operation; the picture's path follows.
inline constexpr const char* UnsavedRowRefusal =
    "The input mask shows the row of this picture with changes that are not saved yet. Save or "
    "undo them first; nothing was changed:\n";

class BrowseOperationHandler : public platform::shell::OperationHandler {
public:
    // The picture the mask must keep where it is ("" for none).
    using UnsavedPicture = std::function<std::string()>;
    // The mask reads its row again.
    using Reload = std::function<void()>;

    // next carries out what is not refused; not owned.
    explicit BrowseOperationHandler(platform::shell::OperationHandler* next) : next_(next) {}

    void SetNext(platform::shell::OperationHandler* next) { next_ = next; }
    platform::shell::OperationHandler* Next() const { return next_; }
    void SetMask(UnsavedPicture unsavedPicture, Reload reload)
    {
        unsavedPicture_ = std::move(unsavedPicture);
        reload_ = std::move(reload);
    }

    platform::shell::OperationOutcome Perform(const platform::shell::OperationRequest& request) override;

private:
    platform::shell::OperationHandler* next_;
    UnsavedPicture unsavedPicture_;
    Reload reload_;
};

}  // namespace entry
