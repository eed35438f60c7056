/*
 * Connects the controls of the input mask to the handlers that process their input, driven by one
 * table of control, event and handler. A signal or a focus change leads to Run, which reads the
 * control's text, calls the handler through an adapter and passes the MaskUpdate it returns to
 * Apply, which writes it back to the controls. Writing back can emit signals again, so Run may be
 * nested and the character filters guard themselves with a flag. The controls must exist before
 * the wiring is constructed, because its constructor looks them up by name.
 */
#include "entry/ui/mask_wiring.h"

#include "core/messages.h"
#include "entry/mask/choice_lists.h"
#include "entry/mask/culture_change.h"
#include "entry/mask/field_editors.h"
#include "entry/params/figure_numbers.h"
#include "entry/mask/increments.h"
#include "entry/ui/tmask.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>

#include <exception>

namespace entry {

namespace {

using TextHandler = MaskUpdate (*)(const MaskContext&, const std::string&);

std::string TextOf(const TMask& mask, std::string_view control)
{
    return mask.ControlText(control);
}

// The adapters give handlers with different parameters the one signature a table row can hold.
// This one drops the list index.
template <TextHandler F>
MaskUpdate Text(TMask& mask, const std::string& text, int)
{
    return F(mask.Controller().ListContext(), text);
}

// For handlers that need the position in the list. Their rows use Select, so the index comes from
// the chosen entry and is not the -1 passed for other events.
template <MaskUpdate (*F)(const MaskContext&, const std::string&, int)>
MaskUpdate Indexed(TMask& mask, const std::string& text, int index)
{
    return F(mask.Controller().ListContext(), text, index);
}

template <MaskUpdate (*F)(const MaskContext&)>
MaskUpdate Plain(TMask& mask, const std::string&, int)
{
    return F(mask.Controller().ListContext());
}

// A button that advances the text of an edit.
template <MaskUpdate (*F)(const MaskContext&, const std::string&), const char* Edit>
MaskUpdate OfEdit(TMask& mask, const std::string&, int)
{
    // The text Run passes belongs to the clicked button, so the edit's text is read here.
    return F(mask.Controller().ListContext(), TextOf(mask, Edit));
}

// These are named arrays because a string literal can't be a template argument.
constexpr char A1AlphaEdit[] = "A1AlphaEdit";
constexpr char A2AlphaEdit[] = "A2AlphaEdit";
constexpr char ChargeEdit[] = "ChargeEdit";

MaskUpdate CultureExit(TMask& mask, const std::string& text, int)
{
    return CultureComboBoxExit(mask.Controller().ListContext(), text, TextOf(mask, CodeEditName),
                               TextOf(mask, FuOComboBoxName));
}

MaskUpdate CountButton(TMask& mask, const std::string&, int)
{
    return AnzahlButtonClick(mask.Controller().ListContext(), TextOf(mask, "AnzahlEdit"),
                             mask.Controller().State().FigureCount);
}

// IncAbbGesamtClick moves the figure on in the mask's record, and the five figure slots are then
// copied from there to their controls.
MaskUpdate NextFigure(TMask& mask, const std::string&, int)
{
    const MaskContext ctx = mask.Controller().ListContext();
    IncAbbGesamtClick(ctx.row, ctx.mask());
    MaskUpdate update;
    update.maskChanged = true;
    // The order must follow the slots from SlotFigure1 on: with i = 2, bisComboBox shows slot
    // SlotFigure1 + 2.
    const char* controls[] = {"Abb1Edit", "A1AlphaEdit", "bisComboBox", "Abb2Edit", "A2AlphaEdit"};
    for (int i = 0; i < 5; ++i)
        update.Show(controls[i], ctx.mask().Slot[static_cast<std::size_t>(SlotFigure1 + i)]);
    return update;
}

// Refills the lists of an update, each keeping its text unless the update
// gives one.
void ShowListEntries(TMask& mask, const MaskUpdate& update)
{
    for (const auto& [name, entries] : update.lists) {
        auto* combo = qobject_cast<QComboBox*>(mask.Control(name));
        if (combo == nullptr)
            continue;
        // Clearing and refilling the box can change its text, so it is saved first and put back
        // afterwards.
        const QString text = combo->currentText();
        QStringList items;
        for (const auto& entry : entries)
            items.append(QString::fromStdString(entry));
        combo->clear();
        combo->addItems(items);
        combo->setCurrentText(text);
    }
}

using E = MaskEvent;

// A control may have several rows, and each is connected separately. Picking a different region,
// for example, changes the text and activates an entry, so RegionComboBoxChange runs for both of
// its rows. The event must fit the control: Select needs a combo box, Click a button, Change an
// edit or a combo box.
constexpr MaskEventEntry Table[] = {
    {"CultureComboBox", E::Exit, "CultureComboBoxExit", CultureExit},
    {"ArchSexComboBox", E::Select, "ArchSexComboBoxChange", Text<ArchSexComboBoxChange>},
    {"AnthSexComboBox", E::Select, "AnthSexComboBoxChange", Text<AnthSexComboBoxChange>},
    {"KAlphaEdit", E::Exit, "KAlphaEditChange", Text<KAlphaEditChange>},
    {"ZitatEdit", E::Exit, "ZitatEditChange", Text<ZitatEditChange>},
    {"BearbeiterEdit", E::Exit, "BearbeiterEditChange", Text<BearbeiterEditChange>},
    {"ChargeEdit", E::Exit, "ChargeEditChange", Text<ChargeEditChange>},
    {"RegionComboBox", E::Change, "RegionComboBoxChange", Text<RegionComboBoxChange>},
    {"RegionComboBox", E::Select, "RegionComboBoxChange", Text<RegionComboBoxChange>},
    {"PrefixComboBox", E::Select, "PrefixComboBoxChange", Text<PrefixComboBoxChange>},
    {"HauptTypComboBox", E::Exit, "HauptTypComboBoxChange", Text<HauptTypComboBoxChange>},
    {"HauptTypComboBox", E::Select, "HauptTypComboBoxChange", Text<HauptTypComboBoxChange>},
    {"UnterTypComboBox", E::Exit, "UnterTypComboBoxChange", Text<UnterTypComboBoxChange>},
    {"UnterTypComboBox", E::Select, "UnterTypComboBoxChange", Text<UnterTypComboBoxChange>},
    {"MaterialComboBox", E::Exit, "MaterialComboBoxChange", Text<MaterialComboBoxChange>},
    {"MaterialComboBox", E::Select, "MaterialComboBoxChange", Text<MaterialComboBoxChange>},
    {"AnzahlEdit", E::Exit, "AnzahlEditChange", Text<AnzahlEditChange>},
    {"KommentarEdit", E::Exit, "KommentarEditChange", Text<KommentarEditChange>},
    {"SiteTypeComboBox", E::Select, "SiteTypeComboBoxChange", Text<SiteTypeComboBoxChange>},
    {"TAlphaEdit", E::Exit, "TAlphaEditChange", Text<TAlphaEditChange>},
    {"Alter1Edit", E::Exit, "Alter1EditChange", Text<Alter1EditChange>},
    {"Alter2Edit", E::Exit, "Alter2EditChange", Text<Alter2EditChange>},
    {"A2AlphaEdit", E::Exit, "A2AlphaEditChange", Text<A2AlphaEditChange>},
    {"KomplexEdit", E::Exit, "KomplexEditChange", Text<KomplexEditChange>},
    {"TafelEdit", E::Exit, "TafelEditChange", Text<TafelEditChange>},
    {"Abb1Edit", E::Exit, "Abb1EditChange", Text<Abb1EditChange>},
    {"A1AlphaEdit", E::Change, "A1AlphaEditChange", Text<A1AlphaEditChange>},
    {"A1AlphaEdit", E::Exit, "A1AlphaEditChange", Text<A1AlphaEditChange>},
    {"bisComboBox", E::Select, "bisComboBoxChange", Text<bisComboBoxChange>},
    {"Abb2Edit", E::Exit, "Abb2EditChange", Text<Abb2EditChange>},
    {"LandComboBox", E::Select, "LandComboBoxChange", Indexed<LandComboBoxChange>},
    {"AlterComboBox", E::Select, "AlterComboBoxChange", Indexed<AlterComboBoxChange>},
    {"SexCheckBox", E::Click, "SexCheckBoxClick", Plain<SexCheckBoxClick>},
    {"IncTafel", E::Click, "IncTafelClick", Plain<IncTafelClick>},
    {"IncTAlpha", E::Click, "IncTAlphaClick", Plain<IncTAlphaClick>},
    {"IncKomplex", E::Click, "IncKomplexClick", Plain<IncKomplexClick>},
    {"IncKAlpha", E::Click, "IncKAlphaClick", Plain<IncKAlphaClick>},
    {"IncAbb1", E::Click, "IncAbb1Click", Plain<IncAbb1Click>},
    {"IncA1Alpha", E::Click, "IncA1AlphaClick", OfEdit<IncA1AlphaClick, A1AlphaEdit>},
    {"IncAbb2", E::Click, "IncAbb2Click", Plain<IncAbb2Click>},
    {"IncA2Alpha", E::Click, "IncA2AlphaClick", OfEdit<IncA2AlphaClick, A2AlphaEdit>},
    {"IncCharge", E::Click, "IncChargeClick", OfEdit<IncChargeClick, ChargeEdit>},
    {"IncAbbGesamt", E::Click, "IncAbbGesamtClick", NextFigure},
    {"AnzahlButton", E::Click, "AnzahlButtonClick", CountButton},
};

}  // namespace

std::span<const MaskEventEntry> MaskEventTable()
{
    return Table;
}

// Until wiring_ is set, an update is dropped without a message.
void TMask::ShowUpdate(const MaskUpdate& update)
{
    if (wiring_ != nullptr)
        wiring_->Apply(update);
}

MaskWiring::MaskWiring(TMask& mask) : QObject(&mask), mask_(mask)
{
    for (const auto& entry : MaskEventTable()) {
        QWidget* control = mask_.Control(entry.control);
        auto* edit = qobject_cast<QLineEdit*>(control);
        auto* combo = qobject_cast<QComboBox*>(control);
        auto* button = qobject_cast<QAbstractButton*>(control);
        // The pointer leads into the static table, so the connections can keep it for as long as
        // they exist.
        const MaskEventEntry* e = &entry;
        switch (entry.event) {
        case MaskEvent::Exit:
            if (edit != nullptr) {
                // editingFinished comes with Enter as well as on leaving the edit. The -1 says
                // that no list entry was chosen.
                connect(edit, &QLineEdit::editingFinished, this, [this, e] { Run(*e, -1); });
            } else if (combo != nullptr) {
                // A combo box has no editingFinished signal, so leaving it is recognized in
                // eventFilter, which finds the handler through exitLists_.
                combo->installEventFilter(this);
                exitLists_.emplace_back(combo, e);
            }
            break;
        case MaskEvent::Select:
            // activated comes only from a choice by the user, so texts that Apply sets don't run
            // these handlers.
            connect(combo, &QComboBox::activated, this, [this, e](int index) { Run(*e, index); });
            break;
        case MaskEvent::Change:
            // textChanged also follows setText, so an update can start these handlers from within
            // another one.
            if (edit != nullptr)
                connect(edit, &QLineEdit::textChanged, this, [this, e] { Run(*e, -1); });
            else
                connect(combo, &QComboBox::currentTextChanged, this, [this, e] { Run(*e, -1); });
            break;
        case MaskEvent::Click:
            connect(button, &QAbstractButton::clicked, this, [this, e] { Run(*e, -1); });
            break;
        }
    }
    for (const auto name : NumericEdits()) {
        auto* edit = qobject_cast<QLineEdit*>(mask_.Control(name));
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { FilterNumeric(edit); });
    }
    auto* rangeSign = qobject_cast<QComboBox*>(mask_.Control(BisComboBoxName));
    connect(rangeSign, &QComboBox::currentTextChanged, this, [this] { FilterRangeSign(); });
    figure1_ = mask_.Control("Abb1Edit");
    figure1_->installEventFilter(this);
    // A typed text stays a text of its own; it is never added to a list.
    for (auto* combo : mask_.findChildren<QComboBox*>())
        combo->setInsertPolicy(QComboBox::NoInsert);
    FormCreate();
}

void MaskWiring::FormCreate()
{
    // The first panels at least 60 wide, and wide enough for their labels;
    // the path panel takes at most its width.
    const auto panels = [this](const char* bar) {
        // Only direct children count, so that the index is the panel's position among the bar's
        // own labels.
        return mask_.Control(bar)->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    };
    for (const char* bar : {"TntStatusBar1", "TntStatusBar2", "TntStatusBar3"}) {
        if (const auto labels = panels(bar); !labels.isEmpty())
            labels[0]->setMinimumWidth(60);
    }
    if (const auto labels = panels("TntStatusBar1"); labels.size() > 1)
        labels[1]->setMaximumWidth(800);
    mask_.ShowScansFolder(mask_.Controller().ListContext().defs.jobs.CurrentJob.ScansDirectory);
    for (const char* button :
         {"EditImage", "SeparateImage", "InsertImage", "ReplaceImage", "DateTimeButton", "KomplexButton"}) {
        if (QWidget* control = mask_.Control(button))
            control->setEnabled(false);
    }
}

void MaskWiring::FillAllLists()
{
    try {
        mask_.Controller().FillAllLists();
    } catch (const std::exception& error) {
        core::ShowMessage(error.what());
    }
}

// Lists are refilled before texts are set: the refill restores the old text, and a text given by
// the update has to win over it. Names without a suitable control are skipped. An update without
// maskChanged leaves the change marks as they are.
void MaskWiring::Apply(const MaskUpdate& update)
{
    if (update.maskChanged) {
        mask_.Controller().State().RecordUnchanged = false;
        mask_.SetMaskChanged(true);
    }
    ShowListEntries(mask_, update);
    for (const auto& [name, text] : update.texts) {
        QWidget* control = mask_.Control(name);
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            edit->setText(QString::fromStdString(text));
        else if (auto* combo = qobject_cast<QComboBox*>(control))
            combo->setCurrentText(QString::fromStdString(text));
    }
    for (const auto& [name, on] : update.checked) {
        // setChecked doesn't emit clicked, so the Click rows are not run by an update.
        if (auto* button = qobject_cast<QAbstractButton*>(mask_.Control(name)))
            button->setChecked(on);
    }
    for (const auto& [name, on] : update.enabled) {
        if (QWidget* control = mask_.Control(name))
            control->setEnabled(on);
    }
}

void MaskWiring::Run(const MaskEventEntry& entry, int index)
{
    QWidget* control = mask_.Control(entry.control);
    std::string text = mask_.ControlText(entry.control);
    // For a choice, the text is taken from the entry at the index. Other events pass -1 and keep
    // the control's text.
    if (auto* combo = qobject_cast<QComboBox*>(control); combo && entry.event == MaskEvent::Select && index >= 0)
        text = combo->itemText(index).toStdString();
    // Only the outermost handler is recorded. A click on IncAbbGesamt records "IncAbbGesamtClick";
    // if the update then changes A1AlphaEdit, A1AlphaEditChange runs at depth 1 and leaves the
    // name alone.
    if (depth_ == 0)
        lastHandler_ = std::string(entry.handler);
    ++depth_;
    // An exception must not travel on through Qt's event handling, so it ends here as a message
    // naming the handler, and depth_ is still counted down.
    try {
        Apply(entry.run(mask_, text, index));
    } catch (const std::exception& error) {
        core::ShowMessage(std::string(entry.handler) + ": " + error.what());
    }
    --depth_;
}

// Selects the whole first figure number on entry, so that typing replaces it. With the keyboard,
// selecting on FocusIn is enough; with the mouse, the press that gave the focus then places the
// cursor and drops the selection, so it is repeated on release.
void MaskWiring::SelectPresetOnFocus(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit == nullptr || watched != figure1_)
        return;
    if (event->type() == QEvent::FocusIn) {
        edit->selectAll();
        selectOnRelease_ = static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason;
    } else if (event->type() == QEvent::MouseButtonRelease && selectOnRelease_) {
        // Cleared at once, so later clicks in the focused edit place the cursor as usual.
        selectOnRelease_ = false;
        // A selection dragged with that press stays as the user made it.
        if (!edit->hasSelectedText())
            edit->selectAll();
    }
}

bool MaskWiring::eventFilter(QObject* watched, QEvent* event)
{
    SelectPresetOnFocus(watched, event);
    // Opening a popup, such as the box's own list, takes the focus with PopupFocusReason and
    // doesn't count as leaving.
    if (event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        for (const auto& [list, entry] : exitLists_) {
            if (list == watched)
                Run(*entry, -1);
        }
    }
    // The event is passed on, so the control still handles its own focus and mouse events.
    return QObject::eventFilter(watched, event);
}

void MaskWiring::FilterNumeric(QWidget* control)
{
    auto* edit = qobject_cast<QLineEdit*>(control);
    // filtering_ stops the call that setText below triggers, and texts are left unfiltered while a
    // record is being filled into the mask.
    if (filtering_ || mask_.Controller().State().FillingMask)
        return;
    const QString before = edit->text();
    const QString after = QString::fromStdString(StripNonDigits(before.toStdString()));
    if (after == before)
        return;
    // The cursor stays after the same digits.
    int cursor = 0;
    // Counts the digits left of the cursor: in "12a3" with the cursor at 3, the result is 2.
    // isDigit also accepts digits of other scripts, hence the limit to ASCII.
    for (int i = 0; i < edit->cursorPosition() && i < before.size(); ++i)
        cursor += before[i].isDigit() && before[i].unicode() < 128 ? 1 : 0;
    filtering_ = true;
    edit->setText(after);
    // Must follow setText, which moves the cursor to the end.
    edit->setCursorPosition(cursor);
    filtering_ = false;
}

// Works like FilterNumeric and shares its flag, but leaves the cursor where setCurrentText puts
// it.
void MaskWiring::FilterRangeSign()
{
    auto* combo = qobject_cast<QComboBox*>(mask_.Control(BisComboBoxName));
    if (filtering_ || mask_.Controller().State().FillingMask)
        return;
    const QString before = combo->currentText();
    const QString after = QString::fromStdString(BisPreventNonBisChar(before.toStdString()));
    if (after == before)
        return;
    filtering_ = true;
    combo->setCurrentText(after);
    filtering_ = false;
}

}  // namespace entry
