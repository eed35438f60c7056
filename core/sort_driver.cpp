#include "core/sort_driver.h"

namespace core {

namespace {

// Positions are handed to the callbacks as 32-bit numbers; the arithmetic
// around them (j + 1, 2k) runs in 64 bits so that it cannot wrap near the top
// of the 32-bit range.
using Pos = std::uint64_t;

bool LessAt(const LessCallback& Less, Pos i, Pos j, bool orEqual)
{
    return Less(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j), orEqual);
}

void SwapAt(const SwapCallback& Swap, Pos i, Pos j)
{
    Swap(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j));
}

// Ranges of at most this many positions are left to the insertion sort.
constexpr Pos kSmallRange = 10;

void QuickSortRange64(Pos lo, Pos hi, const LessCallback& Less, const SwapCallback& Swap)
{
    while (lo < hi && hi - lo > kSmallRange) {
        // Median of three: the middle item goes to lo + 1, then the smallest
        // of the three ends at lo + 1, the median (the pivot) at lo and the
        // largest at hi.
        SwapAt(Swap, (lo + hi) / 2, lo + 1);
        if (LessAt(Less, hi, lo + 1, false))
            SwapAt(Swap, hi, lo + 1);
        if (LessAt(Less, hi, lo, false))
            SwapAt(Swap, hi, lo);
        if (LessAt(Less, lo, lo + 1, false))
            SwapAt(Swap, lo, lo + 1);

        // The items at lo + 1 and hi stop the scans for a comparator that
        // answers true on equal items under orEqual. The explicit bounds keep
        // the scans inside lo + 1..hi for one that does not; for a correct
        // comparator they never cut a scan short, so the calls are the same.
        Pos i = lo + 1;
        Pos j = hi;
        do {
            do
                ++i;
            while (!LessAt(Less, lo, i, true) && i < hi);
            do
                --j;
            while (!LessAt(Less, j, lo, true) && j > lo + 1);
            if (i < j)
                SwapAt(Swap, i, j);
        } while (i <= j);

        SwapAt(Swap, lo, j);

        // Recursion on the smaller part keeps the depth logarithmic.
        if (j - lo < hi - j) {
            QuickSortRange64(lo, j - 1, Less, Swap);
            lo = j + 1;
        } else {
            QuickSortRange64(j + 1, hi, Less, Swap);
            hi = j - 1;
        }
    }
}

void SiftDown64(Pos k, Pos last, const LessCallback& Less, const SwapCallback& Swap)
{
    for (;;) {
        const Pos c = 2 * k;
        Pos largest = (c <= last && LessAt(Less, k, c, false)) ? c : k;
        if (c + 1 <= last && LessAt(Less, largest, c + 1, false))
            largest = c + 1;
        if (largest == k)
            return;
        SwapAt(Swap, k, largest);
        k = largest;
    }
}

}  // namespace

void QuickSortRange(std::uint32_t lo, std::uint32_t hi, const LessCallback& Less, const SwapCallback& Swap)
{
    QuickSortRange64(lo, hi, Less, Swap);
}

void InsertionSortAll(std::uint32_t n, const LessCallback& Less, const SwapCallback& Swap)
{
    for (Pos i = 2; i <= n; ++i) {
        for (Pos k = i; k > 1 && LessAt(Less, k, k - 1, false); --k)
            SwapAt(Swap, k, k - 1);
    }
}

void SiftDown(std::uint32_t k, std::uint32_t last, const LessCallback& Less, const SwapCallback& Swap)
{
    SiftDown64(k, last, Less, Swap);
}

void QuickSort(std::uint32_t n, const LessCallback& Less, const SwapCallback& Swap)
{
    if (n <= 1)
        return;
    QuickSortRange64(1, n, Less, Swap);
    InsertionSortAll(n, Less, Swap);
}

void HeapSort(std::uint32_t n, const LessCallback& Less, const SwapCallback& Swap)
{
    // Positions above n / 2 have no children, so the heap is built from n / 2
    // down; sifting them would call nothing.
    for (Pos k = n / 2; k >= 1; --k)
        SiftDown64(k, n, Less, Swap);
    for (Pos m = n; m >= 2; --m) {
        SwapAt(Swap, 1, m);
        SiftDown64(1, m - 1, Less, Swap);
    }
}

}  // namespace core
