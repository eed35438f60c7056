#pragma once
// The four sort orders of a job's workbook (co-worker, quotation, complex,
// date and time): each a permutation of the first sheet's data rows, kept in
// the form's order arrays (position -> sheet row) and written as a column of
// the second sheet.
//
// The keys of every row are read from the sheet once per sort; the orders
// of rows with equal keys are not defined (the sort is not stable).

#include "core/huge_arrays.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace entry {

class TXLSForm;

// The keys of one sort: columns of the first sheet, most significant first,
// each with the width to which it is padded with "0" (0: not padded); the
// date column, when one is set, compares as DateKey gives it.
struct SortKeyList {
    static constexpr int MaxKeys = 10;
    int KeyCount = 0;
    std::array<int, MaxKeys + 1> KeyColumn{};  // [1..KeyCount]
    std::array<int, MaxKeys + 1> PadWidth{};   // [1..KeyCount]
    int DateColumn = 0;
    std::uint32_t n = 0;  // rows sorted
};

SortKeyList CoWorkerKeys();
SortKeyList QuotationKeys();
SortKeyList ComplexKeys();
SortKeyList DateTimeKeys();

// "dd.mm.yyyy" -> "yyyy.mm.dd" by character positions; a shorter text gives
// only the parts it holds, an empty one "..".
void DateKey(std::string& text);

// order[1..n] := a permutation of 1..n from a pseudo-random generator with a
// fixed seed (the same start order in every run).
void RandomPermutation(core::HugeCardArray& order, std::uint32_t n);

// Exchanges items i and j of the order.
void SwapOrderEntries(core::HugeCardArray& order, std::uint32_t i, std::uint32_t j);

// The keys of sheet rows 1..n as the sort compares them (padded, date keys
// turned), read once: entry [row - 1] holds the row's keys in key order.
using SortKeyTable = std::vector<std::vector<std::string>>;
SortKeyTable ReadSortKeys(TXLSForm& form, const SortKeyList& keys);

// Less of positions i and j of the order: the first key that differs
// decides, by byte comparison; all keys equal is not less.
bool CompareRowsOnKeys(const core::HugeCardArray& order, const SortKeyTable& keys, std::uint32_t i,
                       std::uint32_t j);
// The same for the date-and-time order, whose table holds date keys.
bool CompareRowsOnDateTime(const core::HugeCardArray& order, const SortKeyTable& keys, std::uint32_t i,
                           std::uint32_t j);

// What a sort shows in the mask's status bar (panels 0 and 1).
using SortStatus = std::function<void(const std::string& panel0, const std::string& panel1)>;

// One order each: the order array filled afresh for the rows of the first
// sheet and sorted, and written as its column of the second sheet (added
// when the workbook lacks it; the column's rows below n emptied). The status
// shows "Sorting..." and then "Image Path: " with baseFolder. False after a
// message when the workbook refused.
bool SortRowsByWorker(TXLSForm& form, const std::string& baseFolder, const SortStatus& status);
bool SortRowsbyQuote(TXLSForm& form, const std::string& baseFolder, const SortStatus& status);
bool SortRowsbyComplex(TXLSForm& form, const std::string& baseFolder, const SortStatus& status);
bool SortRowsbyDateTime(TXLSForm& form, const std::string& baseFolder, const SortStatus& status);

// All four orders; ActiveOrder is left as it was.
bool ComputeSortOrders(TXLSForm& form, const std::string& baseFolder, const SortStatus& status);

}  // namespace entry
