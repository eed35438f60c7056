/*
 * Checks that ComputeSortOrders fills the four order arrays of the form and writes them to the
 * second sheet, one column per order. A test opens rows, computes, and compares the arrays or the
 * sheet; an order lists sheet rows, so 2, 1, 3 means that sheet row 2 comes first. DateKey and
 * RandomPermutation are tested on their own, without a workbook.
 */
#include "entry/workbook/sort_orders.h"

#include "entry/workbook/tests/workbook_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace entry {
namespace {

using workbook_testing::RowTexts;
using workbook_testing::WorkbookFormTest;

std::vector<std::uint32_t> Items(const core::HugeCardArray& order)
{
    // Takes positions 1 to HighWater, so an order computed from a sheet without data rows gives an
    // empty list.
    return {order.Items.begin() + 1, order.Items.begin() + order.HighWater + 1};
}

class SortOrders : public WorkbookFormTest {
protected:
    std::vector<std::string> status;
    SortStatus Status()
    {
        // Joins both texts without a separator, so a message can be compared as one string. The
        // callback holds this and must not outlive the fixture.
        return [this](const std::string& a, const std::string& b) { status.push_back(a + b); };
    }
};

TEST(DateKey, TurnsDayMonthYearIntoYearMonthDay)
{
    // The parts change places so that plain text comparison sorts by date. A missing part stays
    // empty but keeps its dot, and since "." sorts before the digits, an empty date comes first.
    const std::pair<std::string, std::string> cases[] = {
        {"02.03.2007", "2007.03.02"},
        {"15.01.2007", "2007.01.15"},
        {"", ".."},
        {"15.01", ".01.15"},  // no year: the parts that exist
        {"15", "..15"},
    };
    // Taken by value because DateKey rewrites its argument and the table is const.
    for (auto [text, expected] : cases) {
        DateKey(text);
        EXPECT_EQ(text, expected);
    }
}

TEST(RandomPermutation, IsAPermutationAndTheSameInEveryRun)
{
    core::HugeCardArray a, b;
    core::InitArray("Sort", a, 50, 4);
    core::InitArray("Sort", b, 50, 4);
    // Two arrays filled separately must agree, so the result may not depend on a seed that
    // changes. The sorted comparison below shows that each number from 1 to 50 occurs once.
    RandomPermutation(a, 50);
    RandomPermutation(b, 50);
    EXPECT_EQ(Items(a), Items(b));
    auto sorted = Items(a);
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::uint32_t> expected(50);
    std::iota(expected.begin(), expected.end(), 1u);
    EXPECT_EQ(sorted, expected);
}

// Each order's keys put the padded number before the longer one, and the
// dates by year, month and day; no case depends on the order of equal keys.
TEST_F(SortOrders, NumbersCompareAsPaddedAndDatesByYearThenMonth)
{
    // Rows 1 and 2 would change places without the keys: as plain text "10" sorts before "2", "12"
    // before "7", and "02.03.2007" before "15.01.2007".
    OpenWith({
        {{54, "W1"}, {55, "10"}, {53, "Q"}, {39, "P"}, {37, "12"}, {26, "S"}, {29, "12"}, {56, "02.03.2007"}},
        {{54, "W1"}, {55, "2"}, {53, "Q"}, {39, "P"}, {37, "7"}, {26, "S"}, {29, "7"}, {56, "15.01.2007"}},
        {{54, "W2"}, {55, "1"}, {53, "R"}, {39, "P"}, {37, "1"}, {26, "T"}, {29, "1"}, {56, ""}},
    });
    ASSERT_TRUE(ComputeSortOrders(form, "/base", Status()));
    EXPECT_EQ(Items(form.CoWorkerOrder), (std::vector<std::uint32_t>{2, 1, 3}));   // batch 02 before 10
    EXPECT_EQ(Items(form.QuotationOrder), (std::vector<std::uint32_t>{2, 1, 3}));  // plate 007 before 012
    EXPECT_EQ(Items(form.ComplexOrder), (std::vector<std::uint32_t>{2, 1, 3}));    // find unit 0007 before 0012
    EXPECT_EQ(Items(form.DateTimeOrder), (std::vector<std::uint32_t>{3, 2, 1}));   // empty, January, March
    EXPECT_EQ(status.front(), "Sorting...");
    EXPECT_EQ(status.back(), "Image Path: /base");
}

TEST_F(SortOrders, TimeDecidesBetweenRowsOfOneDayAndActiveOrderStays)
{
    // The dates are equal, so column 57 alone decides. The later time comes first in the sheet, so
    // an order left in sheet order would fail.
    OpenWith({
        {{56, "01.01.2008"}, {57, "12:00:01"}},
        {{56, "01.01.2008"}, {57, "09:30:00"}},
    });
    form.ActiveOrder = RowOrderIndex;
    // An empty callback is accepted; the status texts are optional.
    ASSERT_TRUE(ComputeSortOrders(form, "", {}));
    EXPECT_EQ(Items(form.DateTimeOrder), (std::vector<std::uint32_t>{2, 1}));
    EXPECT_EQ(form.ActiveOrder, RowOrderIndex);
}

TEST_F(SortOrders, SecondSheetHoldsHeadersAndEachOrderAsAPermutationOfIntegers)
{
    std::vector<RowTexts> rows;
    // The co-worker is the same in all rows, so parts of the keys tie. The test therefore checks
    // only that each column holds every row number once, not their sequence.
    for (int i = 0; i < 7; ++i)
        rows.push_back({{53, i % 2 ? "A" : "B"}, {54, "W"}, {56, "0" + std::to_string(i + 1) + ".01.2000"}});
    OpenWith(rows);
    ASSERT_TRUE(ComputeSortOrders(form, "", {}));
    const platform::Worksheet sheet = std::as_const(form.Book()).Sheet(1);
    const char* headers[] = {"Co-worker", "Quotation", "Complex", "Date/Time"};
    for (std::uint32_t c = 0; c < 4; ++c) {
        EXPECT_EQ(sheet.TypeOf(c, 0), platform::CellType::Text);
        EXPECT_EQ(sheet.CellText(c, 0), headers[c]);
        std::vector<std::uint32_t> column;
        for (std::uint32_t r = 1; r <= 7; ++r) {
            EXPECT_EQ(sheet.TypeOf(c, r), platform::CellType::Number);
            column.push_back(static_cast<std::uint32_t>(sheet.NumberAt(c, r)));
        }
        std::sort(column.begin(), column.end());
        EXPECT_EQ(column, (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6, 7})) << headers[c];
    }
    EXPECT_EQ(sheet.LastRow(), 7u);
}

TEST_F(SortOrders, AShorterSheetLeavesNoStaleRowsAndAnEmptySheetOnlyHeaders)
{
    OpenWith({{{53, "A"}}, {{53, "B"}}, {{53, "C"}}});
    ASSERT_TRUE(ComputeSortOrders(form, "", {}));
    // The second run has one row less. Without clearing, the entry for row 3 of the first run
    // would stay below the new ones.
    ASSERT_TRUE(form.DeleteRowFromExcel(3));
    ASSERT_TRUE(ComputeSortOrders(form, "", {}));
    EXPECT_EQ(std::as_const(form.Book()).Sheet(1).LastRow(), 2u);

    // From the bottom up, because deleting row 1 first would turn row 2 into row 1.
    form.DeleteRowFromExcel(2);
    form.DeleteRowFromExcel(1);
    ASSERT_TRUE(ComputeSortOrders(form, "", {}));
    const platform::Worksheet sheet = std::as_const(form.Book()).Sheet(1);
    EXPECT_EQ(sheet.LastRow(), 0u);
    EXPECT_EQ(sheet.CellText(1, 0), "Quotation");
    EXPECT_EQ(form.QuotationOrder.HighWater, 0u);
}

TEST_F(SortOrders, AWorkbookWithoutSecondSheetGetsOne)
{
    // Built by hand, because the header template that OpenWith uses already brings a second sheet.
    // Sheet column 52 is field 53, so "A" in row 2 puts that row first.
    platform::Workbook book;
    platform::Worksheet first = book.AddSheet("Records");
    first.SetText(0, 0, "F1");
    first.SetText(52, 1, "B");
    first.SetText(52, 2, "A");
    book.Write(JobFile());
    ASSERT_TRUE(form.OpenExcelFile());
    ASSERT_TRUE(ComputeSortOrders(form, "", {}));
    ASSERT_EQ(form.Book().SheetCount(), 2);
    EXPECT_EQ(Items(form.QuotationOrder), (std::vector<std::uint32_t>{2, 1}));
    EXPECT_EQ(std::as_const(form.Book()).Sheet(1).NumberAt(1, 1), 2.0);
}

}  // namespace
}  // namespace entry
