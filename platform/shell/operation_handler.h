#pragma once
// What the shell views ask of the file system, and who does it. The views
// never copy, move, rename or delete anything themselves: every user action
// (a menu command, a paste, a drop, a name edited in place) becomes one
// request handed to an operation handler, and what happened to each item is
// reported afterwards. A program replaces the handler to do more around the
// file steps (keep workbook rows in step with the pictures).

#include <string>
#include <system_error>
#include <vector>

namespace platform::shell {

enum class Operation { Copy, Move, Rename, Delete, NewFolder };

// The items and where they go:
//   Copy, Move   sources: full paths; destination: the folder they go into,
//                each keeping its name
//   Rename       sources: the one item's full path; destination: its new
//                full path
//   Delete       sources: full paths; destination: ""
//   NewFolder    sources: none; destination: the new folder's full path
struct OperationRequest {
    Operation operation = Operation::Copy;
    std::vector<std::string> sources;
    std::string destination;
};

enum class ItemResult {
    Done,     // the item was copied, moved, renamed, deleted or created
    Skipped,  // left as it was: its name was taken, or it already was there
    Failed,   // the system refused it (error says why); nothing was changed
    NotDone,  // not tried: the user cancelled, or an item before it failed
};

struct ItemOutcome {
    std::string source;  // as in the request; "" for a new folder
    std::string target;  // the path the item has (or would have) afterwards; "" for a delete
    ItemResult result = ItemResult::NotDone;
    std::error_code error;  // why it failed, or EEXIST for an item skipped on a clash
};

struct OperationOutcome {
    std::vector<ItemOutcome> items;  // one a source in order (a new folder: one)
    bool cancelled = false;          // the user cancelled at a name clash

    bool AnyDone() const;
};

class OperationHandler {
public:
    virtual ~OperationHandler() = default;
    // Carries out the request and answers what happened to each item. Tells
    // the user itself what failed and asks about name clashes.
    virtual OperationOutcome Perform(const OperationRequest& request) = 0;
};

// The full path an item `source` gets in `folder` (a copy or a move keeps the
// item's name).
std::string PathInFolder(const std::string& folder, const std::string& source);

}  // namespace platform::shell
