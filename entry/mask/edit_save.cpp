// Saving in edit mode: an edited row with its picture moved when its path
// changed, and the pieces of a Divide, Insert or Replace. Each is done
// wholly or not at all (see edit_mode.h).

#include "entry/mask/edit_mode.h"

#include "core/safe_files.h"
#include "entry/mask/edit_texts.h"
#include "entry/mask/field_checks.h"
#include "entry/mask/held_messages.h"
#include "entry/params/figure_numbers.h"
#include "entry/images/image_path.h"
#include "entry/mask/mask_texts.h"
#include "entry/workbook/row_snapshot.h"
#include "entry/workbook/xls_form.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <utility>

namespace entry {

namespace {

// Whether anything, a dangling link too, stands at path.
bool EntryExists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// A name beside path that no picture has, where a new picture waits until
// the one it replaces is out.
std::string StoringName(const ComposedImagePath& path)
{
    static std::atomic<unsigned> counter{0};
    return path.folder + "/." + path.fileName + ".storing-" + std::to_string(::getpid()) + "-" +
           std::to_string(counter.fetch_add(1));
}

void ReportRefusedPath(const EnterKorvaneDefs& defs, const DATASET& row, const ComposedImagePath& path)
{
    if (path.refusedColumn > 0) {
        const std::string detail = defs.fieldMapping.FieldName[static_cast<std::size_t>(path.refusedColumn)] +
                                   " = \"" + row.Cell[static_cast<std::size_t>(path.refusedColumn)] + "\"";
        ShowMaskError(EnglishMaskText("PathRefused") + detail, GermanMaskText("PathRefused") + detail);
    } else {
        ShowMaskError(EnglishMaskText("PathOutside") + path.ShownPath(),
                      GermanMaskText("PathOutside") + path.ShownPath());
    }
}

EditMessage MoveError(const std::string& from, const std::string& to, const MoveOutcome& moved)
{
    return EditMessageOf("MoveRefused") + NormalisedImagePath(from) + " -> " + NormalisedImagePath(to) + ": " +
           (moved.result == MoveResult::TargetExists ? std::make_error_code(std::errc::file_exists).message()
                                                     : moved.error.message());
}

void ShowNoNewPicture()
{
    ShowEditError({EditMessageOf("IDS_64").english, EditMessageOf("IDS_77").german});
}

}  // namespace

// ---- Choosing a picture operation ----

void EditModeController::SeparateImageClick()
{
    ChooseOperation(true, false, false);
}

void EditModeController::InsertImageClick()
{
    ChooseOperation(false, true, false);
}

void EditModeController::ReplaceImageClick()
{
    ChooseOperation(false, false, true);
}

void EditModeController::ChooseOperation(bool divide, bool insert, bool replace)
{
    // An operation needs a row of the sheet shown.
    if (form_.SheetRow == 0 || form_.SheetRow > form_.WorkbookRows)
        return;
    MaskState& state = mask_.State();
    state.DivideChosen = divide;
    state.InsertChosen = insert;
    state.ReplaceChosen = replace;
    state.PictureOperationStarted = false;
    const std::string own = state.RowImageFound ? state.CurrentImagePath : std::string();
    dividePending_ = divide && !own.empty();
    divideOriginalPath_ = divide ? own : std::string();
    replacedPath_ = replace ? own : std::string();
    EnableEditNavigation(false);
}

// ---- Shared steps ----

bool EditModeController::ListWaitingPicture(std::string& source)
{
    // The piece shown, never a picture that waited in Temp before the
    // operation started.
    source = mask_.PictureToStore();
    if (source.empty()) {
        ShowNoNewPicture();
        return false;
    }
    return true;
}

bool EditModeController::FreeTarget(const std::string& ownPath, ComposedImagePath& target)
{
    DATASET& row = form_.CurrentRow;
    for (;;) {
        target = ComposeImagePath(defs_.folders.ImagesFolder, defs_.SitePathMode, row);
        if (!target.Allowed()) {
            ReportRefusedPath(defs_, row, target);
            return false;
        }
        // Only the picture being replaced may stand at the target.
        if (target.NormalisedPath() == NormalisedImagePath(ownPath) || !EntryExists(target.FullPath()))
            return true;
        if (!AskMaskQuestion(MaskSaveText("IDS_60"), MaskSaveText("IDS_61")))
            return false;
        ExtendFigureRange(row);
    }
}

bool EditModeController::StorePiece(Piece piece)
{
    static constexpr const char* Names[] = {"Divide", "Insert", "Replace"};
    const std::string operation = Names[static_cast<int>(piece)];
    MaskState& state = mask_.State();
    DATASET& row = form_.CurrentRow;
    const std::string& images = defs_.folders.ImagesFolder;

    // (1) Checks: fields, room for a row, the waiting picture, both paths. A
    // failed field check says first that nothing was saved and that the
    // operation still waits for the picture.
    {
        HeldMessages held;
        if (!held.Hold([&] { return CheckValues(defs_.fieldMapping, row); })) {
            const EditMessage refused =
                EditMessageOf(operation + "CheckRefused", {{"row", std::to_string(state.InsertionRow)}});
            held.ShowBefore(refused.english, refused.german);
            return false;
        }
    }
    const bool takesOriginal = piece == Piece::Divide && dividePending_;
    const bool newRow = piece != Piece::Replace && !takesOriginal;
    if (newRow && !form_.RoomForAnotherRow())
        return false;
    // Replace stores one picture: while several wait and none is shown, the
    // user has not said which.
    if (piece == Piece::Replace && !state.ShownTempPicture) {
        const std::vector<std::string> waiting = mask_.OperationPictures();
        if (waiting.size() > 1) {
            MaskController::ReportSeveralPictures(waiting);
            return false;
        }
    }
    std::string source;
    if (!ListWaitingPicture(source))
        return false;
    const std::string own = takesOriginal ? divideOriginalPath_ : piece == Piece::Replace ? replacedPath_ : "";
    if (!own.empty() && !core::IsBelow(images, own)) {
        ShowMaskError(EnglishMaskText("PathOutside") + own, GermanMaskText("PathOutside") + own);
        return false;
    }
    const std::uint32_t sheetRow = state.InsertionRow;
    const bool ownExists = !own.empty() && EntryExists(own);
    // The picture that goes out must be this row's alone.
    if (ownExists && PictureSharedWithAnotherRow(operation, sheetRow, own))
        return false;
    ComposedImagePath target;
    if (!FreeTarget(own, target))
        return false;
    const std::string final = target.FullPath();
    // The row is stored only with its new picture, which the check then
    // finds, whatever an earlier check left in it.
    MarkPictureFound(row);
    const bool sameAsOwn = !own.empty() && target.NormalisedPath() == NormalisedImagePath(own);
    // A Replace at the picture's own path leaves the workbook alone only when
    // the record is as the sheet holds it; fields typed with the new picture
    // are written with it.
    bool unchangedReplace = false;
    if (piece == Piece::Replace && sameAsOwn) {
        DATASET held;
        if (!form_.WorksheetToRow(sheetRow, held))
            return false;
        DATASET typed = row;
        typed.Cell[RunningNumberColumn] = held.Cell[RunningNumberColumn];
        unchangedReplace = typed.Cell == held.Cell;
    }

    if (!mask_.ShownPictureUnchanged(source) || !mask_.TempImageComplete(source))
        return false;

    // The plan: the pictures' steps and the row as it is written.
    const std::string landing = ownExists && sameAsOwn ? StoringName(target) : final;
    PendingOperation plan;
    plan.name = operation;
    plan.row = sheetRow;
    plan.change = unchangedReplace ? RowChange::None : newRow ? RowChange::Insert : RowChange::Write;
    plan.steps = {{PendingStep::Kind::Move, source, landing}};
    if (ownExists)
        plan.steps.push_back({PendingStep::Kind::Trash, own, ""});
    if (landing != final)
        plan.steps.push_back({PendingStep::Kind::Move, landing, final});
    plan.values = row;
    if (plan.change == RowChange::Write) {
        plan.values.Cell[RunningNumberColumn] = std::to_string(sheetRow);
        if (!form_.WorksheetToRow(sheetRow, plan.before))
            return false;
    }
    if (!BeginOperation(plan))
        return false;

    // (2) The new picture into the tree, beside the one it replaces.
    PictureSteps steps(trash_, log_, images, operation, sheetRow);
    const MoveOutcome moved = steps.Move(source, landing);
    if (!moved.Moved()) {
        ShowEditError(Failure(operation, sheetRow, MoveError(source, landing, moved), nullptr));
        return false;
    }
    mask_.ForgetShownPicture();
    // (3) The old picture out, the new one at its name.
    if (EditMessage reason; ownExists && ToTrashOrAsk(steps, own, plan, 1, reason) != TrashOutcome::Out) {
        ShowEditError(Failure(operation, sheetRow, reason, &steps));
        return false;
    }
    if (landing != final) {
        const MoveOutcome named = steps.Move(landing, final);
        if (!named.Moved()) {
            ShowEditError(Failure(operation, sheetRow, MoveError(landing, final, named), &steps));
            return false;
        }
    }
    // (4) The row: a new one, or the original's / replaced row rewritten.
    RowSnapshot before;
    if (!unchangedReplace) {
        bool written = false;
        if (newRow) {
            written = form_.InsertRowAt(sheetRow, row);
            if (written)
                form_.WorkbookRows += 1;
        } else {
            before = RowSnapshot::Take(std::as_const(form_.Book()), sheetRow);
            row.Cell[RunningNumberColumn] = std::to_string(sheetRow);
            written = form_.WriteRowAt(sheetRow, row);
        }
        if (!written) {
            ShowEditError(Failure(operation, sheetRow, EditMessageOf("RowRefused"), &steps));
            return false;
        }
        form_.UpdateIndex();
        state.WorkbookChanged = true;
        // (5) Saved at once; a failure takes the row and the pictures back.
        if (!SaveWorkbook()) {
            try {
                if (newRow) {
                    form_.DeleteRowFromExcel(sheetRow);
                    form_.WorkbookRows -= 1;
                } else {
                    before.PutBack(form_.Book(), sheetRow);
                }
            } catch (const std::exception&) {
            }
            form_.UpdateIndex();
            ShowEditError(Failure(operation, sheetRow, EditMessageOf("SaveRefused"), &steps));
            return false;
        }
    }
    CommitSteps(steps);
    // (6) Folders the old picture left empty.
    const std::string ownFolder = std::filesystem::path(own).parent_path().string();
    if (ownExists && NormalisedImagePath(ownFolder) != NormalisedImagePath(target.folder))
        core::RemoveEmptiedFolders(ownFolder, images);

    defs_.mask.Slot[2] = std::to_string(sheetRow);
    if (piece == Piece::Replace) {
        replacedPath_ = final;
    } else {
        if (takesOriginal) {
            dividePending_ = false;
            divideOriginalPath_.clear();
        }
        state.InsertionRow = sheetRow + 1;
        NextFigureNumber(row);
    }
    mask_.ShowRowInMask();
    mask_.OperationPictureSaved();
    return true;
}

bool EditModeController::SavePictureOperation()
{
    const LookAgainAfter lookAgain(*this);
    const MaskState& state = mask_.State();
    if (state.DivideChosen)
        return SaveDividedImage();
    if (state.InsertChosen)
        return SaveInsertedImage();
    return state.ReplaceChosen && SaveReplacedImage();
}

bool EditModeController::SaveDividedImage()
{
    return StorePiece(Piece::Divide);
}

bool EditModeController::SaveInsertedImage()
{
    return StorePiece(Piece::Insert);
}

bool EditModeController::SaveReplacedImage()
{
    return StorePiece(Piece::Replace);
}

// ---- The edited row ----

bool EditModeController::SaveEditedRow()
{
    const LookAgainAfter lookAgain(*this);
    const std::uint32_t sheetRow = form_.SheetRow;
    if (sheetRow == 0 || sheetRow > form_.WorkbookRows)
        return false;
    MaskState& state = mask_.State();
    DATASET& row = form_.CurrentRow;
    const std::string& images = defs_.folders.ImagesFolder;
    // The message of a failed check goes on to say what became of the change.
    HeldMessages held;
    const bool checked = held.Hold([&] { return CheckValues(defs_.fieldMapping, row); });
    const auto tellUnchecked = [&](std::string_view id) {
        const EditMessage message = EditMessageOf(id, {{"row", std::to_string(sheetRow)}});
        held.Show(message.english, message.german);
    };
    const ComposedImagePath old = ComposeImagePath(images, defs_.SitePathMode, form_.ReadBackRow);
    ComposedImagePath target = ComposeImagePath(images, defs_.SitePathMode, row);
    const bool pathChanged = old.NormalisedPath() != target.NormalisedPath();

    if (!checked && pathChanged) {
        tellUnchecked("CheckedNotSaved");  // the edit stays in the mask
        return false;
    }
    // The row in place, the picture where it is. An edit whose checks passed
    // is stored at once, as a new record is; one that failed them stays in
    // the open workbook until the next save or Exit (a failed save has said
    // so and is tried again there).
    const auto writeInPlace = [&] {
        if (!mask_.WriteCurrentRow())
            return false;
        if (checked)
            SaveWorkbook();
        MakeCurrent(sheetRow);
        return true;
    };
    if (!checked) {
        const bool written = writeInPlace();
        tellUnchecked(written ? "CheckedOpenOnly" : "CheckedNotSaved");
        return written;
    }
    if (!state.RowImageFound || !pathChanged)
        return writeInPlace();
    if (!old.Allowed()) {
        ReportRefusedPath(defs_, form_.ReadBackRow, old);
        return false;
    }
    if (!mask_.CheckSourceImage(old.folder, old.fileName)) {
        ShowNoNewPicture();
        return false;
    }
    // The picture moves only when it is this row's alone, and only to a
    // place no other row names.
    if (PictureSharedWithAnotherRow("Save", sheetRow, old.FullPath()))
        return false;
    if (!FreeTarget(old.FullPath(), target))
        return false;
    if (target.NormalisedPath() == old.NormalisedPath())
        return writeInPlace();
    if (PictureSharedWithAnotherRow("Save", sheetRow, target.FullPath()))
        return false;

    PendingOperation plan{"Save", sheetRow, RowChange::Write,
                          {{PendingStep::Kind::Move, old.FullPath(), target.FullPath()}}, row, {}};
    if (!form_.WorksheetToRow(sheetRow, plan.before) || !BeginOperation(plan))
        return false;
    PictureSteps steps(trash_, log_, images, "Save", sheetRow);
    const MoveOutcome moved = steps.Move(old.FullPath(), target.FullPath());
    if (!moved.Moved()) {
        ShowEditError(Failure("Save", sheetRow, MoveError(old.FullPath(), target.FullPath(), moved), nullptr));
        return false;
    }
    const RowSnapshot before = RowSnapshot::Take(std::as_const(form_.Book()), sheetRow);
    if (!mask_.WriteCurrentRow()) {
        ShowEditError(Failure("Save", sheetRow, EditMessageOf("RowRefused"), &steps));
        return false;
    }
    if (!SaveWorkbook()) {
        try {
            before.PutBack(form_.Book(), sheetRow);
        } catch (const std::exception&) {
        }
        ShowEditError(Failure("Save", sheetRow, EditMessageOf("SaveRefused"), &steps));
        return false;
    }
    CommitSteps(steps);
    core::RemoveEmptiedFolders(old.folder, images);
    MakeCurrent(sheetRow);
    return true;
}

}  // namespace entry
