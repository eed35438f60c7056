#pragma once
// The input mask's fields as texts by control name, and the table that ties
// the controls to the slots of the mask record. The window reads its controls
// into MaskFields and shows MaskFields it is given; everything between the
// controls and the mask record happens here, without a window.

#include "entry/params/mask_record.h"

#include <map>
#include <span>
#include <string>
#include <string_view>

namespace entry {

// Control name -> text.
using MaskFields = std::map<std::string, std::string, std::less<>>;

struct SlotControl {
    int slot;
    std::string_view control;
};

// Slots 1-24, 26-34 and 49 with their controls. Slots 26, 27, 30 and 31 all
// belong to RecordEdit; filled in this order, it ends showing slot 31.
std::span<const SlotControl> SlotControls();

// Every control of the table once, in table order.
std::span<const std::string_view> FieldControls();

// Control names the mask reads or fills besides the table.
inline constexpr std::string_view SortIndexEditName = "SortIndexEdit";
inline constexpr std::string_view GesamtEditName = "GesamtEdit";
inline constexpr std::string_view LfdNrEditName = "LfdNrEdit";
inline constexpr std::string_view CodeEditName = "CodeEdit";
inline constexpr std::string_view RegionComboBoxName = "RegionComboBox";
inline constexpr std::string_view FuOComboBoxName = "FuOComboBox";
inline constexpr std::string_view CultureComboBoxName = "CultureComboBox";
inline constexpr std::string_view LandComboBoxName = "LandComboBox";

// The controls that the burial site types enable (EnableSexAndAge), and the
// ones of them that are emptied when they are disabled.
std::span<const std::string_view> SexAndAgeControls();
std::span<const std::string_view> SexAndAgeTexts();

// Controls into slots (a control missing from fields gives ""). Slot 4 is
// taken only for the region project; trailing blanks of slots 4 and 5 are
// removed.
void GetAllFromMask(const MaskFields& fields, std::string_view projectName, MASKRECORD& mask);

// Slots into controls, as PutAllToMask shows them; the region control is
// empty for a project that takes no region.
MaskFields SlotsToFields(const MASKRECORD& mask, std::string_view projectName);

// Whether a site type is one of the burial site types.
bool IsBurialSiteType(std::string_view siteType);

}  // namespace entry
