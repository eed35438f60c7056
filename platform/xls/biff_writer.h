#pragma once
// Writing a workbook held in memory as a BIFF8 workbook stream. The kept
// records go out as they were read; everything that holds stream positions
// or counts is made afresh: BOUNDSHEET positions, SST and EXTSST,
// DIMENSIONS, ROW, the cell records, INDEX and DBCELL.

#include "platform/xls/model.h"
#include "platform/xls/sst.h"

#include <cstddef>
#include <string>

namespace platform::xls {

// Raises XlsError when the workbook cannot be written in the Excel 97
// format: no worksheet, a sheet name empty or longer than 31 characters.
void CheckWritable(const WorkbookData& book);

// Writes the workbook stream into `sink` (CheckWritable first). The stream
// is padded with zero bytes to at least 4096 bytes, so that it is stored in
// the compound document's regular sectors as Excel expects.
void WriteWorkbookStream(const WorkbookData& book, ByteSink& sink);

// The workbook stream as bytes (tests, fuzzing).
std::string WorkbookStreamBytes(const WorkbookData& book);

// One worksheet substream starting at stream position `start`. With a null
// `sink` nothing is written and only the layout is worked out: the size and
// the INDEX record's contents, which the writing run then needs.
struct SheetLayout {
    std::size_t size = 0;
    std::string indexPayload;
};
SheetLayout SerializeWorksheet(const SheetData& sheet, std::size_t start, const SharedStringPlan& plan,
                               const std::string* indexPayload, ByteSink* sink);

}  // namespace platform::xls
