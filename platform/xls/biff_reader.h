#pragma once
// Reading a BIFF8 workbook stream into memory: the globals substream, then
// every sheet from the position its BOUNDSHEET record gives. Malformed data
// raises XlsError; the reader never reads outside the stream, and its
// memory use stays proportional to the stream's size.

#include "platform/xls/model.h"
#include "platform/xls/record_stream.h"

#include <string_view>

namespace platform::xls {

// Fills `book` (which must be empty) from a workbook stream. The container
// part of `book` is left alone.
void ReadWorkbookStream(std::string_view stream, WorkbookData& book);
// The same for a stream of `size` bytes that `window` gives as the reader
// gets to them. The reader tells the window of the positions it is past:
// it reads the stream from its start to its end (the sheets in the order
// they lie in) and never goes back.
void ReadWorkbookStream(std::size_t size, StreamWindow& window, WorkbookData& book);

// One worksheet substream between stream positions begin and end.
struct SheetReadSettings {
    std::uint32_t sharedCount = 0;
    std::uint32_t xfCount = 0;
    std::uint16_t defaultXf = 15;
};
void ReadWorksheet(const StreamBytes& stream, std::size_t begin, std::size_t end, const SheetReadSettings& settings,
                   StringPool& pool, SheetData& sheet);

// The records of a substream from its BOF to the matching EOF (nested
// substreams included), for sheets that are kept unread (charts, macro
// sheets). INDEX and DBCELL records are left out: their positions go stale.
// `endPosition`, when given, receives the stream position after the EOF.
std::vector<RawRecord> CopySubstream(const StreamBytes& stream, std::size_t begin, std::size_t end,
                                     std::size_t* endPosition = nullptr);

}  // namespace platform::xls
