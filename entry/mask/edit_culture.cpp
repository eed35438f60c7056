// Edit mode's culture rename: the rows whose column 62 names a new culture
// take it, each with its picture moved into the new culture's folder, or are
// skipped as they are; one message sums up and the workbook is saved once
// (when that save fails, every row taken is put back with its picture). The
// moves and rows of the whole rename are one operation of the journal, so
// that a crash leaves the next open to finish or take back all of it.

#include "entry/mask/edit_mode.h"

#include "core/fio.h"
#include "core/messages.h"
#include "core/safe_files.h"
#include "entry/images/image_path.h"
#include "entry/images/row_pictures.h"
#include "entry/mask/field_checks.h"
#include "entry/params/parameter_files.h"
#include "entry/workbook/row_snapshot.h"
#include "entry/workbook/xls_form.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <utility>

namespace entry {

namespace {

// The column that holds a row's new culture; the program only consumes it.
constexpr int NewCultureColumn = 62;
constexpr const char* Operation = "ChangeCulture";

bool IsCultureKey(const CultureMapping& mapping, const std::string& key)
{
    for (int row = 1; row <= mapping.CultureRowCount(); ++row) {
        if (mapping.Rows[static_cast<std::size_t>(row)].Field[1] == key)
            return true;
    }
    return false;
}

// Whether anything, a dangling link too, stands at path.
bool EntryExists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// What makes a composed path refused: the field with its text, or the path.
std::string RefusedDetail(const EnterKorvaneDefs& defs, const DATASET& row, const ComposedImagePath& path)
{
    if (path.refusedColumn <= 0)
        return path.ShownPath();
    const auto column = static_cast<std::size_t>(path.refusedColumn);
    return defs.fieldMapping.FieldName[column] + " = \"" + row.Cell[column] + "\"";
}

// The field checks of a copy of row, their message kept instead of shown:
// false with the first check's text when one fails.
bool CheckQuietly(const FieldMapping& mapping, DATASET row, std::string& said)
{
    said.clear();
    const core::ScopedDialogSink quiet(
        [&said](const std::string& text, core::DialogType, const core::DialogButtons& buttons) {
            if (said.empty())
                said = text;
            return buttons.empty() ? core::DialogButton::OK : buttons.front();
        });
    return CheckValues(mapping, row);
}

void Append(EditMessage& to, const EditMessage& text)
{
    to.english += text.english;
    to.german += text.german;
}

}  // namespace

// A row that took its culture: its cells as they were, the row as read and
// as written, and its picture's move (none when the picture does not move),
// kept until the run's save (undone when the save fails).
struct EditModeController::CultureTaken {
    std::uint32_t row = 0;
    RowSnapshot before;
    DATASET held;
    DATASET renamed;
    std::string from, to;  // the picture's move; empty when it does not move
    std::string oldFolder;  // where the picture was; empty when it did not move
    std::unique_ptr<PictureSteps> steps;
};

EditMessage EditModeController::RenameRowCulture(std::uint32_t row, DATASET& held, std::vector<CultureTaken>& taken)
{
    const std::string culture = held.Cell[NewCultureColumn];
    // A workbook cell names a folder of the tree: only a culture of the
    // mapping that is one folder name is taken.
    if (!IsSingleFolderName(culture))
        return EditMessageOf("CultureNoFolder", {{"culture", culture}});
    if (!IsCultureKey(defs_.cultureMapping, culture))
        return EditMessageOf("CultureUnknown", {{"culture", culture}});
    DATASET renamed = held;
    renamed.Cell[CultureColumn] = culture;
    renamed.Cell[NewCultureColumn].clear();
    std::string failedCheck;
    if (!CheckQuietly(defs_.fieldMapping, renamed, failedCheck))
        return {failedCheck, failedCheck};

    const std::string& images = defs_.folders.ImagesFolder;
    const ComposedImagePath old = ComposeImagePath(images, defs_.SitePathMode, held);
    const ComposedImagePath target = ComposeImagePath(images, defs_.SitePathMode, renamed);
    if (!old.Allowed())
        return EditMessageOf("CultureOldPath") + RefusedDetail(defs_, held, old);
    if (!target.Allowed())
        return EditMessageOf("CultureNewPath") + RefusedDetail(defs_, renamed, target);
    // The new place is this row's alone; the picture moves only when it is
    // this row's alone and nothing stands at its new place. The rows taken
    // before stand in the sheet with their new culture already.
    const auto otherRow = [&](const ComposedImagePath& path) {
        return OtherRowNamingPicture(form_, images, defs_.SitePathMode, path.NormalisedPath(), row);
    };
    if (const std::uint32_t other = otherRow(target))
        return EditMessageOf("CultureTaken", {{"other", std::to_string(other)}}) + target.ShownPath();
    const bool moves = core::FioFileExists(old.FullPath()) && old.NormalisedPath() != target.NormalisedPath();
    if (moves) {
        if (const std::uint32_t other = otherRow(old))
            return EditMessageOf("CultureShared", {{"other", std::to_string(other)}}) + old.ShownPath();
        if (EntryExists(target.FullPath()))
            return EditMessageOf("CultureClash") + target.ShownPath();
    }

    // The row takes its culture in the sheet now; its picture moves with
    // those of the other rows, in the run's one operation.
    const RowSnapshot before = RowSnapshot::Take(std::as_const(form_.Book()), row);
    if (!form_.Copy2ExcelAsString(0, culture, CultureColumn, row) ||
        !form_.Copy2ExcelAsString(0, "", NewCultureColumn, row)) {
        try {
            before.PutBack(form_.Book(), row);
        } catch (const std::exception&) {
        }
        return EditMessageOf("RowRefused");
    }
    CultureTaken done{row, before, held, renamed, {}, {}, {}, {}};
    if (moves) {
        done.from = old.FullPath();
        done.to = target.FullPath();
        done.oldFolder = old.folder;
    }
    taken.push_back(std::move(done));
    held = std::move(renamed);
    return {};
}

EditMessage EditModeController::MoveCulturePictures(std::vector<CultureTaken>& taken,
                                                    std::vector<std::pair<std::uint32_t, EditMessage>>& refused)
{
    const auto putBack = [&](CultureTaken& row) {
        try {
            row.before.PutBack(form_.Book(), row.row);
        } catch (const std::exception&) {
        }
    };
    // The plan: every picture move of the rows taken, in their order, and
    // every row written whole.
    const auto planOf = [&taken] {
        PendingOperation plan{Operation, 0, RowChange::None, {}, {}, {}};
        for (const CultureTaken& row : taken) {
            if (!row.from.empty())
                plan.steps.push_back({PendingStep::Kind::Move, row.from, row.to});
            plan.rowWrites.push_back({row.row, row.held, row.renamed});
        }
        return plan;
    };
    // One operation in the journal before the first move, so that the next
    // open finishes or takes back the whole rename.
    PendingOperation plan = planOf();
    if (const std::error_code error = form_.Journal().Begin(plan)) {
        for (CultureTaken& row : taken)
            putBack(row);
        taken.clear();
        return EditMessageOf("JournalRefused") + PendingJournalPath(form_.Journal().Workbook()) + ": " +
               error.message();
    }
    const std::string& images = defs_.folders.ImagesFolder;
    for (auto row = taken.begin(); row != taken.end();) {
        row->steps = std::make_unique<PictureSteps>(trash_, log_, images, Operation, row->row);
        if (row->from.empty()) {
            ++row;
            continue;
        }
        const MoveOutcome moved = row->steps->Move(row->from, row->to);
        if (moved.Moved()) {
            ++row;
            continue;
        }
        // This row stays as it was; the plan loses it before the next move.
        refused.emplace_back(row->row, EditMessageOf("MoveRefused") + NormalisedImagePath(row->from) + " -> " +
                                           NormalisedImagePath(row->to) + ": " +
                                           (moved.result == MoveResult::TargetExists
                                                ? std::make_error_code(std::errc::file_exists).message()
                                                : moved.error.message()));
        putBack(*row);
        row = taken.erase(row);
        plan = planOf();
        if (const std::error_code error = form_.Journal().Update(plan)) {
            // The journal no longer tells the moves: every row goes back.
            std::vector<std::string> notBack;
            for (auto done = taken.rbegin(); done != taken.rend() && notBack.empty(); ++done) {
                if (done->steps)
                    notBack = done->steps->Undo();
                if (notBack.empty())
                    putBack(*done);
            }
            EditMessage reason = EditMessageOf("JournalRefused") + PendingJournalPath(form_.Journal().Workbook()) +
                                 ": " + error.message();
            if (notBack.empty()) {
                if (const EditMessage left = DropOperation(); !left.english.empty()) {
                    reason += " ";
                    Append(reason, left);
                }
                taken.clear();
                return reason;
            }
            reason += " ";
            Append(reason, EditMessageOf("NotBack"));
            for (const std::string& line : notBack)
                reason += "\n" + line;
            form_.Journal().Done();
            taken.clear();
            return reason;
        }
    }
    // The operation stays in progress until the run's save tells whether it
    // stays or leaves.
    if (taken.empty())
        form_.Journal().Drop();
    return {};
}

EditModeController::CultureRename EditModeController::RenameCultureClick()
{
    CultureRename result;
    if (!mask_.State().EditMode)
        return result;
    const LookAgainAfter lookAgain(*this);
    const std::uint32_t shown = form_.SheetRow;
    const bool changedBefore = mask_.State().WorkbookChanged;
    std::uint32_t pending = 0;
    EditMessage skipped;
    std::vector<CultureTaken> taken;
    DATASET held;
    for (std::uint32_t row = 1; row <= form_.WorkbookRows; ++row) {
        if (!form_.WorksheetToRow(row, held))
            break;
        const std::string& culture = held.Cell[NewCultureColumn];
        if (culture.empty() || culture == held.Cell[CultureColumn])
            continue;
        ++pending;
        const EditMessage reason = RenameRowCulture(row, held, taken);
        if (reason.english.empty() && reason.german.empty())
            continue;
        result.skipped.push_back(row);
        skipped += "\n";
        Append(skipped, EditMessageOf("CultureRow", {{"row", std::to_string(row)}}));
        Append(skipped, reason);
    }
    if (pending == 0) {
        ShowEditInformation(EditMessageOf("CultureNone"));
        return result;
    }
    // The pictures of the rows taken move in one operation.
    std::vector<std::uint32_t> rowsTaken;
    for (const CultureTaken& row : taken)
        rowsTaken.push_back(row.row);
    std::vector<std::pair<std::uint32_t, EditMessage>> refused;
    const EditMessage notMoved = taken.empty() ? EditMessage{} : MoveCulturePictures(taken, refused);
    for (const std::uint32_t row : rowsTaken) {
        const auto stays = std::find_if(taken.begin(), taken.end(), [row](const CultureTaken& t) { return t.row == row; });
        if (stays != taken.end())
            continue;
        const auto why = std::find_if(refused.begin(), refused.end(), [row](const auto& r) { return r.first == row; });
        result.skipped.push_back(row);
        skipped += "\n";
        Append(skipped, EditMessageOf("CultureRow", {{"row", std::to_string(row)}}));
        Append(skipped, why != refused.end() ? why->second : notMoved);
    }
    std::sort(result.skipped.begin(), result.skipped.end());
    result.renamed = static_cast<std::uint32_t>(taken.size());
    if (!taken.empty())
        mask_.State().WorkbookChanged = true;
    // The one save; when it fails, the rows taken are put back, last first,
    // each after its picture is back. At the first picture that stays at its
    // new place, the rest keep their new culture with it: the journal
    // finishes the whole rename at the next open.
    std::vector<std::string> notBack;
    EditMessage left;  // what is left of the operation when all is back
    if (result.renamed > 0) {
        result.saved = SaveWorkbook();
        for (auto done = taken.rbegin(); done != taken.rend(); ++done) {
            if (result.saved) {
                done->steps->Commit();
                if (!done->oldFolder.empty())
                    core::RemoveEmptiedFolders(done->oldFolder, defs_.folders.ImagesFolder);
                continue;
            }
            if (!notBack.empty())
                break;
            notBack = done->steps->Undo();
            if (!notBack.empty())
                break;
            try {
                done->before.PutBack(form_.Book(), done->row);
            } catch (const std::exception&) {
                notBack.push_back(EditMessageOf("CultureRow", {{"row", std::to_string(done->row)}}).english +
                                  EditMessageOf("RowRefused").english);
            }
        }
        if (!result.saved)
            mask_.State().WorkbookChanged = changedBefore || !notBack.empty();
        // Saved, or some rows kept with their pictures: the journal keeps
        // them until a save holds them (or the next open finishes them).
        // Everything back: the operation has ended and leaves it.
        if (result.saved || !notBack.empty())
            form_.Journal().Done();
        else
            left = DropOperation();
    }

    const bool notSaved = result.renamed > 0 && !result.saved;
    EditMessage summary;
    if (notSaved) {
        summary = EditMessageOf("CultureNotSaved", {{"renamed", std::to_string(result.renamed)}});
        summary += " ";
        Append(summary, EditMessageOf(notBack.empty() ? "AllBack" : "NotBack"));
        for (const std::string& line : notBack)
            summary += "\n" + line;
        if (!left.english.empty()) {
            summary += " ";
            Append(summary, left);
        }
        if (!notBack.empty()) {
            summary += "\n";
            Append(summary, EditMessageOf("CultureKept"));
        }
        result.renamed = 0;
    } else {
        summary = EditMessageOf("CultureRenamed", {{"renamed", std::to_string(result.renamed)},
                                                   {"pending", std::to_string(pending)}});
    }
    if (!result.skipped.empty()) {
        summary += "\n";
        Append(summary, EditMessageOf("CultureSkipped"));
        Append(summary, skipped);
    }
    if (result.skipped.empty() && !notSaved)
        ShowEditInformation(summary);
    else
        ShowEditError(summary);
    // The mask, CurrentRow and SheetRow agree again for the next Save.
    if (shown >= 1 && shown <= form_.WorkbookRows)
        MakeCurrent(shown);
    return result;
}

}  // namespace entry
