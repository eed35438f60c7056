// The memory a read takes is given back when its workbook goes: reading a
// workbook larger than the read's window again and again in one process
// leaves the resident memory and the mappings where the first read left
// them (the window's pages, the blocks of the rows' cells, and the room
// each mapping of the read's own pages is cut out of).

#include "core/tests/test_support.h"
#include "platform/tests/xls_test_support.h"
#include "platform/workbook.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator keeps freed memory back for a while; this
// gives it to the system (declared here: GCC ships no header for it).
extern "C" void __sanitizer_purge_allocator();
#endif

namespace {

using namespace xls_test;

// The process's mappings and resident memory, with what the heap holds
// only for later use given back first.
struct MemoryState {
    std::size_t mappings = 0;
    std::uint64_t mappedBytes = 0;
    std::uint64_t residentBytes = 0;
};

std::uint64_t Hex(const std::string& text) { return std::stoull(text, nullptr, 16); }

MemoryState CurrentMemory()
{
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_purge_allocator();
#endif
    ::malloc_trim(0);
    MemoryState state;
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        const std::size_t dash = line.find('-');
        const std::size_t space = line.find(' ');
        ++state.mappings;
        state.mappedBytes += Hex(line.substr(dash + 1, space - dash - 1)) - Hex(line.substr(0, dash));
    }
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0)
            state.residentBytes = std::stoull(line.substr(6)) * 1024;
    }
    return state;
}

// About 6 MB of cell records: more than the read's window of 4 MB, and
// rows whose cells fill several blocks of the cell memory.
std::string LargeSheet()
{
    std::string records;
    for (std::uint16_t r = 0; r < 12000; ++r) {
        for (std::uint16_t c = 0; c < 28; ++c)
            records += Record(0x0203, U16(r) + U16(c) + U16(15) + F64(r * 100.0 + c + 0.5));
    }
    return records;
}

TEST(XlsReadMemory, ReadingAgainAndAgainGivesTheMemoryOfEachReadBack)
{
    testing_support::TempDir dir;
    const std::string path = dir / "large.xls";
    WriteXlsFile(path, BuildStream(MinimalGlobals(), {{"Daten", LargeSheet()}}));

    auto readOnce = [&] {
        platform::Workbook book;
        book.Read(path);
        ASSERT_EQ(book.Sheet(0).CellText(27, 11999), "1199927.5");
    };
    readOnce();
    const MemoryState first = CurrentMemory();
    for (int i = 0; i < 20; ++i)
        readOnce();
    const MemoryState last = CurrentMemory();

    // Each read kept would add a mapping and 4 MB for its window alone, and
    // up to 2 MB for the room around each mapping of its own pages: twenty
    // reads add far more than the slack, which leaves room for what the
    // heap (or the sanitizer's shadow memory) keeps.
    constexpr std::uint64_t kSlack = std::uint64_t{16} << 20;
    EXPECT_LE(last.mappings, first.mappings + 4);
    EXPECT_LE(last.mappedBytes, first.mappedBytes + kSlack);
    EXPECT_LE(last.residentBytes, first.residentBytes + kSlack);
}

}  // namespace
