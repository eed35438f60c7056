#pragma once
// The image browser's file operations with the workbook rows kept in step:
// a move, copy, rename or delete of pictures and folders below the images
// folder, and the rows that name those pictures rewritten to name their new
// places.
//
// A run is planned as a whole before the first file is touched: every source
// item (a picture is a file whose name ends ".gif" in any case; a folder
// stands for every picture below it) and every row that names one of its
// pictures, each rewritten row checked to compose exactly the picture's new
// path. Items that would leave a row naming a picture that is not there (a
// folder that is no find-unit folder, a name the row's fields cannot
// express, a place outside the images folder, the delete of a picture a row
// names) are listed in one question, whose default is No: No changes
// nothing, Yes does them and leaves their rows as they are.
//
// The run is then written to the workbook's pending-operation journal, so
// that a crash at any step is finished at the next open of the job, and done
// item by item: the file step (never replacing anything; a name that is
// taken asks whether to skip the item or stop), the item's rows, the index
// (old key out, new key in). One save of the workbook follows. A failed step
// stops the run; the items done before it stay and are saved. When the save
// fails, the items done are taken back (copies go to the trash) and their
// rows restored; a picture that cannot be put back keeps its new row and is
// named in the message and the crash log.
//
// No Qt here: the window's operation handler turns a shell request into a
// KeepRequest and a KeepOutcome's items into the shell's item outcomes.

#include "entry/images/image_index.h"
#include "entry/images/picture_steps.h"
#include "entry/images/trash.h"
#include "entry/workbook/pending_journal.h"

#include <cstdint>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace entry {

enum class KeepOperation { Copy, Move, Rename, Delete };

// As the shell reports an operation: the sources are full paths; the
// destination is the folder they go into (Copy, Move), the one source's new
// full path (Rename) or "" (Delete).
struct KeepRequest {
    KeepOperation operation = KeepOperation::Move;
    std::vector<std::string> sources;
    std::string destination;
};

enum class KeptResult {
    Done,     // the item was copied, moved, renamed or deleted
    Skipped,  // left as it was: its new name was taken
    Failed,   // the system refused it (error says why); the item is as it was
    NotDone,  // not tried: the user said No or stopped, or an item before it failed
    TakenBack,  // done, then put back because the workbook could not be saved
};

struct KeptItem {
    std::string source;  // as in the request
    std::string target;  // the path it has (or would have) afterwards; "" for a delete
    KeptResult result = KeptResult::NotDone;
    std::error_code error;
    std::uint32_t rowsRewritten = 0;  // rows that now name its new place
    std::vector<std::uint32_t> rows;  // their positions (sheet rows)
    std::uint32_t rowsLeft = 0;       // rows left naming its old place (the user agreed)
};

struct KeepOutcome {
    std::vector<KeptItem> items;  // one a source, in order
    bool cancelled = false;       // No to the question, or Cancel at a name clash
    bool saved = false;           // rows were rewritten and the workbook saved
    // Pictures left out of step with their rows (each with where it is now).
    std::vector<std::string> outOfStep;
};

class RowKeeper {
public:
    // index: over the open workbook's rows (its ImageRowStore saves the
    // workbook) and the images folder. journal: the open workbook's pending
    // journal. log: the picture log. crashLog: takes the lines that list what
    // could not be put back (the program's crash log).
    RowKeeper(ImageIndex& index, Trash& trash, PendingJournal& journal, StepLog log,
              std::function<void(const std::string&)> crashLog);

    // Carries out the request; tells the user through the core's dialog
    // sink what failed, and asks about the items that would break rows and
    // about name clashes.
    KeepOutcome Perform(const KeepRequest& request);

    // Rows that must not be rewritten now (the input mask shows the row with
    // edits not saved yet): a request whose pictures such a row names is
    // refused as a whole, nothing changed.
    void SetBusyRows(std::function<bool(std::uint32_t row)> busy) { busy_ = std::move(busy); }

private:
    ImageIndex& index_;
    Trash& trash_;
    PendingJournal& journal_;
    StepLog log_;
    std::function<void(const std::string&)> crashLog_;
    std::function<bool(std::uint32_t row)> busy_;
};

// The name of an operation in the journal and the picture log: "Copy",
// "Move", "Rename", "Delete".
const char* KeepOperationName(KeepOperation operation);

}  // namespace entry
