#include "platform/xls/sst.h"

#include "platform/xls/record_ids.h"
#include "platform/xls/record_stream.h"
#include "platform/xls/record_writer.h"
#include "platform/xls/sheet_cells.h"
#include "platform/xls/text_codec.h"

#include <algorithm>

namespace platform::xls {

std::uint32_t ReadSharedStrings(ContinuedReader& reader, std::size_t bytes, StringPool& pool)
{
    reader.U32();  // references; not needed
    const std::uint32_t unique = reader.U32();
    // Each string takes at least 3 bytes; never trust the count beyond that.
    // As UTF-8 a character takes at most twice its bytes here, so the texts
    // never outgrow the room reserved (room not written to costs no memory).
    pool.Reserve(pool.Size() + std::min<std::size_t>(unique, bytes / 3), pool.Bytes() + 2 * bytes);
    std::uint32_t read = 0;
    try {
        while (read < unique && !reader.AtEnd()) {
            const std::uint16_t count = reader.U16();
            const std::uint8_t flags = reader.U8();
            const std::size_t runCount = (flags & 0x08) ? reader.U16() : 0;
            const std::uint32_t extSize = (flags & 0x04) ? reader.U32() : 0;
            reader.Chars(count, (flags & 0x01) != 0, pool.TextBuffer());
            std::string runs;
            if (runCount > 0)
                reader.Raw(runCount * 4, runs);
            pool.EndText(std::move(runs));
            reader.Skip(extSize);
            ++read;
        }
    } catch (...) {
        pool.DropText();  // a string cut short
        throw;
    }
    return read;
}

SharedStringPlan PlanSharedStrings(const WorkbookData& book)
{
    SharedStringPlan plan;
    const StringPool& pool = book.strings;
    plan.poolToShared.assign(pool.Size(), kNotShared);
    plan.order.reserve(pool.Size());  // memory not written to costs nothing
    TextIndex index(pool.Size(), pool);
    // Texts are looked up in the order of their cells, a batch at a time:
    // the hashes of a batch first, with their places in the index fetched
    // ahead, then the look-ups in order.
    struct Pending {
        std::uint32_t poolIndex;
        std::size_t hash;
    };
    constexpr std::size_t kBatch = 32;
    std::vector<Pending> batch;
    batch.reserve(kBatch);
    auto lookUp = [&] {
        for (const Pending& p : batch) {
            std::uint32_t& shared = plan.poolToShared[p.poolIndex];
            if (shared != kNotShared)
                continue;  // named twice in the batch
            const std::uint32_t equal = index.FindOrAdd(pool.Get(p.poolIndex), p.poolIndex, p.hash);
            if (equal != TextIndex::kNone) {
                shared = plan.poolToShared[equal];
            } else {
                shared = static_cast<std::uint32_t>(plan.order.size());
                plan.order.push_back(p.poolIndex);
            }
        }
        batch.clear();
    };
    for (const SheetEntry& entry : book.sheets) {
        if (!entry.worksheet)
            continue;
        const SheetData& sheet = *entry.worksheet;
        for (const Row& row : sheet.rows) {
            for (const Cell& cell : row.cells) {
                if (cell.kind() != CellKind::Text)
                    continue;
                // A kept formula brings its text in its own STRING record.
                if (KeptFormula(sheet, row.index, cell) != nullptr)
                    continue;
                ++plan.references;
                if (plan.poolToShared[cell.aux] != kNotShared)
                    continue;
                if (pool.Runs(cell.aux) != nullptr) {
                    // Rich strings keep their own entries (their runs
                    // differ), in their place among the others.
                    lookUp();
                    if (plan.poolToShared[cell.aux] == kNotShared) {
                        plan.poolToShared[cell.aux] = static_cast<std::uint32_t>(plan.order.size());
                        plan.order.push_back(cell.aux);
                    }
                    continue;
                }
                const std::size_t hash = TextIndex::Hash(pool.Get(cell.aux));
                index.Prefetch(hash);
                batch.push_back(Pending{cell.aux, hash});
                if (batch.size() == kBatch)
                    lookUp();
            }
        }
    }
    lookUp();
    return plan;
}

namespace {

// Builds SST and CONTINUE records in `stream`, keeping track of where the
// current record starts.
class SharedStringWriter {
public:
    explicit SharedStringWriter(std::string& stream) : stream_(stream) { Open(rid::kSst); }

    std::size_t Space() const { return rid::kMaxPayload - (stream_.size() - payloadStart_); }
    void Put(std::string_view bytes) { stream_.append(bytes); }
    void PutU8(std::uint8_t v) { xls::PutU8(stream_, v); }
    void PutU16(std::uint16_t v) { xls::PutU16(stream_, v); }
    void PutU32(std::uint32_t v) { xls::PutU32(stream_, v); }
    void StartContinue()
    {
        Close();
        Open(rid::kContinue);
    }
    std::size_t StreamPosition() const { return stream_.size(); }
    std::size_t OffsetInRecord() const { return stream_.size() - payloadStart_ + 4; }
    void Close() { EndRecord(stream_, payloadStart_); }

private:
    void Open(std::uint16_t id) { payloadStart_ = BeginRecord(stream_, id); }

    std::string& stream_;
    std::size_t payloadStart_ = 0;
};

}  // namespace

void WriteSharedStrings(const SharedStringPlan& plan, const StringPool& pool, std::string& stream)
{
    const auto unique = static_cast<std::uint32_t>(plan.order.size());
    const std::uint32_t perBucket = std::max<std::uint32_t>(unique / 128 + 1, 8);
    std::string extSst;
    xls::PutU16(extSst, static_cast<std::uint16_t>(perBucket));

    // Room for the whole table at once: the characters, 3 bytes of header
    // each, a few more for CONTINUE headers and flags.
    std::size_t estimate = 12 + 8 * 130;
    for (std::uint32_t poolIndex : plan.order)
        estimate += pool.Get(poolIndex).size() + 3;
    stream.reserve(stream.size() + estimate + estimate / 1024);
    SharedStringWriter out(stream);
    out.PutU32(plan.references);
    out.PutU32(unique);
    EncodedString encoded;
    for (std::uint32_t i = 0; i < unique; ++i) {
        const std::uint32_t poolIndex = plan.order[i];
        EncodeForBiff(pool.Get(poolIndex), encoded);
        const std::string* runs = pool.Runs(poolIndex);
        const std::size_t runCount = runs ? std::min<std::size_t>(runs->size() / 4, 0xFFFF) : 0;
        const std::size_t width = encoded.wide ? 2 : 1;
        const std::size_t header = 3 + (runCount > 0 ? 2 : 0);
        const std::size_t units = std::min<std::size_t>(encoded.units, 0xFFFF);
        // A string's header and first character (both halves of a
        // surrogate pair) stay in one record.
        std::size_t first = units > 0 ? width : 0;
        if (encoded.wide && units > 1) {
            const auto unit0 = static_cast<std::uint16_t>(static_cast<unsigned char>(encoded.bytes[0]) |
                                                          (static_cast<unsigned char>(encoded.bytes[1]) << 8));
            if (unit0 >= 0xD800 && unit0 <= 0xDBFF)
                first = 4;
        }
        if (out.Space() < header + first)
            out.StartContinue();
        if (i % perBucket == 0) {
            xls::PutU32(extSst, static_cast<std::uint32_t>(out.StreamPosition()));
            xls::PutU16(extSst, static_cast<std::uint16_t>(out.OffsetInRecord()));
            xls::PutU16(extSst, 0);
        }
        out.PutU16(static_cast<std::uint16_t>(units));
        out.PutU8(static_cast<std::uint8_t>((encoded.wide ? 0x01 : 0) | (runCount > 0 ? 0x08 : 0)));
        if (runCount > 0)
            out.PutU16(static_cast<std::uint16_t>(runCount));
        std::size_t done = 0;
        while (done < units) {
            std::size_t fit = std::min(units - done, out.Space() / width);
            // Never part a surrogate pair.
            if (encoded.wide && fit > 0 && done + fit < units) {
                const std::size_t lastByte = (done + fit - 1) * 2;
                const auto last = static_cast<std::uint16_t>(
                    static_cast<unsigned char>(encoded.bytes[lastByte]) |
                    (static_cast<unsigned char>(encoded.bytes[lastByte + 1]) << 8));
                if (last >= 0xD800 && last <= 0xDBFF)
                    --fit;
            }
            if (fit == 0) {
                out.StartContinue();
                out.PutU8(encoded.wide ? 0x01 : 0x00);
                continue;
            }
            out.Put(std::string_view(encoded.bytes).substr(done * width, fit * width));
            done += fit;
        }
        for (std::size_t r = 0; r < runCount; ++r) {
            if (out.Space() < 4)
                out.StartContinue();
            out.Put(std::string_view(*runs).substr(r * 4, 4));
        }
    }
    out.Close();
    AppendRecord(stream, rid::kExtSst, extSst);
}

}  // namespace platform::xls
