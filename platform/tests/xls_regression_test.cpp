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
    // Directory order is unspecified; sorting makes failures come in the same order on each run.
    std::sort(files.begin(), files.end());
    // CheckWorkbookInput gives an empty string when the input is handled and a description
    // otherwise. EXPECT goes on to the next file after a failure.
    for (const auto& file : files)
        EXPECT_EQ(CheckWorkbookInput(testing_support::ReadFile(file.string())), "") << file;
}

TEST(XlsRegression, EveryTruncationIsHandled)
{
    const std::string stream = RecordKindsSample();
    platform::xls::WorkbookData data;
    // The whole sample must read without error first, so that the cuts below start from a valid
    // stream.
    ASSERT_NO_THROW(platform::xls::ReadWorkbookStream(stream, data));
    ASSERT_EQ(data.sheets.size(), 2u);
    ASSERT_EQ(CheckWorkbookInput(stream), "");
    for (std::size_t length = 0; length < stream.size(); ++length)
        ASSERT_EQ(CheckWorkbookInput(stream.substr(0, length)), "") << "length " << length;
}

TEST(XlsRegression, ChangedBytesAreHandled)
{
    const std::string stream = RecordKindsSample();
    // A fixed start value makes a failing round repeat exactly.
    std::uint64_t state = 12345;
    // The product wraps modulo 2^64, as unsigned arithmetic does. The upper 31 bits are used
    // because the low bits of such a generator repeat after short periods.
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
    // Steps of 97 keep the number of cuts small, and as 97 shares no factor with 512 the cuts fall
    // at changing places within a sector.
    for (std::size_t length = 0; length < file.size(); length += 97)
        ASSERT_EQ(CheckWorkbookInput(file.substr(0, length)), "") << "length " << length;
    std::uint64_t state = 99;
    for (int round = 0; round < 1500; ++round) {
        std::string changed = file;
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // Change a byte in the header and directory sectors, where the
        // container's structure is.
        const std::size_t at = (state >> 33) % std::min<std::size_t>(changed.size(), 2048);
        // The value comes from bits 20 to 27 and the position from bits 33 up, so one state gives
        // two separate numbers.
        changed[at] = static_cast<char>((state >> 20) & 0xFF);
        ASSERT_EQ(CheckWorkbookInput(changed), "") << "round " << round;
    }
}

}  // namespace
