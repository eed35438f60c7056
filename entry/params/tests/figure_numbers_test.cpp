/*
 * Checks the arithmetic on the figure columns 40 to 44 of a row, which hold number and letter of a
 * first figure, a sign, and number and letter of a second one. Most tests build a row with
 * Figures, run one operation and compare the five cells joined by Shown. They cover the step to
 * the next figure, the letter step on its own, the check and extension of a range, and the
 * transfer to the mask slots from 13 on. Numbers are kept as text, so values beyond 64 bits are
 * tried too.
 */
#include "entry/params/figure_numbers.h"

#include "core/tests/dialog_recorder.h"

#include <gtest/gtest.h>

using namespace entry;

namespace {

// A row with figure columns 40..44.
DATASET Figures(const std::string& f1, const std::string& l1, const std::string& sign, const std::string& f2,
                const std::string& l2)
{
    DATASET row;
    row.Cell[40] = f1;
    row.Cell[41] = l1;
    row.Cell[42] = sign;
    row.Cell[43] = f2;
    row.Cell[44] = l2;
    return row;
}

// The bars keep the cells apart: without them a letter in column 41 and the same letter in column
// 44 would give equal texts.
std::string Shown(const DATASET& row)
{
    return row.Cell[40] + "|" + row.Cell[41] + "|" + row.Cell[42] + "|" + row.Cell[43] + "|" + row.Cell[44];
}

}  // namespace

TEST(FigureNumbers, NextFigureNumber)
{
    // The step starts from the second figure if there is one, otherwise from the first. A letter
    // is advanced if present and its number stays; without a letter the number goes up by one and
    // is padded to two digits. The result lands in the first figure's cells and the range is
    // cleared: 05a-07c gives 07d.
    const struct {
        DATASET before;
        const char* after;
    } cases[] = {
        {Figures("05", "", "", "", ""), "06||||"},
        {Figures("9", "", "", "", ""), "10||||"},
        {Figures("99", "", "", "", ""), "100||||"},
        {Figures("1", "", "", "", ""), "02||||"},
        {Figures("05", "a", "", "", ""), "05|b|||"},
        {Figures("05", "z", "", "", ""), "05|a|||"},
        {Figures("05", "Z", "", "", ""), "05|A|||"},
        {Figures("05", "az", "", "", ""), "05|ba|||"},
        {Figures("05", "", "-", "07", ""), "08||||"},
        {Figures("05", "a", "-", "07", "c"), "07|d|||"},
        {Figures("05", "", ",", "06", ""), "07||||"},
        {Figures("5", "", "-", "7", ""), "08||||"},
        {Figures("", "", "", "", ""), "||||"},
        {Figures("", "", "-", "", ""), "||||"},  // nothing to advance; the range sign goes
        {Figures("7a", "", "", "", ""), "01||||"},  // not a number: counts as 0
        {Figures("99999999999999999999", "", "", "", ""), "100000000000000000000||||"},
    };
    for (const auto& c : cases) {
        DATASET row = c.before;
        // Column 39 lies just before the figure columns and must come through unchanged.
        row.Cell[39] = "P";
        SCOPED_TRACE(Shown(c.before));
        EXPECT_TRUE(NextFigureNumber(row));
        EXPECT_EQ(Shown(row), c.after);
        EXPECT_EQ(row.Cell[39], "P");
    }
}

TEST(FigureNumbers, IncrementAlphaSuffix)
{
    // The step begins at the last character. z, Z and 9 wrap to a, A and 0 and carry to the left,
    // so "az" gives "ba". A carry out of the first character is dropped: "99" gives "00", without
    // growing longer. The call returns true even where the character stays.
    const struct {
        const char* before;
        const char* after;
    } cases[] = {{"", "a"}, {"a", "b"}, {"9", "0"}, {"a9", "b0"}, {"99", "00"}, {"Zz", "Aa"}, {"b-", "b."},
                 {"az", "ba"}, {"~", "\x7f"}, {"a\x7f", "a\x7f"},
                 // Beyond ASCII: the next code point, with the carry rules of ASCII.
                 {"ä", "å"}, {"05ä", "05å"}, {"aä", "aå"}, {"ä9", "å0"}, {"äz", "åa"}, {"ž", "ſ"},
                 {"\xE2\x82\xAC", "\xE2\x82\xAD"}, {"\xF0\x9D\x94\x9E", "\xF0\x9D\x94\x9F"},
                 // No successor: the character stays and the increment ends.
                 {"ÿ", "ÿ"}, {"ÿ9", "ÿ0"}, {"a\xC3", "a\xC3"}, {"\xED\x9F\xBF", "\xED\x9F\xBF"}};
    for (const auto& c : cases) {
        std::string text = c.before;
        EXPECT_TRUE(IncrementAlphaSuffix(text));
        EXPECT_EQ(text, c.after) << '"' << c.before << '"';
    }
}

TEST(FigureNumbers, CheckFigureRange)
{
    // The count is last minus first plus one: 03-06 gives 4, and with equal numbers the letters
    // are counted, so 05a-05c gives 3. Direct neighbours such as 3 and 4 turn the sign into ","
    // and count 2. A wider gap without a sign, 3 and 9, counts as one figure. From 1 to twenty
    // nines the count would not fit into 32 bits, and the range is refused.
    const struct {
        const char *f1, *l1, *f2, *l2, *signBefore;
        bool ok;
        const char* signAfter;
        std::uint32_t count;  // 99: unchanged
    } cases[] = {
        {"3", "", "4", "", "", true, ",", 2},
        {"3", "", "4", "", "-", true, ",", 2},
        {"03", "", "06", "", "-", true, "-", 4},
        {"6", "", "3", "", "-", false, "-", 99},
        {"6", "", "3", "", "", false, "", 99},
        {"05", "a", "05", "c", "-", true, "-", 3},
        {"3", "", "9", "", "", true, "", 1},
        {"3", "", "", "", "", true, "", 1},
        // A "-" range that would count fewer than one figure is refused.
        {"05", "c", "05", "a", "-", false, "-", 99},
        {"05", "a", "", "", "-", false, "-", 99},
        {"7", "", "x", "", "-", false, "-", 99},
        {"1", "", "99999999999999999999", "", "-", false, "-", 99},
        {"99999999999999999999", "", "100000000000000000000", "", "", true, ",", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.f1) + c.l1 + c.signBefore + c.f2 + c.l2);
        testing_support::DialogRecorder dialogs;
        std::string sign = c.signBefore;
        // No accepted case counts 99, so finding it afterwards shows that a refusal left the count
        // alone.
        std::uint32_t count = 99;
        EXPECT_EQ(CheckFigureRange(c.f1, c.l1, c.f2, c.l2, sign, count), c.ok);
        EXPECT_EQ(sign, c.signAfter);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(dialogs.dialogs().size(), c.ok ? 0u : 1u);
    }
}

TEST(FigureNumbers, DescendingRangeMessage)
{
    testing_support::DialogRecorder dialogs;
    std::string sign = "-";
    std::uint32_t count = 5;
    EXPECT_FALSE(CheckFigureRange("6", "", "3", "", sign, count));
    // Stops the test if no dialog came, because the next lines read element 0.
    ASSERT_EQ(dialogs.dialogs().size(), 1u);
    EXPECT_EQ(dialogs.dialogs()[0].text, "Error with Figures:6-3");
    EXPECT_EQ(dialogs.dialogs()[0].type, core::DialogType::Error);
}

TEST(FigureNumbers, ExtendFigureRangeChain)
{
    DATASET row = Figures("03", "", "", "", "");
    // Each call goes on from the row the last one left: a single 03 becomes 03,04, then the sign
    // changes to "-" for 03-05, and from there just the end moves.
    const char* const chain[] = {"03||,|04|", "03||-|05|", "03||-|06|"};
    for (const char* expected : chain) {
        EXPECT_TRUE(ExtendFigureRange(row));
        EXPECT_EQ(Shown(row), expected);
    }
    // The end 05b moves to 06 and loses its letter, while the start keeps its a.
    DATASET lettered = Figures("03", "a", "-", "05", "b");
    ExtendFigureRange(lettered);
    EXPECT_EQ(Shown(lettered), "03|a|-|06|");
}

TEST(FigureNumbers, SmallOperations)
{
    // Works from the first figure alone: 07 becomes "8", without the leading zero that
    // NextFigureNumber would write, and the other four cells are emptied. An empty number counts
    // as 0 and gives "1".
    DATASET row = Figures("07", "b", "-", "09", "c");
    IncrementFigure1(row);
    EXPECT_EQ(Shown(row), "8||||");
    DATASET empty = Figures("", "", "", "", "");
    IncrementFigure1(empty);
    EXPECT_EQ(Shown(empty), "1||||");

    DATASET range = Figures("07", "b", "-", "09", "c");
    ClearFigureRange(range);
    EXPECT_EQ(Shown(range), "07|b|||");

    MASKRECORD mask;
    // The row gets a plain "1" but slot 13 gets "01", so the padding belongs to the mask here.
    ResetFigures(range, mask);
    EXPECT_EQ(Shown(range), "1||||");
    EXPECT_EQ(mask.Slot[13], "01");
    EXPECT_EQ(mask.Slot[14] + mask.Slot[15] + mask.Slot[16] + mask.Slot[17], "");
}

TEST(FigureNumbers, PlusOneButtonFillsTheFigureSlots)
{
    // The second figure, 6, is the one advanced, and the padded "07" appears in the row as well as
    // in slot 13.
    DATASET row = Figures("5", "", ",", "6", "");
    MASKRECORD mask;
    IncAbbGesamtClick(row, mask);
    EXPECT_EQ(Shown(row), "07||||");
    EXPECT_EQ(mask.Slot[13], "07");

    DATASET range = Figures("3", "", "-", "7", "");
    // Slot 13 takes the first number, 15 the sign and 16 the second number. Both numbers are
    // padded on the way, 3 to "03" and 7 to "07".
    FiguresToMask(range, mask);
    EXPECT_EQ(mask.Slot[13], "03");
    EXPECT_EQ(mask.Slot[15], "-");
    EXPECT_EQ(mask.Slot[16], "07");
}
