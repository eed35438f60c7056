#pragma once
// Sorting of data the driver never sees. The caller's items are numbered 1 to
// n; the driver only decides which two positions to compare and which two to
// exchange, through the caller's Less and Swap callbacks. Both sorts leave the
// items ascending: afterwards Less(j, i, false) is false for every i < j.
// The sorts keep their state on the stack and allocate nothing.

#include <cstdint>
#include <functional>

namespace core {

// True when the item at position i belongs before the item at position j.
// With orEqual set it must answer true for two equal items as well. Must be a
// strict weak order and must not change the items.
using LessCallback = std::function<bool(std::uint32_t i, std::uint32_t j, bool orEqual)>;
// Exchanges the items at positions i and j; never called with i = j.
using SwapCallback = std::function<void(std::uint32_t i, std::uint32_t j)>;

// Quicksort with median-of-three pivots; ranges of up to 11 positions are left
// to one final insertion sort. Nothing happens for n <= 1.
void QuickSort(std::uint32_t n, const LessCallback& Less, const SwapCallback& Swap);
// Heap sort; every comparison passes orEqual = false. No callback for n <= 1.
void HeapSort(std::uint32_t n, const LessCallback& Less, const SwapCallback& Swap);

// The steps of the two sorts.
// Partitions lo..hi until every range left has at most 11 positions. The
// partition scans stay inside lo + 1..hi also when Less ignores orEqual.
void QuickSortRange(std::uint32_t lo, std::uint32_t hi, const LessCallback& Less, const SwapCallback& Swap);
// Straight insertion sort of positions 1..n.
void InsertionSortAll(std::uint32_t n, const LessCallback& Less, const SwapCallback& Swap);
// Moves the item at k down the max-heap held in positions 1..last.
void SiftDown(std::uint32_t k, std::uint32_t last, const LessCallback& Less, const SwapCallback& Swap);

}  // namespace core
