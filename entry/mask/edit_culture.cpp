// Edit mode's culture rename: the rows whose column 62 names a new culture
// take it, each with its picture moved into the new culture's folder, or are
// skipped as they are; one message sums up and the workbook is saved once
// (when that save fails, every row taken is put back with its picture).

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
        return path.FullPath();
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

// A row that took its culture: its cells as they were and its picture's
// move, kept until the run's save (undone when the save fails).
struct EditModeController::CultureTaken {
    std::uint32_t row = 0;
    RowSnapshot before;
    std::unique_ptr<PictureSteps> steps;
    std::string oldFolder;  // where the picture was; empty when it did not move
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
    // this row's alone and nothing stands at its new place.
    const auto otherRow = [&](const ComposedImagePath& path) {
        return OtherRowNamingPicture(form_, images, defs_.SitePathMode, path.NormalisedPath(), row);
    };
    if (const std::uint32_t other = otherRow(target))
        return EditMessageOf("CultureTaken", {{"other", std::to_string(other)}}) + target.FullPath();
    const bool moves = core::FioFileExists(old.FullPath()) && old.NormalisedPath() != target.NormalisedPath();
    if (moves) {
        if (const std::uint32_t other = otherRow(old))
            return EditMessageOf("CultureShared", {{"other", std::to_string(other)}}) + old.FullPath();
        if (EntryExists(target.FullPath()))
            return EditMessageOf("CultureClash") + target.FullPath();
    }

    auto steps = std::make_unique<PictureSteps>(trash_, log_, images, Operation, row);
    if (moves) {
        const PendingOperation plan{
            Operation, row, RowChange::Write, {{PendingStep::Kind::Move, old.FullPath(), target.FullPath()}},
            renamed, held};
        if (const std::error_code error = form_.Journal().Begin(plan))
            return EditMessageOf("JournalRefused") + PendingJournalPath(form_.Journal().Workbook()) + ": " +
                   error.message();
        const MoveOutcome moved = steps->Move(old.FullPath(), target.FullPath());
        if (!moved.Moved()) {
            form_.Journal().Drop();
            return EditMessageOf("MoveRefused") + old.FullPath() + " -> " + target.FullPath() + ": " +
                   (moved.result == MoveResult::TargetExists
                        ? std::make_error_code(std::errc::file_exists).message()
                        : moved.error.message());
        }
    }
    const RowSnapshot before = RowSnapshot::Take(std::as_const(form_.Book()), row);
    if (!form_.Copy2ExcelAsString(0, culture, CultureColumn, row) ||
        !form_.Copy2ExcelAsString(0, "", NewCultureColumn, row)) {
        try {
            before.PutBack(form_.Book(), row);
        } catch (const std::exception&) {
        }
        EditMessage reason = EditMessageOf("RowRefused");
        if (moves) {
            const std::vector<std::string> notBack = UndoSteps(*steps);
            if (!notBack.empty()) {
                reason += " ";
                Append(reason, EditMessageOf("NotBack"));
                for (const std::string& line : notBack)
                    reason += "\n" + line;
            }
        }
        return reason;
    }
    mask_.State().WorkbookChanged = true;
    // The operation is complete in the journal; its steps stay undoable
    // until the save.
    if (moves)
        form_.Journal().Done();
    taken.push_back({row, before, std::move(steps), moves ? old.folder : std::string()});
    held = std::move(renamed);
    return {};
}

EditModeController::CultureRename EditModeController::RenameCultureClick()
{
    CultureRename result;
    if (!mask_.State().EditMode)
        return result;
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
        if (reason.english.empty() && reason.german.empty()) {
            ++result.renamed;
            continue;
        }
        result.skipped.push_back(row);
        skipped += "\n";
        Append(skipped, EditMessageOf("CultureRow", {{"row", std::to_string(row)}}));
        Append(skipped, reason);
    }
    if (pending == 0) {
        ShowEditInformation(EditMessageOf("CultureNone"));
        return result;
    }
    // The one save; when it fails, the rows taken are put back, last first,
    // each after its picture is back. A row whose picture stays at the new
    // place keeps naming it there (the journal finishes it at the next open).
    std::vector<std::string> notBack;
    if (result.renamed > 0) {
        result.saved = SaveWorkbook();
        for (auto done = taken.rbegin(); done != taken.rend(); ++done) {
            if (result.saved) {
                done->steps->Commit();
                if (!done->oldFolder.empty())
                    core::RemoveEmptiedFolders(done->oldFolder, defs_.folders.ImagesFolder);
                continue;
            }
            const std::vector<std::string> stays = done->steps->Undo();
            notBack.insert(notBack.end(), stays.begin(), stays.end());
            if (!stays.empty())
                continue;
            try {
                done->before.PutBack(form_.Book(), done->row);
            } catch (const std::exception&) {
                notBack.push_back(EditMessageOf("CultureRow", {{"row", std::to_string(done->row)}}).english +
                                  EditMessageOf("RowRefused").english);
            }
        }
        if (!result.saved)
            mask_.State().WorkbookChanged = changedBefore || !notBack.empty();
    }

    const bool notSaved = result.renamed > 0 && !result.saved;
    EditMessage summary;
    if (notSaved) {
        summary = EditMessageOf("CultureNotSaved", {{"renamed", std::to_string(result.renamed)}});
        summary += " ";
        Append(summary, EditMessageOf(notBack.empty() ? "AllBack" : "NotBack"));
        for (const std::string& line : notBack)
            summary += "\n" + line;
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
