#pragma once
// Row references in BIFF8 formulas (cells, shared formulas, names, data
// validations, conditional formats) and how they follow inserted or
// deleted rows, the way Excel moves them.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace platform::xls {

// Rows inserted (count > 0: `count` rows at `at`) or deleted (count < 0:
// rows at .. at - count - 1).
struct RowShift {
    std::uint32_t at = 0;
    std::int64_t count = 0;

    // Where a row goes; nothing for a deleted row or one pushed beyond the sheet.
    std::optional<std::uint32_t> Row(std::uint32_t row) const;
    // Where a row range goes: moved, grown by rows inserted inside it (below
    // its first row), shrunk by rows deleted from it; nothing when every row
    // of it is deleted. A range over all rows of the sheet stays as it is.
    std::optional<std::pair<std::uint32_t, std::uint32_t>> Range(std::uint32_t first, std::uint32_t last) const;
    // A row of a drawing anchor: a deleted row becomes the first row after
    // the deleted ones (the last sheet row at most).
    std::uint32_t AnchorRow(std::uint32_t row) const;
};

// Which sheet a 3-D reference (its index into EXTERNSHEET) points to.
enum class RefSheet { Moved, Other, Unknown };
using SheetOfRef = std::function<RefSheet(std::uint16_t ixti)>;

// Where a token stream stands.
enum class FormulaUse {
    MovedSheetCell,  // a cell formula on the sheet whose rows move
    OtherPlace,      // a cell formula on another sheet, or a name: 3-D references only
    MovedSheetRange, // a data validation or conditional format on the moved sheet:
                     // relative references follow their range, absolute rows move
};

enum class TokenResult { Unchanged, Changed, NotUnderstood };

// Moves the row references in the token stream `rgce` in place (a
// reference to deleted rows becomes its #REF! form, of the same size).
// NotUnderstood, with `rgce` unchanged, when a token is unknown or is one
// whose rows cannot be followed at this place (array and table formulas,
// cached areas, 3-D references over several sheets).
TokenResult MoveRowReferences(std::string& rgce, FormulaUse use, const RowShift& shift, const SheetOfRef& sheetOf);

// The tokens of a shared formula as the cell (row, col) sees them: the
// relative references (tRefN, tAreaN) become plain references to the cells
// they name from there. Nothing when a token is unknown.
std::optional<std::string> ExpandSharedTokens(const std::string& rgce, std::uint32_t row, std::uint32_t col);

}  // namespace platform::xls
