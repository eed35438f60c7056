/*
 * Builds the template in memory. The order of the three AddSheet calls fixes the sheet indexes 0
 * to 2 by which readers find them.
 */
#include "entry/header_template/header_template.h"

namespace entry {
namespace {

void WriteColumnNames(platform::Worksheet sheet, const FieldMapping& mapping)
{
    // Mapping columns count from 1, sheet columns from 0.
    for (int column = 1; column <= MappedColumns; ++column)
        sheet.SetText(static_cast<std::uint32_t>(column - 1), 0, mapping.FieldName[static_cast<std::size_t>(column)]);
}

}  // namespace

platform::Workbook BuildHeaderTemplate(const FieldMapping& mapping)
{
    platform::Workbook workbook;
    WriteColumnNames(workbook.AddSheet(RecordsSheetName), mapping);
    workbook.AddSheet(SortOrdersSheetName);
    WriteColumnNames(workbook.AddSheet(SurplusImagesSheetName), mapping);
    return workbook;
}

}  // namespace entry
