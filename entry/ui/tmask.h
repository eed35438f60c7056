#pragma once
// The input mask window: the picture being described on the right, the
// fields of its record on the left. It reads its controls into the mask
// record and shows what the mask's controller answers; the logic lives in
// entry/mask/ (MaskController).
//
// The data-entry loop shows it modally with ShowMask, which answers the
// result code (100: show it again for the next record, 102: end data entry),
// and prepares each further record with PrepareNextRecord. Questions go
// through the core's dialog sink, which the program connects to message
// boxes at start-up.

#include "entry/mask/mask_controller.h"
#include "entry/workbook/xls_form.h"

#include <QDialog>
#include <QPixmap>

#include <array>

#include <map>
#include <memory>
#include <string>

class QLabel;
class QStatusBar;
class QPushButton;

namespace entry {

class CommandDialogs;
class TBrowseKorvane1;
class RowKeepingHandler;
class MaskWiring;
class Trash;
class EditModeController;
class TMaskEditMode;

class TMask : public QDialog, public MaskView {
    Q_OBJECT

public:
    // The mask shows what form holds and becomes its observer. clock gives
    // the local time of a saved row.
    TMask(EnterKorvaneDefs& defs, TXLSForm& form, QWidget* parent = nullptr,
          MaskController::Clock clock = LocalTime);
    ~TMask() override;

    static std::tm LocalTime();

    // Shows the mask modally and answers MaskResult.
    int ShowMask();
    int MaskResult() const { return controller_->State().MaskResult; }
    // The next record of the data-entry loop (after 100).
    void PrepareNextRecord() { controller_->PrepareNextRecord(); }
    // Leaves data entry as the Exit button does (the open workbook is saved);
    // used when the program is asked to end while the mask is open.
    void EndDataEntry() { ExitClicked(); }
    MaskController& Controller() { return *controller_; }
    // The field events and the choice lists (mask_wiring.h).
    MaskWiring& Wiring() { return *wiring_; }
    // ---- Edit mode (tmask_edit_mode.h) ----
    EditModeController& EditMode();
    // Replacements for tests: the trash that pictures leaving the tree go
    // to, and the file dialogs (the scan choice of Open).
    void UseTrash(Trash& trash);
    void UseCommandDialogs(CommandDialogs& dialogs);
    // Shows or hides, in the second status bar, what to do after Divide,
    // Insert or Replace was chosen: InputMode starts the graphics program.
    // Hidden again when the mode changes.
    void ShowOperationHint(bool shown);
    // Runs an edit-mode handler as the mask's own handlers run.
    void RunEditHandler(const std::function<void()>& handler)
    {
        if (!busy_)
            RunHandler(handler);
    }
    // Whether a handler runs (and may wait, the window painting).
    bool Busy() const { return busy_; }
    // ---- End of edit mode ----

    // The image browser window the Browse buttons show (made at the first
    // use). It belongs to the mask, so it takes input while the mask is
    // shown modally, and it closes when data entry ends.
    TBrowseKorvane1& Browser();
    void BrowseKomplexClick();
    void BrowseTemp1();

    // The third status bar: "ScansDir: " and the current job's scans folder.
    void ShowScansFolder(const std::string& folder);

    // The control of that name (see mask_fields.h for the table of controls).
    QWidget* Control(std::string_view name) const;
    // The text of a line edit or of a list's edit field; empty for others.
    std::string ControlText(std::string_view name) const;
    // The texts of the field controls.
    MaskFields ReadFields() const;

    // MaskView
    void ShowFields(const MaskFields& fields, bool sexAndAgeEnabled) override;
    void ShowUpdate(const MaskUpdate& update) override;  // in mask_wiring.cpp
    void ClearPicture() override;
    bool ShowPicture(const std::string& path) override;
    void ShowPlaceholder() override;
    void ShowImageStatus(const std::string& label, const std::string& path) override;
    void ShowImageSize(const std::string& widthLabel, const std::string& heightLabel) override;
    void SetMaskChanged(bool changed) override;
    void WaitWithMessages(std::chrono::milliseconds time) override;
    void PostToGui(std::function<void()> f) override;
    void ShowEditControls(bool editMode, bool administrator) override;
    void ShowOperationStatus(const std::string& text) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The mask active again: edit mode looks at the rows' pictures again.
    void changeEvent(QEvent* event) override;

private:
    void BuildForm();
    void Relabel();
    void ShowPixmap(const QPixmap& pixmap);
    void SaveClicked();
    void ExitClicked();
    // Runs a handler with the mask's input blocked, catching what it throws.
    void RunHandler(const std::function<void()>& handler);

    template <typename T>
    T* Make(const char* name, QWidget* parent);

    // What the workbook form shows through the mask.
    class FormObserver : public WorkbookFormObserver {
    public:
        explicit FormObserver(TMask& mask) : mask_(mask) {}
        void ShowStatus(const std::string& panel0, const std::string& panel1) override;
        void ShowRowCount(const std::string& text) override;
        void ShowMask() override;

    private:
        TMask& mask_;
    };

    EnterKorvaneDefs& defs_;
    TXLSForm& form_;
    std::map<std::string, QWidget*, std::less<>> controls_;
    QLabel* imageView_ = nullptr;
    QPixmap picture_;
    // picture_ is the placeholder of a missing picture.
    bool placeholderShown_ = false;
    std::array<QLabel*, 6> panels1_{};
    std::array<QLabel*, 2> panels2_{};
    std::array<QLabel*, 2> panels3_{};
    bool operationHint_ = false;
    QPushButton* saveButton_ = nullptr;
    QPushButton* exitButton_ = nullptr;
    TBrowseKorvane1* browser_ = nullptr;
    std::unique_ptr<RowKeepingHandler> rowKeeping_;
    bool busy_ = false;
    bool leaveRequested_ = false;
    QPoint dragOffset_;
    int languageHook_ = 0;
    FormObserver observer_{*this};
    // Owned as a child; goes before the controller.
    MaskWiring* wiring_ = nullptr;
    // Last: the watcher thread inside stops before the widgets go.
    std::unique_ptr<MaskController> controller_;
    // Edit mode goes before the controller it works on.
    std::unique_ptr<TMaskEditMode> editMode_;
};

}  // namespace entry
