#pragma once
// The mask record: one text per field of the input mask, copied to and from
// the current row through the field mapping's MapSlot column.
//
// Slots filled from the mask's controls: 1 culture (project), 2 running
// number, 3 site code, 4 region, 5 site, 6 plate number, 7 prefix,
// 8 find-unit number, 9 find-unit letter, 10 archaeological sex,
// 11 anthropological sex, 12 age group, 13 figure 1, 14 figure-1 letter,
// 15 range sign, 16 figure 2, 17 figure-2 letter, 18 count, 19 comment,
// 20 main type, 21 subtype, 22 material, 23 quotation, 24 co-worker,
// 26/27/30/31 the record edit's text, 28 lower age, 29 upper age, 32 batch,
// 33 plate letter, 34 site type, 49 country. The other slots are filled only
// by code that writes them directly.

#include "entry/params/dataset.h"
#include "entry/params/field_mapping.h"

#include <array>
#include <string>
#include <string_view>

namespace entry {

inline constexpr int MaskSlots = 100;

struct MASKRECORD {
    // Slot[s] for s = 1..100; Slot[0] is not used.
    std::array<std::string, MaskSlots + 1> Slot{};
};

// Slot numbers the program code refers to by meaning.
inline constexpr int SlotCulture = 1;
inline constexpr int SlotRegion = 4;
inline constexpr int SlotSite = 5;
inline constexpr int SlotFindUnitNumber = 8;
inline constexpr int SlotFindUnitLetter = 9;

// For every column 1..83 whose MapSlot s is 1..100: row column := slot s. Then
// the row's find-unit key := slot 8 + slot 9. Columns without a slot keep
// their value. Always true.
bool MaskToRow(const FieldMapping& mapping, const MASKRECORD& mask, DATASET& row);

// For every column 1..83 whose MapSlot s is 1..100: slot s := row column; when
// several columns share a slot the highest column wins. Always true.
bool RowToMask(const FieldMapping& mapping, const DATASET& row, MASKRECORD& mask);

// The project whose records carry a region. This is a data word of the
// culture mapping, not a translated text.
inline constexpr std::string_view RegionProject = "Slavs";

// Whether the mask takes the region field into slot 4 for this project.
bool ProjectTakesRegion(std::string_view projectName);

// Slot 4 := the region text without trailing blanks, only for the region
// project; for any other project slot 4 keeps its value.
void CollectRegion(std::string_view projectName, const std::string& regionText, MASKRECORD& mask);

}  // namespace entry
