/*
 * Wraps the next operation handler with a check before it and a reload after it. Perform asks for
 * the picture with unsaved edits, turns the request down when that picture is among its sources,
 * and otherwise passes it on once. Both mask callbacks may be unset, but next_ must point to a
 * handler before a request gets past the check.
 */
#include "entry/ui/browse_operation_handler.h"

#include "core/messages.h"
#include "entry/mask/mask_browse.h"

#include <exception>

namespace entry {

using platform::shell::ItemOutcome;
using platform::shell::ItemResult;
using platform::shell::OperationOutcome;
using platform::shell::OperationRequest;

OperationOutcome BrowseOperationHandler::Perform(const OperationRequest& request)
{
    const std::string kept = unsavedPicture_ ? unsavedPicture_() : std::string();
    if (!kept.empty() && PathAmongItems(kept, request.sources)) {
        core::ShowMessageDialog(UnsavedRowRefusal + kept, core::DialogType::Warning, {core::DialogButton::OK});
        // A refusal covers the whole request: with three sources, one of them the kept picture,
        // three NotDone items come back and none of the three is carried out.
        OperationOutcome refused;
        for (const std::string& source : request.sources)
            refused.items.push_back(ItemOutcome{source, {}, ItemResult::NotDone, {}});
        return refused;
    }
    OperationOutcome outcome;
    try {
        outcome = next_->Perform(request);
    } catch (const std::exception& error) {
        // What was done is not known here: the mask reads its row again.
        core::ShowMessageDialog(error.what(), core::DialogType::Error, {core::DialogButton::OK});
        for (const std::string& source : request.sources)
            outcome.items.push_back(ItemOutcome{source, {}, ItemResult::Failed, {}});
        if (reload_)
            reload_();
        return outcome;
    }
    // A request that did nothing leaves the mask as it is.
    if (outcome.AnyDone() && reload_)
        reload_();
    return outcome;
}

}  // namespace entry
