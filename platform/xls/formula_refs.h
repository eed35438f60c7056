#pragma once
// Row references in BIFF8 formulas (cells, shared formulas, names, data
// validations, conditional formats) and how they follow inserted or
// deleted rows, the way Excel moves them.

#include "platform/xls/model.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

// An entry of the EXTERNSHEET record, which a 3-D reference names by its
// index: the sheets first..last of this workbook when `ours`, else of another
// workbook or an add-in.
struct ExternSheetEntry {
    bool ours = false;
    std::uint16_t first = 0, last = 0;
};
// The entries of the workbook's first EXTERNSHEET record, in order.
std::vector<ExternSheetEntry> ReadExternSheets(const WorkbookData& book);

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
// cached areas, 3-D references over several sheets). `otherCells`, when
// given, tells whether a reference now stands for other cells than before:
// one became #REF!, or a range gained or lost rows (a range over every row
// of the moved sheet always does: its cells move inside it). A reference
// that only moved with its cells stands for the same cells.
TokenResult MoveRowReferences(std::string& rgce, FormulaUse use, const RowShift& shift, const SheetOfRef& sheetOf,
                              bool* otherCells = nullptr);

// What a formula reads, as far as its tokens tell.
struct CellArea {
    std::optional<std::uint16_t> ixti;  // a 3-D reference's EXTERNSHEET entry; none: the formula's own sheet
    std::uint32_t firstRow = 0, lastRow = 0, firstCol = 0, lastCol = 0;
};
struct FormulaInputs {
    std::vector<CellArea> areas;
    // NAME records, counted from 1 (a tNameX is taken as one of ours too,
    // whichever book it names: at worst a result is taken as unknown
    // needlessly).
    std::vector<std::uint16_t> names;
    // ROW, OFFSET, INDIRECT or CELL: the result depends on where cells
    // stand, not only on what they hold.
    bool positional = false;
};
// Nothing when a token is unknown, or the tokens are those of a cell of an
// array, table or shared formula (tExp, tTbl) or of a shared formula itself.
std::optional<FormulaInputs> ReadFormulaInputs(const std::string& rgce);

// The tokens of a shared formula as the cell (row, col) sees them: the
// relative references (tRefN, tAreaN) become plain references to the cells
// they name from there. Nothing when a token is unknown.
std::optional<std::string> ExpandSharedTokens(const std::string& rgce, std::uint32_t row, std::uint32_t col);

}  // namespace platform::xls
