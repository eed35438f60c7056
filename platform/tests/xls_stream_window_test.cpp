// The window a file's workbook stream is read through: whatever the reader
// asks for, and however seldom it reports where it is done, every byte comes
// out as it is in the stream, while the window moves on, grows or holds it
// all.

#include "core/tests/test_support.h"
#include "platform/tests/xls_test_support.h"
#include "platform/xls/ole_container.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using testing_support::TempDir;

// A stream three times the window, no two neighbouring bytes alike.
std::string PatternStream()
{
    std::string bytes(std::size_t{12} << 20, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) % 256);
    return bytes;
}

// What the reader does next: it is done with the bytes before `doneBefore`
// (nothing when 0), then asks for [begin, end).
struct Step {
    std::size_t doneBefore;
    std::size_t begin;
    std::size_t end;
};

// Pieces of `piece` bytes from the start to the end, reporting where it is
// every `reportEvery` bytes (never when 0).
std::vector<Step> Through(std::size_t size, std::size_t piece, std::size_t reportEvery)
{
    std::vector<Step> steps;
    std::size_t reported = 0;
    for (std::size_t at = 0; at < size; at += piece) {
        std::size_t done = 0;
        if (reportEvery != 0 && at >= reported + reportEvery)
            done = reported = at;
        steps.push_back({done, at, std::min(size, at + piece)});
    }
    return steps;
}

struct WindowCase {
    const char* name;
    std::function<std::vector<Step>(std::size_t size)> steps;
};

class XlsStreamWindow : public testing::TestWithParam<WindowCase> {};

TEST_P(XlsStreamWindow, GivesEveryByteAsItIsInTheStream)
{
    TempDir dir;
    const std::string stream = PatternStream();
    xls_test::WriteXlsFile(dir / "Muster.xls", stream);
    platform::xls::OleDocument others;
    platform::xls::WorkbookStreamInput input = platform::xls::ReadCompoundFile(dir / "Muster.xls", others);
    ASSERT_EQ(input.Size(), stream.size());
    for (const Step& step : GetParam().steps(stream.size())) {
        if (step.doneBefore != 0)
            input.DoneBefore(step.doneBefore);
        const char* bytes = input.Bytes(step.begin, step.end);
        ASSERT_EQ(std::memcmp(bytes, stream.data() + step.begin, step.end - step.begin), 0)
            << "bytes " << step.begin << " to " << step.end;
    }
    EXPECT_NO_THROW(input.Close());
}

INSTANTIATE_TEST_SUITE_P(
    Readers, XlsStreamWindow,
    testing::Values(
        WindowCase{"ReportingEveryFewPages", [](std::size_t size) { return Through(size, 1000, 64 << 10); }},
        WindowCase{"ReportingEveryFewMegabytes", [](std::size_t size) { return Through(size, 8224, 3 << 20); }},
        WindowCase{"NeverReporting", [](std::size_t size) { return Through(size, 777, 0); }},
        WindowCase{"AskingForMoreThanTheWindowJustAfterReporting",
                   [](std::size_t size) {
                       // The window is full, the reader is done with a few
                       // bytes of it and asks for more than it holds.
                       return std::vector<Step>{{0, 0, 4 << 20}, {100, 100, (4 << 20) + 5000},
                                                {3 << 20, 3 << 20, (9 << 20) + 7}, {9 << 20, 9 << 20, size}};
                   }},
        WindowCase{"AskingForAllAtOnce", [](std::size_t size) { return std::vector<Step>{{0, 0, size}}; }}),
    [](const testing::TestParamInfo<WindowCase>& p) { return std::string(p.param.name); });

}  // namespace
