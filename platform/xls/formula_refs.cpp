/*
 * Walks the byte stream of a BIFF8 formula token by token and rewrites or lists the cell
 * references in it. TokenSize finds where a token ends, ForEachToken steps through them, and
 * moving, expanding and listing references each pass it their own visitor, so one unknown token
 * fails the whole pass. RowShift holds the row arithmetic that MoveRow and MoveRange write back
 * into the bytes. Rewriting is done on a copy and keeps token lengths. Relative tokens of a shared
 * formula must go through ExpandSharedTokens first, since ReadFormulaInputs and MoveRowReferences
 * for a cell of the moved sheet refuse them. ReadExternSheets supplies the table that 3-D
 * references index.
 */
#include "platform/xls/formula_refs.h"

#include "platform/xls/byte_order.h"
#include "platform/xls/model.h"
#include "platform/xls/record_ids.h"

#include <algorithm>

namespace platform::xls {

namespace {

// Token kinds, without their class bits (reference, value, array).
constexpr std::uint8_t kExp = 0x01;
constexpr std::uint8_t kTbl = 0x02;
constexpr std::uint8_t kStr = 0x17;
constexpr std::uint8_t kAttr = 0x19;
constexpr std::uint8_t kArray = 0x20;
constexpr std::uint8_t kMemArea = 0x26;
constexpr std::uint8_t kRef = 0x24;
constexpr std::uint8_t kArea = 0x25;
constexpr std::uint8_t kRefErr = 0x2A;
constexpr std::uint8_t kAreaErr = 0x2B;
constexpr std::uint8_t kRefN = 0x2C;
constexpr std::uint8_t kAreaN = 0x2D;
constexpr std::uint8_t kRef3d = 0x3A;
constexpr std::uint8_t kArea3d = 0x3B;
constexpr std::uint8_t kRefErr3d = 0x3C;
constexpr std::uint8_t kAreaErr3d = 0x3D;

constexpr std::uint8_t kFunc = 0x21;
constexpr std::uint8_t kFuncVar = 0x22;
constexpr std::uint8_t kName = 0x23;
constexpr std::uint8_t kNameX = 0x39;

// Functions whose results depend on where cells stand.
constexpr std::uint16_t kFunctionRow = 8;
constexpr std::uint16_t kFunctionOffset = 78;
constexpr std::uint16_t kFunctionCell = 125;
constexpr std::uint16_t kFunctionIndirect = 148;

// Both flags sit in the upper bits of a reference's 16-bit column field, the one for the row too,
// so a row's flag is looked up at the column's position.
constexpr std::uint16_t kRowRelative = 0x8000;
constexpr std::uint16_t kColRelative = 0x4000;

// The kind of a token: operand tokens (0x20 and above) lose their class.
std::uint8_t KindOf(std::uint8_t ptg) { return ptg >= 0x20 ? static_cast<std::uint8_t>(0x20 | (ptg & 0x1F)) : ptg; }

// Size of the token at `pos` (its first byte included); 0 when unknown or
// cut off.
std::size_t TokenSize(const std::string& rgce, std::size_t pos)
{
    const auto ptg = static_cast<std::uint8_t>(rgce[pos]);
    const std::size_t left = rgce.size() - pos;
    std::size_t size = 0;
    // KindOf folds the three classes of an operand into one case: 0x24, 0x44 and 0x64 all arrive
    // here as kRef.
    switch (KindOf(ptg)) {
    case kExp:
    case kTbl: size = 5; break;
    case kStr:
        // The length byte counts characters, and bit 0 of the flag byte makes each two bytes wide:
        // 5 wide characters give 3 + 2 * 5 = 13. Both bytes must be there before they are read.
        if (left < 3)
            return 0;
        size = 3 + static_cast<std::size_t>(static_cast<std::uint8_t>(rgce[pos + 1])) *
                       ((static_cast<std::uint8_t>(rgce[pos + 2]) & 0x01) != 0 ? 2 : 1);
        break;
    case kAttr:
        if (left < 4)
            return 0;
        size = 4;
        // The table holds one offset more than the count stored in the token: a count of 3 gives 4
        // + 2 * 4 = 12 bytes.
        if ((static_cast<std::uint8_t>(rgce[pos + 1]) & 0x04) != 0)  // choose: a jump table follows
            size += 2 * (static_cast<std::size_t>(LoadU16(rgce.data() + pos + 2)) + 1);
        break;
    case 0x1C:
    case 0x1D: size = 2; break;   // error, boolean
    case 0x1E: size = 3; break;   // integer
    case 0x1F: size = 9; break;   // number
    case kArray: size = 8; break; // its values follow the tokens
    case kFunc: size = 3; break;
    case kFuncVar: size = 4; break;  // with argument count
    case kName: size = 5; break;
    case kRef:
    case kRefErr:
    case kRefN: size = 5; break;
    case kArea:
    case kAreaErr:
    case kAreaN: size = 9; break;
    // Only the token's own bytes are counted for these kinds, so the tokens of the sub-expression
    // after them are visited one by one like others.
    case kMemArea:
    case 0x27:
    case 0x28: size = 7; break;   // cached area, error, no memory
    case 0x29: size = 3; break;   // sub-expression length
    case kNameX: size = 7; break;
    case kRef3d:
    case kRefErr3d: size = 7; break;
    case kArea3d:
    case kAreaErr3d: size = 11; break;
    default:
        if (ptg >= 0x03 && ptg <= 0x16)
            size = 1;  // operators, parentheses, missing argument
        break;
    }
    // A token that runs past the end counts as unknown. Visitors rely on this: they load fields at
    // fixed distances from `pos` without checking bounds again.
    return size <= left ? size : 0;
}

// Calls visit(kind, pos) for every token; false when a token is unknown
// or visit answers false.
template <typename Visit>
bool ForEachToken(const std::string& rgce, Visit visit)
{
    // The string must hold tokens alone, as bytes stored after them, such as the values of an
    // array constant, would be taken for tokens. An empty string counts as understood.
    for (std::size_t pos = 0; pos < rgce.size();) {
        // The size is taken before the visit, so a visitor may change the token's kind or fields
        // in place, provided that its length stays the same.
        const std::size_t size = TokenSize(rgce, pos);
        if (size == 0 || !visit(KindOf(static_cast<std::uint8_t>(rgce[pos])), pos))
            return false;
        pos += size;
    }
    return true;
}

// Gives the token at `pos` the kind `kind` (a #REF! form, or the plain form
// of a relative reference), keeping its class.
void SetKind(std::string& rgce, std::size_t pos, std::uint8_t kind)
{
    // Bits 0x60 carry the class and the low five bits the kind: 0x44 turned into kRefErr (0x2A)
    // becomes 0x4A.
    rgce[pos] = static_cast<char>((static_cast<std::uint8_t>(rgce[pos]) & 0x60) | (kind & 0x1F));
}

// A single-cell reference's row at `rowAt`; false when it was deleted.
bool MoveRow(std::string& rgce, std::size_t rowAt, const RowShift& shift)
{
    const std::optional<std::uint32_t> row = shift.Row(LoadU16(rgce.data() + rowAt));
    // The row bytes stay as they were when the row is gone; the caller then has to change the
    // token's kind.
    if (!row)
        return false;
    StoreU16(rgce, rowAt, static_cast<std::uint16_t>(*row));
    return true;
}

// A row range at `firstAt`; false when all its rows were deleted. `reshaped`
// is set when rows were inserted into it or deleted from it, so that it
// stands for other cells than before (a range over every row of the sheet
// always is: its cells move inside it).
bool MoveRange(std::string& rgce, std::size_t firstAt, const RowShift& shift, bool& reshaped)
{
    const std::uint32_t first = LoadU16(rgce.data() + firstAt);
    const std::uint32_t last = LoadU16(rgce.data() + firstAt + 2);
    const auto range = shift.Range(first, last);
    if (!range)
        return false;
    // The two ends moving by different distances means that the range gained or lost rows. With 3
    // rows deleted at 10, 5..11 becomes 5..9, so the ends move by 0 and -2; 20..30 becomes 17..27,
    // both by -3, and is not reshaped.
    if ((first == 0 && last == kMaxRows - 1) ||
        static_cast<std::int64_t>(range->first) - first != static_cast<std::int64_t>(range->second) - last)
        reshaped = true;
    StoreU16(rgce, firstAt, static_cast<std::uint16_t>(range->first));
    StoreU16(rgce, firstAt + 2, static_cast<std::uint16_t>(range->second));
    return true;
}

}  // namespace

std::optional<std::uint32_t> RowShift::Row(std::uint32_t row) const
{
    if (row < at)
        return row;
    if (count > 0) {
        // The sum is 64 bits wide, so a row pushed beyond the sheet is seen before it is narrowed:
        // 65534 + 3 is 65537 and gives nothing.
        const std::int64_t moved = row + count;
        return moved < kMaxRows ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(moved)) : std::nullopt;
    }
    // `count` is negative here, so at - count is the first row after the deleted ones: at 10 with
    // count -3, rows 10..12 give nothing and row 13 becomes 10.
    if (row < at - count)
        return std::nullopt;
    return static_cast<std::uint32_t>(row + count);
}

std::optional<std::pair<std::uint32_t, std::uint32_t>> RowShift::Range(std::uint32_t first, std::uint32_t last) const
{
    if (first == 0 && last == kMaxRows - 1)
        return std::pair{first, last};
    if (count > 0) {
        if (last < at)
            return std::pair{first, last};
        if (first >= at) {
            // Once the first row is pushed beyond the sheet, nothing of the range is left. If only
            // later rows are, the range is cut at the last sheet row.
            if (first + count >= kMaxRows)
                return std::nullopt;
            return std::pair{static_cast<std::uint32_t>(first + count),
                             static_cast<std::uint32_t>(std::min<std::int64_t>(last + count, kMaxRows - 1))};
        }
        // The rows go in below the first row, so only the end moves: 5..20 with 3 rows inserted at
        // 10 becomes 5..23.
        return std::pair{first, static_cast<std::uint32_t>(std::min<std::int64_t>(last + count, kMaxRows - 1))};
    }
    const std::int64_t delLast = at - count - 1;
    if (last < at)
        return std::pair{first, last};
    if (first > delLast)
        return std::pair{static_cast<std::uint32_t>(first + count), static_cast<std::uint32_t>(last + count)};
    if (first >= at && last <= delLast)
        return std::nullopt;
    // The range is partly deleted here. A first row inside the deleted block becomes `at`, where
    // the next surviving row lands, and a last row inside it becomes at - 1. With rows 10..12
    // deleted, 11..20 becomes 10..17 and 5..11 becomes 5..9. In the second case first < at holds,
    // so at - 1 cannot wrap below 0.
    const std::uint32_t newFirst = first < at ? first : at;
    const std::uint32_t newLast = last > delLast ? static_cast<std::uint32_t>(last + count) : at - 1;
    return std::pair{newFirst, newLast};
}

std::uint32_t RowShift::AnchorRow(std::uint32_t row) const
{
    if (const std::optional<std::uint32_t> moved = Row(row))
        return *moved;
    // An anchor has no #REF! form and must keep some row, so one pushed beyond the sheet by an
    // insertion stays at the last row.
    return count > 0 ? kMaxRows - 1 : std::min<std::uint32_t>(at, kMaxRows - 1);
}

TokenResult MoveRowReferences(std::string& rgce, FormulaUse use, const RowShift& shift, const SheetOfRef& sheetOf,
                              bool* otherCells)
{
    // Tokens already moved must not reach the caller if a later one is not understood, so `rgce`
    // is replaced only at the end.
    std::string moved = rgce;
    // Outside the moved sheet a plain reference means cells of a sheet whose rows stay, so only
    // 3-D references are looked at there.
    const bool onMovedSheet = use != FormulaUse::OtherPlace;
    bool reshaped = false;
    // A reference to deleted rows: its #REF! form.
    auto lost = [&](std::size_t pos, std::uint8_t errorKind) {
        SetKind(moved, pos, errorKind);
        reshaped = true;
    };
    const bool understood = ForEachToken(moved, [&](std::uint8_t kind, std::size_t pos) {
        switch (kind) {
        case kExp:
        case kTbl:
        case kMemArea:
            // Array and table formulas, cached areas: rows they cover are
            // not in these tokens.
            return use != FormulaUse::MovedSheetCell;
        case kRef:
            if (onMovedSheet && !MoveRow(moved, pos + 1, shift))
                lost(pos, kRefErr);
            return true;
        case kArea:
            if (onMovedSheet && !MoveRange(moved, pos + 1, shift, reshaped))
                lost(pos, kAreaErr);
            return true;
        case kRefN:
        case kAreaN: {
            if (use == FormulaUse::MovedSheetCell)
                return false;  // only shared formulas hold these; they are expanded first
            if (use == FormulaUse::OtherPlace)
                return true;
            // Relative rows follow their range; absolute ones move.
            if (kind == kRefN) {
                if ((LoadU16(moved.data() + pos + 3) & kRowRelative) == 0 && !MoveRow(moved, pos + 1, shift))
                    lost(pos, kRefErr);
                return true;
            }
            const bool firstRelative = (LoadU16(moved.data() + pos + 5) & kRowRelative) != 0;
            const bool lastRelative = (LoadU16(moved.data() + pos + 7) & kRowRelative) != 0;
            // With one end tied to the formula's place and the other fixed, no single shift
            // describes the range, so the whole formula is given up.
            if (firstRelative != lastRelative)
                return false;
            if (!firstRelative && !MoveRange(moved, pos + 1, shift, reshaped))
                lost(pos, kAreaErr);
            return true;
        }
        case kRef3d:
        case kArea3d: {
            // Without a `sheetOf` the sheet counts as unknown, so any 3-D reference makes the
            // formula not understood.
            const RefSheet sheet = sheetOf ? sheetOf(LoadU16(moved.data() + pos + 1)) : RefSheet::Unknown;
            if (sheet == RefSheet::Unknown)
                return false;
            if (sheet == RefSheet::Other)
                return true;
            // In a validation or condition a relative row follows the range.
            const std::size_t lastColAt = kind == kRef3d ? pos + 5 : pos + 9;
            if (use == FormulaUse::MovedSheetRange && (LoadU16(moved.data() + lastColAt) & kRowRelative) != 0)
                return true;
            if (kind == kRef3d ? !MoveRow(moved, pos + 3, shift) : !MoveRange(moved, pos + 3, shift, reshaped))
                lost(pos, kind == kRef3d ? kRefErr3d : kAreaErr3d);
            return true;
        }
        default: return true;
        }
    });
    if (!understood)
        return TokenResult::NotUnderstood;
    // Written only on success, and before the comparison below: a range over every row keeps its
    // bytes, so the result can be Unchanged while `otherCells` is true.
    if (otherCells != nullptr)
        *otherCells = reshaped;
    if (moved == rgce)
        return TokenResult::Unchanged;
    rgce = std::move(moved);
    return TokenResult::Changed;
}

std::optional<std::string> ExpandSharedTokens(const std::string& rgce, std::uint32_t row, std::uint32_t col)
{
    std::string out = rgce;
    auto place = [&](std::size_t rowAt, std::size_t colAt) {
        const std::uint16_t colField = LoadU16(out.data() + colAt);
        std::uint32_t r = LoadU16(out.data() + rowAt);
        std::uint32_t c = colField & 0x3FFF;
        // A relative row is a signed 16-bit distance from the cell and wraps at the sheet's edge:
        // stored 0xFFFF is -1, giving row 9 from row 10 and row 65535 from row 0. Columns do the
        // same in 8 bits, from column 0 to 255.
        if ((colField & kRowRelative) != 0)
            r = static_cast<std::uint16_t>(row + static_cast<std::int16_t>(r));
        if ((colField & kColRelative) != 0)
            c = static_cast<std::uint8_t>(col + static_cast<std::int8_t>(colField & 0xFF));
        StoreU16(out, rowAt, static_cast<std::uint16_t>(r));
        // The relative flags are kept, so the result is still marked relative although it now
        // holds the actual row and column.
        StoreU16(out, colAt, static_cast<std::uint16_t>((colField & 0xC000) | c));
    };
    const bool understood = ForEachToken(out, [&](std::uint8_t kind, std::size_t pos) {
        if (kind == kRefN) {
            place(pos + 1, pos + 3);
            SetKind(out, pos, kRef);
        } else if (kind == kAreaN) {
            // Each corner is placed on its own, because its row and column may be relative or
            // absolute independently of the other corner's.
            place(pos + 1, pos + 5);
            place(pos + 3, pos + 7);
            SetKind(out, pos, kArea);
        } else if (kind == kRef3d) {
            place(pos + 3, pos + 5);
        } else if (kind == kArea3d) {
            place(pos + 3, pos + 7);
            place(pos + 5, pos + 9);
        }
        return true;
    });
    if (!understood)
        return std::nullopt;
    return out;
}

std::optional<FormulaInputs> ReadFormulaInputs(const std::string& rgce)
{
    FormulaInputs inputs;
    auto area = [&](std::optional<std::uint16_t> ixti, std::size_t rowsAt, std::size_t colsAt, bool single) {
        CellArea a;
        a.ixti = ixti;
        a.firstRow = LoadU16(rgce.data() + rowsAt);
        a.lastRow = single ? a.firstRow : LoadU16(rgce.data() + rowsAt + 2);
        // The mask drops the relative flags that share the field with the column number.
        a.firstCol = LoadU16(rgce.data() + colsAt) & 0xFF;
        a.lastCol = single ? a.firstCol : LoadU16(rgce.data() + colsAt + 2) & 0xFF;
        inputs.areas.push_back(a);
    };
    auto function = [&](std::uint16_t index) {
        // The top bit is cleared so that an index carrying it still matches the function numbers
        // below.
        index &= 0x7FFF;
        if (index == kFunctionRow || index == kFunctionOffset || index == kFunctionCell || index == kFunctionIndirect)
            inputs.positional = true;
    };
    const bool understood = ForEachToken(rgce, [&](std::uint8_t kind, std::size_t pos) {
        switch (kind) {
        case kExp:
        // These tokens don't hold the cells read as plain positions, so the answer is nothing
        // rather than an incomplete list.
        case kTbl:
        case kRefN:
        case kAreaN: return false;
        case kRef: area(std::nullopt, pos + 1, pos + 3, true); break;
        case kArea: area(std::nullopt, pos + 1, pos + 5, false); break;
        case kRef3d: area(LoadU16(rgce.data() + pos + 1), pos + 3, pos + 5, true); break;
        case kArea3d: area(LoadU16(rgce.data() + pos + 1), pos + 3, pos + 7, false); break;
        case kName: inputs.names.push_back(LoadU16(rgce.data() + pos + 1)); break;
        // The name's number comes after the two-byte EXTERNSHEET index here, hence 3 bytes in
        // rather than 1.
        case kNameX: inputs.names.push_back(LoadU16(rgce.data() + pos + 3)); break;
        case kFunc: function(LoadU16(rgce.data() + pos + 1)); break;
        case kFuncVar: function(LoadU16(rgce.data() + pos + 2)); break;
        default: break;
        }
        return true;
    });
    if (!understood)
        return std::nullopt;
    return inputs;
}

std::vector<ExternSheetEntry> ReadExternSheets(const WorkbookData& book)
{
    // One flag per SUPBOOK record, in file order, since EXTERNSHEET entries name their book by
    // that position. The SUPBOOK records therefore have to come first in the globals.
    std::vector<bool> internalBook;
    std::vector<ExternSheetEntry> entries;
    for (const GlobalsEntry& entry : book.globals) {
        const RawRecord& r = entry.record;
        if (entry.slot != GlobalsSlot::Record)
            continue;
        // In a SUPBOOK that stands for this workbook itself, 0x0401 takes the place of a file
        // name's length.
        if (r.id == rid::kSupBook)
            internalBook.push_back(r.data.size() >= 4 && LoadU16(r.data.data() + 2) == 0x0401);
        if (r.id == rid::kExternSheet && r.data.size() >= 2 && entries.empty()) {
            // The stored count is limited to the six-byte entries that are really there: a count
            // of 10 in a 20-byte record yields (20 - 2) / 6 = 3.
            const std::size_t n = std::min<std::size_t>(LoadU16(r.data.data()), (r.data.size() - 2) / 6);
            for (std::size_t i = 0; i < n; ++i) {
                const char* p = r.data.data() + 2 + 6 * i;
                const std::uint16_t supBook = LoadU16(p);
                // An entry naming a book beyond those read is kept as not ours, so that later
                // entries keep their index.
                const bool ours = supBook < internalBook.size() && internalBook[supBook];
                entries.push_back({ours, LoadU16(p + 2), LoadU16(p + 4)});
            }
        }
    }
    return entries;
}

}  // namespace platform::xls
