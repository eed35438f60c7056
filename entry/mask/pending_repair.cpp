#include "entry/mask/pending_repair.h"

#include "core/desktop_trash.h"
#include "core/safe_files.h"
#include "entry/images/form_image_rows.h"
#include "entry/images/image_moves.h"
#include "entry/images/image_names.h"
#include "entry/images/image_path.h"
#include "entry/images/image_rescan.h"
#include "entry/mask/edit_texts.h"
#include "entry/mask/journal_places.h"
#include "entry/workbook/xls_form.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <map>
#include <optional>
#include <set>

namespace entry {

namespace {

namespace fs = std::filesystem;
using Kind = PendingStep::Kind;

std::string FolderOf(const std::string& path)
{
    return fs::path(path).parent_path().string();
}

std::string NameOf(const std::string& path)
{
    return fs::path(path).filename().string();
}

// Two spellings of one place ("a//b" and "a/b") are one place.
std::string Place(const std::string& path)
{
    return NormalisedImagePath(path);
}

bool Present(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

bool IsFolder(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool Digits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The copies that moves across file systems left beside path: "." + its
// name + ".moving-" + process id + "-" + counter (MoveImage).
std::vector<std::string> MovingCopies(const std::string& path)
{
    const std::string prefix = "." + NameOf(path) + ".moving-";
    std::vector<std::string> copies;
    std::error_code ec;
    for (fs::directory_iterator it(FolderOf(path), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string_view rest = std::string_view(name).substr(prefix.size());
        const std::size_t dash = rest.find('-');
        if (dash != std::string_view::npos && Digits(rest.substr(0, dash)) && Digits(rest.substr(dash + 1)) &&
            it->is_regular_file(ec))
            copies.push_back(it->path().string());
    }
    return copies;
}

// The temporary files that copies cut short left beside path: "." + its name
// + ".tmp-" and six letters (CopyFileNoReplace). A copy never shows under its
// name before it is complete, so these are never a picture.
std::vector<std::string> CopiesCutShort(const std::string& path)
{
    const std::string prefix = "." + NameOf(path) + ".tmp-";
    std::vector<std::string> copies;
    std::error_code ec;
    for (fs::directory_iterator it(FolderOf(path), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0 && it->is_regular_file(ec))
            copies.push_back(it->path().string());
    }
    return copies;
}

enum class Decision {
    InFile,      // the workbook was saved with it
    Finish,      // the remaining steps (moves) are done and the rows written
    TakeBack,    // the steps done are reversed
    NotStarted,  // no step was done
};

// What the repair does for one operation.
struct Repair {
    const PendingOperation* operation = nullptr;
    Decision decision = Decision::NotStarted;
    std::size_t done = 0;  // steps found done
    // Moves across file systems cut short after the source was removed: the
    // copy becomes the picture's name.
    std::vector<std::pair<std::string, std::string>> completions;
    // Copies of moves cut short whose source is still there.
    std::vector<std::string> partialCopies;
};

// The places an operation's steps touch, each with whether a picture is
// there before the first step.
std::vector<std::pair<std::string, bool>> Places(const PendingOperation& operation)
{
    std::vector<std::pair<std::string, bool>> places;
    const auto add = [&](const std::string& path, bool there) {
        const std::string place = Place(path);
        if (!path.empty() && std::none_of(places.begin(), places.end(), [&](const auto& p) { return p.first == place; }))
            places.emplace_back(place, there);
    };
    for (const PendingStep& step : operation.steps) {
        add(step.from, true);
        if (step.kind != Kind::Trash)
            add(step.to, false);
    }
    return places;
}

std::map<std::string, bool> StateAfter(const PendingOperation& operation, std::size_t k)
{
    std::map<std::string, bool> state;
    for (const auto& [path, there] : Places(operation))
        state[path] = there;
    for (std::size_t i = 0; i < k; ++i) {
        const PendingStep& step = operation.steps[i];
        if (step.kind != Kind::Copy)
            state[Place(step.from)] = false;
        if (step.kind != Kind::Trash)
            state[Place(step.to)] = true;
    }
    return state;
}

// Lines in English and German.
struct Text {
    std::string english, german;
    void Add(const std::string& en, const std::string& de)
    {
        english += en;
        german += de;
    }
};

// The parts joined with "; " after a blank, ended with a full stop.
Text Listed(const std::vector<Text>& parts)
{
    Text line;
    for (std::size_t i = 0; i < parts.size(); ++i)
        line.Add((i == 0 ? " " : "; ") + parts[i].english, (i == 0 ? " " : "; ") + parts[i].german);
    if (!parts.empty())
        line.Add(".", ".");
    return line;
}

std::string Joined(const std::vector<std::string>& names)
{
    std::string list;
    for (const std::string& name : names)
        list += (list.empty() ? "" : ", ") + name;
    return list;
}

// The rows an operation changes beside its own row.
std::vector<std::uint32_t> OtherRows(const PendingOperation& operation)
{
    std::vector<std::uint32_t> rows;
    for (const PendingPathRow& pathRow : operation.pathRows)
        rows.push_back(pathRow.row);
    for (const PendingRowWrite& rowWrite : operation.rowWrites)
        rows.push_back(rowWrite.row);
    return rows;
}

std::string Row(const PendingOperation& operation)
{
    const std::vector<std::uint32_t> others = OtherRows(operation);
    if (operation.row != 0 || others.empty())
        return std::to_string(operation.row);
    std::string rows;
    for (const std::uint32_t row : others)
        rows += (rows.empty() ? "" : ", ") + std::to_string(row);
    return rows;
}

void Head(Text& text, const PendingOperation& operation)
{
    const EditMessage name = EditMessageOf(operation.name);
    const bool several = operation.row == 0 && OtherRows(operation).size() > 1;
    text.Add("\n- " + name.english + (several ? ", rows " : ", row ") + Row(operation),
             "\n- " + name.german + (several ? ", Zeilen " : ", Zeile ") + Row(operation));
}

// The reason a row of the journal cannot be changed: the workbook's row no
// longer names the picture the operation changed.
void NotTheRowChanged(Text& problem, const PendingOperation& operation, std::uint32_t row, const std::string& picture)
{
    Head(problem, operation);
    problem.Add(": the workbook's row " + std::to_string(row) + " is not the one the operation changed (its picture: " +
                    picture + ")",
                ": die Zeile " + std::to_string(row) +
                    " der Arbeitsmappe ist nicht die, die der Vorgang geändert hat (ihr Bild: " + picture + ")");
}

// Finds how far the operation got from what the disk holds; false with the
// reason in problem when no state fits.
bool Analyse(Repair& repair, Text& problem)
{
    const PendingOperation& operation = *repair.operation;
    std::map<std::string, bool> actual;
    for (const auto& [path, there] : Places(operation))
        actual[path] = Present(path);
    for (const PendingStep& step : operation.steps) {
        if (step.kind == Kind::Copy) {
            const std::vector<std::string> copies = CopiesCutShort(step.to);
            repair.partialCopies.insert(repair.partialCopies.end(), copies.begin(), copies.end());
        }
        if (step.kind != Kind::Move)
            continue;
        const std::vector<std::string> toCopies = MovingCopies(step.to);
        const std::vector<std::string> fromCopies = MovingCopies(step.from);
        const bool fromThere = actual[Place(step.from)];
        if (fromThere || actual[Place(step.to)]) {
            // The picture is there: a copy beside the other end is a copy
            // cut short.
            const std::vector<std::string>& copies = fromThere ? toCopies : fromCopies;
            repair.partialCopies.insert(repair.partialCopies.end(), copies.begin(), copies.end());
        } else if (toCopies.size() + fromCopies.size() == 1) {
            // The source was removed only once its copy was complete.
            const std::string& name = toCopies.empty() ? step.from : step.to;
            repair.completions.emplace_back(toCopies.empty() ? fromCopies[0] : toCopies[0], name);
            actual[Place(name)] = true;
        }
    }
    std::vector<std::size_t> fits;
    for (std::size_t k = 0; k <= operation.steps.size(); ++k) {
        if (StateAfter(operation, k) == actual)
            fits.push_back(k);
    }
    if (fits.size() != 1) {
        Head(problem, operation);
        problem.Add(": the pictures are not where a step of the operation leaves them:",
                    ": die Bilder liegen nicht dort, wo ein Schritt des Vorgangs sie hinterlässt:");
        for (const auto& [path, there] : actual)
            problem.Add("\n  " + path + (there ? ": there" : ": missing"),
                        "\n  " + path + (there ? ": vorhanden" : ": fehlt"));
        return false;
    }
    repair.done = fits[0];
    const std::size_t n = operation.steps.size();
    const bool onlyMovesLeft = std::all_of(operation.steps.begin() + static_cast<std::ptrdiff_t>(repair.done),
                                           operation.steps.end(),
                                           [](const PendingStep& step) {
                                               return step.kind == Kind::Move || step.kind == Kind::Copy;
                                           });
    if (repair.done == 0 && n > 0)
        repair.decision = Decision::NotStarted;
    else if (repair.done == n || onlyMovesLeft)
        repair.decision = Decision::Finish;
    else
        repair.decision = Decision::TakeBack;
    for (std::size_t i = 0; repair.decision == Decision::TakeBack && i < repair.done; ++i) {
        if (operation.steps[i].kind == Kind::Trash) {
            // Steps are planned so that a picture goes to the trash only
            // when the rest can be finished; this one cannot be undone here.
            Head(problem, operation);
            problem.Add(": the picture " + operation.steps[i].from + " is in the trash, but the operation cannot be "
                        "finished",
                        ": das Bild " + operation.steps[i].from + " liegt im Papierkorb, aber der Vorgang kann nicht "
                        "abgeschlossen werden");
            return false;
        }
    }
    return true;
}

std::string PathOf(const EnterKorvaneDefs& defs, const DATASET& row)
{
    return ComposeImagePath(defs.folders.ImagesFolder, defs.SitePathMode, row).FullPath();
}

// The rows whose picture-path columns follow the pictures; false with the
// reason when a row does not name the picture the journal says it names.
bool ChangePathRows(const EnterKorvaneDefs& defs, TXLSForm& form, const PendingOperation& operation, Text& problem)
{
    FormImageRows rows(form);
    for (const PendingPathRow& pathRow : operation.pathRows) {
        IMAGEDATASET rec;
        const bool read = rows.FetchImageRow(pathRow.row, rec);
        const std::string held = read ? PathOf(defs, ImagePathCells(rec)) : std::string();
        if (read && held == PathOf(defs, pathRow.after))
            continue;
        TakeImagePathCells(pathRow.after, rec);
        if (!read || held != PathOf(defs, pathRow.before) || !rows.StoreImageRow(pathRow.row, rec)) {
            NotTheRowChanged(problem, operation, pathRow.row, PathOf(defs, pathRow.before));
            return false;
        }
    }
    return true;
}

// The planned row change on the open workbook; false with the reason when
// the workbook does not hold the row the journal names.
bool ChangeRow(const EnterKorvaneDefs& defs, TXLSForm& form, const PendingOperation& operation, Text& problem)
{
    const std::uint32_t row = operation.row;
    const auto refuse = [&](const std::string& english, const std::string& german) {
        Head(problem, operation);
        problem.Add(": " + english, ": " + german);
        return false;
    };
    const auto sameRow = [&] {
        DATASET held;
        return row >= 1 && row <= form.WorkbookRows && form.WorksheetToRow(row, held) &&
               PathOf(defs, held) == PathOf(defs, operation.before);
    };
    switch (operation.change) {
    case RowChange::None:
        return true;
    case RowChange::Append:
        if (row != form.WorkbookRows + 1 || !form.WriteRowAt(row, operation.values))
            return refuse("the workbook has " + std::to_string(form.WorkbookRows) + " rows, the row cannot be appended",
                          "die Arbeitsmappe hat " + std::to_string(form.WorkbookRows) +
                              " Zeilen, die Zeile kann nicht angehängt werden");
        form.WorkbookRows = row;
        return true;
    case RowChange::Insert:
        if (row < 1 || row > form.WorkbookRows + 1 || !form.InsertRowAt(row, operation.values))
            return refuse("the row cannot be inserted", "die Zeile kann nicht eingefügt werden");
        form.WorkbookRows += 1;
        return true;
    case RowChange::Write:
        if (!sameRow() || !form.WriteRowAt(row, operation.values))
            return refuse("the workbook's row is not the one the operation changed (its picture: " +
                              PathOf(defs, operation.before) + ")",
                          "die Zeile der Arbeitsmappe ist nicht die, die der Vorgang geändert hat (ihr Bild: " +
                              PathOf(defs, operation.before) + ")");
        return true;
    case RowChange::Delete:
        if (!sameRow() || !form.DeleteRowFromExcel(row))
            return refuse("the workbook's row is not the one the operation deleted (its picture: " +
                              PathOf(defs, operation.before) + ")",
                          "die Zeile der Arbeitsmappe ist nicht die, die der Vorgang gelöscht hat (ihr Bild: " +
                              PathOf(defs, operation.before) + ")");
        form.WorkbookRows -= 1;
        return true;
    }
    return true;
}

// The rows written whole; false with the reason when a row holds neither
// what the operation found nor what it writes.
bool ChangeRowWrites(const EnterKorvaneDefs& defs, TXLSForm& form, const PendingOperation& operation, Text& problem)
{
    for (const PendingRowWrite& rowWrite : operation.rowWrites) {
        DATASET held;
        const bool read = rowWrite.row >= 1 && rowWrite.row <= form.WorkbookRows && form.WorksheetToRow(rowWrite.row, held);
        if (read && PathOf(defs, held) == PathOf(defs, rowWrite.before) && form.WriteRowAt(rowWrite.row, rowWrite.values))
            continue;
        NotTheRowChanged(problem, operation, rowWrite.row, PathOf(defs, rowWrite.before));
        return false;
    }
    return true;
}

bool ChangeRows(const EnterKorvaneDefs& defs, TXLSForm& form, const PendingOperation& operation, Text& problem)
{
    return ChangeRow(defs, form, operation, problem) && ChangePathRows(defs, form, operation, problem) &&
           ChangeRowWrites(defs, form, operation, problem);
}

class RepairRun {
public:
    RepairRun(EnterKorvaneDefs& defs, TXLSForm& form, const StepLog& log) : defs_(defs), form_(form), log_(log) {}

    bool Run();

private:
    void Log(const PendingOperation& operation, const std::string& step, const std::string& from,
             const std::string& to) const
    {
        if (log_)
            log_("Repair " + operation.name + "; " + step + "; " + from + "; " + to + "; row " + Row(operation));
    }
    // The message when the repair cannot go on: before anything changed, or
    // after some pictures were moved already.
    bool Refuse(const Text& problem, const std::string& journal, bool changed = false) const;
    // A journal that is not applied: it is kept aside for inspection, the
    // user learns why and which pictures its operations concern, and the
    // open goes on. False when it cannot be kept aside (the open stops).
    bool KeepAside(const Text& reason, const std::string& journal, const std::vector<PendingOperation>& operations) const;
    // The file steps of one operation; false with the reason when one fails.
    bool Steps(const Repair& repair, Text& problem);
    void Commit(const Repair& repair);
    void RemoveEmptied(const std::string& folder) const
    {
        const std::string& images = defs_.folders.ImagesFolder;
        if (!images.empty() && core::IsBelow(images, folder))
            core::RemoveEmptiedFolders(folder, images);
    }

    EnterKorvaneDefs& defs_;
    TXLSForm& form_;
    const StepLog& log_;
    Text done_;
};

bool RepairRun::Refuse(const Text& problem, const std::string& journal, bool changed) const
{
    const std::string& workbook = form_.Journal().Workbook();
    Text text;
    text.Add("An operation on the workbook " + workbook + " was not complete when KorvaneEntry ended. ",
             "Ein Vorgang an der Arbeitsmappe " + workbook + " war nicht abgeschlossen, als KorvaneEntry endete. ");
    if (changed)
        text.Add("Putting it in order stopped; the record of the operation stays in " + journal +
                     ", and the next open of the job tries again. Not done:",
                 "Das In-Ordnung-Bringen wurde abgebrochen; die Aufzeichnung des Vorgangs bleibt in " + journal +
                     ", und das nächste Öffnen des Auftrags versucht es erneut. Nicht erledigt:");
    else
        text.Add("It cannot be told safely how far the operation got. Nothing was changed; the record of the "
                 "operation stays in " + journal + ". Out of step:",
                 "Es lässt sich nicht sicher feststellen, wie weit der Vorgang kam. Es wurde nichts geändert; die "
                 "Aufzeichnung des Vorgangs bleibt in " + journal + ". Nicht im Einklang:");
    text.Add(problem.english, problem.german);
    if (!changed)
        text.Add("\nPut each picture where its row names it, then remove " + journal + " and open the job again.",
                 "\nBitte jedes Bild dorthin legen, wo seine Zeile es nennt, dann " + journal +
                     " entfernen und den Auftrag erneut öffnen.");
    ShowEditError({text.english, text.german});
    return false;
}

// The name a journal that is not applied is kept under: "<journal>.refused",
// or with a number when that name is taken; "" with the error when none can
// be given.
std::string KeptAsideName(const std::string& journal, std::error_code& error)
{
    for (int n = 1; n <= 100; ++n) {
        const std::string name = journal + ".refused" + (n == 1 ? std::string() : "." + std::to_string(n));
        error = core::MoveFileNoReplace(journal, name);
        if (!error)
            return name;
        if (error != std::errc::file_exists)
            return {};
    }
    return {};
}

bool RepairRun::KeepAside(const Text& reason, const std::string& journal,
                          const std::vector<PendingOperation>& operations) const
{
    const std::string& workbook = form_.Journal().Workbook();
    std::error_code error;
    const std::string kept = KeptAsideName(journal, error);
    if (kept.empty()) {
        Text problem;
        problem.Add("\n- " + journal + " is not applied (" + reason.english + ") and cannot be kept aside: " +
                        error.message(),
                    "\n- " + journal + " wird nicht angewandt (" + reason.german +
                        ") und kann nicht beiseitegelegt werden: " + error.message());
        return Refuse(problem, journal);
    }
    // The mark belonged to the journal kept aside.
    core::RemoveRegularFile(PendingEndedMarkPath(workbook));
    if (log_)
        log_("Repair; record not applied (" + reason.english + "); " + journal + "; " + kept);
    Text text;
    text.Add("The record of unfinished operations on the workbook " + workbook + ", " + journal +
                 ", was not applied: " + reason.english + ". Nothing was changed by it; it is kept as " + kept +
                 " for inspection.",
             "Die Aufzeichnung nicht abgeschlossener Vorgänge an der Arbeitsmappe " + workbook + ", " + journal +
                 ", wurde nicht angewandt: " + reason.german + ". Durch sie wurde nichts geändert; sie bleibt zur "
                 "Prüfung als " + kept + " erhalten.");
    if (!operations.empty())
        text.Add(" The operations it names concern these pictures; please check them against their rows:",
                 " Die Vorgänge darin betreffen diese Bilder; bitte mit ihren Zeilen abgleichen:");
    for (const PendingOperation& operation : operations) {
        Head(text, operation);
        text.Add(":", ":");
        for (const auto& [place, before] : Places(operation)) {
            const bool there = Present(place);
            text.Add("\n  " + place + (there ? ": there" : ": missing"),
                     "\n  " + place + (there ? ": vorhanden" : ": fehlt"));
        }
    }
    ShowEditError({text.english, text.german});
    return true;
}

bool RepairRun::Steps(const Repair& repair, Text& problem)
{
    const PendingOperation& operation = *repair.operation;
    for (const auto& [copy, name] : repair.completions) {
        if (const std::error_code error = core::MoveFileNoReplace(copy, name)) {
            Head(problem, operation);
            problem.Add(": " + copy + " -> " + name + ": " + error.message(), ": " + copy + " -> " + name + ": " +
                                                                                  error.message());
            return false;
        }
        Log(operation, "move completed", copy, name);
    }
    for (const std::string& copy : repair.partialCopies) {
        if (!core::RemoveRegularFile(copy))
            Log(operation, "copy cut short removed", copy, "");
    }
    const std::vector<PendingStep>& steps = operation.steps;
    const auto move = [&](const std::string& from, const std::string& to, const std::string& what) {
        const MoveOutcome moved = MoveImage(NameOf(from), NameOf(to), FolderOf(from), FolderOf(to));
        if (moved.Moved()) {
            Log(operation, what, from, to);
            return true;
        }
        const std::string reason = moved.result == MoveResult::TargetExists
                                       ? std::make_error_code(std::errc::file_exists).message()
                                       : moved.error.message();
        Head(problem, operation);
        problem.Add(": " + from + " -> " + to + ": " + reason, ": " + from + " -> " + to + ": " + reason);
        return false;
    };
    const auto copy = [&](const std::string& from, const std::string& to) {
        std::error_code error;
        fs::create_directories(FolderOf(to), error);
        error = core::CopyFileNoReplace(from, to);
        if (!error) {
            Log(operation, "copy", from, to);
            return true;
        }
        Head(problem, operation);
        problem.Add(": " + from + " -> " + to + ": " + error.message(), ": " + from + " -> " + to + ": " +
                                                                            error.message());
        return false;
    };
    if (repair.decision == Decision::Finish) {
        for (std::size_t i = repair.done; i < steps.size(); ++i) {
            if (!(steps[i].kind == Kind::Copy ? copy(steps[i].from, steps[i].to)
                                              : move(steps[i].from, steps[i].to, "move")))
                return false;
        }
    } else if (repair.decision == Decision::TakeBack) {
        for (std::size_t i = repair.done; i-- > 0;) {
            if (!move(steps[i].to, steps[i].from, "put back"))
                return false;
        }
    }
    return true;
}

// The steps as the user knows the pictures: a move to a hidden place that a
// later move takes on from there (a Divide's piece waiting beside the
// original) is one move from where the picture was to where it ends.
std::vector<PendingStep> AsTheUserKnowsThem(const std::vector<PendingStep>& steps)
{
    std::vector<PendingStep> shown;
    std::map<std::string, std::string> waiting;  // hidden place -> where the picture was
    for (std::size_t i = 0; i < steps.size(); ++i) {
        PendingStep step = steps[i];
        if (const auto was = waiting.find(step.from); was != waiting.end() && step.kind == Kind::Move)
            step.from = was->second;
        const bool movedOn = step.kind == Kind::Move &&
                             std::any_of(steps.begin() + static_cast<std::ptrdiff_t>(i) + 1, steps.end(),
                                         [&](const PendingStep& later) {
                                             return later.kind == Kind::Move && later.from == step.to;
                                         });
        if (movedOn)
            waiting[step.to] = step.from;
        else
            shown.push_back(std::move(step));
    }
    return shown;
}

// After the save: pictures the user chose to delete go, emptied folders
// too, and the user learns what happened.
void RepairRun::Commit(const Repair& repair)
{
    const PendingOperation& operation = *repair.operation;
    const bool completed = repair.decision == Decision::Finish || repair.decision == Decision::InFile;
    std::vector<Text> parts;  // what the user learns of the operation
    for (std::size_t i = 0; i < operation.steps.size(); ++i) {
        const PendingStep& step = operation.steps[i];
        // A trash move that did not happen may have left the info of its
        // entry in the trash: the picture is still where it was.
        if (step.kind == Kind::Trash && repair.decision != Decision::InFile && i >= repair.done) {
            std::vector<core::TrashFileLeft> left;
            for (const std::string& info : core::RemoveTrashInfoLeftFor(step.from, &left))
                Log(operation, "trash entry cut short removed", info, "");
            for (const core::TrashFileLeft& kept : left)
                Log(operation, "trash entry left as it is (" + kept.reason + ")", kept.file, "");
        }
        if (completed && step.kind == Kind::SetAside && Present(step.to)) {
            const std::error_code error = core::RemoveRegularFile(step.to);
            Log(operation, error ? "delete failed (" + error.message() + ")" : "deleted", step.to, "");
            if (!error && repair.decision == Decision::InFile)
                parts.push_back({step.from + " deleted", step.from + " gelöscht"});
        }
        if (completed && step.kind != Kind::Copy)
            RemoveEmptied(FolderOf(step.from));
        else if (step.kind == Kind::Move)
            RemoveEmptied(FolderOf(step.to));
    }
    Text text;
    switch (repair.decision) {
    case Decision::InFile:
        if (parts.empty())
            return;
        Head(text, operation);
        text.Add(", was saved:", ", war gespeichert:");
        break;
    case Decision::Finish:
        Head(text, operation);
        text.Add(", finished", ", abgeschlossen");
        for (const PendingStep& step : AsTheUserKnowsThem(operation.steps)) {
            if (step.kind == Kind::Move)
                parts.push_back({step.from + " -> " + step.to, step.from + " -> " + step.to});
            else if (step.kind == Kind::Copy)
                parts.push_back({step.from + " copied to " + step.to, step.from + " kopiert nach " + step.to});
            else if (step.kind == Kind::Trash)
                parts.push_back({step.from + " -> trash", step.from + " -> Papierkorb"});
            else
                parts.push_back({step.from + " deleted", step.from + " gelöscht"});
        }
        if (operation.change == RowChange::Delete)
            parts.push_back({"the row is deleted", "die Zeile ist gelöscht"});
        else if (operation.change != RowChange::None)
            parts.push_back({"the row is written", "die Zeile ist geschrieben"});
        if (!operation.pathRows.empty())
            parts.push_back({"the rows name the pictures' new places", "die Zeilen nennen die neuen Orte der Bilder"});
        if (!operation.rowWrites.empty())
            parts.push_back({"the rows are written", "die Zeilen sind geschrieben"});
        text.Add(parts.empty() ? "." : ":", parts.empty() ? "." : ":");
        break;
    case Decision::TakeBack:
        Head(text, operation);
        text.Add(", taken back:", ", zurückgenommen:");
        for (std::size_t i = repair.done; i-- > 0;) {
            const PendingStep& step = operation.steps[i];
            parts.push_back({step.from + " is back", step.from + " ist zurück"});
        }
        parts.push_back({"the rows are as before", "die Zeilen sind wie vorher"});
        break;
    case Decision::NotStarted: {
        Head(text, operation);
        text.Add(", had not begun:", ", hatte nicht begonnen:");
        // A folder (the image browser's) is named with the pictures in it.
        std::vector<std::string> pictures, folders;
        for (const PendingStep& step : AsTheUserKnowsThem(operation.steps)) {
            std::vector<std::string>& list = IsFolder(step.from) ? folders : pictures;
            if (std::find(list.begin(), list.end(), step.from) == list.end())
                list.push_back(step.from);
        }
        if (pictures.size() == 1)
            parts.push_back({"the picture is still at " + pictures[0], "das Bild liegt noch unter " + pictures[0]});
        else if (pictures.size() > 1)
            parts.push_back({"the pictures are still at " + Joined(pictures),
                             "die Bilder liegen noch unter " + Joined(pictures)});
        for (const std::string& folder : folders) {
            const std::vector<std::string> inside = PicturesBelow(folder).pictures;
            if (inside.empty())
                parts.push_back({"the folder " + folder + " is still there, with no picture in it",
                                 "der Ordner " + folder + " liegt noch dort, ohne Bild darin"});
            else
                parts.push_back({"the folder " + folder + " is still there, with the pictures in it: " + Joined(inside),
                                 "der Ordner " + folder + " liegt noch dort, mit den Bildern darin: " + Joined(inside)});
        }
        break;
    }
    }
    const Text line = Listed(parts);
    text.Add(line.english, line.german);
    done_.Add(text.english, text.german);
}

bool RepairRun::Run()
{
    PendingJournal& journal = form_.Journal();
    if (!journal.Exists()) {
        if (journal.LastEnded())
            journal.Remove();  // a mark left without its journal
        return true;
    }
    const std::string journalPath = PendingJournalPath(journal.Workbook());
    std::optional<PendingJournalContents> contents = journal.Read();
    if (!contents) {
        Text problem;
        problem.Add("\n- " + journalPath + " cannot be read", "\n- " + journalPath + " kann nicht gelesen werden");
        return Refuse(problem, journalPath);
    }
    // The last operation ended while the program ran, which told the user
    // then; only the journal could not be written without it (a full disk).
    // It leaves unseen.
    if (journal.LastEnded() && !contents->operations.empty()) {
        Log(contents->operations.back(), "record of an ended operation removed", journalPath, "");
        contents->operations.pop_back();
    }

    // (0) Where the paths lie: a journal of a job folder copied, moved or
    // reached by another mount path names the base folder as it was; its
    // paths are read below the base folder the job has now.
    const std::string current = LexicalPath(defs_.folders.BaseFolder);
    const std::optional<std::string> written = JournalWrittenBase(*contents, current);
    if (!written) {
        Text reason;
        reason.Add("its paths do not tell which folder the job was in when it was written",
                   "ihre Pfade lassen nicht erkennen, in welchem Ordner der Auftrag lag, als sie geschrieben wurde");
        return KeepAside(reason, journalPath, contents->operations);
    }
    const bool relocated = *written != current;
    if (relocated) {
        RelocateJournal(contents->operations, *written, current);
        if (log_)
            log_("Repair; paths of " + *written + " read below " + current + "; " + journalPath);
    }
    // Every step names a file in the places its operation can touch, and the
    // steps follow each other as an operation writes them; otherwise the
    // journal did not come from an operation on this job, and nothing of it
    // is done.
    const std::string temp = defs_.folders.TempFolder;
    for (const PendingOperation& operation : contents->operations) {
        Text reason;
        if (!StepsAsWritten(operation.steps)) {
            Head(reason, operation);
            reason.Add(": its steps do not follow each other as the operation writes them",
                       ": seine Schritte folgen nicht so aufeinander, wie der Vorgang sie schreibt");
        }
        for (const PendingStep& step : operation.steps) {
            if (!reason.english.empty())
                break;
            if (const std::optional<std::string> outside = OutsideItsPlaces(step, defs_.folders.ImagesFolder, temp)) {
                Head(reason, operation);
                reason.Add(": its step names " + (outside->empty() ? std::string("no file") : *outside) +
                               ", which is not a place the operation can touch (the job's image tree " +
                               defs_.folders.ImagesFolder + ", its Temp folder " + temp + ")",
                           ": sein Schritt nennt " + (outside->empty() ? std::string("keine Datei") : *outside) +
                               ", keinen Ort, den der Vorgang berühren kann (den Bildbaum des Auftrags " +
                               defs_.folders.ImagesFolder + ", seinen Temp-Ordner " + temp + ")");
            }
        }
        if (!reason.english.empty()) {
            reason.english.erase(0, 3);  // "\n- " of the head: the reason runs on in the sentence
            reason.german.erase(0, 3);
            return KeepAside(reason, journalPath, contents->operations);
        }
    }

    // (1) How far each operation got, from the disk alone. An operation
    // ended before the next one began, so one whose pictures a later one
    // moved on was complete.
    // A workbook file of another identity was saved since, unless its bytes
    // are still those of when the journal began: then it is a copy (the job
    // folder copied, or moved to another file system), and the disk decides.
    // A journal of the first format has no fingerprint: a file that kept its
    // size and time, or a job that is not where the journal was written,
    // cannot be told from a copy.
    const WorkbookFileIdentity now = IdentityOf(journal.Workbook());
    bool saved = contents->workbook != now;
    if (saved && contents->content) {
        saved = ContentFingerprint(journal.Workbook()) != contents->content;
    } else if (saved && (relocated || (contents->workbook.size == now.size &&
                                       contents->workbook.seconds == now.seconds &&
                                       contents->workbook.nanoseconds == now.nanoseconds))) {
        Text reason;
        reason.Add("the workbook file is not the one the record began with, and the record does not tell whether it "
                   "was saved since or copied",
                   "die Datei der Arbeitsmappe ist nicht die, mit der die Aufzeichnung begann, und die Aufzeichnung "
                   "sagt nicht, ob sie seitdem gespeichert oder kopiert wurde");
        return KeepAside(reason, journalPath, contents->operations);
    }
    const std::vector<PendingOperation>& operations = contents->operations;
    std::vector<Repair> repairs(operations.size());
    Text problem;
    std::vector<std::string> later;
    for (std::size_t i = operations.size(); i-- > 0;) {
        Repair& repair = repairs[i];
        repair.operation = &operations[i];
        const auto places = Places(operations[i]);
        const bool movedOn = std::any_of(places.begin(), places.end(), [&](const auto& place) {
            return std::find(later.begin(), later.end(), place.first) != later.end();
        });
        if (saved) {
            repair.decision = Decision::InFile;
        } else if (movedOn) {
            repair.decision = Decision::Finish;
            repair.done = operations[i].steps.size();
        } else {
            Analyse(repair, problem);
        }
        for (const auto& place : places)
            later.push_back(place.first);
    }
    if (!problem.english.empty())
        return Refuse(problem, journalPath);

    // (2) The rows, in the open workbook only: a row that is not where the
    // journal says stops the repair before any picture moves.
    bool rowsChanged = false;
    for (const Repair& repair : repairs) {
        if (repair.decision != Decision::Finish)
            continue;
        ChangeRows(defs_, form_, *repair.operation, problem);
        rowsChanged = rowsChanged || repair.operation->change != RowChange::None ||
                      !OtherRows(*repair.operation).empty();
    }
    if (!problem.english.empty())
        return Refuse(problem, journalPath);

    // (3) The pictures, (4) the rows saved, (5) what waited for the save.
    for (const Repair& repair : repairs) {
        if (!Steps(repair, problem))
            return Refuse(problem, journalPath, true);
    }
    if (rowsChanged) {
        form_.UpdateIndex();
        if (!form_.SaveExcelFile())
            return false;  // the save has said why; the journal stays for the next open
    }
    for (const Repair& repair : repairs)
        Commit(repair);
    journal.Remove();
    if (!done_.english.empty())
        ShowEditInformation({"An operation on the workbook " + journal.Workbook() +
                                 " was not complete when KorvaneEntry ended. It has been put in order:" + done_.english,
                             "Ein Vorgang an der Arbeitsmappe " + journal.Workbook() +
                                 " war nicht abgeschlossen, als KorvaneEntry endete. Er wurde in Ordnung gebracht:" +
                                 done_.german});
    return true;
}

}  // namespace

bool RepairPendingOperations(EnterKorvaneDefs& defs, TXLSForm& form, const StepLog& log)
{
    return RepairRun(defs, form, log).Run();
}

}  // namespace entry
