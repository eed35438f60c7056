/*
 * Fills a WorkbookData from a workbook stream in one forward pass. ReadStream lets ReadGlobals
 * walk the globals, which gathers the sheet entries, the shared strings and the records to keep,
 * and answers where they end. It then sorts the sheets by stream position and hands each one
 * either to ReadWorksheet, for worksheets, or to CopySubstream, which keeps the raw records. The
 * globals must come first: the sheets need the string pool, the XF count and the positions found
 * there. When the stream has a window, it is told what has been passed, so the order of reading
 * must stay ascending.
 */
#include "platform/xls/biff_reader.h"

#include "platform/xls/byte_order.h"
#include "platform/xls/default_records.h"
#include "platform/xls/record_ids.h"
#include "platform/xls/record_stream.h"
#include "platform/xls/sst.h"
#include "platform/xls/xls_error.h"

#include <algorithm>
#include <numeric>

namespace platform::xls {

namespace {

// Where a sheet's substream starts. It is held apart from SheetEntry because only the reading
// needs it: element i belongs to book.sheets[i].
struct SheetPosition {
    std::uint32_t position = 0;
};

// BOF: version, substream type. Raises for older formats.
std::uint16_t CheckBof(const Record& record, const char* where)
{
    // These formats have BOF ids of their own, so the id alone gives them away and the payload is
    // not looked at.
    if (record.id == rid::kBofBiff2 || record.id == rid::kBofBiff3 || record.id == rid::kBofBiff4)
        throw XlsError(XlsErrc::OldFormat);
    if (record.id != rid::kBof)
        throw XlsError(XlsErrc::MissingBof, where);
    if (record.data.size() < 4)
        throw XlsError(XlsErrc::Truncated, "BOF");
    const std::uint16_t version = LoadU16(record.data.data());
    // BIFF5 and BIFF8 share one BOF id, so the version field decides. A version that is neither
    // passes if the payload has at least 16 bytes, the length of a BIFF8 BOF; with 8 bytes it is
    // refused as old.
    if (version == rid::kBiff5Version || (version != rid::kBiff8Version && record.data.size() < 16))
        throw XlsError(XlsErrc::OldFormat);
    return LoadU16(record.data.data() + 2);
}

void ReadBoundSheet(const Record& record, SheetEntry& entry, SheetPosition& position)
{
    ByteReader in(record.data);
    position.position = in.U32();
    entry.visibility = in.U8();
    entry.type = in.U8();
    // The fixed part takes 4 + 1 + 1 = 6 bytes, so the name starts at offset 6. A shorter payload
    // has already raised Truncated in the reads above.
    std::size_t pos = 6;
    entry.name = ReadUnicodeString8(record.data, pos);
}

// The globals substream; answers the stream position after its EOF.
std::size_t ReadGlobals(const StreamBytes& stream, WorkbookData& book, std::vector<SheetPosition>& positions,
                        std::uint32_t& sharedCount)
{
    // The cursor may run to the end of the stream, since where the globals end is known only once
    // their EOF turns up.
    RecordCursor cursor(stream, 0, stream.Size());
    if (cursor.AtEnd())
        throw XlsError(XlsErrc::MissingBof, "empty workbook stream");
    const Record bof = cursor.Next();
    if (CheckBof(bof, "workbook globals") != rid::kBofGlobals)
        throw XlsError(XlsErrc::BadRecord, "the workbook stream does not start with the workbook globals");
    book.globalsBof.assign(bof.data);
    bool haveBoundSheets = false;
    bool haveSst = false;
    for (;;) {
        if (cursor.AtEnd())
            throw XlsError(XlsErrc::MissingEof, "workbook globals");
        const Record record = cursor.Next();
        switch (record.id) {
        case rid::kEof:
            return cursor.Position();
        case rid::kFilePass:
            throw XlsError(XlsErrc::Encrypted);
        case rid::kBof:
            throw XlsError(XlsErrc::BadRecord, "BOF inside the workbook globals");
        case rid::kBoundSheet: {
            SheetEntry entry;
            SheetPosition position;
            ReadBoundSheet(record, entry, position);
            book.sheets.push_back(std::move(entry));
            // Pushed together with the entry, so both vectors keep the same length and order;
            // ReadStream pairs them by index.
            positions.push_back(position);
            // Only the first BOUNDSHEET leaves a slot: three sheets give three entries but one
            // slot, and the writer puts out all sheets at that place.
            if (!haveBoundSheets)
                book.globals.push_back(GlobalsEntry{GlobalsSlot::BoundSheets, {}});
            haveBoundSheets = true;
            break;
        }
        case rid::kSst: {
            if (haveSst)
                throw XlsError(XlsErrc::BadRecord, "two shared string tables");
            // The table's CONTINUE records are read as the strings get to
            // them, and the reader is done with each one it goes on from.
            ContinuedReader strings(record.data, [&](std::string_view& segment) {
                if (cursor.PeekId() != rid::kContinue)
                    return false;
                // Told before Next, while the position is still the start of the CONTINUE record.
                // After Next it would lie behind the segment about to be read, and the window
                // could drop bytes still needed.
                if (stream.Window() != nullptr)
                    stream.Window()->DoneBefore(cursor.Position());
                segment = cursor.Next().data;
                return true;
            });
            sharedCount = ReadSharedStrings(strings, stream.Size() - record.offset, book.strings);
            while (cursor.PeekId() == rid::kContinue)  // beyond the strings the table claims
                cursor.Next();
            book.globals.push_back(GlobalsEntry{GlobalsSlot::SharedStrings, {}});
            haveSst = true;
            break;
        }
        case rid::kExtSst:  // regenerated on writing
            // Taken here because the CONTINUE case below goes by the last kept entry and could
            // attach these to an unrelated record kept before the EXTSST.
            while (cursor.PeekId() == rid::kContinue)
                cursor.Next();
            break;
        case rid::kCodePage:
            // A payload too short for the value leaves the code page as it was; the record itself
            // is kept either way.
            if (record.data.size() >= 2)
                book.codePage = LoadU16(record.data.data());
            book.globals.push_back(GlobalsEntry{GlobalsSlot::Record, RawRecord{record.id, std::string(record.data)}});
            break;
        case rid::kDateMode:
            if (record.data.size() >= 2)
                book.date1904 = LoadU16(record.data.data()) == 1;
            book.globals.push_back(GlobalsEntry{GlobalsSlot::Record, RawRecord{record.id, std::string(record.data)}});
            break;
        case rid::kContinue:
            // Belongs to the record before it (MSODRAWINGGROUP …): kept
            // with it when that one is kept, dropped otherwise.
            if (!book.globals.empty() && book.globals.back().slot == GlobalsSlot::Record)
                book.globals.push_back(GlobalsEntry{GlobalsSlot::Record, RawRecord{record.id, std::string(record.data)}});
            break;
        default:
            // Counted because cells refer to XF records by index; ReadStream derives the sheet
            // settings from the total.
            if (record.id == rid::kXf)
                ++book.xfCount;
            book.globals.push_back(GlobalsEntry{GlobalsSlot::Record, RawRecord{record.id, std::string(record.data)}});
            break;
        }
    }
}

}  // namespace

std::vector<RawRecord> CopySubstream(const StreamBytes& stream, std::size_t begin, std::size_t end,
                                     std::size_t* endPosition)
{
    RecordCursor cursor(stream, begin, end);
    std::vector<RawRecord> records;
    int depth = 0;
    // The depth rises at each BOF and falls at each EOF. A sheet with one embedded chart goes 1,
    // 2, 1, 0 and the copy stops at the sheet's own EOF, not the chart's. Since the first record
    // must be a BOF, the depth cannot drop below zero.
    do {
        if (cursor.AtEnd())
            throw XlsError(XlsErrc::MissingEof, "sheet at stream position " + std::to_string(begin));
        const Record record = cursor.Next();
        if (records.empty() && record.id != rid::kBof)
            throw XlsError(XlsErrc::MissingBof, "sheet at stream position " + std::to_string(begin));
        if (record.id == rid::kBof)
            ++depth;
        else if (record.id == rid::kEof)
            --depth;
        if (record.id == rid::kFilePass)
            throw XlsError(XlsErrc::Encrypted);
        // Only the outer level is filtered; inside a nested substream these ids are copied like
        // others. The continue goes to the loop condition, which holds at depth 1.
        if (depth == 1 && (record.id == rid::kIndex || record.id == rid::kDbCell))
            continue;
        records.push_back(RawRecord{record.id, std::string(record.data)});
    } while (depth > 0);
    if (endPosition != nullptr)
        *endPosition = cursor.Position();
    return records;
}

namespace {

void ReadStream(const StreamBytes& stream, WorkbookData& book)
{
    std::vector<SheetPosition> positions;
    std::uint32_t sharedCount = 0;
    const std::size_t globalsEnd = ReadGlobals(stream, book, positions, sharedCount);
    if (stream.Window() != nullptr)
        stream.Window()->DoneBefore(globalsEnd);
    if (book.globals.empty() || std::none_of(book.globals.begin(), book.globals.end(), [](const GlobalsEntry& e) {
            return e.slot == GlobalsSlot::BoundSheets;
        }))
        throw XlsError(XlsErrc::NoSheets);
    EnsureExcelMinimum(book);

    // Sheets must lie after the globals, at distinct positions; each is read
    // only up to the next one, so no byte is read twice.
    std::vector<std::size_t> order(positions.size());
    // Indexes are sorted instead of the sheets, so book.sheets keeps the order of the BOUNDSHEET
    // records, which may differ from the order in the stream.
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return positions[a].position < positions[b].position; });
    // Each sheet ends where the next one starts, the last at the stream's end. Positions 900, 400
    // and 1500 in a stream of 2000 bytes give the order 1, 0, 2 and the limits 1500, 900 and 2000.
    std::vector<std::size_t> limit(positions.size(), stream.Size());
    for (std::size_t k = 0; k + 1 < order.size(); ++k) {
        if (positions[order[k]].position == positions[order[k + 1]].position)
            throw XlsError(XlsErrc::BadSheetPosition, "two sheets at stream position " +
                                                          std::to_string(positions[order[k]].position));
        limit[order[k]] = positions[order[k + 1]].position;
    }

    SheetReadSettings settings;
    settings.sharedCount = sharedCount;
    settings.xfCount = book.xfCount;
    // XF 15 exists only when there are at least 16 records: a count of 21 gives 15, a count of 15
    // ends at index 14 and falls back to 0.
    settings.defaultXf = book.xfCount > 15 ? 15 : 0;
    // In the order the sheets lie in the stream: the reader never goes back
    // before a position it reported done.
    for (const std::size_t i : order) {
        SheetEntry& entry = book.sheets[i];
        const std::size_t position = positions[i].position;
        // A position inside the globals or past the stream is an error for a worksheet (type 0).
        // Other kinds stay in the book with neither worksheet nor substream.
        if (position < globalsEnd || position >= stream.Size()) {
            if (entry.type == 0)
                throw XlsError(XlsErrc::BadSheetPosition, "sheet \"" + entry.name + "\"");
            continue;  // a sheet kind we do not read; it has no substream here
        }
        // This cursor serves only to look at the BOF; the function chosen below starts again at
        // the same position and reads the BOF itself.
        RecordCursor peek(stream, position, limit[i]);
        const Record bof = peek.Next();
        const std::uint16_t type = CheckBof(bof, ("sheet \"" + entry.name + "\"").c_str());
        // Entry and BOF must both say worksheet. If the entry has type 0 but the BOF names another
        // kind, the records are kept raw, and the null worksheet later tells the writer to put
        // them out unchanged.
        if (entry.type == 0 && type == rid::kBofWorksheet) {
            entry.worksheet = std::make_unique<SheetData>();
            ReadWorksheet(stream, position, limit[i], settings, book.strings, *entry.worksheet);
        } else {
            entry.substream = CopySubstream(stream, position, limit[i]);
        }
    }
}

}  // namespace

void ReadWorkbookStream(std::string_view stream, WorkbookData& book) { ReadStream(StreamBytes(stream), book); }

void ReadWorkbookStream(std::size_t size, StreamWindow& window, WorkbookData& book)
{
    ReadStream(StreamBytes(size, window), book);
}

}  // namespace platform::xls
