#pragma once
// The operation handler that carries out the shell views' requests with the
// data-safe file primitives: moves and renames with MoveFileNoReplace, copies
// with CopyFileNoReplace (a folder copied entry by entry, a symbolic link
// copied as a link and never followed), deletes through the trash, new
// folders with mkdir. Nothing is ever replaced: a name that is taken asks
// whether to skip the item or cancel. A failure stops the operation; the
// user is told which item failed and why.

#include "platform/shell/operation_handler.h"

#include <functional>
#include <string>
#include <system_error>

namespace platform::shell {

// Moves the item at path to the trash; false with error set when the trash
// refuses it (the item then stays where it is).
using TrashFunction = std::function<bool(const std::string& path, std::error_code& error)>;

class FileOperations : public OperationHandler {
public:
    explicit FileOperations(TrashFunction trash);
    OperationOutcome Perform(const OperationRequest& request) override;

private:
    TrashFunction trash_;
};

// How the user answered a name clash.
enum class ClashAnswer { Skip, Cancel };

// Tells the user that `target` exists and is not replaced, through the core's
// dialog sink. With more items to follow the user may skip this one (Yes) or
// cancel the rest (Cancel); for the last item there is nothing to decide and
// the answer is Skip.
ClashAnswer AskAboutClash(const std::string& target, bool moreFollow);

}  // namespace platform::shell
