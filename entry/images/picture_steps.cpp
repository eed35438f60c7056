/*
 * Carries out file steps on pictures and records those that succeeded, so that a set of steps can
 * be finished or reversed as a whole. A move, a trip to the trash or a set-aside adds its old and
 * new place to steps_ and writes one log line. Commit then removes what was set aside, while Undo
 * walks the record backwards; both empty it, so whichever runs second finds nothing to do. The log
 * writers put the local time in front of a line and append it to a file.
 */
#include "entry/images/picture_steps.h"

#include "core/line_escapes.h"
#include "core/safe_files.h"
#include "platform/user_data_folder.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <string_view>

namespace entry {

namespace fs = std::filesystem;

namespace {

std::string FolderOf(const std::string& path)
{
    return fs::path(path).parent_path().string();
}

std::string NameOf(const std::string& path)
{
    return fs::path(path).filename().string();
}

}  // namespace

// The process id keeps names of two running programs apart, the counter those within one process;
// it is atomic, so two threads never get the same number. Staying in the picture's own folder
// makes the later move a plain rename.
std::string PictureSteps::AsideName(const std::string& path)
{
    static std::atomic<unsigned> counter{0};
    return FolderOf(path) + "/." + NameOf(path) + ".deleting-" + std::to_string(::getpid()) + "-" +
           std::to_string(counter.fetch_add(1));
}

// The name is taken apart again rather than compared, as the process id and counter may come from
// another run. For "/a/p.gif" the prefix is "/a/.p.gif.deleting-"; "/a/.p.gif.deleting-42-0"
// leaves "42-0", which splits into "42" and "0" and is accepted, while "42-" or "4x-0" is not.
bool PictureSteps::IsAsideNameOf(const std::string& path, const std::string& aside)
{
    const std::string prefix = FolderOf(path) + "/." + NameOf(path) + ".deleting-";
    if (NameOf(path).empty() || aside.compare(0, prefix.size(), prefix) != 0 || aside.size() <= prefix.size())
        return false;
    const std::string_view rest = std::string_view(aside).substr(prefix.size());
    const std::size_t dash = rest.find('-');
    const auto digits = [](std::string_view text) {
        return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
    };
    // The first dash splits the rest, so a second dash falls into the counter part and fails its
    // digit test.
    return dash != std::string_view::npos && digits(rest.substr(0, dash)) && digits(rest.substr(dash + 1));
}

StepLog FileStepLog(const std::string& file)
{
    // The file name is captured by value, so the writer may outlive the caller's string.
    return [file](const std::string& line) {
        const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
        std::tm local{};
        ::localtime_r(&now, &local);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
        platform::AppendLogLine(file, std::string(stamp) + "; " + line + "\n");
    };
}

namespace {

constexpr char PictureLogName[] = "KorvaneEntry-pictures.log";

}  // namespace

StepLog PictureLog()
{
    // The folder is asked for at each line, not when the writer is made, so nothing is created
    // until something is logged. Without a folder the line is dropped and the picture step goes
    // on.
    return [](const std::string& line) {
        const std::string folder = platform::CreateUserDataFolder();
        if (!folder.empty())
            FileStepLog(folder + "/" + PictureLogName)(line);
    };
}

std::string PictureLogPath()
{
    return platform::UserDataFolder() + "/" + PictureLogName;
}

PictureSteps::PictureSteps(Trash& trash, StepLog log, std::string imagesFolder, std::string operation,
                           std::uint32_t row)
    : trash_(&trash), log_(std::move(log)), imagesFolder_(std::move(imagesFolder)), operation_(std::move(operation)),
      rows_("row " + std::to_string(row))
{
}

PictureSteps::PictureSteps(StepLog log, std::string imagesFolder, std::string operation, std::uint32_t row)
    : trash_(nullptr), log_(std::move(log)), imagesFolder_(std::move(imagesFolder)), operation_(std::move(operation)),
      rows_("row " + std::to_string(row))
{
}

std::string LoggedCells(std::span<const std::string> cells)
{
    std::string text;
    for (std::size_t column = 0; column < cells.size(); ++column) {
        // Empty cells are left out, but the column number is that of the full row: {"a", "", "b"}
        // gives a tab and "0=a", then a tab and "2=b".
        if (cells[column].empty())
            continue;
        text += '\t';
        text += std::to_string(column);
        text += '=';
        text += core::EscapeLine(cells[column]);
    }
    return text;
}

void PictureSteps::SetRows(const std::vector<std::uint32_t>& rows)
{
    rows_ = rows.empty() ? "no row" : rows.size() == 1 ? "row " : "rows ";
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows_ += (i == 0 ? "" : ", ") + std::to_string(rows[i]);
}

// The cells are cleared once written, so they stand in one line only. Without a log they are kept,
// as the early return comes first.
void PictureSteps::Log(const std::string& step, const std::string& from, const std::string& to)
{
    if (!log_)
        return;
    std::string line = operation_ + "; " + step + "; " + from + "; " + to + "; " + rows_;
    if (!cells_.empty()) {
        line += "; cells" + cells_;
        cells_.clear();
    }
    log_(line);
}

// Cleans up only where the folder lies below the images folder; with no images folder set, nothing
// is removed.
void PictureSteps::RemoveEmptied(const std::string& path) const
{
    const std::string folder = FolderOf(path);
    if (!imagesFolder_.empty() && core::IsBelow(imagesFolder_, folder))
        core::RemoveEmptiedFolders(folder, imagesFolder_);
}

MoveOutcome PictureSteps::Move(const std::string& from, const std::string& to)
{
    const MoveOutcome outcome = MoveImage(NameOf(from), NameOf(to), FolderOf(from), FolderOf(to));
    // A move that did not happen leaves no record, so Undo cannot try to reverse it.
    if (outcome.Moved()) {
        steps_.push_back({Kind::Moved, from, to});
        Log("move", from, to);
    }
    return outcome;
}

// The trash's own place for the picture is recorded, since Restore needs it. False with a clear
// error is possible, when the trash answers an empty place; the caller then has to supply a
// reason.
bool PictureSteps::ToTrash(const std::string& path, std::error_code& error)
{
    if (trash_ == nullptr) {
        error = std::make_error_code(std::errc::operation_not_supported);
        return false;
    }
    const std::string place = trash_->MoveToTrash(path, error);
    if (error || place.empty())
        return false;
    steps_.push_back({Kind::Trashed, path, place});
    Log("trash", path, place);
    return true;
}

bool PictureSteps::SetAsideForDeletion(const std::string& path, std::error_code& error)
{
    return SetAsideForDeletion(path, AsideName(path), error);
}

bool PictureSteps::SetAsideForDeletion(const std::string& path, const std::string& aside, std::error_code& error)
{
    error = core::MoveFileNoReplace(path, aside);
    if (error)
        return false;
    steps_.push_back({Kind::SetAside, path, aside});
    Log("set aside for deletion", path, aside);
    return true;
}

void PictureSteps::Commit()
{
    // Moved and trashed pictures are already where they belong and are merely forgotten. A
    // set-aside picture that cannot be removed stays under its hidden name, and the log line is
    // the only notice of it.
    for (const Step& step : steps_) {
        if (step.kind != Kind::SetAside)
            continue;
        // The user chose this deletion after the trash refused the picture.
        const std::error_code error = core::RemoveRegularFile(step.to);
        Log(error ? "delete failed (" + error.message() + ")" : "deleted", step.to, "");
    }
    steps_.clear();
}

std::vector<std::string> PictureSteps::Undo()
{
    std::vector<std::string> notBack;
    std::vector<std::string> left;  // pictures' places left, whose folders may now be empty
    // Last first, because a later step may start where an earlier one ended: after A to B and B to
    // C, the picture must go from C to B before it can go to A.
    for (auto step = steps_.rbegin(); step != steps_.rend(); ++step) {
        std::error_code error;
        std::filesystem::create_directories(FolderOf(step->from), error);
        // A Trashed record exists only when ToTrash had a trash to work with, so trash_ is not
        // null here.
        if (step->kind == Kind::Trashed)
            error = trash_->Restore(step->to, step->from);
        else if (step->kind == Kind::SetAside)
            error = core::MoveFileNoReplace(step->to, step->from);
        else {
            const MoveOutcome back = MoveImage(NameOf(step->to), NameOf(step->from), FolderOf(step->to),
                                               FolderOf(step->from));
            // MoveImage reports an occupied target through its result, so that case is turned into
            // an error code to share the failure path below.
            if (!back.Moved())
                error = back.result == MoveResult::TargetExists ? std::make_error_code(std::errc::file_exists)
                                                                : back.error;
        }
        if (error) {
            notBack.push_back(step->from + ": " + step->to + " (" + error.message() + ")");
            Log("undo failed (" + error.message() + ")", step->to, step->from);
            // One picture that cannot return does not keep the others from being put back.
            continue;
        }
        Log("undo", step->to, step->from);
        if (step->kind == Kind::Moved)
            left.push_back(step->to);
    }
    // Only when every picture is back: an emptied folder may be wanted again.
    for (const std::string& place : left)
        RemoveEmptied(place);
    // Failed steps are cleared too; the returned lines are then the caller's record of them.
    steps_.clear();
    return notBack;
}

}  // namespace entry
