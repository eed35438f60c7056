#pragma once
// The picture steps of one operation on the image tree (a delete, a save of
// an edited row, a Divide, Insert or Replace), recorded as they are done so
// that a failure of a later step can put every picture back: moves are
// reversed, pictures come back from the trash, pictures set aside keep
// their names. Nothing is ever replaced. Every step is written to the step
// log as "operation; step; from; to; row N", the first one after SetRowCells
// followed by "; cells" and the cells.

#include "entry/images/image_moves.h"
#include "entry/images/trash.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

namespace entry {

// Takes one line of the step log.
using StepLog = std::function<void(const std::string& line)>;

// The non-empty cells of a row (cells[i] is column i) for a log line: for
// each a tab and "column=value". A backslash, tab, line feed or carriage
// return in a value is written as "\\", "\t", "\n" or "\r", so the line stays
// one line and every value can be read back.
std::string LoggedCells(std::span<const std::string> cells);

// A log writer that appends to file (created when missing); lines get the
// local time in front. Failures to write the log are ignored.
StepLog FileStepLog(const std::string& file);

// The user's picture log, "KorvaneEntry-pictures.log" in the user data folder
// (made when the first line is written): every picture step of KorvaneEntry
// is found there.
StepLog PictureLog();
// The file PictureLog writes to.
std::string PictureLogPath();

class PictureSteps {
public:
    // imagesFolder: the tree's root, which is never removed when the steps
    // are undone and folders they created are empty again.
    PictureSteps(Trash& trash, StepLog log, std::string imagesFolder, std::string operation, std::uint32_t row);
    // Steps that never go to the trash (a new record's picture out of Temp).
    PictureSteps(StepLog log, std::string imagesFolder, std::string operation, std::uint32_t row);
    // Uncommitted steps are not undone here: the owner decides.
    ~PictureSteps() = default;
    PictureSteps(const PictureSteps&) = delete;
    PictureSteps& operator=(const PictureSteps&) = delete;

    // The rows named in the log lines from now on: "row 3", "rows 1, 2" or,
    // for none, "no row".
    void SetRows(const std::vector<std::uint32_t>& rows);
    // The cells of the row the operation takes away (LoggedCells), written
    // with the next log line.
    void SetRowCells(std::string cells) { cells_ = std::move(cells); }
    // A log line of the operation without a picture ("operation; step; ; ;
    // row"), with the cells set.
    void Note(const std::string& step) { Log(step, "", ""); }
    // The same for a step done outside these steps (a copy), with its paths.
    void Note(const std::string& step, const std::string& from, const std::string& to) { Log(step, from, to); }

    // Moves the picture from one full path to another without replacing
    // (MoveImage: the target's folders are created).
    MoveOutcome Move(const std::string& from, const std::string& to);
    // The picture to the trash.
    bool ToTrash(const std::string& path, std::error_code& error);
    // The picture, which the user chose to delete for good when the trash
    // refused it, set aside under a hidden name beside it (AsideName); it is
    // removed by Commit only.
    bool SetAsideForDeletion(const std::string& path, std::error_code& error);
    bool SetAsideForDeletion(const std::string& path, const std::string& aside, std::error_code& error);
    // A hidden name beside path that no picture has: "." + its name +
    // ".deleting-" + the process id and a counter.
    static std::string AsideName(const std::string& path);
    // Whether `aside` is a name AsideName gives for `path`.
    static bool IsAsideNameOf(const std::string& path, const std::string& aside);

    // The operation is complete: pictures set aside for deletion are
    // removed, and the record of steps is cleared.
    void Commit();
    // Reverses the steps, last first. Answers one line for each picture that
    // could not be put back ("path: where it is now (reason)"); empty when all
    // are back.
    std::vector<std::string> Undo();

    bool Empty() const { return steps_.empty(); }

private:
    enum class Kind { Moved, Trashed, SetAside };
    struct Step {
        Kind kind;
        std::string from;  // where the picture was
        std::string to;    // where it is now
    };
    void Log(const std::string& step, const std::string& from, const std::string& to);
    void RemoveEmptied(const std::string& path) const;

    Trash* trash_;
    StepLog log_;
    std::string imagesFolder_;
    std::string operation_;
    std::string rows_;  // "row 3"
    std::string cells_;
    std::vector<Step> steps_;
};

}  // namespace entry
