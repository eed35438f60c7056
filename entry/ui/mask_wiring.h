#pragma once
// The input mask's field events: one table of control, event and handler,
// and the object that connects it to the window's Qt signals and shows what
// each handler answers. A form event maps to a Qt signal:
//   Exit   → QLineEdit::editingFinished, or leaving an editable list (focus out)
//   Select → QComboBox::activated(int)
//   Change → QLineEdit::textChanged / QComboBox::currentTextChanged (also
//            for texts set by the program)
//   Click  → QAbstractButton::clicked
// The numeric edits and the range sign filter what is typed into them,
// keeping the cursor in place.

#include "entry/mask/mask_controller.h"
#include "entry/mask/mask_update.h"

#include <QObject>

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace entry {

class TMask;

enum class MaskEvent { Exit, Select, Change, Click };

struct MaskEventEntry {
    std::string_view control;
    MaskEvent event;
    std::string_view handler;
    // text: the control's text; index: the chosen entry, -1 for typed text.
    MaskUpdate (*run)(TMask& mask, const std::string& text, int index);
};

// Every field event of the mask.
std::span<const MaskEventEntry> MaskEventTable();

class MaskWiring : public QObject {
public:
    // Connects the table to the mask's controls.
    explicit MaskWiring(TMask& mask);

    // Every list and edit from the mask record (the controller's
    // FillAllLists), as at creation.
    void FillAllLists();
    // Shows an update: lists, texts, check and enabled states; a changed
    // mask enables Save and marks the record changed.
    void Apply(const MaskUpdate& update);
    // The handler of the last event a control fired (handlers that its
    // shown texts set off in turn do not count); named with its errors.
    const std::string& LastHandler() const { return lastHandler_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The window's part of the mask's creation: status panels and the
    // buttons that start disabled.
    void FormCreate();
    void Run(const MaskEventEntry& entry, int index);
    void FilterNumeric(QWidget* control);
    void FilterRangeSign();
    // Figure 1 takes the focus with its text selected, so that typing
    // replaces the number preset there.
    void SelectPresetOnFocus(QObject* watched, QEvent* event);

    TMask& mask_;
    // Editable lists whose Exit event is their losing the focus.
    std::vector<std::pair<QObject*, const MaskEventEntry*>> exitLists_;
    std::string lastHandler_;
    int depth_ = 0;  // handlers running, outermost first
    bool filtering_ = false;
    QObject* figure1_ = nullptr;
    // Figure 1 took the focus by a mouse press: the text is selected when the
    // button comes up (the press put the cursor where it hit).
    bool selectOnRelease_ = false;
};

}  // namespace entry
