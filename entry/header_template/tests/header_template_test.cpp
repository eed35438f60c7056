/*
 * Checks the header template twice: once built from a made-up mapping, written to a temporary
 * folder and read back, and once as the file the build made, compared with the demo parameters
 * read anew.
 */
#include "entry/header_template/header_template.h"

#include "core/tests/test_support.h"

#include <gtest/gtest.h>

using namespace entry;

TEST(BuildHeaderTemplate, ThreeSheetsWithTheColumnNamesInRowZero)
{
    FieldMapping mapping;
    for (int column = 1; column <= MappedColumns; ++column)
        mapping.FieldName[static_cast<std::size_t>(column)] = "Column " + std::to_string(column);
    // A name outside ASCII, which must come back from the file unchanged; mapping column 28 is
    // sheet column 27.
    mapping.FieldName[28] = "Fundort ä";

    testing_support::TempDir dir;
    BuildHeaderTemplate(mapping).Write(dir / HeaderTemplateFileName);
    platform::Workbook workbook;
    workbook.Read(dir / HeaderTemplateFileName);

    ASSERT_EQ(workbook.SheetCount(), 3);
    EXPECT_EQ(workbook.SheetNames(),
              (std::vector<std::string>{RecordsSheetName, SortOrdersSheetName, SurplusImagesSheetName}));
    // The two sheets with column names; 83 mapped columns end at zero-based column 82.
    for (int index : {0, 2}) {
        const auto sheet = workbook.Sheet(index);
        EXPECT_EQ(sheet.LastRow(), 0u);  // header only: a new workbook has no data rows
        EXPECT_EQ(sheet.LastCol(), 82u);
        EXPECT_EQ(sheet.CellText(0, 0), "Column 1");
        EXPECT_EQ(sheet.CellText(27, 0), "Fundort ä");
        EXPECT_EQ(sheet.CellText(82, 0), "Column 83");
        EXPECT_EQ(sheet.CellText(0, 1), "");
    }
    // The sort orders sheet gets no names.
    EXPECT_EQ(workbook.Sheet(1).CellText(0, 0), "");
}

TEST(DemoHeaderTemplate, TheBuildWritesItFromTheDemoFieldMapping)
{
    FieldMapping mapping;
    // Without the mapping there is nothing to compare with, so the test stops here.
    ASSERT_TRUE(ReadFieldMapping(std::string(KORVANE_SAMPLE_DIR) + "/Params/", mapping));
    platform::Workbook workbook;
    workbook.Read(KORVANE_DEMO_HEADER);
    ASSERT_EQ(workbook.SheetCount(), 3);
    const auto records = workbook.Sheet(0);
    EXPECT_EQ(records.LastRow(), 0u);
    for (int column = 1; column <= MappedColumns; ++column)
        EXPECT_EQ(records.CellText(static_cast<std::uint32_t>(column - 1), 0),
                  mapping.FieldName[static_cast<std::size_t>(column)])
            << column;
}
