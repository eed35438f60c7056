// Writing one worksheet substream: BOF, INDEX, the kept records before the
// cells with a fresh DIMENSIONS, the rows in blocks of 32 (ROW records, cell
// records, DBCELL), the kept records after the cells, EOF.

#include "platform/xls/biff_writer.h"
#include "platform/xls/byte_order.h"
#include "platform/xls/cell_records.h"
#include "platform/xls/record_ids.h"
#include "platform/xls/record_writer.h"
#include "platform/xls/sheet_cells.h"

#include <algorithm>

namespace platform::xls {

namespace {

// Collects records in a buffer, hands it to the sink in large pieces and
// counts stream positions. Without a sink it only counts.
class RecordOutput {
public:
    // The sink is not owned and may be null. `start` must be the real stream position, because the
    // INDEX holds absolute positions.
    RecordOutput(std::size_t start, ByteSink* sink) : start_(start), sink_(sink) {}
    ~RecordOutput() = default;

    // Counts bytes still in the buffer, so a flush does not change the answer.
    std::size_t Position() const { return start_ + flushed_ + buffer_.size(); }
    std::string& Buffer() { return buffer_; }
    void Record(std::uint16_t id, std::string_view payload)
    {
        AppendRecord(buffer_, id, payload);
        MaybeFlush();
    }
    // Code that appends straight to Buffer() has to call this itself, or leave it to the next
    // Record().
    void MaybeFlush()
    {
        if (buffer_.size() >= kChunk)
            Flush();
    }
    // Without a sink the bytes are counted and thrown away, so a counting pass needs no more
    // memory than a writing one.
    void Flush()
    {
        if (sink_ != nullptr && !buffer_.empty())
            sink_->Append(buffer_);
        flushed_ += buffer_.size();
        buffer_.clear();
    }

private:
    static constexpr std::size_t kChunk = 1 << 20;
    std::size_t start_;
    ByteSink* sink_;
    std::size_t flushed_ = 0;
    std::string buffer_;
};

// Ends are exclusive: cells in rows 0 to 9 and columns 1 to 3 give 0, 10, 1, 4. A sheet without
// cells gives zeros throughout.
std::string DimensionsPayload(const SheetData& sheet)
{
    const Extent e = CellExtent(sheet);
    std::string data;
    PutU32(data, e.empty ? 0 : e.firstRow);
    PutU32(data, e.empty ? 0 : e.lastRow + 1);
    PutU16(data, static_cast<std::uint16_t>(e.empty ? 0 : e.firstCol));
    PutU16(data, static_cast<std::uint16_t>(e.empty ? 0 : e.lastCol + 1));
    PutU16(data, 0);
    return data;
}

// Builds header and payload by hand, 20 bytes in all; the DBCELL offsets count on that size. The
// column span comes from the first and last cell, so cells must be in column order.
void WriteRowRecord(RecordOutput& out, const Row& row)
{
    std::string& b = out.Buffer();
    PutU16(b, rid::kRow);
    PutU16(b, 16);
    PutU16(b, static_cast<std::uint16_t>(row.index));
    PutU16(b, row.cells.empty() ? 0 : row.cells.front().col);
    PutU16(b, static_cast<std::uint16_t>(row.cells.empty() ? 0 : row.cells.back().col + 1));
    PutU16(b, row.height);
    PutU16(b, 0);
    PutU16(b, 0);
    PutU32(b, row.options | 0x100);  // bit 8 is always set
}

void WriteFormulaRecords(RecordOutput& out, const std::vector<RawRecord>& records, const Cell& cell)
{
    for (std::size_t i = 0; i < records.size(); ++i) {
        // Only the FORMULA record itself is patched: the format at offset 4 comes from the cell,
        // the flags are at offset 14. Its companions and STRING follow unchanged, and a record
        // under 16 bytes is written as it is.
        if (i == 0 && records[i].data.size() >= 16) {
            std::string data = records[i].data;
            StoreU16(data, 4, cell.xf);
            // Recalculate on load: cells it depends on may have changed.
            data[14] = static_cast<char>(data[14] | 0x01);
            out.Record(records[i].id, data);
        } else {
            out.Record(records[i].id, records[i].data);
        }
    }
}

void WriteCells(RecordOutput& out, const SheetData& sheet, const Row& row, const SharedStringPlan& plan)
{
    for (const Cell& cell : row.cells) {
        // A formula with kept records is written from those; other cells are encoded from their
        // value.
        if (const std::vector<RawRecord>* records = KeptFormula(sheet, row.index, cell)) {
            WriteFormulaRecords(out, *records, cell);
            continue;
        }
        AppendCellRecord(out.Buffer(), row.index, cell, plan);
    }
    out.MaybeFlush();
}

}  // namespace

// INDEX stands before the blocks it points to, so its content is known only at the end. A first
// call without `indexPayload` returns the size and the finished INDEX; a second call with that
// payload writes it. Both need the same sheet, start and plan. The INDEX length depends only on
// the number of blocks, so the positions agree.
SheetLayout SerializeWorksheet(const SheetData& sheet, std::size_t start, const SharedStringPlan& plan,
                               const std::string* indexPayload, ByteSink* sink)
{
    RecordOutput out(start, sink);
    out.Record(rid::kBof, sheet.bof);

    // Rows that are written: those with cells or with row formatting.
    std::vector<const Row*> rows;
    rows.reserve(sheet.rows.size());
    for (const Row& row : sheet.rows) {
        if (row.hasRecord || !row.cells.empty())
            rows.push_back(&row);
    }
    std::size_t blocks = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // A new block starts where index / 32 changes, so rows 31 and 32 lie in different blocks
        // and empty blocks are not counted. Rows must be in ascending order, and the grouping
        // below must split them the same way.
        if (i == 0 || (rows[i]->index >> 5) != (rows[i - 1]->index >> 5))
            ++blocks;
    }

    std::size_t next = 0;
    // UNCALCED goes before INDEX, so it is taken out of the head loop.
    if (!sheet.head.empty() && sheet.head.front().id == rid::kUncalced) {
        out.Record(sheet.head.front().id, sheet.head.front().data);
        next = 1;
    }
    // INDEX: reserved, first row, last row + 1, DEFCOLWIDTH position, one
    // DBCELL position per block.
    SheetLayout layout;
    std::string index;
    PutU32(index, 0);
    PutU32(index, rows.empty() ? 0 : rows.front()->index);
    PutU32(index, rows.empty() ? 0 : rows.back()->index + 1);
    PutU32(index, 0);
    // This is offset 12; the DBCELL positions start at 16.
    const std::size_t defColWidthField = index.size() - 4;
    index.append(4 * blocks, '\0');
    out.Record(rid::kIndex, indexPayload != nullptr ? *indexPayload : index);

    // The lower bound matters when UNCALCED is already out: a place of 0 would be passed over and
    // no DIMENSIONS written, so it becomes 1.
    const std::size_t dimensionsAt =
        sheet.dimensionsAt == kNoPosition ? sheet.head.size() : std::clamp(sheet.dimensionsAt, next, sheet.head.size());
    // Runs one step past the last head record, so that DIMENSIONS can also come at the very end.
    for (std::size_t i = next; i <= sheet.head.size(); ++i) {
        if (i == dimensionsAt)
            out.Record(rid::kDimensions, DimensionsPayload(sheet));
        if (i == sheet.head.size())
            break;
        // Taken before the record is written, so it is the position of its header. Without
        // DEFCOLWIDTH the field stays 0.
        if (sheet.head[i].id == rid::kDefColWidth)
            StoreU32(index, defColWidthField, static_cast<std::uint32_t>(out.Position()));
        out.Record(sheet.head[i].id, sheet.head[i].data);
    }

    std::vector<std::size_t> cellStarts;
    std::size_t blockNumber = 0;
    for (std::size_t first = 0; first < rows.size();) {
        std::size_t last = first;
        while (last + 1 < rows.size() && (rows[last + 1]->index >> 5) == (rows[first]->index >> 5))
            ++last;
        const std::size_t firstRowPosition = out.Position();
        for (std::size_t i = first; i <= last; ++i)
            WriteRowRecord(out, *rows[i]);
        cellStarts.clear();
        for (std::size_t i = first; i <= last; ++i) {
            cellStarts.push_back(out.Position());
            WriteCells(out, sheet, *rows[i], plan);
        }
        // DBCELL: back to the first ROW record, then where each row's cells
        // start (the first relative to the end of the first ROW record).
        const std::size_t dbCellPosition = out.Position();
        std::string dbCell;
        PutU32(dbCell, static_cast<std::uint32_t>(dbCellPosition - firstRowPosition));
        // For two rows with the first ROW at 1000, the cells start at 1040. If the first row's
        // cells take 28 bytes, the second row's start at 1068. The offsets are then 20 (1040 -
        // 1020) and 28. An offset that does not fit in 16 bits is held at 65535.
        std::size_t previous = firstRowPosition + 4 + 16;
        for (std::size_t s : cellStarts) {
            PutU16(dbCell, static_cast<std::uint16_t>(std::min<std::size_t>(s - previous, 0xFFFF)));
            previous = s;
        }
        out.Record(rid::kDbCell, dbCell);
        // Fills only the local copy, which is returned; the INDEX record of this pass has already
        // been put out.
        StoreU32(index, 16 + 4 * blockNumber, static_cast<std::uint32_t>(dbCellPosition));
        ++blockNumber;
        first = last + 1;
    }

    for (const RawRecord& record : sheet.tail)
        out.Record(record.id, record.data);
    out.Record(rid::kEof, {});
    out.Flush();
    // Covers everything from BOF to EOF, so the next substream can start at `start` plus this
    // size.
    layout.size = out.Position() - start;
    layout.indexPayload = std::move(index);
    return layout;
}

}  // namespace platform::xls
