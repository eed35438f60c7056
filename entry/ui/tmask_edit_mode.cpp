/*
 * Connects the mask's edit-mode controls to the edit-mode controller and carries the controller's
 * answers back to the widgets. A click goes through Connect to the mask's RunEditHandler, which
 * blocks input and catches exceptions, and from there to the controller. The controller answers
 * through this object, which enables buttons, sets captions and switches search mode. Controls are
 * found by name in the mask, so they must be built before this object is. A single-shot timer runs
 * the picture check in small steps between events, giving way to a running handler.
 */
#include "entry/ui/tmask_edit_mode.h"

#include "core/messages.h"
#include "entry/mask/mask_fields.h"
#include "entry/ui/mask_wiring.h"
#include "entry/ui/tmask.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>

#include <exception>

namespace entry {

namespace {

// A file's modification time as the surplus-image report writes it: the
// system's short date and long time format.
std::pair<std::string, std::string> SystemDateAndTime(std::int64_t seconds)
{
    // The seconds count from 1970 in UTC and are turned into local time. The system locale is
    // asked for directly, so a default locale set inside the program does not change the format.
    const QDateTime when = QDateTime::fromSecsSinceEpoch(seconds);
    const QLocale locale = QLocale::system();
    return {locale.toString(when.date(), QLocale::ShortFormat).toStdString(),
            locale.toString(when.time(), QLocale::LongFormat).toStdString()};
}

}  // namespace

// The handlers connected here keep pointers to this object and to its controller, so it has to
// stay in place while the mask takes input.
TMaskEditMode::TMaskEditMode(TMask& mask, EnterKorvaneDefs& defs, TXLSForm& form, MaskController& controller)
    : mask_(mask), ownDialogs_(&mask), controller_(defs, form, controller, mask, *this, trash_, PictureLog())
{
    EditModeController& edit = controller_;
    // Single-shot, so one timeout runs one step, and the handler below must start the timer again
    // for the next.
    pictureCheck_.setSingleShot(true);
    QObject::connect(&pictureCheck_, &QTimer::timeout, &mask_, [this] {
        // A handler that runs (and may wait, the window painting) is not
        // disturbed: the check goes on after it.
        if (mask_.Busy()) {
            // Waiting handlers run an event loop of their own, in which a delay of 0 would fire
            // over and over; 50 ms keeps that wait idle.
            pictureCheck_.start(50);
            return;
        }
        // Stays false when the step throws, so a failing check shows its message once and stops
        // until CheckPicturesLater starts it again.
        bool more = false;
        try {
            more = controller_.CheckPicturesStep();
        } catch (const std::exception& error) {
            core::ShowMessage(error.what());
        }
        // A delay of 0 lets waiting events through first, so the window stays responsive between
        // two steps.
        if (more)
            pictureCheck_.start(0);
    });
    // The job and the dialogs are looked up when the chooser runs, not now, so later changes to
    // either take effect.
    edit.SetScanChooser([this, &defs] { ChooseScanFile(defs.jobs.CurrentJob, *dialogs_); });
    edit.SetFileTimeFormatter(SystemDateAndTime);
    Connect("EditRadioButton", [&edit] { edit.EditRadioButtonClick(); });
    Connect("FirstButton", [&edit] { edit.FirstButtonClick(); });
    Connect("BackButton", [&edit] { edit.BackButtonClick(); });
    Connect("ForeButton", [&edit] { edit.ForeButtonClick(); });
    Connect("LastButton", [&edit] { edit.LastButtonClick(); });
    Connect("GoNextItem", [&edit] { edit.GoNextItemClick(); });
    Connect("GoLastItem", [&edit] { edit.GoLastItemClick(); });
    Connect("GoNextError", [&edit] { edit.GoNextErrorClick(); });
    Connect("GoLastError", [&edit] { edit.GoLastErrorClick(); });
    Connect("GotoButton", [this, &edit] { edit.GotoButtonClick(mask_.ControlText("RecordEdit")); });
    Connect("DateTimeButton", [&edit] { edit.DateTimeButtonClick(); });
    Connect("ZitatButton", [&edit] { edit.ZitatButtonClick(); });
    Connect("BearbeiterButton", [&edit] { edit.BearbeiterButtonClick(); });
    Connect("KomplexButton", [&edit] { edit.KomplexButtonClick(); });
    Connect("RenameCulture", [&edit] { edit.RenameCultureClick(); });
    Connect("Undo", [&edit] { edit.UndoClick(); });
    // Qt has already flipped the box when the click arrives. Setting it back emits no further
    // click, so the handler is not entered again.
    Connect("SuchCheckBox", [this, &edit] {
        edit.SuchCheckBoxClick();
        // Ticked while searching, whatever the click did to it.
        if (auto* box = qobject_cast<QAbstractButton*>(mask_.Control("SuchCheckBox")))
            box->setChecked(mask_.Controller().State().SearchMode);
    });
    Connect("SuchButton", [this, &edit] { edit.SuchButtonClick(mask_.ReadFields()); });
    Connect("DelButton", [&edit] { edit.DelButtonClick(); });
    Connect("DataErrors", [&edit] { edit.DataErrorsClick(); });
    Connect("DeleteDoubles", [&edit] { edit.DeleteDoublesClick(); });
    Connect("ImageErrors", [&edit] { edit.ImageErrorsClick(); });
    Connect("OpenScan", [&edit] { edit.OpenScanClick(); });
    Connect("EditImage", [&edit] { edit.EditImageClick(); });
    // A picture operation chosen greys the navigation out; the status bar
    // says what comes next.
    const auto showChoice = [this] {
        // Read after the click was handled, so the hint follows the state the controller settled
        // on, not the button pressed.
        const MaskState& state = mask_.Controller().State();
        mask_.ShowOperationHint(state.DivideChosen || state.InsertChosen || state.ReplaceChosen);
    };
    // If the controller throws, showChoice is skipped and the hint stays as it was; RunHandler
    // shows the message. The same holds for Insert and Replace.
    Connect("SeparateImage", [&edit, showChoice] {
        edit.SeparateImageClick();
        showChoice();
    });
    Connect("InsertImage", [&edit, showChoice] {
        edit.InsertImageClick();
        showChoice();
    });
    Connect("ReplaceImage", [&edit, showChoice] {
        edit.ReplaceImageClick();
        showChoice();
    });
    Connect("TafelRadioButton", [&edit] { edit.TafelRadioButtonClick(); });
    Connect("KomplexRadioButton", [&edit] { edit.KomplexRadioButtonClick(); });
    Connect("NormalRadioButton", [&edit] { edit.NormalRadioButtonClick(); });
    // The site field left: a typed site joins the list, a chosen one brings
    // its code and country; the find unit starts afresh.
    if (auto* site = qobject_cast<QComboBox*>(mask_.Control(FuOComboBoxName)); site && site->lineEdit()) {
        // Return and loss of focus both end editing, so this can run more than once for the same
        // text.
        QObject::connect(site->lineEdit(), &QLineEdit::editingFinished, &mask_, [this, site, &edit] {
            mask_.RunEditHandler([this, site, &edit] {
                const QString text = site->currentText();
                // findText gives -1 for a text not in the list, which tells a typed site from a
                // listed one. The comparison is exact and respects case.
                const SiteEntry entry = edit.FuOComboBoxExit(text.toStdString(), site->findText(text),
                                                             mask_.ControlText(CodeEditName),
                                                             mask_.ReadFields()[std::string(RegionComboBoxName)]);
                if (entry.changed)
                    mask_.Wiring().Apply(entry.update);
            });
        });
    }
    // Edits of the shown row's fields by the user enable Save. The record
    // number is where to go, not a field of the row.
    for (const std::string_view name : FieldControls()) {
        if (name == "RecordEdit")
            continue;
        QWidget* control = mask_.Control(name);
        // textEdited reports typing only, not setText, so filling the fields for another row does
        // not count as an edit.
        if (auto* line = qobject_cast<QLineEdit*>(control))
            QObject::connect(line, &QLineEdit::textEdited, &mask_, [&edit] { edit.FieldEdited(); });
        else if (auto* combo = qobject_cast<QComboBox*>(control)) {
            // activated likewise comes only from the user's choice. An editable list needs the
            // second connection too, because typing in it does not activate an entry.
            QObject::connect(combo, &QComboBox::activated, &mask_, [&edit] { edit.FieldEdited(); });
            if (combo->lineEdit() != nullptr)
                QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, &mask_, [&edit] { edit.FieldEdited(); });
        }
    }
    if (auto* record = qobject_cast<QLineEdit*>(mask_.Control("RecordEdit"))) {
        QObject::connect(record, &QLineEdit::textEdited, &mask_,
                         [&edit](const QString& text) { edit.RecordEditChange(text.toStdString()); });
    }
}

// A name that is missing or is not a button is passed over silently. A click that comes while
// another handler runs is dropped by RunEditHandler, not queued.
void TMaskEditMode::Connect(const char* control, std::function<void()> handler)
{
    auto* button = qobject_cast<QAbstractButton*>(mask_.Control(control));
    if (button == nullptr)
        return;
    QObject::connect(button, &QAbstractButton::clicked, &mask_,
                     [this, handler = std::move(handler)] { mask_.RunEditHandler(handler); });
}

void TMaskEditMode::Enable(const char* control, bool enable)
{
    if (QWidget* widget = mask_.Control(control))
        widget->setEnabled(enable);
}

// In GoLastItem and GoLastError "Last" means one step back, so they take ItemBack and ErrorBack;
// only LastButton takes Last.
void TMaskEditMode::ShowMoveButtons(const MoveButtons& buttons)
{
    Enable("FirstButton", buttons.First);
    Enable("BackButton", buttons.Back);
    Enable("ForeButton", buttons.Fore);
    Enable("LastButton", buttons.Last);
    Enable("GoNextItem", buttons.ItemForward);
    Enable("GoLastItem", buttons.ItemBack);
    Enable("GoNextError", buttons.NextError);
    Enable("GoLastError", buttons.ErrorBack);
}

// The button of the active order is greyed out and the other three are enabled.
void TMaskEditMode::ShowSortOrder(std::uint8_t activeOrder, const OrderCaptions& captions)
{
    Enable("BearbeiterButton", activeOrder != CoWorkerOrderIndex);
    Enable("KomplexButton", activeOrder != ComplexOrderIndex);
    Enable("DateTimeButton", activeOrder != DateTimeOrderIndex);
    Enable("ZitatButton", activeOrder != QuotationOrderIndex);
    if (auto* label = qobject_cast<QLabel*>(mask_.Control("SortiertNach")))
        label->setText(QString::fromStdString(captions.sortedBy));
    // An empty caption keeps the button's present text; the sortedBy label, in contrast, is set
    // even when empty.
    if (auto* next = qobject_cast<QAbstractButton*>(mask_.Control("GoNextItem")); next && !captions.nextItem.empty())
        next->setText(QString::fromStdString(captions.nextItem));
    if (auto* last = qobject_cast<QAbstractButton*>(mask_.Control("GoLastItem")); last && !captions.lastItem.empty())
        last->setText(QString::fromStdString(captions.lastItem));
}

void TMaskEditMode::CheckPicturesLater()
{
    // A check already due is left alone, so repeated requests merge into one and do not cut short
    // the 50 ms wait.
    if (!pictureCheck_.isActive())
        pictureCheck_.start(0);
}

// Switches the search controls as well, so when a search begins SetSearchMode(true) has to come
// after EnableEditNavigation(false) for them to stay usable.
void TMaskEditMode::EnableEditNavigation(bool enable)
{
    for (const char* control :
         {"SuchCheckBox", "FirstButton", "BackButton", "ForeButton", "GoNextItem", "GoLastItem", "GoNextError",
          "GoLastError", "ImageErrors", "DataErrors", "DeleteDoubles", "RenameCulture", "LastButton", "DelButton",
          "CloneButton", "GotoButton", "RecordEdit", "SuchButton"})
        Enable(control, enable);
    // The picture operations go with the navigation: on when edit mode is
    // entered, off while an operation is pending or a search runs.
    for (const char* control : {"EditImage", "SeparateImage", "InsertImage", "ReplaceImage"})
        Enable(control, enable);
}

void TMaskEditMode::SetSearchMode(bool on)
{
    for (const char* control : {"SaveButton", "ExitButton", "PrefixComboBox", "ArchSexComboBox", "AnthSexComboBox",
                                "AlterComboBox", "KommentarEdit", "Alter1Edit", "Alter2Edit"})
        Enable(control, !on);
    // The search's own controls stay usable: after a search the next one
    // can start.
    Enable("SuchButton", true);
    Enable("SuchCheckBox", true);
    // setChecked emits no clicked signal, so showing the mode here does not call
    // SuchCheckBoxClick.
    if (auto* box = qobject_cast<QAbstractButton*>(mask_.Control("SuchCheckBox")))
        box->setChecked(on);
}

}  // namespace entry
