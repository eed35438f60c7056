/*
 * Drives OpenExcel with a fake port that is given the mask's result codes in advance and records
 * the calls as named events. Each case compares the whole event list, so order and repetition
 * count as much as presence. A separate test covers a workbook that does not open.
 */
#include "entry/session/data_entry_loop.h"

#include "entry/session/tests/fake_data_entry_port.h"

#include <gtest/gtest.h>

using entry_testing::FakeDataEntryPort;

namespace {

using Events = std::vector<std::string>;

struct LoopCase {
    const char* name;
    bool editMode;
    std::deque<int> results;
    Events expected;
};

// GoogleTest finds this by argument-dependent lookup and names a failing case by it instead of
// dumping the struct's bytes.
void PrintTo(const LoopCase& loopCase, std::ostream* out)
{
    *out << loopCase.name;
}

class DataEntryLoop : public testing::TestWithParam<LoopCase> {};

TEST_P(DataEntryLoop, FollowsTheMaskResult)
{
    FakeDataEntryPort port;
    port.editMode = GetParam().editMode;
    port.results = GetParam().results;
    entry::OpenExcel(port);
    EXPECT_EQ(port.events, GetParam().expected);
    // The event list alone does not say whether scripted codes were left over, so that is checked
    // separately.
    EXPECT_TRUE(port.results.empty()) << "the loop ended before the mask's last result";
}

// What precedes the loop in both modes; input mode then adds a second "watcher" on its first pass,
// edit mode goes straight to "show".
const Events Start = {"open", "watcher go", "watcher"};

Events StartThen(const Events& more)
{
    Events events = Start;
    events.insert(events.end(), more.begin(), more.end());
    return events;
}

// In the edit-mode case 100 brings no "next record", unlike the same code in input mode. The names
// also become test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, DataEntryLoop,
    testing::Values(
        LoopCase{"ExitEndsAtOnce", false, {102}, StartThen({"watcher", "show", "close"})},
        LoopCase{"SaveShowsTheMaskAgainOnANewRecord",
                 false,
                 {100, 100, 102},
                 StartThen({"watcher", "show", "next record", "watcher", "show", "next record", "watcher", "show",
                            "close"})},
        LoopCase{"OtherCodeShowsTheMaskAsItIs", false, {7, 102},
                 StartThen({"watcher", "show", "watcher", "show", "close"})},
        LoopCase{"EditModeShowsAgainWithoutANewRecord", true, {100, 0, 102},
                 StartThen({"show", "show", "show", "close"})}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(DataEntryLoopOpen, AWorkbookThatCannotBeOpenedShowsNoMask)
{
    FakeDataEntryPort port;
    port.opens = false;
    entry::OpenExcel(port);
    // No "close" either: OpenExcel returns before CloseWorkbook when nothing was opened.
    EXPECT_EQ(port.events, Events{"open"});
}

}  // namespace
