#pragma once
// The header template "KorvaneEntry.Header.XLS": the empty workbook from which
// KorvaneEntry creates the workbook of a new job. It has three sheets: the
// records (row 0 holds the column names of the field mapping), the sort
// orders, and the report of surplus images (row 0 again the column names,
// since its rows use the same columns).

#include "entry/params/field_mapping.h"
#include "platform/workbook.h"

#include <string>

namespace entry {

inline constexpr const char* HeaderTemplateFileName = "KorvaneEntry.Header.XLS";
inline constexpr const char* RecordsSheetName = "Records";
inline constexpr const char* SortOrdersSheetName = "SortOrders";
inline constexpr const char* SurplusImagesSheetName = "SurplusImages";

// The template workbook for a field mapping.
platform::Workbook BuildHeaderTemplate(const FieldMapping& mapping);

}  // namespace entry
