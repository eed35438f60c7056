// The memory the rows' cells get while a sheet is read: whatever order the
// cell records come in, every row ends up with exactly its cells, the
// memory accounts for every cell handed out, and what rows give up after
// the read goes back to the system. A row of more cells than a block holds
// gets all of them in memory that is there.

#include "platform/tests/xls_test_support.h"
#include "platform/xls/biff_reader.h"
#include "platform/xls/sheet_cells.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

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

// Whether every page of [data, data + bytes) is mapped in the process.
bool Mapped(const void* data, std::size_t bytes)
{
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(data) / page * page;
    const auto end = reinterpret_cast<std::uintptr_t>(data) + bytes;
    std::vector<unsigned char> resident((end - begin + page - 1) / page);
    return ::mincore(reinterpret_cast<void*>(begin), end - begin, resident.data()) == 0;
}

// A request larger than the block the memory would map next: the first
// block, or the one after a small request.
struct LargeRequest {
    const char* name;
    std::size_t before;  // bytes asked for first
    std::size_t bytes;
};

void PrintTo(const LargeRequest& request, std::ostream* out) { *out << request.name; }

class XlsCellMemoryLargeRequest : public testing::TestWithParam<LargeRequest> {};

TEST_P(XlsCellMemoryLargeRequest, IsServedFromMemoryAsLargeAsTheRequest)
{
    const LargeRequest& request = GetParam();
    CellMemory memory;
    void* const before = request.before > 0 ? memory.allocate(request.before, alignof(Cell)) : nullptr;
    auto* const large = static_cast<unsigned char*>(memory.allocate(request.bytes, alignof(Cell)));
    ASSERT_TRUE(Mapped(large, request.bytes));
    std::memset(large, 0xA5, request.bytes);
    void* const after = memory.allocate(64, alignof(Cell));
    std::memset(after, 0x5A, 64);
    EXPECT_EQ(large[0], 0xA5);
    EXPECT_EQ(large[request.bytes - 1], 0xA5);
    EXPECT_EQ(memory.BytesInUse(), request.before + request.bytes + 64);

    memory.deallocate(large, request.bytes, alignof(Cell));
    memory.deallocate(after, 64, alignof(Cell));
    if (before != nullptr)
        memory.deallocate(before, request.before, alignof(Cell));
    memory.EndOfRead();
    EXPECT_EQ(memory.BytesInUse(), 0u);
    EXPECT_EQ(memory.BlocksHeld(), 0u);
}

constexpr std::size_t kMiB = std::size_t{1} << 20;

INSTANTIATE_TEST_SUITE_P(Sizes, XlsCellMemoryLargeRequest,
                         testing::Values(LargeRequest{"JustOverTheFirstBlock", 0, kMiB + 16},
                                         LargeRequest{"ThreeTimesTheFirstBlock", 0, 3 * kMiB},
                                         LargeRequest{"TheLargestFromTheBlocks", 0, 8 * kMiB},
                                         LargeRequest{"OverTheSecondBlock", 64, 2 * kMiB + 16}),
                         [](const testing::TestParamInfo<LargeRequest>& r) { return std::string(r.param.name); });

// One row that names its first cell in more records than the first block
// holds cells: every record's cell is gathered before the last one is kept.
class XlsCellMemoryLongRow : public testing::TestWithParam<std::uint32_t> {};

TEST_P(XlsCellMemoryLongRow, KeepsOneCellWithTheLastValue)
{
    const std::uint32_t records = GetParam();
    std::string sheet;
    sheet.reserve(std::size_t{records} * 14 + 64);
    for (std::uint32_t i = 1; i <= records; ++i)
        sheet += Record(0x027E, U16(0) + U16(0) + U16(15) + U32((i << 2) | 0x02));  // RK integer i
    sheet += Number(1, 3, 7.5);
    const WorkbookData book = ReadSheet(sheet);
    const SheetData& data = *book.sheets.at(0).worksheet;
    ASSERT_EQ(data.rows.size(), 2u);
    ASSERT_EQ(data.rows[0].cells.size(), 1u);
    EXPECT_EQ(data.rows[0].cells[0].col, 0u);
    EXPECT_EQ(data.rows[0].cells[0].number, static_cast<double>(records));
    ASSERT_EQ(data.rows[1].cells.size(), 1u);
    EXPECT_EQ(data.rows[1].cells[0].number, 7.5);
    EXPECT_EQ(data.cellMemory->BytesInUse(), CellBytes(data));
}

INSTANTIATE_TEST_SUITE_P(RecordCounts, XlsCellMemoryLongRow, testing::Values(66000u, 130000u, 200000u));

}  // namespace
