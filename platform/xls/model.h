#pragma once
// The workbook as held in memory: the globals' records that are kept as
// they were read, the sheets with their rows and cells, and the shared text
// pool. Records that hold stream positions or counts are not kept; the
// writer makes them afresh.

#include "platform/xls/cell_memory.h"
#include "platform/xls/ole_container.h"
#include "platform/xls/string_pool.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::xls {

struct RawRecord {
    std::uint16_t id = 0;
    std::string data;
};

// Unknown: the result of a formula that is not known (see
// MarkResultUnknown); only formula cells have it.
enum class CellKind : std::uint8_t { Blank = 0, Number, Text, Boolean, Error, Unknown };

// One cell, 16 bytes. A formula cell holds its cached result as its kind
// and value and has kFormulaFlag set; its records are in SheetData::formulas.
struct Cell {
    static constexpr std::uint8_t kFormulaFlag = 0x80;

    std::uint8_t col = 0;
    std::uint8_t kindBits = 0;
    std::uint16_t xf = 0;
    std::uint32_t aux = 0;  // Text: string number; Boolean: 0/1; Error: error code
    double number = 0;

    CellKind kind() const { return static_cast<CellKind>(kindBits & 0x0F); }
    bool isFormula() const { return (kindBits & kFormulaFlag) != 0; }
    // Formatting-only (blank) cells hold no value.
    bool holdsValue() const { return kind() != CellKind::Blank || isFormula(); }
    void Set(CellKind k) { kindBits = static_cast<std::uint8_t>(k); }
};
static_assert(sizeof(Cell) == 16);

inline constexpr std::uint32_t kDefaultRowOptions = 0x000F0100;  // flags 0x100, XF 15
inline constexpr std::uint16_t kDefaultRowHeight = 0x00FF;

struct Row {
    Row() = default;
    // A row whose cells come from `memory` (a sheet's CellMemory while it
    // is read).
    explicit Row(std::pmr::memory_resource* memory) : cells(memory) {}

    std::uint32_t index = 0;
    std::uint16_t height = kDefaultRowHeight;
    bool hasRecord = false;                 // a ROW record was read or is wanted
    std::uint32_t options = kDefaultRowOptions;  // ROW record bytes 12..15
    std::pmr::vector<Cell> cells;           // sorted by column
};

inline constexpr std::size_t kNoPosition = static_cast<std::size_t>(-1);
inline constexpr std::uint32_t kMaxRows = 65536;
inline constexpr std::uint32_t kMaxColumns = 256;

struct SheetData {
    std::string bof;                        // BOF payload
    std::vector<RawRecord> head;            // records before the cells (no INDEX, no DIMENSIONS)
    std::size_t dimensionsAt = kNoPosition; // DIMENSIONS is written before head[dimensionsAt]
    std::vector<RawRecord> tail;            // records after the cells
    // The memory of the cells of the rows read from a file; declared before
    // the rows, which it outlives.
    std::unique_ptr<CellMemory> cellMemory;
    std::vector<Row> rows;                  // sorted by index
    // FORMULA record and the records that belong to it (STRING, SHRFMLA,
    // ARRAY, TABLE), keyed by row << 8 | column.
    std::unordered_map<std::uint32_t, std::vector<RawRecord>> formulas;
    // The XF of new cells per column, from COLINFO; built on first use.
    std::vector<std::uint16_t> columnXf;
    // 0-based index of the last column holding a value in any row (0 when
    // none), kept up to date by whatever gives cells values or takes them
    // away (see sheet_cells.h), so that asking for it costs nothing.
    std::uint32_t lastValueColumn = 0;
};

inline std::uint32_t FormulaKey(std::uint32_t row, std::uint32_t col) { return (row << 8) | col; }

struct SheetEntry {
    std::string name;
    std::uint8_t visibility = 0;            // 0 visible, 1 hidden, 2 very hidden
    std::uint8_t type = 0;                  // 0 worksheet, 1 macro sheet, 2 chart, 6 VBA module
    std::unique_ptr<SheetData> worksheet;   // worksheets only
    std::vector<RawRecord> substream;       // other sheets: their records, BOF to EOF
};

enum class GlobalsSlot : std::uint8_t { Record, BoundSheets, SharedStrings };

struct GlobalsEntry {
    GlobalsSlot slot = GlobalsSlot::Record;
    RawRecord record;
};

struct WorkbookData {
    std::string globalsBof;                 // BOF payload of the globals
    std::vector<GlobalsEntry> globals;      // in order, with the places of BOUNDSHEET and SST
    std::uint16_t codePage = 1200;
    bool date1904 = false;
    std::uint32_t xfCount = 0;
    std::vector<SheetEntry> sheets;         // in workbook order, all kinds
    StringPool strings;
    OleDocument container;
};

}  // namespace platform::xls
