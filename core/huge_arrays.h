#pragma once
// Large named tables with bounds tests. Each array carries a name for its
// error texts, a capacity (the highest index a put accepts) and a high-water
// mark (the highest index written so far, the highest a get accepts); items
// 0 to Capacity exist. Every access goes through PutItem and GetItem, which
// refuse an index outside the table: they answer false, hand a range-error
// text to the program's reporter and never throw. A refused access changes
// nothing. All index comparisons are unsigned 32-bit, so a negative int
// index arrives as a large number and is refused.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

struct HugeStringArray {
    std::string Name;
    std::uint32_t Capacity = 0;
    std::uint32_t HighWater = 0;
    std::vector<std::string> Items;  // empty before InitArray and after ClearArray
};

struct HugeCardArray {
    std::string Name;
    std::uint32_t Capacity = 0;
    std::uint32_t HighWater = 0;
    std::vector<std::uint32_t> Items;
};

// Declared alike for the browser program's real numbers; the operations
// below exist for the string and cardinal arrays only.
struct HugeRealArray {
    std::string Name;
    std::uint32_t Capacity = 0;
    std::uint32_t HighWater = 0;
    std::vector<double> Items;
};

// A table of strings read by row and column (the browser program's message
// table).
struct Huge2DStringArray {
    std::string Name;
    std::uint32_t RowCount = 0;
    std::uint32_t ColumnCount = 0;
    std::vector<std::vector<std::string>> Items;
};

// The largest capacity: the item count, capacity + 1, must fit in 32 bits.
inline constexpr std::uint32_t kMaxHugeArrayCapacity = 4294967294u;

// Sets Name, Capacity and the length (capacity + 1 items) and resets HighWater
// to 0. Items the array already held below the new length keep their values;
// new items are empty or 0. elementSize has no effect. Answers true, or false
// for a capacity above kMaxHugeArrayCapacity (the array is then unchanged).
bool InitArray(const std::string& name, HugeStringArray& array, std::uint32_t capacity, std::uint32_t elementSize);
bool InitArray(const std::string& name, HugeCardArray& array, std::uint32_t capacity, std::uint32_t elementSize);

// Stores value at ElementIndex <= Capacity and raises HighWater to it.
bool PutItem(HugeStringArray& array, std::uint32_t ElementIndex, const std::string& value);
// The same, taking the text over (a refused put leaves value as it was).
bool PutItem(HugeStringArray& array, std::uint32_t ElementIndex, std::string&& value);
bool PutItem(HugeCardArray& array, std::uint32_t ElementIndex, std::uint32_t value);

// How the string arrays are read; one mode for the whole program.
enum class HugeArrayMode {
    // KorvaneEntry: a string get reads up to HighWater; refusals are reported.
    HighWater,
    // The browser program: a string get reads any item up to Capacity (items
    // never written read as ""), and its refusals are not reported.
    Capacity,
};
void SetHugeArrayMode(HugeArrayMode mode);

// Reads the item at ElementIndex <= HighWater (string arrays: see
// HugeArrayMode); value is unchanged on refusal.
bool GetItem(const HugeStringArray& array, std::uint32_t ElementIndex, std::string& value);
bool GetItem(const HugeCardArray& array, std::uint32_t ElementIndex, std::uint32_t& value);

// The same test and report as GetItem, without copying the string: the item
// in place, or nullptr when the read is refused. The pointer is valid until
// the array changes.
const std::string* GetItemRef(const HugeStringArray& array, std::uint32_t ElementIndex);

// value := the item at row and column; false, value unchanged, for a place
// outside the stored items.
bool GetItem2D(const Huge2DStringArray& array, std::uint32_t row, std::uint32_t column, std::string& value);

// Empties Name, sets Capacity and HighWater to 0 and releases the items.
bool ClearArray(HugeStringArray& array);
bool ClearArray(HugeCardArray& array);

// The program's reporter of range-error texts such as
// "HugeArrays.PutItem.HugeCardArray.ElementIndex out of Range:Sort\r\nIndex:101>100".
// Without a reporter the text is ignored (KorvaneEntry); the browser program
// installs one that writes its message log.
using HugeArrayErrorReporter = std::function<void(const std::string& text)>;
// Replaces the reporter and answers the previous one; an empty one ignores.
HugeArrayErrorReporter SetHugeArrayErrorReporter(HugeArrayErrorReporter reporter);
void ReportHugeArrayError(const std::string& text);

// A refused access in parts, for a reporter that lays the report out itself.
struct HugeArrayRangeError {
    std::string_view Prefix;  // "HugeArrays.PutItem.HugeCardArray.ElementIndex out of Range:" ...
    std::string_view Name;    // the array's name
    std::uint32_t Index = 0;
    std::uint32_t Limit = 0;  // Capacity for a put, HighWater (or Capacity) for a get
};
using HugeArrayRangeReporter = std::function<void(const HugeArrayRangeError& error)>;
// While a range reporter is installed it receives every report instead of the
// text reporter above. Answers the previous one; an empty one removes it.
HugeArrayRangeReporter SetHugeArrayRangeReporter(HugeArrayRangeReporter reporter);

}  // namespace core
