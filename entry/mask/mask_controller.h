#pragma once
// The input mask's logic without a window: its state, the transfer between
// the controls' texts and the mask record, the Save button in input mode
// (the picture waiting in Temp moved to the path composed from the record,
// the row appended and the workbook saved), the Temp-folder watcher's
// hand-over and the preparation of the next record. The window implements
// MaskView and only shows what the controller gives it; questions and
// messages go through the core's dialog sink.
//
// Every picture move and row change is planned in the workbook's journal
// before the picture moves (pending_journal.h), and the form opens a job
// only after the journal's unfinished operations are finished or taken back
// (pending_repair.h).

#include "entry/images/picture_steps.h"
#include "entry/images/temp_images.h"
#include "entry/images/temp_watcher.h"
#include "entry/mask/mask_fields.h"
#include "entry/mask/mask_update.h"
#include "entry/params/enter_korvane_defs.h"
#include "entry/workbook/xls_form.h"

#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace entry {

class TXLSForm;
class HeldMessages;

// Result codes of the mask, read by the data-entry loop when it closes.
inline constexpr int MaskResultAgain = 100;  // show the mask again for the next record
inline constexpr int MaskResultExit = 102;   // end data entry

// Data words of the save (not translated).
inline constexpr const char* ListModeShow = "Show";      // list without a message
inline constexpr const char* ListModeNormal = "Normal";  // report a Temp folder without pictures
inline constexpr const char* NoFindUnit = "Strf";
inline constexpr const char* PlaceholderImageName = "Fehler.gif";

// A row stored with its picture: the picture check finds the picture, both
// of its columns empty.
inline void MarkPictureFound(DATASET& row)
{
    row.Cell[PictureErrorColumn].clear();
    row.Cell[ExpectedPictureColumn].clear();
}

// What the window shows for the controller. Called on the GUI thread only,
// except PostToGui.
class MaskView {
public:
    virtual ~MaskView() = default;
    // The controls take these texts (PutAllToMask); the sex and age controls
    // are enabled or disabled with the burial site types.
    virtual void ShowFields(const MaskFields& fields, bool sexAndAgeEnabled) = 0;
    // The lists refilled, with the texts, check and enabled states of an
    // update of the mask's fillers.
    virtual void ShowUpdate(const MaskUpdate& update) { (void)update; }
    virtual void ClearPicture() = 0;
    // Shows the picture file (it exists); false when it cannot be read.
    virtual bool ShowPicture(const std::string& path) = 0;
    // Shows the placeholder picture of a row whose picture is missing.
    virtual void ShowPlaceholder() = 0;
    // The status bar's panels 0 and 1 (label and path).
    virtual void ShowImageStatus(const std::string& label, const std::string& path) = 0;
    // Panels 2 to 5: the labels with the shown picture's width and height.
    virtual void ShowImageSize(const std::string& widthLabel, const std::string& heightLabel) = 0;
    // The Save button's enabled state (SetMaskChanged).
    virtual void SetMaskChanged(bool changed) = 0;
    // Waits the time while the window keeps painting; the mask takes no input
    // meanwhile except leaving it, which sets the watcher's exit flag.
    virtual void WaitWithMessages(std::chrono::milliseconds time) = 0;
    // Runs f on the GUI thread later; may be called from any thread.
    virtual void PostToGui(std::function<void()> f) = 0;
    // Shows or hides the controls of edit mode, and those of the
    // administration for an administrator; the mode's radio button ticked.
    virtual void ShowEditControls(bool editMode, bool administrator) = 0;
    // Which picture operation Save works for, or that it ended or did not
    // begin; shown until the mode changes, another operation is chosen or a
    // Save in input mode stores the next record ("" empties it).
    virtual void ShowOperationStatus(const std::string& text) { (void)text; }
};

// The shared state of the input mask. All flags start false.
struct MaskState {
    bool EditMode = false;
    bool SearchMode = false;
    bool RecordUnchanged = false;
    bool DeleteDone = false;
    bool DivideChosen = false;
    bool InsertChosen = false;
    bool ReplaceChosen = false;
    bool FillingMask = false;
    // A row was appended, written or inserted, and the workbook file does not
    // hold it yet.
    bool WorkbookChanged = false;
    int MaskResult = 0;
    std::uint32_t FigureCount = 0;
    // The sheet row where an inserted record goes (edit mode's Insert).
    std::uint32_t InsertionRow = 0;
    // The current row's picture as last composed, and whether ShowRowImage
    // found it (false when it showed the placeholder).
    std::string CurrentImagePath;
    bool RowImageFound = false;
    // The Temp folder's pictures, oldest first; owned by the GUI thread.
    std::vector<TempImage> TempImages;
    // The Temp picture the mask shows, which a Save stores, from the moment
    // it is shown until it is stored or input mode starts afresh, and its
    // file's stamp and the digest of its bytes as it was shown.
    std::optional<TempPicture> ShownTempPicture;
    FileStamp ShownTempStamp;
    std::optional<std::uint64_t> ShownTempDigest;
    // The picture shown took the place of another one, or its file changed,
    // after the record was begun: the next Save stores nothing and asks the
    // user to check the record against the picture now shown.
    bool ShownTempPictureChanged = false;
    // The pictures that waited in Temp before the chosen Divide, Insert or
    // Replace was first started: never shown or stored by it.
    std::vector<TempPicture> PassedOver;
    bool PictureOperationStarted = false;
    // The pictures the graphics program left for the started operation: it
    // ends once they are saved (a Replace: once its one picture is).
    std::vector<TempPicture> MadePictures;
    // The record Undo took back is shown and not saved again yet: its row
    // before the Undo, and its picture in Temp.
    bool TakenBackUnsaved = false;
    std::uint32_t TakenBackRow = 0;
    std::string TakenBackPicture;
    // The "from Object" flag and the site lists left unwritten.
    MaskListState Lists;
};

// How a press of Save in input mode ended.
enum class SaveOutcome {
    Saved,            // picture stored, row appended, workbook file saved
    SavedUnchecked,   // the same, although the checks failed: the check's message says where the picture is
    FileNotSaved,     // picture stored, row appended; writing the file failed: the row is only in the open
                      // workbook and in the journal, the message says where the picture is
    NothingSaved,     // nothing moved, nothing written (refused, answered No, or the wait ended)
};

// How a switch to input mode went.
enum class InputStart {
    Input,         // edit mode left, or input mode already: the next record is shown
    Divide,        // the picture operation started: pieces are expected in Temp
    Insert,
    Replace,
    NotStarted,    // the graphics program did not start, or the file to open was refused: the operation has
                   // not begun, its choice is dropped, and the mask is in plain input mode
    NothingCut,    // the graphics program left no new picture in Temp: nothing changed
    SeveralCut,    // Replace, and the program left several: they are named, nothing changed
};

class MaskController {
public:
    using Clock = std::function<std::tm()>;
    // Opens file in the graphics program and waits until it ends; answers
    // its exit code, -1 when it did not start.
    using GraphicsRunner = std::function<int(const std::string& program, const std::string& file)>;

    // defs: settings, folders, field mapping, site lists and mask record;
    // form: the open workbook with CurrentRow and PreviousRow. clock gives
    // the local time of a saved row.
    // The controller repairs the form's unfinished operations whenever it
    // opens a job (TXLSForm::SetOpenRepair) until it goes.
    MaskController(EnterKorvaneDefs& defs, TXLSForm& form, MaskView& view, Clock clock,
                   CreationTimeSource creationTime = FileCreationTime);
    ~MaskController();
    MaskController(const MaskController&) = delete;
    MaskController& operator=(const MaskController&) = delete;

    MaskState& State() { return state_; }
    // Where the picture steps of a new record, and of the repair at the open,
    // are logged (nothing is logged without one).
    void SetStepLog(StepLog log) { log_ = std::move(log); }
    const StepLog& Log() const { return log_; }
    // What the lists' fillers and the field editors work on.
    MaskContext ListContext();
    // Every list and edit from the mask record, as at the mask's creation;
    // entering edit mode does it again when the culture changes.
    void FillAllLists();
    // The culture of a row's key (CultureChangeFromFile: only a culture
    // mapping key that is one folder name), with every list refilled; the
    // old culture's added sites are written first. False when the key is the
    // current one or is not taken.
    bool SwitchCulture(const std::string& key);
    TempWatcher& Watcher() { return *watcher_; }

    // ---- Controls and mask record ----

    // Controls into slots (the slot table); trailing blanks of region and site
    // removed; region only for the region project.
    void GetAllFromMask(const MaskFields& fields);
    // Slots into the controls, with the row position, row count and the
    // burial rule; Save disabled.
    void PutAllToMask();
    // RowToMask of CurrentRow, then PutAllToMask. The result of RowToMask.
    bool ShowRowInMask();

    // ---- Pictures ----

    // The picture cleared, and the Image Path panel with it when it names one.
    void ClearPicture();
    // An existing file is shown with its path and size in the status bar and
    // Save enabled, and kept by the file it is and its stamp
    // (ShownTempPicture) as the picture a Save stores; when it takes the
    // place of another kept one, or is the kept one changed, the next Save
    // says so first (ShownTempPictureChanged). A missing one, or one
    // replaced while it was loaded, only disables Save.
    void ShowTempImage(const std::string& path);
    // The picture a Save stores: the one shown; when none is shown, the
    // oldest one not passed over, shown now. "" when there is none.
    std::string PictureToStore();
    // Whether the Temp picture at path is the file shown, as it was shown
    // (not another one put in its place, not rewritten, not gone), and the
    // one the record was begun for. When it is shown but took another's place
    // after the record was begun, the user is told to check the record
    // against it, and the next Save stores it; false. When the file is not as
    // shown, the picture is cleared and forgotten, Save disabled until the
    // watcher shows what is there now, and the user told so; false.
    bool ShownPictureUnchanged(const std::string& path);
    // No Temp picture kept (a Save stored it).
    void ForgetShownPicture();
    // The names of the Temp pictures a started Divide, Insert or Replace may
    // store (those not passed over), oldest first.
    std::vector<std::string> OperationPictures() const;
    // The message that Replace found several new pictures, naming them.
    static void ReportSeveralPictures(const std::vector<std::string>& names);
    // A picture of the started Divide, Insert or Replace was saved. The
    // operation goes on while pictures the graphics program made for it wait
    // in Temp (not for a Replace), and the status bar says so; otherwise it
    // ends: the choice is dropped, the status bar says it ended, and the
    // mask is in plain input mode with the next record prepared as after a
    // Save there (the sheet's last row as its template, running number rows
    // + 1, the next figure, count "1"), going on with the pictures in Temp.
    void OperationPictureSaved();
    // The current row's own picture, or the placeholder when it is missing,
    // with its expected path and size in the status bar; true when found. A
    // row without find unit shows nothing and leaves no picture path behind.
    bool ShowRowImage();
    // ReadBackRow := CurrentRow; CurrentImagePath := the path composed from
    // it; whether that file exists.
    bool RowImageExists();
    // Whether fileName exists in folder (or debug mode is on); otherwise the
    // message that no picture of that name exists, and false.
    bool CheckSourceImage(const std::string& folder, const std::string& fileName);
    // Counts the Temp folder's pictures until there is one (true) or the
    // watcher's exit flag is set (false), clearing the picture, disabling Save
    // and waiting 300 ms between looks.
    bool WaitForTempImage(int& count);
    // TempImages := the Temp folder's pictures, oldest first. True when there
    // is one; otherwise false, with a message unless mode is "Show".
    bool ListTempImages(int count, const std::string& mode);
    // Whether the Temp picture at path is whole, looked at again just before
    // a save moves it. When it is not (still being written), the picture is
    // cleared and forgotten, Save disabled until the watcher hands it over
    // whole, and the user told so; false.
    bool TempImageComplete(const std::string& path);

    // ---- Watcher ----

    // Starts the watcher (its requests come back through the view's
    // PostToGui and are dropped once stale).
    void StartWatcher();
    void SetWatcherExitFlag(bool exit);

    // ---- Saving ----

    // The Save button. Never closes the mask.
    void SaveButtonClick(const MaskFields& fields);
    // ---- Edit mode's saves (the edit-mode controller supplies them) ----
    // Save in edit mode runs editedRow unless the record was not edited since
    // it was shown, and Save with a picture operation
    // chosen runs pictureOperation, each after the mask is copied into
    // CurrentRow. Empty functions take them away again.
    void SetEditModeSaves(std::function<void()> editedRow, std::function<void()> pictureOperation)
    {
        saveEditedRow_ = std::move(editedRow);
        savePictureOperation_ = std::move(pictureOperation);
    }
    // What edit mode does when the mask leaves it (its search ended, its
    // navigation off), before the edit-mode controls are hidden.
    void SetEditModeEnd(std::function<void()> endEditMode) { endEditMode_ = std::move(endEditMode); }
    // ---- End of edit mode's saves ----
    // The input-mode save of CurrentRow (already filled from the mask): the
    // picture moved out of Temp, the row appended and the workbook saved at
    // once, also when a check failed; that check's message then says where
    // the picture is and that the row was kept. A Save that stores nothing
    // says so in its first message, before what the checks found.
    SaveOutcome CopyAndCheckAll();
    // CurrentRow written at the form's SheetRow / inserted at InsertionRow
    // (which then moves on by one); WorkbookChanged set.
    bool WriteCurrentRow();
    bool InsertCurrentRow();

    // ---- Input mode ----

    // The graphics program's start; platform::RunAndWait unless replaced.
    void SetGraphicsRunner(GraphicsRunner runner) { graphicsRunner_ = std::move(runner); }
    // The switch to input mode. A pending Divide, Insert or Replace opens
    // the row's picture (Divide) or the plate scan in the graphics program
    // and waits for it; nothing is deleted here, so a program that does not
    // start or leaves no new picture in Temp loses nothing (the pieces
    // replace the original when they are saved). The operation shows and
    // stores only what the program left in Temp, passing over the pictures
    // that waited there before, and ends once that is saved
    // (OperationPictureSaved); a Replace left several pictures names them
    // and changes nothing. A program that does not start (or a scan that is
    // refused) begins nothing: the choice goes and the mask is in plain input
    // mode (NotStarted). Otherwise edit mode is left
    // and the next record prepared. Either way the edit-mode controls are
    // hidden and EditMode is false afterwards.
    InputStart InputRadioButtonClick();
    // The mask put into input mode when data entry starts: a pending choice
    // dropped, edit mode left as by the InputMode button, the editing-state
    // flags cleared.
    void EnterInputMode();
    // A record taken back by Undo shown in input mode, ready to be saved
    // again as a new record with its picture, which waits in Temp at
    // `picture` and is the one shown; edit mode (and a search) is left
    // first.
    void ShowTakenBack(const DATASET& record, const std::string& picture);
    // Whether the mask may leave input mode (EditMode, Exit, closing it).
    // While the record Undo took back is not saved again, the user is asked
    // first; staying is the safe answer (false). When the program is asked to
    // end (platform::Terminating()) nobody is asked: it may leave, and a
    // message says where the record stays.
    bool MayLeaveTakenBack();
    // The plate scan of the mask's prefix, plate and plate letter in the
    // job's scans folder. "" after a message when prefix, plate, plate letter
    // and extension are not one file name (a "/" or a control character) or
    // the file would not lie inside the scans folder.
    std::string ScanPath() const;

    // ---- The data-entry loop and leaving ----

    // The next record after the mask closed with 100: the last row as its
    // template, running number rows + 1, the next figure, count "1"; shown
    // with the picture cleared and the watcher started.
    void PrepareNextRecord();
    // The Exit button: the workbook saved, new sites written, MaskResult 102.
    // A pending wait for a picture ends. When the workbook cannot be saved
    // the user is asked whether to close anyway; false when the mask stays.
    bool ExitButtonClick();
    // Any close of the mask: pending choices dropped, 102 unless 100.
    void FormClose();

    // ---- The image browser (mask_browse.cpp) ----

    // The folder "Browse find unit" opens: the mask's record composed
    // (GetAllFromMask, MaskToRow on a copy of CurrentRow) and its picture's
    // folder or that folder's nearest existing parent.
    std::string BrowseKomplexClick(const MaskFields& fields);
    // The folder "Browse Temp" opens.
    std::string BrowseTemp1() const;
    // The sheet row the mask shows with edits not yet saved; 0 for none.
    std::uint32_t UnsavedRow() const;
    // The picture of the row the mask shows with edits not yet saved, as
    // the sheet's row names it; "" when the mask shows no such row. The
    // browser leaves that picture alone, so Save still finds it.
    std::string UnsavedRowPicture();

    // How the last Save in input mode ended.
    SaveOutcome LastSave() const { return lastSave_; }

private:
    void OfferSite(const MaskFields& fields);
    // CopyAndCheckAll's steps; the checks' and the save's messages held.
    SaveOutcome StoreNewRecord(HeldMessages& held);
    // The last row as the template of the next record: running number rows
    // + 1, the next figure, count "1"; shown in the mask.
    void ShowNextRecord();
    void PrepareNextFigure();
    InputStart StartPictureOperation(InputStart operation);
    // The start of the chosen operation failed before anything was done: the
    // choice dropped, edit mode left as by InputMode without a choice (the
    // next record, the watcher started) and the status bar saying so.
    InputStart NotBegun(InputStart operation);
    void LeaveEditMode();
    void ShowInputControls();
    // Input mode starts afresh: no picture kept, none passed over.
    void ResetTempPictures();
    void PassOver(std::vector<TempPicture> pictures);
    // The Temp pictures not passed over, oldest first.
    std::vector<TempPicture> NewTempPictures() const;
    // The status bar names the chosen operation and the row Save works on.
    void ShowOperationStatus();
    // The Image Path panel: the label and path, or empty for "".
    void ShowImagePath(const std::string& path);

    EnterKorvaneDefs& defs_;
    TXLSForm& form_;
    MaskView& view_;
    Clock clock_;
    CreationTimeSource creationTime_;
    GraphicsRunner graphicsRunner_;
    StepLog log_;
    std::function<void()> saveEditedRow_;
    std::function<void()> savePictureOperation_;
    std::function<void()> endEditMode_;
    MaskState state_;
    SaveOutcome lastSave_ = SaveOutcome::NothingSaved;
    // The Image Path panel names a picture (ShowImagePath).
    bool imagePathShown_ = false;
    // Last, so it stops before anything it calls back into goes.
    std::unique_ptr<TempWatcher> watcher_;
};

}  // namespace entry
