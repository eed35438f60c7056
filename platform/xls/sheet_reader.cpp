// Reading one worksheet substream: the cell records fill the rows, every
// other record is kept as it is, before or after the cells.

#include "platform/xls/biff_reader.h"
#include "platform/xls/byte_order.h"
#include "platform/xls/cell_records.h"
#include "platform/xls/record_ids.h"
#include "platform/xls/record_stream.h"
#include "platform/xls/sheet_builder.h"
#include "platform/xls/xls_error.h"

#include <algorithm>

namespace platform::xls {

namespace {

// Takes a 16-byte payload: row, 4 skipped bytes, height, 4 skipped bytes, options. Setting
// hasRecord makes the writer emit the row even when it holds no cells.
void ReadRowRecord(SheetBuilder& sheet, std::string_view data, std::uint32_t xfCount)
{
    ByteReader in(data);
    const std::uint16_t index = in.U16();
    in.Skip(4);  // the column span: the row gets room for the cells it holds
    const std::uint16_t height = in.U16();
    in.Skip(4);
    // Bit 0x80 says the row has a format and bits 16 to 27 hold its XF index. The mask clears
    // both, and index 15 is put in. With 100 XFs, options 0x01230180 name XF 291 and become
    // 0x000F0100; the other bits stay.
    std::uint32_t options = in.U32();
    // A row format that names a missing XF is dropped.
    if ((options & 0x80) != 0 && ((options >> 16) & 0x0FFF) >= xfCount)
        options = (options & 0xF000FF7F) | (15u << 16);
    Row& row = sheet.RowAt(index);
    row.hasRecord = true;
    row.height = height;
    row.options = options;
}

// These records belong to the formula before them, so they must not end the cell phase as other
// unknown records do.
bool IsFormulaCompanion(std::uint16_t id)
{
    return id == rid::kShrFmla || id == rid::kArray || id == rid::kTable;
}

}  // namespace

// Runs through the substream as a small state machine and returns only at its EOF record; a range
// that ends earlier throws MissingEof. `begin` must be at the sheet's BOF, since the first record
// is taken as that without looking at its id.
void ReadWorksheet(const StreamBytes& stream, std::size_t begin, std::size_t end, const SheetReadSettings& settings,
                   StringPool& pool, SheetData& sheet)
{
    RecordCursor cursor(stream, begin, end);
    const Record bof = cursor.Next();
    sheet.bof.assign(bof.data);

    SheetBuilder builder(sheet);
    CellReadContext ctx{builder, pool, settings.sharedCount, settings.xfCount, settings.defaultXf};
    // Moves forward only. A cell record found in Tail still fills its row, but records after it go
    // on being kept in the tail.
    enum class Phase { Head, Cells, Tail } phase = Phase::Head;
    constexpr std::uint32_t kNone = 0xFFFFFFFF;
    // Key into sheet.formulas. The formula stays current through its companions, STRING and
    // CONTINUE records, until the next cell or kept record.
    std::uint32_t formula = kNone;  // the formula whose companions may follow
    SheetBuilder::Place formulaPlace;
    bool formulaWantsString = false;
    // The list that a following CONTINUE extends, or null when the record before it was not kept.
    // It points to the list and not to a record, so growth of the list does no harm.
    std::vector<RawRecord>* lastKept = nullptr;

    auto keep = [&](const Record& record) {
        std::vector<RawRecord>& list = phase == Phase::Head ? sheet.head : sheet.tail;
        list.push_back(RawRecord{record.id, std::string(record.data)});
        lastKept = &list;
    };
    // Runs before each cell is read. Clearing both targets keeps a CONTINUE from being attached to
    // an earlier record; FORMULA sets `formula` again afterwards.
    auto cellRecord = [&]() {
        if (phase == Phase::Head)
            phase = Phase::Cells;
        lastKept = nullptr;
        formula = kNone;
    };

    // Every few pages read, the window may take back those behind.
    constexpr std::size_t kDoneStep = std::size_t{64} << 10;
    StreamWindow* const window = stream.Window();
    // Without a window the threshold is never reached, so the null pointer is not used.
    std::size_t nextDone = window != nullptr ? begin + kDoneStep : kNoPosition;

    for (;;) {
        if (cursor.AtEnd())
            throw XlsError(XlsErrc::MissingEof, "sheet at stream position " + std::to_string(begin));
        const Record record = cursor.Next();
        // Gives back only what lies before the current record, because its data is still to be
        // read. With `begin` at 1000 this first happens at or after position 66536.
        if (record.offset >= nextDone) {
            window->DoneBefore(record.offset);
            nextDone = record.offset + kDoneStep;
        }
        switch (record.id) {
        case rid::kEof:
            builder.Finish();
            return;
        case rid::kFilePass:
            throw XlsError(XlsErrc::Encrypted);
        // The nested EOF is taken along by the copy, so it does not end this sheet. The cursor is
        // then set anew behind the substream.
        case rid::kBof: {
            // An embedded substream (a chart on the sheet): kept whole.
            if (phase == Phase::Cells)
                phase = Phase::Tail;
            formula = kNone;
            std::vector<RawRecord>& list = phase == Phase::Head ? sheet.head : sheet.tail;
            std::size_t after = 0;
            auto nested = CopySubstream(stream, record.offset, end, &after);
            for (RawRecord& r : nested)
                list.push_back(std::move(r));
            cursor = RecordCursor(stream, after, end);
            lastKept = nullptr;
            break;
        }
        case rid::kIndex:
        case rid::kDbCell:
            lastKept = nullptr;  // positions go stale; written afresh
            break;
        case rid::kDimensions:
            // Only the position in the head is remembered, where the writer puts a fresh
            // DIMENSIONS. A second one, or one after the cells began, is dropped.
            if (phase == Phase::Head && sheet.dimensionsAt == kNoPosition) {
                sheet.dimensionsAt = sheet.head.size();
                // Room for the rows it names at once (a row costs little).
                if (record.data.size() >= 8) {
                    const std::uint32_t first = LoadU32(record.data.data());
                    const std::uint32_t afterLast = LoadU32(record.data.data() + 4);
                    // The record may claim up to 4294967295 rows; the cap keeps the reservation
                    // within what a sheet can have.
                    if (afterLast > first)
                        builder.ExpectRows(std::min(afterLast - first, kMaxRows));
                }
            }
            lastKept = nullptr;
            break;
        case rid::kRow:
            cellRecord();
            ReadRowRecord(builder, record.data, settings.xfCount);
            break;
        case rid::kLabelSst: cellRecord(); ReadLabelSst(ctx, record.data); break;
        case rid::kLabel: cellRecord(); ReadLabel(ctx, record.data); break;
        case rid::kRString: cellRecord(); ReadRString(ctx, record.data); break;
        case rid::kNumber: cellRecord(); ReadNumber(ctx, record.data); break;
        case rid::kRk: cellRecord(); ReadRk(ctx, record.data); break;
        case rid::kMulRk: cellRecord(); ReadMulRk(ctx, record.data); break;
        case rid::kBoolErr: cellRecord(); ReadBoolErr(ctx, record.data); break;
        case rid::kBlank: cellRecord(); ReadBlank(ctx, record.data); break;
        case rid::kMulBlank: cellRecord(); ReadMulBlank(ctx, record.data); break;
        case rid::kFormula:
            cellRecord();
            formula = ReadFormula(ctx, record.data, formulaWantsString);
            // Taken at once, while the formula is still the cell added last; the STRING record
            // with its text comes later.
            formulaPlace = builder.LastPlace();
            break;
        case rid::kString: {
            // Copied first: asking for the next record may move those before.
            std::vector<RawRecord> raw{RawRecord{record.id, std::string(record.data)}};
            while (cursor.PeekId() == rid::kContinue) {
                const Record next = cursor.Next();
                raw.push_back(RawRecord{next.id, std::string(next.data)});
            }
            // A STRING that no formula waits for is dropped together with its CONTINUE records,
            // which the loop above has already consumed.
            if (formula != kNone && formulaWantsString) {
                std::vector<std::string_view> segments;
                for (const RawRecord& r : raw)
                    segments.push_back(r.data);
                auto& records = sheet.formulas[formula];
                if (ReadFormulaString(ctx, formulaPlace, segments)) {
                    for (RawRecord& r : raw)
                        records.push_back(std::move(r));
                } else {
                    // A text that cannot be read costs the cached result,
                    // not the workbook: the formula stays, its result unknown.
                    Cell& cell = builder.CellAt(formulaPlace);
                    if (cell.isFormula() && cell.kind() == CellKind::Text)
                        MarkResultUnknown(records, cell);
                }
                // One text per formula: a second STRING is ignored, while companion records may
                // still follow.
                formulaWantsString = false;
            }
            lastKept = nullptr;
            break;
        }
        case rid::kContinue:
            // A kept record comes first, then the current formula. With neither, the CONTINUE
            // belongs to something dropped and goes too.
            if (lastKept != nullptr)
                lastKept->push_back(RawRecord{record.id, std::string(record.data)});
            else if (formula != kNone)
                sheet.formulas[formula].push_back(RawRecord{record.id, std::string(record.data)});
            break;
        default:
            if (IsFormulaCompanion(record.id)) {
                // The wish for a STRING is left standing, because a SHRFMLA or ARRAY may come
                // between a FORMULA and its text.
                if (formula != kNone)
                    sheet.formulas[formula].push_back(RawRecord{record.id, std::string(record.data)});
                lastKept = nullptr;
                break;
            }
            if (phase == Phase::Cells)
                phase = Phase::Tail;
            // A STRING or companion after this record no longer has a formula to go to.
            formula = kNone;
            keep(record);
            break;
        }
    }
}

}  // namespace platform::xls
