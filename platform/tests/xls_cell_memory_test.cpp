// The memory the rows' cells get while a sheet is read: whatever order the
// cell records come in, every row ends up with exactly its cells, the
// memory accounts for every cell handed out, and what rows give up after
// the read goes back to the system.

#include "platform/tests/xls_test_support.h"
#include "platform/xls/biff_reader.h"
#include "platform/xls/sheet_cells.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace xls_test;
using platform::xls::Cell;
using platform::xls::CellKind;
using platform::xls::CellMemory;
using platform::xls::Row;
using platform::xls::SheetData;
using platform::xls::WorkbookData;

// Enough cells to fill several of the memory's blocks.
constexpr std::uint16_t kRows = 2000;
constexpr std::uint16_t kColumns = 256;

double ValueOf(std::uint32_t row, std::uint32_t col) { return row * 1000.0 + col; }

std::string Number(std::uint16_t row, std::uint16_t col, double value)
{
    return Record(0x0203, U16(row) + U16(col) + U16(15) + F64(value));
}

// The cell records of a sheet, in the order a case gives them.
struct OrderCase {
    const char* name;
    std::function<std::string()> records;
};

void PrintTo(const OrderCase& order, std::ostream* out) { *out << order.name; }

std::string Columns(std::uint16_t row, std::uint16_t from, std::uint16_t to)
{
    std::string records;
    for (std::uint16_t c = from; c < to; ++c)
        records += Number(row, c, ValueOf(row, c));
    return records;
}

std::string InOrder()
{
    std::string records;
    for (std::uint16_t r = 0; r < kRows; ++r)
        records += Columns(r, 0, kColumns);
    return records;
}

// Each row's cells from the last column to the first.
std::string CellsBackwards()
{
    std::string records;
    for (std::uint16_t r = 0; r < kRows; ++r) {
        for (std::uint16_t c = kColumns; c-- > 0;)
            records += Number(r, c, ValueOf(r, c));
    }
    return records;
}

// Every row's first half, then every row's second half: each row's cells
// come in two runs, so that rows grow while others are read.
std::string RowsInTwoRuns()
{
    std::string records;
    for (std::uint16_t r = 0; r < kRows; ++r)
        records += Columns(r, 0, kColumns / 2);
    for (std::uint16_t r = 0; r < kRows; ++r)
        records += Columns(r, kColumns / 2, kColumns);
    return records;
}

// Each row's cells once with a wrong value, then again with the right one:
// the record read last stays.
std::string CellsNamedTwice()
{
    std::string records;
    for (std::uint16_t r = 0; r < kRows; ++r) {
        for (std::uint16_t c = 0; c < kColumns; ++c)
            records += Number(r, c, -1);
        records += Columns(r, 0, kColumns);
    }
    return records;
}

// Rows from the last to the first, with a row of one cell between them.
std::string RowsBackwardsAmongSmallRows()
{
    std::string records;
    for (std::uint16_t r = kRows; r-- > 0;) {
        records += Columns(r, 0, kColumns);
        records += Number(static_cast<std::uint16_t>(kRows + r), 0, ValueOf(kRows + r, 0));
    }
    return records;
}

WorkbookData ReadSheet(const std::string& records)
{
    WorkbookData book;
    platform::xls::ReadWorkbookStream(BuildStream(MinimalGlobals(), {{"Sheet1", records}}), book);
    return book;
}

std::size_t CellBytes(const SheetData& sheet)
{
    std::size_t bytes = 0;
    for (const Row& row : sheet.rows)
        bytes += row.cells.capacity() * sizeof(Cell);
    return bytes;
}

// Every row holds exactly its cells, in column order, with their values.
void ExpectEveryCell(const SheetData& sheet)
{
    for (const Row& row : sheet.rows) {
        const std::uint32_t columns = row.index < kRows ? kColumns : 1;
        ASSERT_EQ(row.cells.size(), columns) << "row " << row.index;
        for (std::uint32_t c = 0; c < columns; ++c) {
            const Cell& cell = row.cells[c];
            ASSERT_EQ(cell.col, c) << "row " << row.index;
            ASSERT_EQ(cell.kind(), CellKind::Number);
            ASSERT_EQ(cell.number, ValueOf(row.index, c)) << "row " << row.index << " column " << c;
        }
    }
}

class XlsCellMemory : public testing::TestWithParam<OrderCase> {};

TEST_P(XlsCellMemory, EveryRowHoldsExactlyItsCellsAndTheMemoryCountsThemAll)
{
    const WorkbookData book = ReadSheet(GetParam().records());
    const SheetData& sheet = *book.sheets.at(0).worksheet;
    ASSERT_GE(sheet.rows.size(), kRows);
    for (std::size_t i = 0; i < sheet.rows.size(); ++i)
        ASSERT_EQ(sheet.rows[i].index, i);
    ExpectEveryCell(sheet);

    ASSERT_NE(sheet.cellMemory, nullptr);
    EXPECT_GT(sheet.cellMemory->BlocksHeld(), 1u);
    EXPECT_EQ(sheet.cellMemory->BytesInUse(), CellBytes(sheet));
}

// A row written afresh, as a change of the program does: its cells get new
// memory.
void Rewrite(Row& row)
{
    const std::vector<Cell> cells(row.cells.begin(), row.cells.end());
    row.cells.clear();
    row.cells.shrink_to_fit();
    for (const Cell& cell : cells)
        platform::xls::EnsureCell(row, cell.col, cell.xf) = cell;
}

TEST_P(XlsCellMemory, RowsRewrittenAfterTheReadGiveItsMemoryBack)
{
    WorkbookData book = ReadSheet(GetParam().records());
    SheetData& sheet = *book.sheets.at(0).worksheet;
    const CellMemory& memory = *sheet.cellMemory;

    // Every other row: the others keep the memory of their cells.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < sheet.rows.size(); ++i) {
        if (i % 2 == 0)
            Rewrite(sheet.rows[i]);
        else
            kept += sheet.rows[i].cells.capacity() * sizeof(Cell);
    }
    ExpectEveryCell(sheet);
    EXPECT_EQ(memory.BytesInUse(), kept);

    // Once every row was rewritten, no block is left.
    for (std::size_t i = 1; i < sheet.rows.size(); i += 2)
        Rewrite(sheet.rows[i]);
    ExpectEveryCell(sheet);
    EXPECT_EQ(memory.BytesInUse(), 0u);
    EXPECT_EQ(memory.BlocksHeld(), 0u);
}

TEST_P(XlsCellMemory, RowsTakenAwayGiveItsMemoryBack)
{
    WorkbookData book = ReadSheet(GetParam().records());
    SheetData& sheet = *book.sheets.at(0).worksheet;
    sheet.rows.erase(sheet.rows.begin(), sheet.rows.begin() + static_cast<std::ptrdiff_t>(sheet.rows.size() / 2));
    EXPECT_EQ(sheet.cellMemory->BytesInUse(), CellBytes(sheet));
    ExpectEveryCell(sheet);
    sheet.rows.clear();
    EXPECT_EQ(sheet.cellMemory->BlocksHeld(), 0u);
}

INSTANTIATE_TEST_SUITE_P(CellOrders, XlsCellMemory,
                         testing::Values(OrderCase{"InOrder", InOrder}, OrderCase{"CellsBackwards", CellsBackwards},
                                         OrderCase{"RowsInTwoRuns", RowsInTwoRuns},
                                         OrderCase{"CellsNamedTwice", CellsNamedTwice},
                                         OrderCase{"RowsBackwardsAmongSmallRows", RowsBackwardsAmongSmallRows}),
                         [](const testing::TestParamInfo<OrderCase>& order) { return std::string(order.param.name); });

}  // namespace
