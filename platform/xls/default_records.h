#pragma once
// The records of a new workbook and a new worksheet, and the Excel minimum
// that every written workbook carries (5 FONT, 16 XF, a STYLE, WINDOW1).

#include "platform/xls/model.h"

#include <memory>

namespace platform::xls {

// Globals of an empty workbook: BOF, CODEPAGE (UTF-16), WINDOW1, DATEMODE,
// five fonts, fifteen style XFs and the default cell XF 15, the Normal
// style, and the places of the sheet list and the shared strings.
void InitNewWorkbook(WorkbookData& book);

// Adds what a workbook from another writer lacks of the Excel minimum, at
// the place Excel expects it, without moving any existing FONT or XF index.
void EnsureExcelMinimum(WorkbookData& book);

// An empty worksheet (default column width, WINDOW2; `selected` for the
// first sheet of a workbook).
std::unique_ptr<SheetData> NewWorksheetData(bool selected);

}  // namespace platform::xls
