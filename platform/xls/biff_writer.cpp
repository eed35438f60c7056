/*
 * Turns a WorkbookData into a stream in two passes, because the globals come first yet must hold
 * the position of every sheet behind them. The globals are built in memory with zero positions,
 * each sheet is measured, and the positions are patched in. Only then do bytes go to the sink,
 * first the globals and then the sheets in the same order. Both passes use one SharedStringPlan,
 * and the book must not change between them, or the positions would no longer fit.
 */
#include "platform/xls/biff_writer.h"

#include "platform/xls/byte_order.h"
#include "platform/xls/record_ids.h"
#include "platform/xls/record_writer.h"
#include "platform/xls/text_codec.h"
#include "platform/xls/xls_error.h"

#include <algorithm>

namespace platform::xls {

namespace {

constexpr std::size_t kMinimumStreamSize = 4096;

// Appends to a string it only refers to, so that string must outlive the sink. The using
// declaration keeps the base's other Append overloads visible, which the override would otherwise
// hide.
class StringSink : public ByteSink {
public:
    using ByteSink::Append;
    explicit StringSink(std::string& out) : out_(out) {}
    void Append(const char* data, std::size_t size) override { out_.append(data, size); }

private:
    std::string& out_;
};

std::string BoundSheetPayload(const SheetEntry& entry)
{
    std::string data;
    PutU32(data, 0);  // stream position, filled in later
    PutU8(data, entry.visibility);
    PutU8(data, entry.type);
    const EncodedString name = EncodeForBiff(entry.name);
    // The count is a single byte, so count and bytes are cut alike: 300 wide units would give a
    // count of 255 and 510 bytes. CheckWritable allows 31 units, so names that passed it stay
    // whole.
    PutU8(data, static_cast<std::uint8_t>(std::min<std::size_t>(name.units, 0xFF)));
    PutU8(data, name.wide ? 0x01 : 0x00);
    data += name.bytes.substr(0, std::min<std::size_t>(name.units, 0xFF) * (name.wide ? 2 : 1));
    return data;
}

// Each record counts 4 header bytes plus its payload: payloads of 10 and 0 bytes give 18. Sheet
// positions rest on this matching what AppendRecord puts out for the same records.
std::size_t RawSize(const std::vector<RawRecord>& records)
{
    std::size_t size = 0;
    for (const RawRecord& r : records)
        size += 4 + r.data.size();
    return size;
}

}  // namespace

void CheckWritable(const WorkbookData& book)
{
    if (std::none_of(book.sheets.begin(), book.sheets.end(), [](const SheetEntry& e) { return e.worksheet != nullptr; }))
        throw XlsError(XlsErrc::NoSheets);
    for (const SheetEntry& entry : book.sheets) {
        const std::size_t length = Utf16Length(entry.name);
        if (length == 0 || length > 31)
            throw XlsError(XlsErrc::SheetNameInvalid, "\"" + entry.name + "\"");
    }
}

void WriteWorkbookStream(const WorkbookData& book, ByteSink& sink)
{
    // Checked before the sink gets a byte, so a book refused here leaves no partial output.
    CheckWritable(book);
    const SharedStringPlan plan = PlanSharedStrings(book);

    // The globals, with the sheets' stream positions left open.
    std::string globals;
    AppendRecord(globals, rid::kBof, book.globalsBof);
    std::vector<std::size_t> positionFields;
    bool wroteSheets = false;
    bool wroteStrings = false;
    auto writeSheets = [&] {
        for (const SheetEntry& entry : book.sheets) {
            const std::string payload = BoundSheetPayload(entry);
            // Taken before the append: the record starts at the current end, and its position
            // field follows the 4-byte header. With 100 bytes of globals the field is at 104.
            positionFields.push_back(globals.size() + 4);
            AppendRecord(globals, rid::kBoundSheet, payload);
        }
        wroteSheets = true;
    };
    for (const GlobalsEntry& entry : book.globals) {
        switch (entry.slot) {
        case GlobalsSlot::Record:
            AppendRecord(globals, entry.record.id, entry.record.data);
            break;
        case GlobalsSlot::BoundSheets:
            if (!wroteSheets)
                writeSheets();
            break;
        case GlobalsSlot::SharedStrings:
            // A strings slot met first brings the sheets out ahead of it; the later sheets slot
            // then finds them written and adds nothing.
            if (!wroteSheets)
                writeSheets();
            if (!wroteStrings)
                WriteSharedStrings(plan, book.strings, globals);
            wroteStrings = true;
            break;
        }
    }
    // Covers a book whose globals hold no slot for the sheets or the strings, such as one not read
    // from a stream.
    if (!wroteSheets)
        writeSheets();
    if (!wroteStrings)
        WriteSharedStrings(plan, book.strings, globals);
    AppendRecord(globals, rid::kEof, {});

    // Lay the sheets out behind the globals.
    std::vector<SheetLayout> layouts(book.sheets.size());
    // The size of the globals is final here, since patching overwrites bytes in place. With 3000
    // bytes of globals and sheets of 500 and 700 bytes, the sheets start at 3000 and 3500.
    std::size_t position = globals.size();
    for (std::size_t i = 0; i < book.sheets.size(); ++i) {
        const SheetEntry& entry = book.sheets[i];
        std::size_t size = 0;
        if (entry.worksheet) {
            layouts[i] = SerializeWorksheet(*entry.worksheet, position, plan, nullptr, nullptr);
            size = layouts[i].size;
        } else {
            size = RawSize(entry.substream);
        }
        if (position > 0xFFFFFFFFu)
            throw XlsError(XlsErrc::WriteFailed, "the workbook is larger than 4 GB");
        // A sheet without records gets position 0. That lies inside the globals, which the reader
        // takes as no substream for kinds other than worksheets.
        StoreU32(globals, positionFields[i], size > 0 ? static_cast<std::uint32_t>(position) : 0);
        position += size;
    }

    sink.Append(globals);
    std::size_t written = globals.size();
    for (std::size_t i = 0; i < book.sheets.size(); ++i) {
        const SheetEntry& entry = book.sheets[i];
        if (entry.worksheet) {
            // The writing run starts from the bytes really written and reuses the INDEX contents
            // of the measuring run.
            const SheetLayout check =
                SerializeWorksheet(*entry.worksheet, written, plan, &layouts[i].indexPayload, &sink);
            // The sheet positions in the globals are already out: a sheet
            // that came out another size than planned would corrupt them.
            if (check.size != layouts[i].size)
                throw XlsError(XlsErrc::WriteFailed, "sheet layout changed while writing");
            written += check.size;
        } else {
            std::string raw;
            for (const RawRecord& r : entry.substream)
                AppendRecord(raw, r.id, r.data);
            sink.Append(raw);
            written += raw.size();
        }
    }
    // A stream of 3000 bytes gets 1096 zero bytes; they follow the last EOF and belong to no
    // sheet.
    if (written < kMinimumStreamSize)
        sink.Append(std::string(kMinimumStreamSize - written, '\0'));
}

std::string WorkbookStreamBytes(const WorkbookData& book)
{
    std::string bytes;
    StringSink sink(bytes);
    WriteWorkbookStream(book, sink);
    return bytes;
}

}  // namespace platform::xls
