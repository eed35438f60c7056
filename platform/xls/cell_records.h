#pragma once
// The cell records of a worksheet: one reader per record kind, filling the
// sheet in memory, and the writers of the cell records we produce.

#include "platform/xls/model.h"
#include "platform/xls/sheet_builder.h"
#include "platform/xls/sst.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::xls {

struct CellReadContext {
    SheetBuilder& sheet;
    StringPool& pool;
    std::uint32_t sharedCount = 0;  // the SST's strings are pool numbers 0..sharedCount-1
    std::uint32_t xfCount = 0;      // cells naming a missing XF get defaultXf
    std::uint16_t defaultXf = 15;
};

void ReadLabelSst(CellReadContext& ctx, std::string_view data);
void ReadLabel(CellReadContext& ctx, std::string_view data);
void ReadRString(CellReadContext& ctx, std::string_view data);
void ReadNumber(CellReadContext& ctx, std::string_view data);
void ReadRk(CellReadContext& ctx, std::string_view data);
void ReadMulRk(CellReadContext& ctx, std::string_view data);
void ReadBoolErr(CellReadContext& ctx, std::string_view data);
void ReadBlank(CellReadContext& ctx, std::string_view data);
void ReadMulBlank(CellReadContext& ctx, std::string_view data);
// FORMULA record: the result type (byte 0 of the result when its last two
// bytes are FFFF) of an empty result, and the option flag that asks for the
// formula to be calculated when the file is opened.
inline constexpr std::uint8_t kEmptyResult = 3;
inline constexpr std::uint16_t kResultUnknownFlag = 0x0002;

// Reads a FORMULA record's cell with its cached result and keeps the record
// in sheet.formulas. Answers the formula's key; `wantsString` tells whether
// the cached result is a text that a STRING record brings.
std::uint32_t ReadFormula(CellReadContext& ctx, std::string_view data, bool& wantsString);
// The STRING record (and its CONTINUE segments) after a FORMULA whose
// result is a text: sets the cached text of the formula cell at `place`.
// False when the records do not hold a text that can be read.
bool ReadFormulaString(CellReadContext& ctx, SheetBuilder::Place place, const std::vector<std::string_view>& segments);

// The tokens of a FORMULA record: their length at byte 20, the tokens
// from byte 22, then the data of array constants.
inline constexpr std::size_t kFormulaTokens = 22;
// Whether the record is a FORMULA record that holds all its tokens.
bool HasFormulaTokens(const RawRecord& formula);
// The tokens of a record for which HasFormulaTokens holds.
std::string FormulaTokens(const RawRecord& formula);
// The cell a formula made of one tExp token points to (the first cell of
// its shared or array formula).
std::optional<std::uint32_t> ExpTarget(const RawRecord& formula);

// The result of the formula cell `cell` (its records `records`) is no
// longer known: the cell and the FORMULA record say so. The record holds an
// empty result with kResultUnknownFlag set, which the reader takes back as
// Unknown; other programs read an empty result and calculate the formula
// when they open the file.
void MarkResultUnknown(std::vector<RawRecord>& records, Cell& cell);

// RK numbers: bit 0 = value / 100, bit 1 = signed 30-bit integer,
// otherwise the top 30 bits of an IEEE double.
double DecodeRk(std::uint32_t rk);
// Integers in [-2^29, 2^29) as RK; false for every other value.
bool EncodeRkInteger(double value, std::uint32_t& rk);

// Appends the record of a value or blank cell (LABELSST, RK, NUMBER,
// BOOLERR, BLANK). Text cells use the table index from `plan`.
void AppendCellRecord(std::string& out, std::uint32_t row, const Cell& cell, const SharedStringPlan& plan);
// Size in bytes (with header) of the record AppendCellRecord writes.
std::size_t CellRecordSize(const Cell& cell);

}  // namespace platform::xls
