#pragma once
// The record of the picture operations whose rows the workbook file does not
// hold yet: "<workbook>.pending", beside the workbook.
//
// An operation that moves pictures and changes rows (a new record, an edited
// row whose picture moves, Delete, Undo, Divide, Insert, Replace, the
// culture rename, and the image browser's moves, copies and renames) writes
// its plan here before its first file step: each planned picture step, the
// sheet row and the row's values as they will be written, the rows whose
// picture-path columns follow the pictures, or the rows written whole. The file is
// written atomically and flushed, file and folder. A successful save of the
// workbook writes every row the operations changed, so the file is removed
// then (once the operation in progress has committed its steps). Until then
// the operations accumulate: a save that failed leaves its operation here,
// and the next ones are added after it.
//
// The file also holds the identity of the workbook file when the first of
// its operations began, and a fingerprint of its bytes then. Every save
// replaces the workbook file, so a file of another identity has been saved
// since: its rows hold every operation here; unless its bytes are still
// those of then (the job folder was copied or moved to another file
// system). It holds the job's base folder then too (the folder of "Images"
// and "Temp"), so that the paths of a job folder copied, moved or reached by
// another mount path are read relative to where the job is now. When a job
// is opened, the operations found here are finished or taken back from what
// is found on disk (pending_repair.h in entry/mask).
//
// An operation that ended (taken back whole, or complete with no row for the
// workbook to hold) leaves the file at once. When the file cannot be
// rewritten without it (a full disk), the empty mark "<workbook>.pending.ended"
// is made beside it: the last operation of the file has ended, and the repair
// removes it without a word. The mark goes before the file is written again.
//
// Format: UTF-8 text lines, fields separated by a tab; in every field "\"
// is written "\\", a tab "\t", a line feed "\n" and a carriage return "\r",
// so any path or cell text is kept as it is. The first line names the
// format; then "workbook" with the identity, "base" with the base folder
// ("" when not known) and "content" with the fingerprint ("" when the file
// could not be read), then each operation from "operation" to "end". A
// journal of the first format, without "base" and "content", is read too.

#include "entry/params/dataset.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace entry {

struct PendingStep {
    enum class Kind {
        Move,      // the picture goes from `from` to `to` (never replacing)
        Trash,     // the picture at `from` goes to the desktop's trash
        SetAside,  // the picture at `from`, which the user chose to delete for
                   // good, waits under the hidden name `to` until the save
        Copy,      // the file `from` is copied to the new name `to`
    };
    Kind kind = Kind::Move;
    std::string from;
    std::string to;

    bool operator==(const PendingStep&) const = default;
};

enum class RowChange {
    None,    // the rows stay (a Replace of a picture only)
    Append,  // `values` becomes sheet row `row`, after the last one
    Write,   // sheet row `row`, now `before`, becomes `values`
    Insert,  // `values` is inserted at sheet row `row`; later rows move down
    Delete,  // sheet row `row`, now `before`, is deleted; later rows move up
};

// A row whose picture-path columns (1, 26..30, 37..44, 53..55: ImagePathCells
// of image_names.h) change from `before` to `after`; its other columns stay.
struct PendingPathRow {
    std::uint32_t row = 0;
    DATASET before;
    DATASET after;

    bool operator==(const PendingPathRow&) const = default;
};

// A row written whole beside `change`: sheet row `row`, now `before`,
// becomes `values` (columns 1..83).
struct PendingRowWrite {
    std::uint32_t row = 0;
    DATASET before;
    DATASET values;

    bool operator==(const PendingRowWrite&) const = default;
};

struct PendingOperation {
    std::string name;  // for the user: "Save", "Delete", "Undo", "Divide", "Insert", "Replace"
    std::uint32_t row = 0;
    RowChange change = RowChange::None;
    std::vector<PendingStep> steps;  // in the order they are done
    DATASET values;                  // columns 1..83 as written (Append, Write, Insert)
    DATASET before;                  // columns 1..83 of the row as it was (Write, Delete)
    std::vector<PendingPathRow> pathRows = {};  // rows that follow the pictures, beside `change`
    std::vector<PendingRowWrite> rowWrites = {};  // rows written whole, beside `change`

    bool operator==(const PendingOperation&) const = default;
};

// The identity of a workbook file: device, inode, size and modification
// time. A save never keeps it.
struct WorkbookFileIdentity {
    bool exists = false;
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t seconds = 0, nanoseconds = 0;

    bool operator==(const WorkbookFileIdentity&) const = default;
};
WorkbookFileIdentity IdentityOf(const std::string& workbook);

// A fingerprint of a file's bytes (64-bit FNV-1a); nothing when it is not a
// regular file that can be read.
std::optional<std::uint64_t> ContentFingerprint(const std::string& file);

struct PendingJournalContents {
    WorkbookFileIdentity workbook;  // when the first operation began
    std::vector<PendingOperation> operations;
    // The job's base folder then; "" when not known (a journal of the first
    // format, or a writer that did not name it).
    std::string base = {};
    // The fingerprint of the workbook file's bytes then.
    std::optional<std::uint64_t> content = {};

    bool operator==(const PendingJournalContents&) const = default;
};

std::string PendingJournalPath(const std::string& workbook);
// The mark that the journal's last operation has ended: "<workbook>.pending.ended".
std::string PendingEndedMarkPath(const std::string& workbook);
std::string FormatPendingJournal(const PendingJournalContents& contents);
// Nothing for a text that is not a complete journal.
std::optional<PendingJournalContents> ParsePendingJournal(std::string_view text);

class PendingJournal {
public:
    // The journal of this workbook from now on (the open workbook's).
    void SetWorkbook(const std::string& workbook);
    const std::string& Workbook() const { return workbook_; }
    // The job's base folder (the folder of "Images" and "Temp"), recorded
    // with the operations begun from now on.
    void SetBaseFolder(const std::string& base) { base_ = base; }
    const std::string& BaseFolder() const { return base_; }

    // The operation is planned: it is added after those the workbook file
    // does not hold yet and the journal written. An error when it could not
    // be written; the operation must not start then.
    std::error_code Begin(const PendingOperation& operation);
    // The plan of the operation in progress changed before its next step.
    std::error_code Update(const PendingOperation& operation);
    // The operation in progress ended without a trace (refused, or every
    // step undone): it leaves the journal. The error when the journal could
    // not be written without it: the file still names it, marked as ended
    // (PendingEndedMarkPath), and the repair at the next open removes it.
    std::error_code Drop();
    // The operation in progress is complete, its steps committed. When the
    // workbook was saved meanwhile the journal is removed; an operation that
    // changes no row (a Replace of an unchanged record) leaves it as Drop
    // does; otherwise the operation waits for the next save.
    std::error_code Done();
    // The workbook was saved: every operation is in the file. The journal is
    // removed now, or when the operation in progress is done.
    void WorkbookSaved();
    bool InProgress() const { return inProgress_; }

    // For the repair at the open: whether a journal file is there, and its
    // contents (nothing when it cannot be read or parsed).
    bool Exists() const;
    std::optional<PendingJournalContents> Read() const;
    // Whether the mark says that the last operation of the file has ended.
    bool LastEnded() const;
    // Removes the journal file, then the mark.
    std::error_code Remove();

private:
    std::error_code Write();
    // The operation in progress leaves the journal (Drop, Done).
    std::error_code Leave();

    std::string workbook_;
    std::string base_;
    // The journal as written; empty when there is none.
    PendingJournalContents contents_;
    bool inProgress_ = false;
    bool savedSince_ = false;
};

}  // namespace entry
