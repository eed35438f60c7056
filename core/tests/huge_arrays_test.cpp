/*
 * Checks how HugeCardArray and HugeStringArray bound their accesses and what they report when they
 * refuse one. Writes are limited by Capacity and raise HighWater, while reads are limited by
 * HighWater, so an index can be writable long before it is readable. A refused access returns
 * false or a null pointer and hands a text to a reporter that all arrays share. ReportRecorder
 * replaces that reporter for the length of a test, and the tests compare its last text with a
 * prefix, the array name, the index and the limit.
 */
#include "core/huge_arrays.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace core;

namespace {

// Records the range-error texts while it lives.
class ReportRecorder {
public:
    // The lambda holds its own shared_ptr to the list, so the installed reporter keeps the list
    // alive by itself and does not depend on the recorder object.
    ReportRecorder()
        : texts_(std::make_shared<std::vector<std::string>>()),
          previous_(SetHugeArrayErrorReporter([t = texts_](const std::string& text) { t->push_back(text); }))
    {
    }
    // Puts back the reporter that was active before. Nested recorders must therefore end in
    // reverse order of creation, as local variables do.
    ~ReportRecorder() { SetHugeArrayErrorReporter(std::move(previous_)); }
    // A copy would put the same previous reporter back a second time when it is destroyed.
    ReportRecorder(const ReportRecorder&) = delete;
    ReportRecorder& operator=(const ReportRecorder&) = delete;

    // The last text, and forgets all of them.
    std::string take()
    {
        // An empty text stands for "nothing reported", so comparing the result with an expected
        // text fails if the report did not come.
        std::string last = texts_->empty() ? "" : texts_->back();
        texts_->clear();
        return last;
    }
    bool empty() const { return texts_->empty(); }

private:
    // Must stay declared before previous_: members are initialised in this order, and the lambda
    // passed while previous_ is initialised copies texts_.
    std::shared_ptr<std::vector<std::string>> texts_;
    HugeArrayErrorReporter previous_;
};

// The array name and "\r\nIndex:<index>><limit>" follow these prefixes. The limit is Capacity for
// PutItem and HighWater for GetItem.
const std::string kPutCard = "HugeArrays.PutItem.HugeCardArray.ElementIndex out of Range:";
const std::string kGetCard = "HugeArrays.GetItem.HugeCardArray.ElementIndex out of Range:";
const std::string kPutString = "HugeArrays.PutItem.HugeStringArray.ElementIndex out of Range:";
// GetItemRef reports with this same prefix.
const std::string kGetString = "HugeArrays.GetItem.HugeStringArray.ElementIndex out of Range:";

}  // namespace

TEST(HugeArrays, PutUpToCapacityAndGetUpToHighWater)
{
    ReportRecorder reports;
    HugeStringArray a;
    ASSERT_TRUE(InitArray("ImagePath", a, 10, 544));
    EXPECT_EQ(a.Name, "ImagePath");
    EXPECT_EQ(a.Capacity, 10u);
    EXPECT_EQ(a.HighWater, 0u);
    // Capacity is the highest valid index, not a count: indices 0 to 10 need 11 items.
    EXPECT_EQ(a.Items.size(), 11u);

    std::string value = "unchanged";
    // Index 0 is readable before any write, because it is not above the HighWater of 0.
    EXPECT_TRUE(GetItem(a, 0, value));
    EXPECT_EQ(value, "");
    value = "unchanged";
    // Index 1 is within the capacity but above HighWater. A refused read must leave the caller's
    // variable alone.
    EXPECT_FALSE(GetItem(a, 1, value));
    EXPECT_EQ(value, "unchanged");
    EXPECT_EQ(reports.take(), kGetString + "ImagePath\r\nIndex:1>0");

    EXPECT_TRUE(PutItem(a, 7, "seven"));
    EXPECT_EQ(a.HighWater, 7u);
    EXPECT_TRUE(GetItem(a, 3, value));  // below the high-water mark, never written
    EXPECT_EQ(value, "");
    // Writing below the mark must not lower it, or item 7 would become unreadable.
    EXPECT_TRUE(PutItem(a, 3, "three"));
    EXPECT_EQ(a.HighWater, 7u);
    EXPECT_TRUE(GetItem(a, 7, value));
    EXPECT_EQ(value, "seven");

    EXPECT_TRUE(PutItem(a, 10, "ten"));
    EXPECT_FALSE(PutItem(a, 11, "eleven"));
    EXPECT_EQ(reports.take(), kPutString + "ImagePath\r\nIndex:11>10");
    EXPECT_EQ(a.HighWater, 10u);
    EXPECT_EQ(a.Items.size(), 11u);
    // Asserted, because the next line dereferences the pointer.
    ASSERT_NE(GetItemRef(a, 10), nullptr);
    EXPECT_EQ(*GetItemRef(a, 10), "ten");
}

TEST(HugeArrays, RefusalsReportTheOperationArrayIndexAndLimit)
{
    ReportRecorder reports;
    HugeCardArray sort;
    ASSERT_TRUE(InitArray("Sort", sort, 100, 4));
    EXPECT_FALSE(PutItem(sort, 101, 5));
    // Spelled out in full, so that the wording is checked without relying on kPutCard.
    EXPECT_EQ(reports.take(), "HugeArrays.PutItem.HugeCardArray.ElementIndex out of Range:Sort\r\nIndex:101>100");

    ASSERT_TRUE(PutItem(sort, 3, 33));
    std::uint32_t value = 99;
    // Index 5 would fit the capacity of 100, but the highest index written is 3, and that is the
    // limit reported.
    EXPECT_FALSE(GetItem(sort, 5, value));
    EXPECT_EQ(value, 99u);
    EXPECT_EQ(reports.take(), kGetCard + "Sort\r\nIndex:5>3");

    // A negative index from an int caller wraps to a large unsigned number
    // and is refused like any other index above the limit.
    const int negative = -1;
    EXPECT_FALSE(PutItem(sort, static_cast<std::uint32_t>(negative), 1));
    EXPECT_EQ(reports.take(), kPutCard + "Sort\r\nIndex:4294967295>100");
    EXPECT_FALSE(GetItem(sort, static_cast<std::uint32_t>(negative), value));
    EXPECT_EQ(reports.take(), kGetCard + "Sort\r\nIndex:4294967295>3");

    HugeStringArray names;
    ASSERT_TRUE(InitArray("ArchSexString", names, 2, 544));
    EXPECT_EQ(GetItemRef(names, 1), nullptr);
    EXPECT_EQ(reports.take(), kGetString + "ArchSexString\r\nIndex:1>0");

    // Successful accesses report nothing.
    EXPECT_TRUE(GetItem(sort, 3, value));
    EXPECT_EQ(value, 33u);
    EXPECT_TRUE(reports.empty());
}

TEST(HugeArrays, ArrayWithoutStorageRefusesEveryIndex)
{
    ReportRecorder reports;
    HugeCardArray never;  // InitArray not run
    HugeCardArray cleared;
    ASSERT_TRUE(InitArray("HashPointer2ImagePath", cleared, 10, 4));
    ASSERT_TRUE(PutItem(cleared, 5, 1));
    EXPECT_TRUE(ClearArray(cleared));
    EXPECT_EQ(cleared.Name, "");
    EXPECT_EQ(cleared.Capacity, 0u);
    EXPECT_EQ(cleared.HighWater, 0u);
    EXPECT_TRUE(cleared.Items.empty());

    // Both arrays have a limit of 0, so comparing index 0 with the limit alone would let it
    // through. It is refused because there are no items, which is why the text reads "Index:0>0".
    for (HugeCardArray* a : {&never, &cleared}) {
        std::uint32_t value = 42;
        EXPECT_FALSE(PutItem(*a, 0, 1));
        EXPECT_EQ(reports.take(), kPutCard + "\r\nIndex:0>0");
        EXPECT_FALSE(GetItem(*a, 0, value));
        EXPECT_EQ(reports.take(), kGetCard + "\r\nIndex:0>0");
        EXPECT_EQ(value, 42u);
        EXPECT_TRUE(a->Items.empty());
    }

    HugeStringArray strings;
    ASSERT_TRUE(InitArray("x", strings, 3, 544));
    ASSERT_TRUE(ClearArray(strings));
    std::string value;
    EXPECT_FALSE(PutItem(strings, 0, "a"));
    EXPECT_FALSE(GetItem(strings, 0, value));
    EXPECT_EQ(GetItemRef(strings, 0), nullptr);
}

TEST(HugeArrays, ReinitialisingKeepsItemsButResetsTheHighWaterMark)
{
    HugeCardArray a;
    ASSERT_TRUE(InitArray("First", a, 100, 4));
    // Runs up to and including 100, the highest valid index, and stores index + 1000 so that kept
    // items can be recognised later.
    for (std::uint32_t i = 0; i <= 100; ++i)
        ASSERT_TRUE(PutItem(a, i, i + 1000));

    ASSERT_TRUE(InitArray("Second", a, 50, 4));
    EXPECT_EQ(a.Name, "Second");
    EXPECT_EQ(a.Capacity, 50u);
    EXPECT_EQ(a.HighWater, 0u);
    EXPECT_EQ(a.Items.size(), 51u);
    std::uint32_t value = 0;
    // Item 20 still holds 1020 but is hidden, since the mark is back at 0. The write to index 30
    // makes it readable again.
    EXPECT_FALSE(GetItem(a, 20, value));
    ASSERT_TRUE(PutItem(a, 30, 7));
    EXPECT_TRUE(GetItem(a, 20, value));
    EXPECT_EQ(value, 1020u);  // kept from before
    EXPECT_FALSE(PutItem(a, 51, 0));

    // Growing again: the kept items stay, the new ones are 0.
    ASSERT_TRUE(InitArray("Third", a, 60, 4));
    ASSERT_TRUE(PutItem(a, 60, 1));
    EXPECT_TRUE(GetItem(a, 50, value));
    EXPECT_EQ(value, 1050u);
    // Item 55 held 1055 before the array shrank to 51 items. Reading 0 shows that dropped items do
    // not come back when it grows.
    EXPECT_TRUE(GetItem(a, 55, value));
    EXPECT_EQ(value, 0u);
}

TEST(HugeArrays, CapacityWhoseItemCountWouldOverflowIsRefused)
{
    HugeCardArray a;
    ASSERT_TRUE(InitArray("Rows", a, 5, 4));
    ASSERT_TRUE(PutItem(a, 4, 9));
    // The array needs Capacity + 1 items, and 4294967295 + 1 wraps to 0 in 32 bits. The refusal
    // has to come before the name, limits or items are changed.
    EXPECT_FALSE(InitArray("Huge", a, 4294967295u, 4));
    // The array is as it was.
    EXPECT_EQ(a.Name, "Rows");
    EXPECT_EQ(a.Capacity, 5u);
    EXPECT_EQ(a.HighWater, 4u);
    EXPECT_EQ(a.Items.size(), 6u);

    HugeStringArray s;
    EXPECT_FALSE(InitArray("Huge", s, 4294967295u, 544));
    EXPECT_TRUE(s.Items.empty());
    EXPECT_FALSE(PutItem(s, 0, "x"));
}

TEST(HugeArrays, WithoutReporterRefusalsAreSilent)
{
    // An empty function switches reporting off, so a refusal must not try to call it. The previous
    // reporter is put back by hand at the end, which the EXPECT checks in between do not skip.
    const auto previous = SetHugeArrayErrorReporter({});
    HugeCardArray a;
    std::uint32_t value = 3;
    EXPECT_FALSE(GetItem(a, 1, value));
    EXPECT_EQ(value, 3u);
    SetHugeArrayErrorReporter(previous);
}
