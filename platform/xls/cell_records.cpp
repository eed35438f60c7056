/*
 * Turns worksheet cell records into cells of the sheet being built, and turns finished cells back
 * into records. A reader decodes the address and value, gets its cell through PlaceCell, then sets
 * the kind with its payload: `number` for numbers, `aux` for a pool index, boolean or error code.
 * Formulas also keep their raw record in the sheet under the key ReadFormula returns; when it sets
 * `wantsString`, the text comes from a later ReadFormulaString call. On output, CellRecordSize and
 * AppendCellRecord must agree on the record chosen for each cell.
 */
#include "platform/xls/cell_records.h"

#include "platform/xls/byte_order.h"
#include "platform/xls/record_ids.h"
#include "platform/xls/record_stream.h"
#include "platform/xls/record_writer.h"
#include "platform/xls/text_codec.h"
#include "platform/xls/xls_error.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::xls {

namespace {

// Columns count from 0 here but from 1 in the message, so column 256 is reported as 257.
void CheckColumn(std::uint32_t col)
{
    if (col >= kMaxColumns)
        throw XlsError(XlsErrc::BadRecord, "cell in column " + std::to_string(col + 1));
}

// A new cell at (row, col); a cell read before at that place is replaced
// when the sheet is finished.
Cell& PlaceCell(CellReadContext& ctx, std::uint32_t row, std::uint32_t col, std::uint16_t xf)
{
    CheckColumn(col);
    // A format index outside the XF list is replaced instead of rejecting the cell; with an
    // `xfCount` of 0, every cell gets `defaultXf`.
    if (xf >= ctx.xfCount)
        xf = ctx.defaultXf;
    return ctx.sheet.NewCell(row, col, xf);
}

// Row, column and format index: the first six bytes of every cell record.
struct CellAddress {
    std::uint16_t row;
    std::uint16_t col;
    std::uint16_t xf;
};

// Leaves the reader just past the six address bytes, so the caller's next read starts at the
// value.
CellAddress ReadCellAddress(ByteReader& in)
{
    CellAddress at{};
    at.row = in.U16();
    at.col = in.U16();
    at.xf = in.U16();
    return at;
}

Cell& PlaceCell(CellReadContext& ctx, const CellAddress& at)
{
    return PlaceCell(ctx, at.row, at.col, at.xf);
}

void SetNumber(Cell& cell, double value)
{
    cell.Set(CellKind::Number);
    cell.number = value;
}

void SetText(Cell& cell, std::uint32_t index)
{
    cell.Set(CellKind::Text);
    cell.aux = index;
}

// BOOLERR value: flag 0 = boolean, 1 = error code.
void SetBoolErr(Cell& cell, std::uint8_t value, bool error)
{
    cell.Set(error ? CellKind::Error : CellKind::Boolean);
    // Any nonzero boolean is stored as 1, while an error code is kept as it came; AppendCellRecord
    // writes `aux` back as that one byte.
    cell.aux = error ? value : (value != 0 ? 1 : 0);
}

}  // namespace

// Bit 1 chooses the layout and bit 0 then scales the result. For example, 0xC0E7 has both bits
// set: shifted right by two it gives 12345, and divided by 100 it gives 123.45.
double DecodeRk(std::uint32_t rk)
{
    double value;
    if (rk & 0x02) {
        // The cast to signed comes before the shift so that the sign is carried down: 0xFFFFFFFE
        // gives -1, not a large positive number.
        value = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
    } else {
        // The flag bits are cleared and the other 30 become the top of the double, with the low 34
        // bits zero; 0x3FF00000 gives 1.0.
        const std::uint64_t bits = static_cast<std::uint64_t>(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 0x01) ? value / 100 : value;
}

bool EncodeRkInteger(double value, std::uint32_t& rk)
{
    constexpr double kLimit = 536870912.0;  // 2^29
    // Written as a negated range test so that NaN, which fails every comparison, is refused too.
    // The range must hold before the cast below, which is undefined for a value that does not fit.
    if (!(value >= -kLimit && value < kLimit) || value != std::trunc(value))
        return false;
    // Negative zero passes the tests above and would lose its sign as an integer.
    if (value == 0 && std::signbit(value))
        return false;  // -0 stays a NUMBER
    const auto integer = static_cast<std::int32_t>(value);
    // The shift is done unsigned to keep negative values well defined; the two bits it drops are
    // copies of the sign in this range. The value 5 becomes 20 | 2 = 22.
    rk = (static_cast<std::uint32_t>(integer) << 2) | 0x02;
    return true;
}

void ReadLabelSst(CellReadContext& ctx, std::string_view data)
{
    ByteReader in(data);
    const CellAddress at = ReadCellAddress(in);
    const std::uint32_t index = in.U32();
    // The index is stored unchanged as a pool number, so it has to lie among the shared strings at
    // the start of the pool.
    if (index >= ctx.sharedCount)
        throw XlsError(XlsErrc::BadSharedString,
                       "string " + std::to_string(index) + " of " + std::to_string(ctx.sharedCount));
    SetText(PlaceCell(ctx, at), index);
}

void ReadLabel(CellReadContext& ctx, std::string_view data)
{
    ByteReader in(data);
    const CellAddress at = ReadCellAddress(in);
    std::size_t pos = 6;
    const std::string text = ReadUnicodeString16(data, pos);
    // PlaceCell checks the column too, but the order in which the arguments below are evaluated is
    // unspecified. Checking first keeps the text of a rejected cell out of the pool.
    CheckColumn(at.col);
    SetText(PlaceCell(ctx, at), ctx.pool.Add(text));
}

void ReadRString(CellReadContext& ctx, std::string_view data)
{
    ByteReader in(data);
    const CellAddress at = ReadCellAddress(in);
    std::size_t pos = 6;
    const std::string text = ReadUnicodeString16(data, pos);
    CheckColumn(at.col);
    // Formatting runs follow: a count, then 4 bytes per run.
    std::string runs;
    if (data.size() >= pos + 2) {
        const std::size_t count = LoadU16(data.data() + pos);
        pos += 2;
        // A run count larger than the record is cut to the whole runs present: a count of 3 with
        // 10 bytes left keeps 8 bytes, two runs.
        const std::size_t bytes = std::min(count * 4, (data.size() - pos) / 4 * 4);
        runs.assign(data.substr(pos, bytes));
    }
    SetText(PlaceCell(ctx, at), ctx.pool.AddRich(text, std::move(runs)));
}

void ReadNumber(CellReadContext& ctx, std::string_view data)
{
    ByteReader in(data);
    const CellAddress at = ReadCellAddress(in);
    // The value is read before the cell is placed, so if that read throws, no cell has been added.
    const double value = in.F64();
    SetNumber(PlaceCell(ctx, at), value);
}

void ReadRk(CellReadContext& ctx, std::string_view data)
{
    ByteReader in(data);
    const CellAddress at = ReadCellAddress(in);
    const std::uint32_t rk = in.U32();
    SetNumber(PlaceCell(ctx, at), DecodeRk(rk));
}

void ReadMulRk(CellReadContext& ctx, std::string_view data)
{
    // row, first column, (xf, rk) pairs of 6 bytes, last column.
    if (data.size() < 6 + 6)
        throw XlsError(XlsErrc::Truncated, "MULRK");
    const std::uint16_t row = LoadU16(data.data());
    const std::uint32_t first = LoadU16(data.data() + 2);
    // The count comes from the record size, not from the last column field, which is not read. An
    // 18-byte record holds (18 - 6) / 6 = 2 cells.
    const std::size_t count = (data.size() - 6) / 6;
    // The whole span is checked before the loop, so a record that runs too far adds none of its
    // cells.
    if (first + count > kMaxColumns)
        throw XlsError(XlsErrc::BadRecord, "MULRK beyond column 256");
    for (std::size_t i = 0; i < count; ++i) {
        const char* p = data.data() + 4 + 6 * i;
        SetNumber(PlaceCell(ctx, row, first + static_cast<std::uint32_t>(i), LoadU16(p)), DecodeRk(LoadU32(p + 2)));
    }
}

void ReadBoolErr(CellReadContext& ctx, std::string_view data)
{
    ByteReader in(data);
    const CellAddress at = ReadCellAddress(in);
    const std::uint8_t value = in.U8();
    const std::uint8_t isError = in.U8();
    SetBoolErr(PlaceCell(ctx, at), value, isError != 0);
}

void ReadBlank(CellReadContext& ctx, std::string_view data)
{
    ByteReader in(data);
    const CellAddress at = ReadCellAddress(in);
    PlaceCell(ctx, at);
}

void ReadMulBlank(CellReadContext& ctx, std::string_view data)
{
    // row, first column, one XF per cell, last column.
    if (data.size() < 6 + 2)
        throw XlsError(XlsErrc::Truncated, "MULBLANK");
    const std::uint16_t row = LoadU16(data.data());
    const std::uint32_t first = LoadU16(data.data() + 2);
    // Same scheme as in ReadMulRk with two bytes per cell: 10 bytes give (10 - 6) / 2 = 2 cells.
    const std::size_t count = (data.size() - 6) / 2;
    if (first + count > kMaxColumns)
        throw XlsError(XlsErrc::BadRecord, "MULBLANK beyond column 256");
    for (std::size_t i = 0; i < count; ++i)
        PlaceCell(ctx, row, first + static_cast<std::uint32_t>(i), LoadU16(data.data() + 4 + 2 * i));
}

std::uint32_t ReadFormula(CellReadContext& ctx, std::string_view data, bool& wantsString)
{
    ByteReader in(data);
    const CellAddress at = ReadCellAddress(in);
    const std::string_view result = in.Bytes(8);
    const std::uint16_t flags = in.U16();
    in.Skip(4 + 2);  // chn, token length
    Cell& cell = PlaceCell(ctx, at);
    wantsString = false;
    // FFFF in the last two bytes would make the double a NaN, so this mark cannot be confused with
    // an ordinary number.
    if (LoadU16(result.data() + 6) != 0xFFFF) {
        SetNumber(cell, LoadF64(result.data()));
    } else {
        const auto type = static_cast<std::uint8_t>(result[0]);
        const auto value = static_cast<std::uint8_t>(result[2]);
        switch (type) {
        case 0:  // text, in the STRING record that follows
            // The empty text gives `aux` a valid pool index until ReadFormulaString replaces it.
            SetText(cell, ctx.pool.Add(""));
            wantsString = true;
            break;
        case 1: SetBoolErr(cell, value, false); break;
        case 2: SetBoolErr(cell, value, true); break;
        case kEmptyResult:
            cell.Set((flags & kResultUnknownFlag) != 0 ? CellKind::Unknown : CellKind::Blank);
            break;
        default: cell.Set(CellKind::Blank); break;
        }
    }
    // The flag sits beside the kind, so the cell is a formula and still shows the kind of its
    // cached result.
    cell.kindBits |= Cell::kFormulaFlag;
    const std::uint32_t key = FormulaKey(at.row, at.col);
    auto& records = ctx.sheet.Sheet().formulas[key];
    // A second FORMULA record for the same cell discards the records kept for the first. The
    // FORMULA record goes in front, where MarkResultUnknown looks for it.
    records.clear();
    records.push_back(RawRecord{rid::kFormula, std::string(data)});
    return key;
}

namespace {

// The cached text of a formula as the STRING record and its CONTINUE
// records hold it: each CONTINUE starting with a flags byte, as for other
// strings; or, as some writers leave a long text, the characters running
// on through the CONTINUE records without one, even across a character.
// The second is taken only where the record sizes add up to it exactly.
std::optional<std::string> FormulaStringText(const std::vector<std::string_view>& segments)
{
    // An XlsError here is not final: it leads to the second layout, tried on the joined segments
    // below.
    try {
        ContinuedReader in(segments);
        const std::uint16_t count = in.U16();
        const std::uint8_t flags = in.U8();
        std::string text;
        in.Chars(count, (flags & 0x01) != 0, text);
        return text;
    } catch (const XlsError&) {
    }
    std::string bytes;
    for (const std::string_view segment : segments)
        bytes.append(segment);
    if (bytes.size() < 3)
        return std::nullopt;
    const std::size_t count = LoadU16(bytes.data());
    const bool wide = (static_cast<std::uint8_t>(bytes[2]) & 0x01) != 0;
    // Three bytes of count and flags precede the characters, so 5000 wide characters need exactly
    // 10003 bytes.
    if (bytes.size() != 3 + count * (wide ? 2 : 1))
        return std::nullopt;
    std::string text;
    if (wide) {
        std::u16string units;
        AppendUtf16Bytes(units, bytes.data() + 3, count);
        AppendUtf16AsUtf8(text, units);
    } else {
        AppendLatin1AsUtf8(text, bytes.data() + 3, count);
    }
    return text;
}

}  // namespace

bool ReadFormulaString(CellReadContext& ctx, SheetBuilder::Place place, const std::vector<std::string_view>& segments)
{
    const std::optional<std::string> text = FormulaStringText(segments);
    if (!text)
        return false;
    Cell& cell = ctx.sheet.CellAt(place);
    // Only a text formula takes the string, since only there is `aux` a pool index. For any other
    // cell the text is dropped, and the answer is still true because the records were readable.
    if (cell.isFormula() && cell.kind() == CellKind::Text)
        cell.aux = ctx.pool.Add(*text);
    return true;
}

bool HasFormulaTokens(const RawRecord& formula)
{
    // The size test comes first because the length at byte 20 can be read only if the record
    // reaches byte 22. Five bytes of tokens need at least 27 bytes.
    return formula.id == rid::kFormula && formula.data.size() >= kFormulaTokens &&
           kFormulaTokens + LoadU16(formula.data.data() + 20) <= formula.data.size();
}

std::string FormulaTokens(const RawRecord& formula)
{
    return formula.data.substr(kFormulaTokens, LoadU16(formula.data.data() + 20));
}

std::optional<std::uint32_t> ExpTarget(const RawRecord& formula)
{
    constexpr std::uint8_t kExpToken = 0x01;
    // Five bytes are the token byte, a 16-bit row and a 16-bit column. The bytes 01 04 00 02 00
    // point to row 4, column 2, both counted from 0.
    if (!HasFormulaTokens(formula) || LoadU16(formula.data.data() + 20) != 5 ||
        static_cast<std::uint8_t>(formula.data[kFormulaTokens]) != kExpToken)
        return std::nullopt;
    // Only the low byte of the column field is the column; the mask drops the bits above it.
    return FormulaKey(LoadU16(formula.data.data() + kFormulaTokens + 1),
                      LoadU16(formula.data.data() + kFormulaTokens + 3) & 0xFF);
}

void MarkResultUnknown(std::vector<RawRecord>& records, Cell& cell)
{
    cell.kindBits = static_cast<std::uint8_t>(CellKind::Unknown) | Cell::kFormulaFlag;
    cell.aux = 0;
    cell.number = 0;
    // The cell is already marked at this point; the record is changed only if it reaches byte 16,
    // the end of the option flags.
    if (records.empty() || records.front().id != rid::kFormula || records.front().data.size() < 16)
        return;
    std::string& data = records.front().data;
    // The empty result (as engine-less writers leave it), with the bit that
    // asks for a calculation on open; no STRING record follows it.
    data.replace(6, 8, std::string("\x03\0\0\0\0\0\xFF\xFF", 8));
    // The other option flags are kept.
    StoreU16(data, 14, static_cast<std::uint16_t>(LoadU16(data.data() + 14) | kResultUnknownFlag));
    // Only STRING records are removed; other records kept with the formula stay in their order.
    records.erase(std::remove_if(records.begin() + 1, records.end(),
                                 [](const RawRecord& r) { return r.id == rid::kString; }),
                  records.end());
}

// Each size is 4 bytes of header, 6 of address and the value. A change to a record in
// AppendCellRecord has to be made here as well.
std::size_t CellRecordSize(const Cell& cell)
{
    switch (cell.kind()) {
    case CellKind::Text: return 4 + 10;
    case CellKind::Number: {
        std::uint32_t rk;
        // The same test as in AppendCellRecord decides between RK and NUMBER, so 5 counts 14 bytes
        // and 0.5 counts 18.
        return EncodeRkInteger(cell.number, rk) ? 4 + 10 : 4 + 14;
    }
    case CellKind::Boolean:
    case CellKind::Error: return 4 + 8;
    case CellKind::Blank:
    case CellKind::Unknown: break;
    }
    return 4 + 6;
}

void AppendCellRecord(std::string& out, std::uint32_t row, const Cell& cell, const SharedStringPlan& plan)
{
    // `length` counts the six address bytes written here plus the value, but not the four bytes of
    // id and length.
    auto head = [&](std::uint16_t id, std::uint16_t length) {
        PutU16(out, id);
        PutU16(out, length);
        PutU16(out, static_cast<std::uint16_t>(row));
        PutU16(out, cell.col);
        PutU16(out, cell.xf);
    };
    switch (cell.kind()) {
    case CellKind::Text:
        head(rid::kLabelSst, 10);
        // `aux` is a pool number, and the plan turns it into the table index. The lookup is
        // unchecked, so the plan must cover every text cell written.
        PutU32(out, plan.poolToShared[cell.aux]);
        return;
    case CellKind::Number: {
        std::uint32_t rk;
        if (EncodeRkInteger(cell.number, rk)) {
            head(rid::kRk, 10);
            PutU32(out, rk);
        } else {
            head(rid::kNumber, 14);
            PutF64(out, cell.number);
        }
        return;
    }
    case CellKind::Boolean:
    case CellKind::Error:
        head(rid::kBoolErr, 8);
        PutU8(out, static_cast<std::uint8_t>(cell.aux));
        PutU8(out, cell.kind() == CellKind::Error ? 1 : 0);
        return;
    case CellKind::Blank:
    case CellKind::Unknown: break;
    }
    // An Unknown cell is written like a blank one; this record has no place for the difference.
    head(rid::kBlank, 6);
}

}  // namespace platform::xls
