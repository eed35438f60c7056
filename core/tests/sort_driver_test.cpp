/*
 * Checks QuickSort and HeapSort through the two callbacks they work with, since a sort is given a
 * count and never the data itself. Items holds the values, hands out callbacks that record what
 * the sort asks for, and notes positions outside 1..n as faults instead of touching memory there.
 * RunSort joins a sort to an Items, after which a test reads calls(), values() or faults(). Some
 * tests pin the exact sequence of calls for small inputs; others check order, range or the orEqual
 * flag, partly with a comparator that ignores orEqual.
 */
#include "core/sort_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace core;

namespace {

struct Call {
    char kind;  // 'L' for Less, 'S' for Swap
    std::uint32_t i, j;
    bool orEqual;
    // Compares kind and orEqual as well as the positions, so L(1,2,false) and S(1,2) differ though
    // their numbers agree.
    bool operator==(const Call&) const = default;
};

Call L(std::uint32_t i, std::uint32_t j, bool orEqual) { return {'L', i, j, orEqual}; }
// A swap has no orEqual; the fixed false makes two swaps of the same positions compare equal.
Call S(std::uint32_t i, std::uint32_t j) { return {'S', i, j, false}; }

std::string Describe(const Call& c)
{
    if (c.kind == 'S')
        return "S(" + std::to_string(c.i) + "," + std::to_string(c.j) + ")";
    return "L(" + std::to_string(c.i) + "," + std::to_string(c.j) + (c.orEqual ? ",t)" : ",f)");
}

std::string Describe(const std::vector<Call>& calls)
{
    std::string s;
    for (const auto& c : calls)
        s += Describe(c) + " ";
    return s;
}

// Items 1..n in a vector (slot 0 unused) with callbacks that record every
// call and refuse to touch anything outside 1..n.
class Items {
public:
    // honoursOrEqual = false gives a comparator that answers a strict "<"
    // whatever orEqual says.
    explicit Items(std::vector<int> values, bool honoursOrEqual = true)
        : values_(std::move(values)), honoursOrEqual_(honoursOrEqual)
    {
        // The sorts count from 1, so a dummy in slot 0 lets a position index the vector directly.
        // It also keeps size() - 1 in n() from wrapping for an empty input.
        values_.insert(values_.begin(), 0);
    }

    std::uint32_t n() const { return static_cast<std::uint32_t>(values_.size() - 1); }
    std::vector<int> values() const { return {values_.begin() + 1, values_.end()}; }
    const std::vector<Call>& calls() const { return calls_; }
    const std::vector<std::string>& faults() const { return faults_; }

    // The callback holds this, so the Items must outlive it and must not be moved while it is in
    // use.
    LessCallback less()
    {
        return [this](std::uint32_t i, std::uint32_t j, bool orEqual) {
            // Recorded before the range check, so that calls() also shows a call out of range and
            // the fault can be described from back().
            calls_.push_back(L(i, j, orEqual));
            if (!InRange(i) || !InRange(j)) {
                // Recorded; answering true ends a runaway scan.
                faults_.push_back("Less outside 1..n: " + Describe(calls_.back()));
                return true;
            }
            // For two items of 7, Less(1, 2, true) answers true (7 <= 7) when orEqual is honoured
            // and false (7 < 7) when it is not.
            if (orEqual && honoursOrEqual_)
                return values_[i] <= values_[j];
            return values_[i] < values_[j];
        };
    }

    SwapCallback swap()
    {
        return [this](std::uint32_t i, std::uint32_t j) {
            calls_.push_back(S(i, j));
            if (i == j)
                faults_.push_back("Swap with itself: " + Describe(calls_.back()));
            if (!InRange(i) || !InRange(j)) {
                faults_.push_back("Swap outside 1..n: " + Describe(calls_.back()));
                return;
            }
            std::swap(values_[i], values_[j]);
        };
    }

private:
    // Positions are unsigned, so a step below 0 wraps to a huge value and fails the upper bound;
    // slot 0 needs the lower one.
    bool InRange(std::uint32_t p) const { return p >= 1 && p < values_.size(); }

    std::vector<int> values_;
    bool honoursOrEqual_;
    std::vector<Call> calls_;
    std::vector<std::string> faults_;
};

using SortRoutine = void (*)(std::uint32_t, const LessCallback&, const SwapCallback&);

struct NamedSort {
    const char* name;
    SortRoutine sort;
};

const NamedSort kSorts[] = {{"QuickSort", &QuickSort}, {"HeapSort", &HeapSort}};

void RunSort(const NamedSort& s, Items& items) { s.sort(items.n(), items.less(), items.swap()); }

}  // namespace

TEST(SortDriver, NoCallbackForZeroOrOneItem)
{
    for (const auto& s : kSorts) {
        for (const auto& values : {std::vector<int>{}, std::vector<int>{5}}) {
            Items items(values);
            RunSort(s, items);
            EXPECT_TRUE(items.calls().empty()) << s.name << " n=" << values.size();
        }
    }
}

TEST(SortDriver, HeapSortOfTwoItemsComparesOnceAndSwapsRootLast)
{
    struct Case {
        std::vector<int> values;
        std::vector<Call> expected;
    };
    // For {2, 1} the comparison 2 < 1 fails, so the heap already stands and the single swap puts 2
    // last. The equal pair takes the same path, so its items change places: HeapSort is not
    // stable.
    const Case cases[] = {
        {{1, 2}, {L(1, 2, false), S(1, 2), S(1, 2)}},  // heap build moves 2 up, then it goes to the end
        {{2, 1}, {L(1, 2, false), S(1, 2)}},
        {{3, 3}, {L(1, 2, false), S(1, 2)}},
    };
    for (const auto& c : cases) {
        Items items(c.values);
        HeapSort(items.n(), items.less(), items.swap());
        EXPECT_EQ(items.calls(), c.expected) << Describe(items.calls());
        const auto result = items.values();
        EXPECT_TRUE(std::is_sorted(result.begin(), result.end()));
    }
}

// Eleven items get no partition step, twelve in the next test get one. The reversed input has 55
// inversions and a swap of neighbours removes one, so sorting it takes 55 swaps.
TEST(SortDriver, QuickSortLeavesElevenItemsToInsertionSort)
{
    Items items({11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1});
    QuickSort(items.n(), items.less(), items.swap());
    ASSERT_FALSE(items.calls().empty());
    // Insertion sort alone: only neighbours are compared or swapped, never
    // with orEqual, and the first call compares 2 with 1.
    EXPECT_EQ(items.calls().front(), L(2, 1, false));
    for (const auto& c : items.calls()) {
        EXPECT_FALSE(c.orEqual) << Describe(c);
        EXPECT_EQ(c.i, c.j + 1) << Describe(c);
    }
    EXPECT_EQ(items.values(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

// After the median step the positions hold 7 1 10 9 8 11 6 5 4 3 2 12, with the pivot 7 in front.
// The upward scan stops at 10 (7 <= 10), the downward one at 2 (2 <= 7), and the two are swapped;
// this repeats until the scans cross at 8 and 7. The last swap leaves 6 1 2 3 4 5 7 11 8 9 10 12.
TEST(SortDriver, QuickSortPartitionsTwelveItemsOnceThenInsertionSorts)
{
    Items items({12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1});
    QuickSort(items.n(), items.less(), items.swap());

    // Median of three (middle 7 to position 2; then 1 < 7 and 7 < 12 swap; 7
    // becomes the pivot at 1), the two scans, and the pivot to its place 7.
    const std::vector<Call> partition = {
        S(6, 2),       L(12, 2, false), S(12, 2),      L(12, 1, false), S(12, 1),      L(1, 2, false),
        L(1, 3, true), L(11, 1, true),  S(3, 11),      L(1, 4, true),   L(10, 1, true), S(4, 10),
        L(1, 5, true), L(9, 1, true),   S(5, 9),       L(1, 6, true),   L(8, 1, true),  S(6, 8),
        L(1, 7, true), L(1, 8, true),   L(7, 1, true), S(1, 7),
    };
    ASSERT_GE(items.calls().size(), partition.size());
    const std::vector<Call> head(items.calls().begin(), items.calls().begin() + std::ptrdiff_t(partition.size()));
    EXPECT_EQ(head, partition) << Describe(head);
    // Both parts are short, so the rest is the final insertion sort.
    for (auto it = items.calls().begin() + std::ptrdiff_t(partition.size()); it != items.calls().end(); ++it)
        EXPECT_TRUE(!it->orEqual && it->i == it->j + 1) << Describe(*it);
    EXPECT_EQ(items.values(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

TEST(SortDriver, EqualItemsNeverTakeTheSortsOutsideTheRange)
{
    for (const auto& s : kSorts) {
        // With a strict comparator Less answers false for every pair of equal items, so a scan
        // that waits for true finds nothing to stop it before the end of the range.
        for (bool honoursOrEqual : {true, false}) {
            for (std::uint32_t n : {2u, 12u, 13u, 40u, 1000u}) {
                Items items(std::vector<int>(n, 7), honoursOrEqual);
                RunSort(s, items);
                // The message is built only when the check fails, so front() is not called on an
                // empty list.
                EXPECT_TRUE(items.faults().empty())
                    << s.name << " n=" << n << " honoursOrEqual=" << honoursOrEqual << ": " << items.faults().front();
            }
        }
    }
}

TEST(SortDriver, SortsOrderedReversedAndRandomInputs)
{
    // The fixed seed repeats the same inputs in every run, so a failure can be reproduced.
    std::mt19937 random(20240611);
    std::vector<std::vector<int>> inputs;
    for (int n : {2, 3, 11, 12, 13, 100, 5000}) {
        std::vector<int> ascending(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            ascending[std::size_t(i)] = i;
        inputs.push_back(ascending);
        inputs.emplace_back(ascending.rbegin(), ascending.rend());
    }
    for (int round = 0; round < 300; ++round) {
        const int n = std::uniform_int_distribution<int>(2, 300)(random);
        // Small value ranges give many duplicates, large ones nearly none.
        const int range = round % 3 == 0 ? 3 : round % 3 == 1 ? 50 : 1000000;
        std::vector<int> values(static_cast<std::size_t>(n));
        for (auto& v : values)
            v = std::uniform_int_distribution<int>(0, range)(random);
        inputs.push_back(values);
    }

    for (const auto& s : kSorts) {
        for (bool honoursOrEqual : {true, false}) {
            for (const auto& input : inputs) {
                Items items(input, honoursOrEqual);
                RunSort(s, items);
                const auto result = items.values();
                auto expected = input;
                std::sort(expected.begin(), expected.end());
                // Checked before the comparison with expected, so that a wrong order is reported
                // apart from lost or doubled items.
                ASSERT_TRUE(std::is_sorted(result.begin(), result.end()))
                    << s.name << " n=" << input.size() << " honoursOrEqual=" << honoursOrEqual;
                ASSERT_EQ(result, expected) << s.name;  // a permutation of the input
                ASSERT_TRUE(items.faults().empty()) << s.name << ": " << items.faults().front();
            }
        }
    }
}

// Strict comparisons alone mean that HeapSort behaves the same whether or not a comparator honours
// orEqual. The input repeats 5 and 3 so that equal items take part.
TEST(SortDriver, HeapSortNeverPassesOrEqual)
{
    Items items({5, 3, 9, 1, 5, 7, 2, 8, 6, 4, 0, 5, 3});
    HeapSort(items.n(), items.less(), items.swap());
    for (const auto& c : items.calls())
        EXPECT_FALSE(c.orEqual) << Describe(c);
}
