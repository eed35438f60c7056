#pragma once
// The records of a worksheet that belong to rows without being cells:
// merged areas, comments (NOTE with their drawing objects), hyperlinks,
// data validations, conditional formats, the anchors of drawing objects
// and the autofilter. They follow inserted and deleted rows here.

#include "platform/xls/formula_refs.h"
#include "platform/xls/model.h"

#include <vector>

namespace platform::xls {

// Moves the row-bound records of one record list of a sheet (kept records
// before or after the cells) with `shift`; what lies only in deleted rows
// is removed (a comment with its drawing object and text). Embedded
// substreams (charts) are left alone. Throws XlsError(RowsCannotMove),
// leaving `records` unchanged, when a comment to be removed has drawing
// records that are not laid out as Excel writes them.
void MoveSheetObjects(std::vector<RawRecord>& records, const RowShift& shift, const SheetOfRef& sheetOf,
                      const std::string& sheetName);

// Removes the autofilter of a sheet (its records and drop-down buttons),
// when the rows it covered are all deleted.
void RemoveAutoFilter(std::vector<RawRecord>& records, const std::string& sheetName);

}  // namespace platform::xls
