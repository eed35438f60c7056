#pragma once
// Edit mode of the input mask without a window: walking the job's rows in
// one of the sort orders (row by row, by item, by missing picture, by
// record number, by search), deleting a row with its picture, taking the
// last save back, the administration tools, and saving an edited row or
// the pieces of a Divide, Insert or Replace.
//
// One current record: every read that makes a row current sets the sheet
// row, its position in the active order, CurrentRow, ReadBackRow, the
// picture path and whether the picture was found together. Loops over rows
// read into a record of their own.
//
// Every operation that changes pictures and rows is done wholly or not at
// all: checks first, then the new picture into the tree, the old one out,
// the rows changed and the workbook saved at once; when a step fails, the
// earlier ones are undone in reverse order and the user is told, row and
// pictures named.

#include "entry/images/picture_steps.h"
#include "entry/images/trash.h"
#include "entry/mask/edit_texts.h"
#include "entry/mask/mask_controller.h"
#include "entry/mask/mask_fields.h"
#include "entry/mask/missing_pictures.h"
#include "entry/workbook/pending_journal.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace entry {

class TXLSForm;
class PictureLookup;
struct ComposedImagePath;

// The enabled states of the eight move buttons.
struct MoveButtons {
    bool First = false, Back = false, Fore = false, Last = false;
    bool ItemForward = false, ItemBack = false, NextError = false, ErrorBack = false;
    bool operator==(const MoveButtons&) const = default;
};

// Where the item and error moves lead from the current row: whether a row
// of another item key, and a row whose picture is missing (or not looked at
// yet), comes before and after it in the active order.
struct MoveTargets {
    bool ItemBefore = false, ItemAfter = false, ErrorBefore = false, ErrorAfter = false;
    bool operator==(const MoveTargets&) const = default;
};

// The move buttons for position p of n rows: each enabled exactly when its
// move leads to another row (none for p = 0, no row shown).
MoveButtons CheckMoveButtons(std::uint32_t p, std::uint32_t n, const MoveTargets& targets);

// The captions of an order: the "sorted by" label and the item buttons
// (empty: the item buttons keep their captions).
struct OrderCaptions {
    std::string sortedBy, nextItem, lastItem;
};
OrderCaptions CaptionsOf(std::uint8_t activeOrder);
// Every caption the item buttons take in some order, English and German.
std::vector<std::string> ItemCaptionsOfAllOrders();

// What the site entry leaves for the window: the site list, code, country,
// site and find-unit controls.
struct SiteEntry {
    bool changed = false;  // false: the site was the one shown, nothing changed
    MaskUpdate update;
};

// What the window shows for edit mode.
class EditModeView {
public:
    virtual ~EditModeView() = default;
    virtual void ShowMoveButtons(const MoveButtons& buttons) = 0;
    // The sort button of the order disabled, the other three enabled; the
    // captions shown.
    virtual void ShowSortOrder(std::uint8_t activeOrder, const OrderCaptions& captions) = 0;
    // The edit-mode navigation group enabled or disabled.
    virtual void EnableEditNavigation(bool enable) = 0;
    // Searching: navigation, Save, Exit and seven fields disabled, the
    // search button and box enabled; or the other way round.
    virtual void SetSearchMode(bool on) = 0;
    // Calls EditModeController::CheckPicturesStep once the window has
    // nothing else to do, and again each time it answers true.
    virtual void CheckPicturesLater() = 0;
};

class EditModeController {
public:
    using GraphicsRunner = MaskController::GraphicsRunner;

    EditModeController(EnterKorvaneDefs& defs, TXLSForm& form, MaskController& mask, MaskView& maskView,
                       EditModeView& view, Trash& trash, StepLog log);
    // Takes edit mode's saves away from the mask again.
    ~EditModeController();
    EditModeController(const EditModeController&) = delete;
    EditModeController& operator=(const EditModeController&) = delete;

    // The graphics program's start (platform::RunAndWait unless replaced)
    // and the save of the workbook file (TXLSForm::SaveExcelFile unless
    // replaced).
    void SetGraphicsRunner(GraphicsRunner runner) { graphicsRunner_ = std::move(runner); }
    void SetWorkbookSaver(std::function<bool()> saver) { saveWorkbook_ = std::move(saver); }
    // Lets the user choose a plate scan, which sets the current job's scans
    // folder and extension (the main window's "Open Scans Directory").
    void SetScanChooser(std::function<void()> chooseScanFile) { chooseScanFile_ = std::move(chooseScanFile); }
    // The date and time texts of a picture file's modification time
    // (seconds since 1970) in the surplus-image report; the window gives the
    // user's short date and long time format. The rows' format when not set.
    using FileTimeFormatter = std::function<std::pair<std::string, std::string>(std::int64_t seconds)>;
    void SetFileTimeFormatter(FileTimeFormatter formatter) { fileTimes_ = std::move(formatter); }

    // ---- Entering edit mode and moving ----

    // Choices dropped, navigation enabled, watcher stopped, orders computed
    // (row order becomes quotation), the first row shown. A first row of
    // another culture switches the culture when column 1 names one.
    void EditRadioButtonClick();
    void FirstButtonClick();
    void BackButtonClick();
    void ForeButtonClick();
    void LastButtonClick();
    // The next / previous row whose item key differs, in the active order.
    void GoNextItemClick();
    void GoLastItemClick();
    // The next / previous row whose picture is missing, each row's picture
    // looked at on the way; when there is none, the user is told and the
    // shown row stays.
    void GoNextErrorClick();
    void GoLastErrorClick();

    // ---- The administrator's error buttons ----
    //
    // They are enabled by what is known of the rows' pictures, so that a move
    // does not look up the picture of every row: each row's picture is
    // looked at a few rows at a time while the window has nothing else to do
    // (the first rows at once), and until then the row counts as one that
    // may lack its picture. What is known is forgotten when rows may have
    // changed (every change of rows or pictures made in edit mode, the image
    // browser's), and looked at again when pictures may have changed in
    // another program. A shown row's picture is looked at with each move.

    // Looks at the pictures of the next rows (SetPictureCheckStep) and shows
    // the error buttons as they now follow; true while rows are left to
    // look at. Does nothing (false) outside edit mode and for a user who is
    // not an administrator.
    bool CheckPicturesStep();
    // Every row's picture is looked at again (the window was active again:
    // another program may have moved or deleted pictures); what was found
    // holds until then.
    void PicturesMayHaveChanged();
    // A step looks at no more than `rows` rows and stops after `time` (zero:
    // no limit); the first step, when rows may have changed, has no time
    // limit. 256 rows and 10 ms unless set.
    void SetPictureCheckStep(std::uint32_t rows, std::chrono::milliseconds time);
    // The record number is the sheet row; anything but 1..rows changes
    // nothing (false).
    void RecordEditChange(const std::string& text);
    // The user changed a field of the shown row: Save is enabled (in edit
    // mode, outside the search).
    void FieldEdited();
    bool GotoButtonClick(const std::string& text);
    // An order chosen (date and time, quotation, co-worker, complex): its
    // button disabled, the other three enabled, its captions shown, and its
    // first row shown. While a picture operation is chosen, the row it was
    // chosen on stays shown and the move buttons stay disabled.
    void DateTimeButtonClick();
    void ZitatButtonClick();
    void BearbeiterButtonClick();
    void KomplexButtonClick();

    // Enables or disables the edit-mode navigation; EditMode := enable.
    void EnableEditNavigation(bool enable);
    // Switches between searching and editing; SearchMode := on.
    void SetSearchMode(bool on);

    // ---- Searching ----

    // Search values are typed into an empty mask.
    void SuchCheckBoxClick();
    // The first row equal on the key columns becomes current; when none is,
    // the user is told and the row shown before the search is shown again.
    bool SuchButtonClick(const MaskFields& fields);

    // ---- Changing rows and pictures ----

    // Deletes the shown row and its picture (to the trash) and saves.
    // Delete, Undo, the edit-mode Save that moves a picture, Divide and
    // Replace are refused, changing nothing, when another row names the
    // picture they would take away (or, for the moving Save, the place it
    // would go).
    bool DelButtonClick();
    // The last row taken back: its picture to Temp as "undo.gif", the row
    // deleted (the orders follow), the workbook saved. Refused with a
    // message when "undo.gif" waits in Temp or the row's picture is missing.
    bool UndoLastSave();
    // The Undo button: UndoLastSave of the last sheet row. The record taken
    // back is then shown in input mode (edit mode and a search are left),
    // ready to be saved again as a new record with "undo.gif". Refused while
    // a Divide, Insert or Replace is chosen (its rows and pictures are in the
    // middle of being saved). Nothing happens on an empty sheet.
    bool UndoClick();
    // The edit-mode Save of CurrentRow (already filled from the mask).
    bool SaveEditedRow();
    // The three picture operations: chosen, and saved piece by piece.
    void SeparateImageClick();
    void InsertImageClick();
    void ReplaceImageClick();
    bool SaveDividedImage();
    bool SaveInsertedImage();
    bool SaveReplacedImage();
    // Save with a picture operation chosen: Divide, else Insert, else Replace.
    bool SavePictureOperation();

    // ---- Administration ----

    // Marks every row whose picture is missing (columns 2 and 61), saves
    // and shows the counts before and after and the share.
    void DataErrorsClick();
    // Marks (column 3) each row followed by a row equal on the path columns;
    // saves and shows the count.
    void DeleteDoublesClick();
    // The surplus-image check of the shown co-worker and batch.
    void ImageErrorsClick();
    // Every row whose column 62 holds a culture other than its column 1
    // takes that culture: its picture moves into the new culture's folder,
    // column 1 := column 62, column 62 := "". A row is skipped, both columns
    // kept, when column 62 is no culture-mapping key or no folder name, a
    // field check fails, its picture is another row's too, or a picture (or
    // another row) is at its new place; a row whose picture is missing is
    // written without a move. One message sums up, naming every skipped row
    // and why; the workbook is saved once; the shown row is read again. When
    // that save fails, every row taken is put back and its picture moved back
    // (the message names any picture that could not be).
    struct CultureRename {
        std::uint32_t renamed = 0;
        std::vector<std::uint32_t> skipped;
        bool saved = false;  // false too when nothing changed
    };
    CultureRename RenameCultureClick();

    // ---- The site entry ----

    // The site field was left with this text; selected is the index of the
    // list entry chosen, -1 when the text was typed. A typed site is added
    // to the current project's site list with the mask's code and region,
    // and the list is refilled from the re-sorted table, so that an index
    // always names the same site in the list and the table; a chosen one
    // brings its code and the country of that code. Either way the find
    // unit starts afresh ("" and "Strf").
    SiteEntry FuOComboBoxExit(const std::string& site, int selected, const std::string& code,
                              const std::string& region);
    // Whether the text last left in the site field matched no list entry.
    bool SiteIsNew = false;

    // ---- Pictures, modes, leaving ----

    // The plate scan in the graphics program; the watcher restarts
    // afterwards in input mode only. When the scan is missing the user
    // chooses one for the job instead, and nothing is opened.
    void OpenScanClick();
    // The shown row's picture in the graphics program, then shown again.
    void EditImageClick();
    // The job's count mode: plate 1, complex 0, normal 2.
    void TafelRadioButtonClick();
    void KomplexRadioButtonClick();
    void NormalRadioButtonClick();

    // The shown row read again from the sheet and shown (after the image
    // browser rewrote rows), unless the mask holds edits of it not yet saved
    // or shows no row. True when it was read again.
    bool ReloadShownRow();

private:
    // The one current record, after a change of rows or pictures: what is
    // known of the rows' pictures is forgotten first.
    bool MakeCurrent(std::uint32_t sheetRow);
    // The one current record, the rows and pictures as they were (a move).
    bool ShowRow(std::uint32_t sheetRow);
    // The rows' pictures unknown; the first step of their check at once.
    void ForgetPictures();
    // Looks at the pictures of up to `rows` rows of the check, for up to
    // `time` (zero: no limit).
    void CheckPictures(std::uint32_t rows, std::chrono::milliseconds time);
    // Whether a row before (direction -1) or after (+1) the current one in
    // the active order may lack its picture, by what is known.
    bool ErrorTarget(int direction) const;
    // How a walk over the rows' pictures reads a row: its path columns only,
    // or whole, for a walk that needs its other cells as well.
    enum class RowRead { PathColumns, Whole };
    // One step of a walk over the rows' pictures: sheet row `sheetRow` read
    // into `row` as `read` says, its picture looked up, and what was found
    // told to what is known of the rows' pictures where that knowledge
    // covers the sheet's rows. Answers whether the picture is missing, or
    // nothing when the row cannot be read; such a row counts as one whose
    // picture is missing.
    std::optional<bool> LookAtPicture(std::uint32_t sheetRow, RowRead read, const PictureLookup& lookup, DATASET& row);
    // Held by an operation that may change rows or pictures: once it ends,
    // also half done after a failure (a picture that could not be put back),
    // every row's picture is looked at again.
    class LookAgainAfter {
    public:
        explicit LookAgainAfter(EditModeController& edit) : edit_(edit) {}
        ~LookAgainAfter() { edit_.PicturesMayHaveChanged(); }
        LookAgainAfter(const LookAgainAfter&) = delete;
        LookAgainAfter& operator=(const LookAgainAfter&) = delete;

    private:
        EditModeController& edit_;
    };
    void ShowEmpty();
    // Whether Divide, Insert or Replace is chosen.
    bool OperationChosen() const;
    // The move buttons of the shown row, all disabled while a picture
    // operation is chosen.
    void ShowMoves();
    std::uint32_t PositionOf(std::uint32_t sheetRow) const;
    std::uint32_t SheetRowAt(std::uint32_t position) const;
    void ShowOrder();
    void ChooseOrder(std::uint8_t order);
    void RecomputeOrders();
    // The key of a sheet row's item in the active order.
    bool ItemKeyAt(std::uint32_t sheetRow, std::string& key);
    // The position of the next row in direction (+1 or -1) from the current
    // one whose item key differs (byError: whose picture is missing, each
    // row's picture looked at on the way), or 0.
    std::uint32_t StepTarget(int direction, bool byError);
    void StepItem(int direction, bool byError);
    MoveTargets TargetsOfCurrentRow();
    void ChooseOperation(bool divide, bool insert, bool replace);
    bool SaveWorkbook();
    // The plan into the workbook's journal before the first picture step;
    // false after a message naming the operation and row when it cannot be
    // written (nothing is done then).
    bool BeginOperation(const PendingOperation& plan);
    // The operation in progress leaves the journal (PendingJournal::Drop);
    // answers what is left when the journal could not be written without it
    // (JournalLeftMessage), else nothing.
    EditMessage DropOperation();
    // The message of a failed operation (FailureMessage) after its steps
    // were undone (none when steps is null): the operation leaves the journal
    // when every picture is back, and the message says what is left of it;
    // otherwise it stays for the repair at the next open.
    EditMessage Failure(const std::string& operation, std::uint32_t row, const EditMessage& reason,
                        PictureSteps* steps);
    // The steps committed and the operation done in the journal.
    void CommitSteps(PictureSteps& steps);
    // Whether a row other than `row` names the picture file `picture`; if
    // so the operation is refused with a message naming that row and the
    // picture.
    bool PictureSharedWithAnotherRow(const std::string& operation, std::uint32_t row, const std::string& picture);
    // Deletes sheet row `row` after the picture steps taken so far and saves
    // the workbook, then renumbers column 35 and recomputes the orders as
    // asked. A failure puts the row back, undoes the steps and reports it,
    // naming the row; the steps are committed on success.
    bool DeleteRowAndSave(PictureSteps& steps, const std::string& operation, std::uint32_t row, bool renumber,
                          bool reorder);
    // One row of the culture rename (edit_culture.cpp), read into held:
    // empty texts when it took the culture of column 62 in the sheet,
    // otherwise why it was skipped. A row taken is added to `taken` with
    // what puts it back and its picture's move, until the one save of the
    // run.
    struct CultureTaken;
    EditMessage RenameRowCulture(std::uint32_t row, DATASET& held, std::vector<CultureTaken>& taken);
    // The pictures of the rows taken moved as one operation of the journal,
    // planned whole before the first move. A row whose picture cannot move
    // is put back and leaves `taken` (and the plan) with its reason in
    // `refused`. When the journal cannot be written every row is put back
    // and the reason answered.
    EditMessage MoveCulturePictures(std::vector<CultureTaken>& taken,
                                    std::vector<std::pair<std::uint32_t, EditMessage>>& refused);

    // Shared steps of the saves (edit_save.cpp).
    enum class Piece { Divide, Insert, Replace };
    bool StorePiece(Piece piece);
    bool FreeTarget(const std::string& ownPath, ComposedImagePath& target);
    // The picture to the trash (Out); when the trash refuses, step `index`
    // of the plan becomes its setting aside in the journal and the user,
    // told why the trash refused, may delete it for good (Out) or keep it
    // (Kept). Failed when the journal cannot record the deletion for good
    // (the user is not asked then) or the picture cannot be set aside.
    // `reason` says why the picture stays (Kept, Failed).
    enum class TrashOutcome { Out, Kept, Failed };
    TrashOutcome ToTrashOrAsk(PictureSteps& steps, const std::string& path, PendingOperation& plan,
                              std::size_t index, EditMessage& reason);
    bool ListWaitingPicture(std::string& source);

    EnterKorvaneDefs& defs_;
    TXLSForm& form_;
    MaskController& mask_;
    MaskView& maskView_;
    EditModeView& view_;
    Trash& trash_;
    StepLog log_;
    GraphicsRunner graphicsRunner_;
    std::function<bool()> saveWorkbook_;
    std::function<void()> chooseScanFile_;
    FileTimeFormatter fileTimes_;
    // The row shown before a search, shown again when it finds nothing.
    std::uint32_t rowBeforeSearch_ = 0;
    // Divide: the original's picture, replaced by the first piece saved.
    bool dividePending_ = false;
    std::string divideOriginalPath_;
    // Replace: the replaced row's picture.
    std::string replacedPath_;
    // What is known of the rows' pictures (administrator only), the targets
    // of the shown row's moves, and the size of a step of the check.
    MissingPictures pictures_;
    MoveTargets targets_;
    std::uint32_t checkRows_ = 256;
    std::chrono::milliseconds checkTime_{10};
};

}  // namespace entry
