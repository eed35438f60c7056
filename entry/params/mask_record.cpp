/*
 * Moves texts between the input mask and a table row in both directions, linked through the slot
 * number the mapping gives each column. The region has to be collected into its slot before
 * MaskToRow runs, which copies whatever the slots hold then.
 */
#include "entry/params/mask_record.h"

#include "core/redirection.h"

namespace entry {
namespace {

// 0 stands for a column without a slot; 101 would index past the array's end.
bool SlotInRange(std::uint32_t slot) { return slot >= 1 && slot <= static_cast<std::uint32_t>(MaskSlots); }

}  // namespace

bool MaskToRow(const FieldMapping& mapping, const MASKRECORD& mask, DATASET& row)
{
    for (int column = 1; column <= MappedColumns; ++column) {
        const auto slot = mapping.MapSlot[static_cast<std::size_t>(column)];
        if (SlotInRange(slot))
            row.Cell[static_cast<std::size_t>(column)] = mask.Slot[slot];
    }
    // Joined from the slots, not the columns, so it needs no mapping for them: "12" and "a" give
    // "12a".
    row.FindUnitKey = mask.Slot[SlotFindUnitNumber] + mask.Slot[SlotFindUnitLetter];
    return true;
}

bool RowToMask(const FieldMapping& mapping, const DATASET& row, MASKRECORD& mask)
{
    for (int column = 1; column <= MappedColumns; ++column) {
        const auto slot = mapping.MapSlot[static_cast<std::size_t>(column)];
        if (SlotInRange(slot))
            mask.Slot[slot] = row.Cell[static_cast<std::size_t>(column)];
    }
    return true;
}

bool ProjectTakesRegion(std::string_view projectName) { return projectName == RegionProject; }

void CollectRegion(std::string_view projectName, const std::string& regionText, MASKRECORD& mask)
{
    if (!ProjectTakesRegion(projectName))
        return;
    std::string region = regionText;
    core::TrimRightBlanks(region);
    mask.Slot[SlotRegion] = std::move(region);
}

}  // namespace entry
