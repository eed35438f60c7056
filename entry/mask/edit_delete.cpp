// Edit mode's Delete of the shown row and Undo of the last save: the
// picture leaves the tree (to the trash or back to Temp), the row is deleted
// and the workbook saved, or nothing changes.

#include "entry/mask/edit_mode.h"

#include "core/fio.h"
#include "core/safe_files.h"
#include "entry/images/image_path.h"
#include "entry/images/row_pictures.h"
#include "entry/mask/edit_texts.h"
#include "entry/workbook/row_snapshot.h"
#include "entry/workbook/xls_form.h"

#include <algorithm>
#include <utility>

namespace entry {

namespace {

constexpr const char* UndoImageName = "undo.gif";

}  // namespace

bool EditModeController::SaveWorkbook()
{
    if (!saveWorkbook_())
        return false;
    mask_.State().WorkbookChanged = false;
    return true;
}

bool EditModeController::BeginOperation(const PendingOperation& plan)
{
    const std::error_code error = form_.Journal().Begin(plan);
    if (!error)
        return true;
    EditMessage reason = EditMessageOf("JournalRefused");
    reason += PendingJournalPath(form_.Journal().Workbook()) + ": " + error.message();
    ShowEditError(FailureMessage(plan.name, plan.row, reason, {}));
    return false;
}

EditMessage EditModeController::DropOperation()
{
    return JournalLeftMessage(PendingJournalPath(form_.Journal().Workbook()), form_.Journal().Drop());
}

EditMessage EditModeController::Failure(const std::string& operation, std::uint32_t row, const EditMessage& reason,
                                        PictureSteps* steps)
{
    const std::vector<std::string> notBack = steps != nullptr ? steps->Undo() : std::vector<std::string>{};
    if (!notBack.empty()) {
        form_.Journal().Done();  // the repair at the next open finishes it
        return FailureMessage(operation, row, reason, notBack);
    }
    return FailureMessage(operation, row, reason, notBack, DropOperation());
}

void EditModeController::CommitSteps(PictureSteps& steps)
{
    steps.Commit();
    form_.Journal().Done();
}

bool EditModeController::PictureSharedWithAnotherRow(const std::string& operation, std::uint32_t row,
                                                     const std::string& picture)
{
    const std::uint32_t other = OtherRowNamingPicture(form_, defs_.folders.ImagesFolder, defs_.SitePathMode,
                                                      NormalisedImagePath(picture), row);
    if (other == 0)
        return false;
    ShowEditError(SharedPictureMessage(operation, row, other, NormalisedImagePath(picture)));
    return true;
}

EditModeController::TrashOutcome EditModeController::ToTrashOrAsk(PictureSteps& steps, const std::string& path,
                                                                   PendingOperation& plan, std::size_t index,
                                                                   EditMessage& reason)
{
    std::error_code error;
    if (steps.ToTrash(path, error))
        return TrashOutcome::Out;
    const std::string why = (error ? error : std::make_error_code(std::errc::io_error)).message();
    const std::string shown = NormalisedImagePath(path);
    // The journal learns of the deletion for good before the question, so
    // that Yes can go ahead: when it cannot, the user is not asked.
    const PendingStep planned = plan.steps[index];
    const std::string aside = PictureSteps::AsideName(path);
    plan.steps[index] = {PendingStep::Kind::SetAside, path, aside};
    if (const std::error_code written = form_.Journal().Update(plan)) {
        plan.steps[index] = planned;
        reason = EditMessageOf("AsideNotRecorded", {{"reason", why},
                                                    {"journal", PendingJournalPath(form_.Journal().Workbook())},
                                                    {"error", written.message()}}) +
                 shown;
        return TrashOutcome::Failed;
    }
    if (!AskEditQuestion(EditMessageOf("TrashRefused", {{"reason", why}}) + shown)) {
        reason = EditMessageOf("TrashKept", {{"reason", why}}) + shown;
        return TrashOutcome::Kept;
    }
    if (steps.SetAsideForDeletion(path, aside, error))
        return TrashOutcome::Out;
    reason = EditMessageOf("MoveRefused") + shown + ": " + error.message();
    return TrashOutcome::Failed;
}

bool EditModeController::DeleteRowAndSave(PictureSteps& steps, const std::string& operation, std::uint32_t row,
                                          bool renumber, bool reorder)
{
    const auto follow = [&] {
        if (renumber)
            form_.UpdateIndex();
        if (reorder)
            RecomputeOrders();
    };
    const RowSnapshot snapshot = RowSnapshot::Take(std::as_const(form_.Book()), row);
    // Deleted through the orders, so that they follow: the row leaves every
    // order and later rows move up.
    const std::uint32_t position = PositionOf(row);
    if (form_.SortedRow(position) != row || !form_.DeleteRowAt(position)) {
        ShowEditError(Failure(operation, row, EditMessageOf("RowRefused"), &steps));
        return false;
    }
    form_.WorkbookRows -= 1;
    follow();
    if (!SaveWorkbook()) {
        try {
            snapshot.InsertAt(form_.Book(), row);
            form_.WorkbookRows += 1;
        } catch (const std::exception&) {
            // Reported below: the open workbook lacks the row, the file has it.
        }
        follow();
        // The row is back at its number: the orders are computed afresh.
        if (!reorder && form_.ComplexOrder.Capacity != 0)
            RecomputeOrders();
        ShowEditError(Failure(operation, row, EditMessageOf("SaveRefused"), &steps));
        return false;
    }
    CommitSteps(steps);
    return true;
}

bool EditModeController::DelButtonClick()
{
    const LookAgainAfter lookAgain(*this);
    const std::uint32_t row = form_.SheetRow;
    if (form_.WorkbookRows == 0 || row == 0 || row > form_.WorkbookRows)
        return false;
    const std::uint32_t position = form_.RowPosition;
    // The picture as the sheet holds the row, whatever the mask shows.
    DATASET held;
    if (!form_.WorksheetToRow(row, held))
        return false;
    const ComposedImagePath path = ComposeImagePath(defs_.folders.ImagesFolder, defs_.SitePathMode, held);
    std::string picture;
    if (path.Allowed() && path.fileName.find(PlaceholderImageName) == std::string::npos &&
        core::FioFileExists(path.FullPath()))
        picture = path.FullPath();

    if (!picture.empty() && PictureSharedWithAnotherRow("Delete", row, picture))
        return false;
    PictureSteps steps(trash_, log_, defs_.folders.ImagesFolder, "Delete", row);
    // The row's values go with the Delete's line of the picture log, where
    // they can be found again with the picture in the trash.
    steps.SetRowCells(LoggedCells(held.Cell));
    if (!picture.empty()) {
        PendingOperation plan{"Delete", row, RowChange::Delete, {{PendingStep::Kind::Trash, picture, ""}}, {}, held};
        if (!BeginOperation(plan))
            return false;
        EditMessage reason;
        const TrashOutcome trashed = ToTrashOrAsk(steps, picture, plan, 0, reason);
        if (trashed == TrashOutcome::Kept) {
            // No to the question: nothing changed, as it said; only a journal
            // that could not be written without the Delete is told.
            if (const EditMessage left = DropOperation(); !left.english.empty())
                ShowEditError(FailureMessage("Delete", row, reason, {}, left));
            return false;
        }
        if (trashed == TrashOutcome::Failed) {
            ShowEditError(Failure("Delete", row, reason, nullptr));
            return false;
        }
    }
    if (!DeleteRowAndSave(steps, "Delete", row, true, true)) {
        MakeCurrent(row);
        return false;
    }
    if (!picture.empty())
        core::RemoveEmptiedFolders(path.folder, defs_.folders.ImagesFolder);
    else
        steps.Note("row deleted without picture");
    if (form_.WorkbookRows == 0)
        ShowEmpty();
    else
        MakeCurrent(SheetRowAt(std::min(position, form_.WorkbookRows)));
    return true;
}

bool EditModeController::UndoLastSave()
{
    const std::uint32_t row = form_.WorkbookRows;
    if (row == 0)
        return false;
    DATASET last;
    if (!form_.WorksheetToRow(row, last))
        return false;
    const ComposedImagePath path = ComposeImagePath(defs_.folders.ImagesFolder, defs_.SitePathMode, last);
    const std::string& temp = defs_.folders.TempFolder;
    if (core::FioFileExists(temp + "/" + UndoImageName)) {
        ShowEditError(EditMessageOf("UndoWaiting"));
        return false;
    }
    if (!path.Allowed() || !core::FioFileExists(path.FullPath())) {
        EditMessage message = EditMessageOf("UndoMissing");
        message += path.ShownPath();
        ShowEditError(message);
        return false;
    }
    if (PictureSharedWithAnotherRow("Undo", row, path.FullPath()))
        return false;
    PictureSteps steps(trash_, log_, defs_.folders.ImagesFolder, "Undo", row);
    // As with a Delete, the row's values go with the Undo's log line.
    steps.SetRowCells(LoggedCells(last.Cell));
    if (!BeginOperation({"Undo", row, RowChange::Delete,
                         {{PendingStep::Kind::Move, path.FullPath(), temp + "/" + UndoImageName}}, {}, last}))
        return false;
    const MoveOutcome moved = steps.Move(path.FullPath(), temp + "/" + UndoImageName);
    if (!moved.Moved()) {
        ShowEditError(Failure("Undo", row,
                              EditMessageOf("MoveRefused") + path.ShownPath() + ": " +
                                  (moved.result == MoveResult::TargetExists ? UndoImageName : moved.error.message()),
                              nullptr));
        return false;
    }
    const std::uint32_t shown = form_.SheetRow;
    if (!DeleteRowAndSave(steps, "Undo", row, false, false)) {
        form_.SheetRow = shown;
        return false;
    }
    core::RemoveEmptiedFolders(path.folder, defs_.folders.ImagesFolder);
    form_.SheetRow = shown;
    return true;
}

bool EditModeController::UndoClick()
{
    const LookAgainAfter lookAgain(*this);
    MaskState& state = mask_.State();
    const std::uint32_t last = form_.WorkbookRows;
    if (last == 0)
        return false;
    if (state.DivideChosen || state.InsertChosen || state.ReplaceChosen) {
        ShowEditError(EditMessageOf("UndoChosen"));
        return false;
    }
    // The search values never become a record: the search ends and the row
    // shown before it is shown again.
    if (state.SearchMode) {
        SetSearchMode(false);
        MakeCurrent(form_.SheetRow);
    }
    DATASET taken;
    if (!form_.WorksheetToRow(last, taken) || !UndoLastSave())
        return false;
    // The record taken back is the next one to be saved, again with its
    // picture, now "undo.gif" in Temp: in input mode, so that Save appends
    // it and never writes over a row of the sheet.
    mask_.ShowTakenBack(taken, defs_.folders.TempFolder + "/" + UndoImageName);
    return true;
}

}  // namespace entry
