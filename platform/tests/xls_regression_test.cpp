// Damaged inputs: the ones the fuzz target ever found (kept in the folder
// xls_regressions), and every truncation and many byte changes of a small
// workbook. Each must be refused with an error or read soundly.

#include "core/tests/test_support.h"
#include "platform/tests/xls_input_check.h"
#include "platform/tests/xls_test_support.h"
#include "platform/workbook.h"
#include "platform/xls/biff_writer.h"
#include "platform/xls/biff_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using namespace xls_test;

TEST(XlsRegression, InputsTheFuzzerFoundAreHandled)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(KORVANE_XLS_REGRESSIONS)) {
        if (entry.path().filename().string().front() != '.')
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files)
        EXPECT_EQ(CheckWorkbookInput(testing_support::ReadFile(file.string())), "") << file;
}

// A small stream with most record kinds the reader knows.
std::string SampleStream()
{
    const std::string cell = U16(0) + U16(0) + U16(15);
    std::string sheet = Record(0x0200, U32(0) + U32(4) + U16(0) + U16(4) + U16(0)) +
                        Record(0x0208, U16(0) + U16(0) + U16(4) + U16(300) + U32(0) + U32(0x000F01C0)) +
                        Record(0x00FD, cell + U32(0)) + Record(0x027E, U16(0) + U16(1) + U16(15) + U32(0x3FF80000)) +
                        Record(0x00BD, U16(1) + U16(0) + U16(15) + U32(10) + U16(15) + U32(14) + U16(1)) +
                        Record(0x0205, U16(2) + U16(0) + U16(15) + U8(1) + U8(0)) +
                        Record(0x00BE, U16(2) + U16(1) + U16(15) + U16(15) + U16(2)) +
                        Record(0x0204, U16(3) + U16(0) + U16(15) + U16(3) + U8(0) + "abc") +
                        Record(0x0006, U16(3) + U16(1) + U16(15) + U8(0) + std::string(5, '\0') + U16(0xFFFF) + U16(0) +
                                           U32(0) + U16(3) + U8(0x1E) + U16(7)) +
                        Record(0x0207, U16(2) + U8(1) + U16(0x3A9)) + Record(0x003C, U8(1) + U16(0x3A9)) +
                        Record(0x00E5, U16(1) + U16(0) + U16(1) + U16(0) + U16(1)) + Record(0x023E, std::string(18, '\0'));
    const std::string sst = Record(0x00FC, U32(1) + U32(2) + U16(4) + U8(0) + "ab") + Record(0x003C, U8(1) + U16(0x3A9) + U16(0x3A9) + U16(1) + U8(0) + "z");
    return BuildStream(MinimalGlobals() + sst, {{"Daten", sheet}, {"Zwei", Record(0x0203, cell + F64(2.5))}});
}

TEST(XlsRegression, EveryTruncationIsHandled)
{
    const std::string stream = SampleStream();
    platform::xls::WorkbookData data;
    ASSERT_NO_THROW(platform::xls::ReadWorkbookStream(stream, data));
    ASSERT_EQ(data.sheets.size(), 2u);
    ASSERT_EQ(CheckWorkbookInput(stream), "");
    for (std::size_t length = 0; length < stream.size(); ++length)
        ASSERT_EQ(CheckWorkbookInput(stream.substr(0, length)), "") << "length " << length;
}

TEST(XlsRegression, ChangedBytesAreHandled)
{
    const std::string stream = SampleStream();
    std::uint64_t state = 12345;
    auto next = [&](std::uint64_t bound) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return (state >> 33) % bound;
    };
    for (int round = 0; round < 4000; ++round) {
        std::string changed = stream;
        const int changes = 1 + static_cast<int>(next(4));
        for (int i = 0; i < changes; ++i)
            changed[next(changed.size())] = static_cast<char>(next(256));
        ASSERT_EQ(CheckWorkbookInput(changed), "") << "round " << round;
    }
}

TEST(XlsRegression, DamagedCompoundDocumentsAreHandled)
{
    testing_support::TempDir dir;
    platform::Workbook book;
    book.AddSheet("Daten").SetText(0, 0, "x");
    book.Write(dir / "ok.xls");
    const std::string file = testing_support::ReadFile(dir / "ok.xls");
    for (std::size_t length = 0; length < file.size(); length += 97)
        ASSERT_EQ(CheckWorkbookInput(file.substr(0, length)), "") << "length " << length;
    std::uint64_t state = 99;
    for (int round = 0; round < 1500; ++round) {
        std::string changed = file;
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // Change a byte in the header and directory sectors, where the
        // container's structure is.
        const std::size_t at = (state >> 33) % std::min<std::size_t>(changed.size(), 2048);
        changed[at] = static_cast<char>((state >> 20) & 0xFF);
        ASSERT_EQ(CheckWorkbookInput(changed), "") << "round " << round;
    }
}

}  // namespace
