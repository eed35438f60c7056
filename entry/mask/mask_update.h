#pragma once
// What a filler or a field handler of the input mask answers: the lists it
// refilled, the texts, check states and enabled states the controls are to
// show, and which mask slots and row columns it changed. The handlers work on
// the mask record and the current row given in a MaskContext; the window
// only shows the update.

#include "entry/mask/mask_fields.h"
#include "entry/params/dataset.h"
#include "entry/params/enter_korvane_defs.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace entry {

// The mask's state that belongs to its lists and lives as long as the mask.
struct MaskListState {
    // The "from Object" flag: choosing types derives both sexes.
    bool FromObject = false;
    // Culture-mapping rows whose site list changed but could not be written
    // when the culture was changed; Exit writes them again.
    std::set<int> UnwrittenSiteRows;
};

// What the handlers read and change.
struct MaskContext {
    EnterKorvaneDefs& defs;  // tables, settings, current culture and the mask record
    DATASET& row;            // the current row
    MaskListState& lists;
    bool fillingMask = false;
    bool editMode = false;
    bool searchMode = false;
    std::uint32_t workbookRows = 0;

    MASKRECORD& mask() const { return defs.mask; }
    std::uint8_t countMode() const { return defs.jobs.CurrentJob.CountMode; }
};

struct MaskUpdate {
    // Lists cleared and filled with these entries, in order.
    std::map<std::string, std::vector<std::string>, std::less<>> lists;
    // Texts the controls show (after their lists are filled).
    MaskFields texts;
    // Check boxes and radio buttons.
    std::map<std::string, bool, std::less<>> checked;
    std::map<std::string, bool, std::less<>> enabled;
    std::set<int> changedSlots;  // mask slots changed
    std::set<int> columns;  // columns of the current row changed
    // Save enabled and the record no longer unchanged (SetMaskChanged).
    bool maskChanged = false;

    void SetSlot(MASKRECORD& mask, int slot, const std::string& text)
    {
        mask.Slot[static_cast<std::size_t>(slot)] = text;
        changedSlots.insert(slot);
    }
    void SetColumn(DATASET& row, int column, const std::string& text)
    {
        row.Cell[static_cast<std::size_t>(column)] = text;
        columns.insert(column);
    }
    void Show(std::string_view control, const std::string& text) { texts[std::string(control)] = text; }
};

}  // namespace entry
