/*
 * Checks the copying between a row's columns and the slots of the mask, in both directions. A
 * FieldMapping gives a slot number for each column, and MaskToRow and RowToMask follow it; columns
 * without a valid slot are left out. The last test covers the region slot, which depends on the
 * project name.
 */
#include "entry/params/mask_record.h"
#include "entry/workbook/xls_form.h"

#include <gtest/gtest.h>
#include <map>

using namespace entry;

namespace {

// Columns not named in slots keep MapSlot 0, which means that they are not mapped.
FieldMapping MappingWithSlots(const std::map<int, std::uint32_t>& slots)
{
    FieldMapping mapping;
    for (const auto& [column, slot] : slots)
        mapping.MapSlot[static_cast<std::size_t>(column)] = slot;
    return mapping;
}

}  // namespace

TEST(MaskToRow, CopiesMappedSlotsAndKeepsUnmappedColumns)
{
    const auto mapping = MappingWithSlots({{1, 1}, {28, 5}, {53, 23}, {60, 23}});
    MASKRECORD mask;
    mask.Slot[1] = "Awaren";
    mask.Slot[5] = "Szentes-Kaján";
    mask.Slot[23] = "Bona1995";
    DATASET row;
    row.Cell[PictureErrorColumn] = "Error not found";
    row.Cell[28] = "old site";
    EXPECT_TRUE(MaskToRow(mapping, mask, row));
    EXPECT_EQ(row.Cell[1], "Awaren");
    EXPECT_EQ(row.Cell[28], "Szentes-Kaján");
    EXPECT_EQ(row.Cell[53], "Bona1995");  // a shared slot fills every column mapped to it
    EXPECT_EQ(row.Cell[60], "Bona1995");
    EXPECT_EQ(row.Cell[PictureErrorColumn], "Error not found");
}

TEST(MaskToRow, SetsTheFindUnitKeyFromSlotsEightAndNine)
{
    MASKRECORD mask;
    mask.Slot[8] = "0012";
    mask.Slot[9].assign(1, 'a');  // (not = "a": a false -Wrestrict of GCC 12)
    DATASET row;
    // The mapping is empty, so the key comes straight from the slots and doesn't depend on a
    // mapped column.
    MaskToRow(FieldMapping{}, mask, row);
    EXPECT_EQ(row.FindUnitKey, "0012a");
}

TEST(RowToMask, HighestColumnWinsForASharedSlot)
{
    // Columns 53 and 60 share slot 23. Both hold a text, and the one from column 60 must remain.
    const auto mapping = MappingWithSlots({{53, 23}, {60, 23}, {54, 24}});
    DATASET row;
    row.Cell[53] = "Q53";
    row.Cell[60] = "Q60";
    row.Cell[54] = "W1";
    MASKRECORD mask;
    mask.Slot[19] = "comment stays";
    EXPECT_TRUE(RowToMask(mapping, row, mask));
    EXPECT_EQ(mask.Slot[23], "Q60");
    EXPECT_EQ(mask.Slot[24], "W1");
    EXPECT_EQ(mask.Slot[19], "comment stays");
}

TEST(MaskRowMapping, SlotsOutsideOneToHundredAreSkipped)
{
    // Valid slots run from 1 to 100, so 0 and 101 are the nearest values outside. 4000000000
    // doesn't fit into a signed 32-bit int and would turn negative if it were narrowed before the
    // range check.
    const auto mapping = MappingWithSlots({{3, 0}, {4, 101}, {5, 4000000000u}, {6, 100}});
    MASKRECORD mask;
    mask.Slot[100] = "last slot";
    DATASET row;
    row.Cell[3] = "c3";
    row.Cell[4] = "c4";
    row.Cell[5] = "c5";
    MaskToRow(mapping, mask, row);
    EXPECT_EQ(row.Cell[3], "c3");
    EXPECT_EQ(row.Cell[4], "c4");
    EXPECT_EQ(row.Cell[5], "c5");
    EXPECT_EQ(row.Cell[6], "last slot");

    MASKRECORD back;
    RowToMask(mapping, row, back);
    EXPECT_EQ(back.Slot[100], "last slot");
    // Shows that c3, c4 and c5 were not written to some other slot.
    for (int slot = 1; slot < 100; ++slot)
        EXPECT_EQ(back.Slot[static_cast<std::size_t>(slot)], "") << slot;
}

TEST(CollectRegion, TakesTheRegionOnlyForTheProjectSlavs)
{
    // The project name must match exactly, including case. For other names the slot keeps its old
    // text; for "Slavs" it takes the region without its trailing blanks.
    const struct {
        const char* project;
        const char* slot4;
    } cases[] = {{"Slavs", "Südmähren"}, {"slavs", "kept"}, {"Awaren", "kept"}, {"", "kept"},
                 {"Slawen", "kept"}};
    for (const auto& c : cases) {
        MASKRECORD mask;
        mask.Slot[SlotRegion] = "kept";
        CollectRegion(c.project, "Südmähren  ", mask);
        EXPECT_EQ(mask.Slot[SlotRegion], c.slot4) << c.project;
    }
}
