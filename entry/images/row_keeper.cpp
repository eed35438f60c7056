/*
 * Copies, moves, renames or deletes files and folders while keeping the workbook rows that name
 * their pictures in step. A run plans every item first, asks about rows that could not follow,
 * writes a journal when rows are to change, then does each item's file step followed by its rows,
 * and saves the workbook once at the end. If that save fails, rows and files are taken back from
 * the last item to the first. The plans in items_ and the results in outcome_.items are parallel
 * lists, joined by index, and a text in failure_ both stops the run and feeds the final message.
 */
#include "entry/images/row_keeper.h"

#include "core/current_folder.h"
#include "core/messages.h"
#include "core/text_encoding.h"
#include "core/safe_files.h"
#include "entry/images/image_names.h"
#include "entry/images/image_path.h"
#include "entry/images/image_rescan.h"
#include "entry/params/bilingual_message.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <string_view>

namespace entry {

namespace {

namespace fs = std::filesystem;

// The text shown to the user: German when German is chosen (OwnMessageText).
std::string Said(const std::string& english, const std::string& german)
{
    return OwnMessageText(english, german);
}

std::string NameOf(const std::string& path)
{
    return fs::path(path).filename().string();
}

// A path ending in "/" has an empty file name, so NameOf needs this first: "/a/b//" becomes
// "/a/b", whose name is "b". The root "/" is kept, as the loop stops at one character.
std::string WithoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

bool IsPicture(const std::string& path)
{
    const std::string name = NameOf(path);
    if (name.size() < 4)
        return false;
    std::string end = name.substr(name.size() - 4);
    // The cast through unsigned char matters: std::tolower is undefined for negative values, which
    // bytes above 0x7F can be as plain char.
    std::transform(end.begin(), end.end(), end.begin(), [](unsigned char c) { return std::tolower(c); });
    return end == ".gif";
}

// The name as a message can show it: a byte that is no part of a UTF-8
// character and a control character as "\xNN", a Unicode line break as
// "U+NNNN".
std::string Shown(std::string_view name)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string shown;
    for (std::size_t i = 0; i < name.size();) {
        const auto byte = static_cast<unsigned char>(name[i]);
        // The lead byte tells how long the character should be: 0xC3 announces two bytes, 0xE2
        // three. A continuation byte or any other value that cannot lead gets 0 and is shown as
        // hex.
        const std::size_t length = byte < 0x80 ? 1 : (byte & 0xE0) == 0xC0 ? 2 : (byte & 0xF0) == 0xE0 ? 3
                                                  : (byte & 0xF8) == 0xF0 ? 4 : 0;
        // At the end of the name substr gives fewer bytes than asked for, which is how a character
        // cut off in the middle is noticed.
        const std::string_view character = name.substr(i, length);
        if (length == 0 || character.size() < length || !core::IsValidUtf8(character) ||
            (length == 1 && core::HasControlCharacter(character))) {
            // Only one byte is consumed, so the bytes after a broken lead byte are judged afresh
            // and a good character among them is still shown. A lone 0xFC comes out as "\xFC".
            shown += std::string("\\x") + kHex[byte >> 4] + kHex[byte & 0xF];
            ++i;
            continue;
        }
        // These line breaks are valid UTF-8 of two or three bytes, so the control character test
        // above, made for single bytes, does not catch them.
        if (character == "\xC2\x85")
            shown += "U+0085";
        else if (character == "\xE2\x80\xA8")
            shown += "U+2028";
        else if (character == "\xE2\x80\xA9")
            shown += "U+2029";
        else
            shown += character;
        i += length;
    }
    return shown;
}

std::string RowList(const std::vector<RowRewrite>& rows)
{
    std::string list;
    for (const RowRewrite& row : rows)
        list += (list.empty() ? "" : ", ") + std::to_string(row.position);
    return list;
}

std::string RowList(const std::vector<std::uint32_t>& rows)
{
    std::string list;
    for (const std::uint32_t row : rows)
        list += (list.empty() ? "" : ", ") + std::to_string(row);
    return list;
}

// Follows and NoRow have no reason to give: PlanItem asks only about plans that have rows and do
// not follow.
std::string Reason(RowFollow follow)
{
    switch (follow) {
    case RowFollow::LeavesImages:
        return Said("the new place lies outside the images folder", "der neue Ort liegt außerhalb des Bilderordners");
    case RowFollow::NotFindUnitFolder:
        return Said("the new folder is no find-unit folder", "der neue Ordner ist kein Fundeinheitsordner");
    case RowFollow::NotExpressible:
        return Said("the row's fields cannot express the new name",
                    "die Felder der Zeile können den neuen Namen nicht ausdrücken");
    case RowFollow::Follows:
    case RowFollow::NoRow: break;
    }
    return "";
}

// The picture-path columns of a row with these fields.
DATASET PathCells(const ImagePathFields& fields)
{
    // Gives the before and after fields of a row the same cell form, in which the journal keeps
    // them.
    IMAGEDATASET rec;
    SetPathFields(rec, fields);
    return ImagePathCells(rec);
}

// One source item as planned.
struct ItemPlan {
    // Source and target are held without trailing slashes. The KeptItem given back to the caller
    // keeps the source as it was requested.
    std::string source;
    std::string target;
    bool folder = false;
    bool already = false;             // a move or rename to where it is
    std::error_code refused;          // the item cannot be done at all
    // Holds only plans that have rows and can follow. Emptied when the item is taken back, so that
    // the journal and the row lists no longer count it.
    std::vector<PicturePlan> pictures;  // the pictures whose rows follow it
    // Reaches the outcome only after the user has agreed, so a cancelled run does not report rows
    // as left.
    std::uint32_t rowsLeft = 0;         // rows the user agreed to leave
    // A delete: the rows that name its pictures (they stay as they are).
    std::vector<std::uint32_t> namingRows;
    // A copy: the files to copy (a folder's, entry by entry) and the folders
    // to make first.
    std::vector<std::pair<std::string, std::string>> copies;
    // The target itself is the first entry and parents precede children, because FileStep makes
    // one level at a time.
    std::vector<std::string> folders;
};

// The folders and regular files below `from`, mapped below `to`, parents
// first. Symbolic links are not followed and not copied.
void CopyList(const std::string& from, const std::string& to, ItemPlan& item)
{
    // The whole list is taken before anything is made. For a folder with "b/x.gif" and "y.gif" it
    // holds the folders to and to/b, then the files b/x.gif and y.gif.
    item.folders.push_back(to);
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    // Directory order is arbitrary; sorting gives the copies, the journal and the log the same
    // order on each run.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        struct stat info {};
        // lstat looks at the link itself, so a symbolic link is neither a folder nor a regular
        // file and falls through both branches below.
        const std::string path = from + "/" + name;
        if (::lstat(path.c_str(), &info) != 0)
            continue;
        if (S_ISDIR(info.st_mode))
            CopyList(path, to + "/" + name, item);
        else if (S_ISREG(info.st_mode))
            item.copies.emplace_back(path, to + "/" + name);
    }
}

// Serves one request: the plans, results and failure text are never reset. It keeps references to
// the request and the callbacks, so it must not outlive the call that made it.
class Run {
public:
    // Row 0 is no data row. Perform calls SetRows before each item's file step, so the 0 does not
    // reach the log.
    Run(ImageIndex& index, Trash& trash, PendingJournal& journal, const StepLog& log,
        const std::function<void(const std::string&)>& crashLog, const std::function<bool(std::uint32_t)>& busy,
        const KeepRequest& request)
        : index_(index), trash_(trash), journal_(journal), crashLog_(crashLog), busy_(busy),
          request_(request),
          steps_(trash, log, index.ImagesFolder(), KeepOperationName(request.operation), 0)
    {
    }

    KeepOutcome Perform();

private:
    const char* Name() const { return KeepOperationName(request_.operation); }
    // The operation's name as the user reads it.
    std::string ShownName() const;
    bool Is(KeepOperation operation) const { return request_.operation == operation; }

    std::string TargetOf(const std::string& source) const;
    ItemPlan PlanItem(const std::string& source, std::vector<std::string>& breaks);
    PendingOperation Journalled() const;
    bool AnyRows() const;

    // The item's file step; Moved, TargetExists or Failed with the reason.
    MoveOutcome FileStep(std::size_t i);
    // The item's rows written; false (its rows as before) when the workbook
    // refused one.
    bool WriteRows(std::size_t i);
    void TakeBack(std::size_t i, std::vector<std::string>& notBack);
    void SaveOrTakeBack();
    void Report() const;
    // The rows that follow the item, which its lines in the picture log name.
    std::vector<std::uint32_t> RowsOf(std::size_t i) const;
    void Log(const std::string& step, const std::string& from, const std::string& to) { steps_.Note(step, from, to); }

    ImageIndex& index_;
    Trash& trash_;
    PendingJournal& journal_;
    const std::function<void(const std::string&)>& crashLog_;
    const std::function<bool(std::uint32_t)>& busy_;
    const KeepRequest& request_;

    // Grows together with outcome_.items in Perform; index i means the same source in both.
    std::vector<ItemPlan> items_;
    PictureSteps steps_;  // the moves and trash steps, in the picture log
    KeepOutcome outcome_;
    // Not only a message: once it is filled, the loop in Perform stops and Journalled leaves out
    // the items not yet done.
    std::string failure_;  // the step that stopped the run
    // Set after the journal was begun without error; the loop updates the journal only then.
    bool journalled_ = false;
};

// The item keeps its own name below the destination for a copy or move, while a rename takes the
// destination as the whole new path. "/in/" moved to "/pics" gives "/pics/in"; the root becomes an
// empty folder text first, so the result is "/in" and not "//in". A delete has no target.
std::string Run::TargetOf(const std::string& source) const
{
    switch (request_.operation) {
    case KeepOperation::Copy:
    case KeepOperation::Move: {
        const std::string folder = WithoutTrailingSlashes(request_.destination);
        return (folder == "/" ? "" : folder) + "/" + NameOf(WithoutTrailingSlashes(source));
    }
    case KeepOperation::Rename: return WithoutTrailingSlashes(request_.destination);
    case KeepOperation::Delete: break;
    }
    return "";
}

// Changes no file and no row. An item that cannot be done is marked refused and returned early; it
// stops the run only when its turn comes. Rows that would be left naming a wrong place are added
// to breaks, one line for each picture, for the single question Perform asks.
ItemPlan Run::PlanItem(const std::string& source, std::vector<std::string>& breaks)
{
    ItemPlan item;
    item.source = WithoutTrailingSlashes(source);
    item.target = TargetOf(source);
    struct stat info {};
    // A symbolic link is taken as itself, so a link to a folder is no folder here and has no rows
    // planned.
    if (::lstat(item.source.c_str(), &info) != 0) {
        item.refused = std::error_code(errno, std::generic_category());
        return item;
    }
    item.folder = S_ISDIR(info.st_mode);
    // A copy onto its own path is not counted as done already: for a file, FileStep finds the
    // target existing, and a folder is refused just below.
    if (!Is(KeepOperation::Copy) && !Is(KeepOperation::Delete) &&
        NormalisedImagePath(item.source) == NormalisedImagePath(item.target)) {
        item.already = true;
        return item;
    }
    // Equal paths can only be a copy by now, since a move or rename to the same place has returned
    // above. The second test catches "/a" going to "/a/b/a", a target inside its own source.
    if (!Is(KeepOperation::Delete) && item.folder &&
        (NormalisedImagePath(item.source) == NormalisedImagePath(item.target) || core::IsBelow(item.source, item.target))) {
        item.refused = std::make_error_code(std::errc::invalid_argument);  // a folder into itself
        return item;
    }
    if (Is(KeepOperation::Copy)) {
        if (item.folder)
            CopyList(item.source, item.target, item);
        else
            item.copies.emplace_back(item.source, item.target);
    }

    // No row can follow a deleted picture, so item.pictures stays empty and each row that names
    // one counts as left. With no plans, a delete is never journalled and never needs a save.
    if (Is(KeepOperation::Delete)) {
        std::vector<std::string> pictures;
        if (item.folder) {
            for (const std::string& relative : PicturesBelow(item.source).pictures)
                pictures.push_back(item.source + "/" + relative);
        } else if (S_ISREG(info.st_mode) && IsPicture(item.source)) {
            pictures.push_back(item.source);
        }
        for (const std::string& picture : pictures) {
            const std::vector<std::uint32_t> rows = index_.RowsOfPicture(picture);
            if (rows.empty())
                continue;
            breaks.push_back(picture + Said(": deleted, but named by row ", ": gelöscht, aber genannt von Zeile ") +
                             RowList(rows));
            item.rowsLeft += static_cast<std::uint32_t>(rows.size());
            item.namingRows.insert(item.namingRows.end(), rows.begin(), rows.end());
        }
        // The rows were gathered picture by picture; sorted, the log line names them in sheet
        // order.
        std::sort(item.namingRows.begin(), item.namingRows.end());
        return item;
    }

    std::vector<PicturePlan> plans;
    if (item.folder)
        plans = PlanFolderRows(index_, item.source, item.target);
    else if (S_ISREG(info.st_mode) && IsPicture(item.source))
        plans.push_back(PlanPictureRows(index_, item.source, item.target));
    // Pictures that no row names drop out here. They still move with their item, but need neither
    // journal nor question.
    for (PicturePlan& plan : plans) {
        if (plan.rows.empty())
            continue;
        if (plan.follow == RowFollow::Follows) {
            item.pictures.push_back(std::move(plan));
        } else {
            breaks.push_back(plan.oldPath + " -> " + plan.newPath + ": " + Reason(plan.follow) +
                             Said("; row ", "; Zeile ") + RowList(plan.rows) +
                             Said(" would keep naming the old place", " würde weiter den alten Ort nennen"));
            item.rowsLeft += static_cast<std::uint32_t>(plan.rows.size());
        }
    }
    return item;
}

// Gives rows in plan order, not sorted. After a take-back has emptied the plans it gives none, so
// the log has to be told the rows before that.
std::vector<std::uint32_t> Run::RowsOf(std::size_t i) const
{
    std::vector<std::uint32_t> rows;
    for (const PicturePlan& plan : items_[i].pictures) {
        for (const RowRewrite& row : plan.rows)
            rows.push_back(row.position);
    }
    return rows;
}

// Asked once, before the first file step, to decide whether a journal is needed at all.
bool Run::AnyRows() const
{
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const KeptResult result = outcome_.items[i].result;
        if ((result == KeptResult::Done || result == KeptResult::NotDone) && !items_[i].pictures.empty())
            return true;
    }
    return false;
}

// The run as the journal holds it: the items done and those still to do,
// each with its file steps and the rows that follow it.
PendingOperation Run::Journalled() const
{
    PendingOperation operation;
    operation.name = Name();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const ItemPlan& item = items_[i];
        const KeptResult result = outcome_.items[i].result;
        // After a failure or a cancel, the remaining items will not be run, so they must not stand
        // in the journal as work to do.
        const bool toDo = result == KeptResult::NotDone && failure_.empty() && !outcome_.cancelled;
        if (item.already || item.refused || (result != KeptResult::Done && !toDo))
            continue;
        // A folder copy is listed file by file, while a moved folder is a single step however much
        // it holds.
        if (Is(KeepOperation::Copy)) {
            for (const auto& [from, to] : item.copies)
                operation.steps.push_back({PendingStep::Kind::Copy, from, to});
        } else {
            operation.steps.push_back({PendingStep::Kind::Move, item.source, item.target});
        }
        for (const PicturePlan& plan : item.pictures) {
            // Both sets of cells are kept, the row's old naming and its new one, for each row of
            // the item.
            for (const RowRewrite& row : plan.rows)
                operation.pathRows.push_back({row.position, PathCells(row.before), PathCells(row.after)});
        }
    }
    return operation;
}

// Puts the four operations behind one result, so Perform treats them alike. It writes no rows;
// WriteRows does that afterwards, and only when this step succeeded.
MoveOutcome Run::FileStep(std::size_t i)
{
    const ItemPlan& item = items_[i];
    if (Is(KeepOperation::Delete)) {
        std::error_code error;
        if (steps_.ToTrash(item.source, error))
            return {MoveResult::Moved, {}};
        // The trash may refuse without an error code, and a failure needs a reason that can be
        // shown.
        return {MoveResult::Failed, error ? error : std::make_error_code(std::errc::io_error)};
    }
    if (!Is(KeepOperation::Copy))
        return steps_.Move(item.source, item.target);

    struct stat info {};
    // Looks at the path itself, so even a link that leads nowhere counts as existing and is not
    // replaced.
    if (::lstat(item.target.c_str(), &info) == 0)
        return {MoveResult::TargetExists, {}};
    std::error_code error;
    bool madeTop = false;
    if (item.folder) {
        for (const std::string& folder : item.folders) {
            error.clear();
            // create_directory answers false without an error when the folder is there already.
            // That is made a failure, because a folder this copy did not make must not be filled
            // or later taken to the trash.
            if (!fs::create_directory(folder, error) && !error)
                error = std::make_error_code(std::errc::file_exists);
            if (error)
                break;
            // The first folder in the list is the target itself, so from here on the target
            // belongs to this copy and may be cleared away if a later step fails.
            madeTop = true;
        }
    }
    if (!error) {
        for (const auto& [from, to] : item.copies) {
            error = core::CopyFileNoReplace(from, to);
            if (error)
                break;
            Log("copy", from, to);
        }
    }
    if (!error)
        return {MoveResult::Moved, {}};
    // The part copied so far goes to the trash: the item stays as it was.
    if (madeTop) {
        // A separate error variable keeps the copy's own error for the report below, whatever the
        // trash answers.
        std::error_code trashed;
        if (!trash_.MoveToTrash(item.target, trashed).empty())
            Log("trash", item.target, "");
    }
    // The target can appear between the look at the path and the copy itself; a single file then
    // counts as existing, just as if it had been found at first, and the user may skip it.
    if (!item.folder && error == std::errc::file_exists)
        return {MoveResult::TargetExists, {}};
    return {MoveResult::Failed, error};
}

bool Run::WriteRows(std::size_t i)
{
    ItemPlan& item = items_[i];
    for (std::size_t p = 0; p < item.pictures.size(); ++p) {
        // A plan that fails may have written some of its rows already, so the loop below includes
        // plan p itself: when plan 2 fails, plans 0, 1 and 2 are reverted.
        if (!ApplyPicturePlan(index_, item.pictures[p])) {
            for (std::size_t q = 0; q <= p; ++q)
                RevertPicturePlan(index_, item.pictures[q]);
            return false;
        }
    }
    // Set only when all plans went through, so an item whose rows were refused reports none.
    outcome_.items[i].rows = RowsOf(i);
    outcome_.items[i].rowsRewritten = static_cast<std::uint32_t>(outcome_.items[i].rows.size());
    return true;
}

// Puts the item back as it was before its file step; what cannot come back
// is added to notBack. Answers through notBack only.
void Run::TakeBack(std::size_t i, std::vector<std::string>& notBack)
{
    // At most one line is added to notBack, which the callers rely on to tell success from
    // failure. The move back goes through MoveImage directly and not through steps_, so it is not
    // recorded as a step of its own.
    const ItemPlan& item = items_[i];
    if (Is(KeepOperation::Copy)) {
        // The original was never touched by a copy, so taking the new file or folder away is
        // enough.
        std::error_code error;
        if (trash_.MoveToTrash(item.target, error).empty())
            notBack.push_back(item.target + Said(": the copy is still there (", ": die Kopie ist noch da (") +
                              error.message() + ")");
        else
            Log("trash", item.target, "");
        return;
    }
    // Folders the move made stay: the destination was the user's choice.
    const MoveOutcome back = MoveImage(NameOf(item.target), NameOf(item.source), fs::path(item.target).parent_path(),
                                       fs::path(item.source).parent_path());
    if (back.Moved()) {
        Log("put back", item.target, item.source);
        return;
    }
    // Something else may have taken the old place meanwhile. It is not replaced, and the item
    // stays at its new one.
    const std::error_code error =
        back.result == MoveResult::TargetExists ? std::make_error_code(std::errc::file_exists) : back.error;
    notBack.push_back(item.source + ": " + item.target + " (" + error.message() + ")");
    Log("put back failed (" + error.message() + ")", item.target, item.source);
}

// Called only when rows were written. Either the saved workbook holds all new paths, or each
// finished item is undone on its own, so one that cannot return does not hold back the rest.
void Run::SaveOrTakeBack()
{
    if (index_.Rows().SaveWorkbook()) {
        outcome_.saved = true;
        index_.WorkbookModified = false;
        steps_.Commit();
        // The journal is closed only after the save succeeded. Until then it is the record of
        // which files moved and which rows belong to them.
        journal_.Done();
        return;
    }
    // The rows go back first, then the files; an item whose file stays at
    // its new place keeps the rows that name it there.
    std::vector<std::string> notBack;
    // The test comes before the decrement, so an unsigned index can count down to 0: with three
    // items it runs 2, 1, 0. Later items go back first, as they may lie inside places that earlier
    // ones made.
    for (std::size_t i = items_.size(); i-- > 0;) {
        KeptItem& kept = outcome_.items[i];
        if (kept.result != KeptResult::Done)
            continue;
        for (auto plan = items_[i].pictures.rbegin(); plan != items_[i].pictures.rend(); ++plan)
            RevertPicturePlan(index_, *plan);
        // TakeBack has no return value; a list that has not grown means that the item is back.
        const std::size_t before = notBack.size();
        // The rows are read from the plans here, before the branch below empties them.
        steps_.SetRows(RowsOf(i));
        TakeBack(i, notBack);
        if (notBack.size() == before) {
            kept.result = KeptResult::TakenBack;
            kept.rowsRewritten = 0;
            kept.rows.clear();
            // Without its plans the item is out of RowsOf for good, and its result alone already
            // keeps it out of the journal.
            items_[i].pictures.clear();
        } else {
            // The rows were reverted above on the assumption that the file would return. It did
            // not, so they are written again to name the place where it lies.
            WriteRows(i);
        }
    }
    std::string text = ShownName() + Said(": the workbook could not be saved, so the items were put back:",
                                          ": die Arbeitsmappe konnte nicht gespeichert werden, deshalb wurden die "
                                          "Einträge zurückgelegt:");
    for (const KeptItem& kept : outcome_.items) {
        if (kept.result == KeptResult::TakenBack)
            text += "\n" + kept.source;
    }
    // With every item back there is nothing left to finish, so the journal's record is dropped. A
    // failure to drop it is only mentioned, as files and rows are already as they were.
    if (notBack.empty()) {
        if (const std::error_code error = journal_.Drop())
            text += Said("\nOnly the record of the operation stays in ",
                         "\nNur die Aufzeichnung des Vorgangs bleibt in ") +
                    PendingJournalPath(journal_.Workbook()) +
                    Said(", which could not be written without it (", ", das ohne sie nicht geschrieben werden "
                                                                       "konnte (") +
                    error.message() +
                    Said("); the next open of the job removes it.",
                         "); das nächste Öffnen des Auftrags entfernt sie.");
    } else {
        // The items left at their new places wait in the journal for the
        // next save or the next open of the job.
        journal_.Update(Journalled());
        journal_.Done();
        text += Said("\nThese could not be put back; their rows name where they are now, but the workbook file "
                     "does not hold those rows yet:",
                     "\nDiese konnten nicht zurückgelegt werden; ihre Zeilen nennen, wo sie jetzt liegen, aber die "
                     "Datei der Arbeitsmappe enthält diese Zeilen noch nicht:");
        for (const std::string& line : notBack) {
            text += "\n" + line;
            if (crashLog_)
                crashLog_(std::string(Name()) + ": not put back after a failed save of the workbook: " + line);
        }
    }
    outcome_.outOfStep = notBack;
    core::ShowMessageDialog(text, core::DialogType::Error, {core::DialogButton::OK});
}

// Speaks only when a step failed; skips, cancels and a failed save have had their own dialogs. The
// failed item is named in failure_ and therefore stands in neither list.
void Run::Report() const
{
    if (failure_.empty())
        return;
    std::string text = failure_;
    std::string done, notDone;
    for (const KeptItem& kept : outcome_.items) {
        if (kept.result == KeptResult::Done)
            done += "\n" + kept.source;
        else if (kept.result == KeptResult::NotDone)
            notDone += "\n" + kept.source;
    }
    if (!done.empty())
        text += (outcome_.saved ? Said("\nDone and saved:", "\nErledigt und gespeichert:")
                                : Said("\nDone:", "\nErledigt:")) +
                done;
    if (!notDone.empty())
        text += Said("\nLeft as they were:", "\nUnverändert geblieben:") + notDone;
    core::ShowMessageDialog(text, core::DialogType::Error, {core::DialogButton::OK});
}

// The order carries the guarantees: up to the journal nothing has been changed, so each early
// return leaves files and rows as they were. From the first file step on, an item is either
// finished with its rows or put back as far as possible, and items finished before a stop are kept
// and saved.
KeepOutcome Run::Perform()
{
    if (request_.sources.empty() || (!Is(KeepOperation::Delete) && request_.destination.empty()))
        return outcome_;

    // (1) The plan, before any file is touched.
    std::vector<std::string> breaks;
    // All items are planned against the tree as it lies now, before the first of them changes it.
    for (const std::string& source : request_.sources) {
        items_.push_back(PlanItem(source, breaks));
        KeptItem& kept = outcome_.items.emplace_back();
        kept.source = source;
        kept.target = items_.back().target;
    }
    // A new path the rows cannot hold as it is: a row keeps its text as
    // UTF-8, so a byte that is no part of a UTF-8 character would turn into
    // another character there, and the row would name a file that is not
    // there; no name the suite makes holds a control character or a line
    // break. A move or copy gives the item its own name in the destination,
    // so each item's whole new path is checked.
    const auto unsafe = [](const std::string& path) {
        return !core::IsValidUtf8(path) || core::HasControlCharacter(path);
    };
    const auto refused = std::find_if(items_.begin(), items_.end(),
                                      [&](const ItemPlan& item) { return unsafe(item.target); });
    if (!Is(KeepOperation::Delete) && (unsafe(request_.destination) || refused != items_.end())) {
        // The destination is named first, because a bad one spoils each target built from it.
        // Otherwise the search has found an item, so refused may be read.
        const std::string& name = unsafe(request_.destination) ? request_.destination : refused->target;
        core::ShowMessageDialog(ShownName() +
                                    Said(": nothing was changed. The name \"", ": es wurde nichts geändert. Der "
                                                                               "Name \"") +
                                    Shown(name) +
                                    Said("\" is not valid UTF-8 or holds a control character or line break, so it "
                                         "cannot be shown or written into a row safely. Choose another name.",
                                         "\" ist kein gültiges UTF-8 oder enthält ein Steuerzeichen oder einen "
                                         "Zeilenumbruch und kann daher nicht sicher gezeigt oder in eine Zeile "
                                         "geschrieben werden. Bitte einen anderen Namen wählen."),
                                core::DialogType::Error, {core::DialogButton::OK});
        for (KeptItem& kept : outcome_.items) {
            kept.result = KeptResult::Failed;
            kept.error = std::make_error_code(std::errc::invalid_argument);
        }
        outcome_.cancelled = true;
        return outcome_;
    }
    // Only rows that would be rewritten are checked. A rewrite under unsaved changes in the input
    // mask would leave two versions of the row, so one such row stops the whole run before it
    // begins.
    if (busy_) {
        for (const ItemPlan& item : items_) {
            for (const PicturePlan& plan : item.pictures) {
                for (const RowRewrite& row : plan.rows) {
                    if (!busy_(row.position))
                        continue;
                    core::ShowMessageDialog(ShownName() +
                                                Said(": nothing was changed. Row ",
                                                     ": es wurde nichts geändert. Zeile ") +
                                                std::to_string(row.position) +
                                                Said(", which names ", ", die ") + plan.oldPath +
                                                Said(", has changes in the input mask that are not saved yet. Save "
                                                     "or discard them first.",
                                                     " nennt, hat Änderungen in der Eingabemaske, die noch nicht "
                                                     "gespeichert sind. Bitte sie zuerst speichern oder verwerfen."),
                                            core::DialogType::Warning, {core::DialogButton::OK});
                    return outcome_;
                }
            }
        }
    }
    if (!breaks.empty()) {
        std::string text = ShownName() + Said(": these pictures would no longer be where their rows name them:",
                                              ": diese Bilder wären nicht mehr dort, wo ihre Zeilen sie nennen:");
        for (const std::string& line : breaks)
            text += "\n" + line;
        text += Said("\n\nDo it anyway and leave those rows as they are? (No: nothing is changed.)",
                     "\n\nTrotzdem ausführen und diese Zeilen lassen, wie sie sind? (Nein: nichts wird geändert.)");
        // Any answer other than Yes cancels, and No is offered first.
        if (core::ShowMessageDialog(text, core::DialogType::Confirmation, {core::DialogButton::No,
                                                                           core::DialogButton::Yes}) !=
            core::DialogButton::Yes) {
            outcome_.cancelled = true;
            return outcome_;
        }
        for (std::size_t i = 0; i < items_.size(); ++i)
            outcome_.items[i].rowsLeft = items_[i].rowsLeft;
    }

    // (2) The journal, when rows are to follow.
    if (AnyRows()) {
        // The journal has to exist before the first file moves; otherwise an interruption could
        // leave moved files with no record of the rows that belong to them. If it cannot be
        // written, stopping here costs nothing.
        if (const std::error_code error = journal_.Begin(Journalled())) {
            core::ShowMessageDialog(ShownName() +
                                        Said(": nothing was changed. The journal of the operation could not be "
                                             "written beside the workbook: ",
                                             ": es wurde nichts geändert. Das Protokoll des Vorgangs konnte nicht "
                                             "neben der Arbeitsmappe geschrieben werden: ") +
                                        PendingJournalPath(journal_.Workbook()) + ": " + error.message(),
                                    core::DialogType::Error, {core::DialogButton::OK});
            return outcome_;
        }
        journalled_ = true;
    }

    // (3) Item by item.
    bool rowsWritten = false;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        ItemPlan& item = items_[i];
        KeptItem& kept = outcome_.items[i];
        // Such an item needs no file step and its rows are right already, so it is passed over
        // without a message.
        if (item.already) {
            kept.result = KeptResult::Skipped;
            continue;
        }
        // The log names the rows that follow the item, or those that name
        // a deleted picture.
        steps_.SetRows(Is(KeepOperation::Delete) ? item.namingRows : RowsOf(i));
        // An item refused in the plan takes the same path as a failed file step, so it also ends
        // the run. The items before it stay done.
        MoveOutcome step = item.refused ? MoveOutcome{MoveResult::Failed, item.refused} : FileStep(i);
        if (step.result == MoveResult::TargetExists) {
            kept.result = KeptResult::Skipped;
            kept.error = std::make_error_code(std::errc::file_exists);
            // After the last item there is nothing to go on with, so the user gets a notice in
            // place of a question.
            const bool moreFollow = i + 1 < items_.size();
            std::string text = "\"" + NameOf(item.target) + Said("\" already exists in \"", "\" gibt es schon in \"") +
                               fs::path(item.target).parent_path().string() +
                               Said("\". It is not replaced.", "\". Es wird nicht ersetzt.");
            if (moreFollow) {
                text += Said("\n\nSkip this item and go on with the others (Yes), or stop here (Cancel)?",
                             "\n\nDiesen Eintrag überspringen und mit den anderen weitermachen (Ja) oder hier "
                             "aufhören (Abbrechen)?");
                if (core::ShowMessageDialog(text, core::DialogType::Confirmation,
                                            {core::DialogButton::Cancel, core::DialogButton::Yes}) !=
                    core::DialogButton::Yes)
                    outcome_.cancelled = true;
            } else {
                core::ShowMessageDialog(text, core::DialogType::Warning, {core::DialogButton::OK});
            }
        } else if (step.result == MoveResult::Failed) {
            kept.result = KeptResult::Failed;
            kept.error = step.error;
            failure_ = ShownName() + Said(" stopped at ", " angehalten bei ") + item.source +
                       (item.target.empty() ? "" : " -> " + item.target) + ": " + step.error.message();
        } else if (!WriteRows(i)) {
            // WriteRows has already put its rows back, which leaves only the file to return.
            std::vector<std::string> notBack;
            TakeBack(i, notBack);
            kept.result = KeptResult::Failed;
            kept.error = std::make_error_code(std::errc::io_error);
            failure_ = ShownName() + Said(" stopped at ", " angehalten bei ") + item.source +
                       Said(": the workbook refused its rows", ": die Arbeitsmappe hat seine Zeilen abgelehnt");
            // TakeBack adds one line at most, so the front is the whole list.
            if (!notBack.empty()) {
                failure_ += Said("; it could not be put back: ", "; es konnte nicht zurückgelegt werden: ") +
                            notBack.front();
                outcome_.outOfStep.push_back(notBack.front());
                if (crashLog_)
                    crashLog_(failure_);
            }
        } else {
            kept.result = KeptResult::Done;
            // An item can be done without any row following it; only rewritten rows make the save
            // at the end necessary.
            rowsWritten = rowsWritten || kept.rowsRewritten > 0;
        }
        const bool stop = !failure_.empty() || outcome_.cancelled;
        // A finished item stands in the journal as it was begun, so nothing has to be written for
        // it. A skipped or failed one must leave it, and a stop takes out those still waiting as
        // well.
        if (journalled_ && kept.result != KeptResult::Done)
            journal_.Update(Journalled());
        if (stop)
            break;
    }

    // (4) One save.
    if (rowsWritten) {
        SaveOrTakeBack();
    } else {
        // No row changed, so the workbook needs no save. The step record is cleared, and a journal
        // begun for rows that in the end did not follow is withdrawn.
        steps_.Commit();
        if (journalled_)
            journal_.Drop();
    }
    // Comes after the save, because the text says whether the finished items were saved too.
    Report();
    return outcome_;
}

std::string Run::ShownName() const
{
    switch (request_.operation) {
    case KeepOperation::Copy: return Said("Copy", "Kopieren");
    case KeepOperation::Move: return Said("Move", "Verschieben");
    case KeepOperation::Rename: return Said("Rename", "Umbenennen");
    case KeepOperation::Delete: return Said("Delete", "Löschen");
    }
    return Name();
}

}  // namespace

// These names stay English whatever language the user reads: they go into the picture log, the
// journal and the crash log, while ShownName serves the dialogs.
const char* KeepOperationName(KeepOperation operation)
{
    switch (operation) {
    case KeepOperation::Copy: return "Copy";
    case KeepOperation::Move: return "Move";
    case KeepOperation::Rename: return "Rename";
    case KeepOperation::Delete: return "Delete";
    }
    return "";
}

RowKeeper::RowKeeper(ImageIndex& index, Trash& trash, PendingJournal& journal, StepLog log,
                     std::function<void(const std::string&)> crashLog)
    : index_(index), trash_(trash), journal_(journal), log_(std::move(log)), crashLog_(std::move(crashLog))
{
}

// A new Run for each request, so no plan, result or failure text carries over from the one before.
KeepOutcome RowKeeper::Perform(const KeepRequest& request)
{
    return Run(index_, trash_, journal_, log_, crashLog_, busy_, request).Perform();
}

}  // namespace entry
