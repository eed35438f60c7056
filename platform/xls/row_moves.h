#pragma once
// Inserting and deleting rows of a worksheet with everything that belongs
// to the rows: cells, formulas (their references follow the rows), merged
// areas, comments, hyperlinks, data validations, conditional formats,
// drawing anchors, named ranges and the autofilter.

#include "platform/xls/model.h"

#include <cstddef>
#include <cstdint>

namespace platform::xls {

// Inserts `count` empty rows at `row` of the worksheet book.sheets[sheet];
// rows at and below move down. Rows with values pushed beyond the last
// sheet row make it fail with XlsError(SheetFull); formatting-only rows
// pushed out are dropped.
void InsertRows(WorkbookData& book, std::size_t sheet, std::uint32_t row, std::uint32_t count);
// Deletes rows first..last of the worksheet book.sheets[sheet]; the rows
// below move up.
//
// Formulas whose references cannot be followed become their stored
// values; when one of them has no stored value, both fail with
// XlsError(RowsCannotMove) naming the cell. Every failure leaves the
// workbook unchanged.
//
// Formulas whose results the move may change (see MarkStaleResults) keep
// no result: it becomes unknown. The others keep theirs.
void DeleteRows(WorkbookData& book, std::size_t sheet, std::uint32_t first, std::uint32_t last);

// The formula of cell (row, col) is replaced by a value: it is forgotten,
// other formulas of the sheet stay (shared formulas are first split into
// formulas of their own; the cells of an array formula become values).
void ForgetFormula(SheetData& sheet, std::uint32_t row, std::uint32_t col);

}  // namespace platform::xls
