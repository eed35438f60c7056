/*
 * Bounds-tests reads and writes of vector-backed tables. The public overloads pass to shared
 * templates, so string and cardinal arrays obey the same rules apart from the string read mode. A
 * put is tested against the capacity and raises the high-water mark, which in turn limits later
 * gets. A refusal goes through ReportRange to one of two installable reporters, except in the
 * two-dimensional read and in string reads in capacity mode. The mode and the reporters are
 * program-wide and have no lock, so set them before threads share the arrays.
 */
#include "core/huge_arrays.h"

#include <utility>

namespace core {

namespace {

// Held inside a function so that it exists on first use, even when another file's static
// initialisation installs a reporter.
HugeArrayErrorReporter& Reporter()
{
    static HugeArrayErrorReporter reporter;
    return reporter;
}

HugeArrayRangeReporter& RangeReporter()
{
    static HugeArrayRangeReporter reporter;
    return reporter;
}

HugeArrayMode mode = HugeArrayMode::HighWater;

// Left undefined on purpose of the lookup: an array type without its own prefixes fails to compile
// in Put or Get.
template <class Array>
struct ArrayTraits;
template <>
struct ArrayTraits<HugeStringArray> {
    static constexpr const char* kPutPrefix = "HugeArrays.PutItem.HugeStringArray.ElementIndex out of Range:";
    static constexpr const char* kGetPrefix = "HugeArrays.GetItem.HugeStringArray.ElementIndex out of Range:";
};
template <>
struct ArrayTraits<HugeCardArray> {
    static constexpr const char* kPutPrefix = "HugeArrays.PutItem.HugeCardArray.ElementIndex out of Range:";
    static constexpr const char* kGetPrefix = "HugeArrays.GetItem.HugeCardArray.ElementIndex out of Range:";
};

void ReportRange(const char* prefix, const std::string& name, std::uint32_t index, std::uint32_t limit)
{
    if (const auto& reporter = RangeReporter()) {
        // Name is a view of the array's own string, so a reporter that keeps the error beyond this
        // call must copy the text.
        reporter(HugeArrayRangeError{prefix, name, index, limit});
        return;
    }
    ReportHugeArrayError(prefix + name + "\r\nIndex:" + std::to_string(index) + ">" + std::to_string(limit));
}

// Items.size() is tested as well as the limit so that fields changed by hand
// can never lead to a read or write outside the storage.
template <class Array>
bool CanPut(const Array& array, std::uint32_t index)
{
    // Capacity is itself a usable index: capacity 100 means 101 items, with 100 the last. The
    // empty test refuses index 0 in an array that has no storage, where Capacity is 0 as well.
    return !array.Items.empty() && index <= array.Capacity && index < array.Items.size();
}

template <class Array>
bool CanGet(const Array& array, std::uint32_t index)
{
    // After InitArray the mark is 0, so item 0 can be read at once and item 1 cannot. A put at 5
    // opens items 1 to 4 too, with whatever they hold.
    return !array.Items.empty() && index <= array.HighWater && index < array.Items.size();
}

// The browser program's string read: up to Capacity, refusals unreported.
bool ReadsToCapacity(const HugeStringArray&) { return mode == HugeArrayMode::Capacity; }
// Cardinal arrays keep the high-water limit in both modes, which is why HashInit raises HighWater
// to make its empty cells readable.
bool ReadsToCapacity(const HugeCardArray&) { return false; }

template <class Array>
bool Init(const std::string& name, Array& array, std::uint32_t capacity)
{
    if (capacity > kMaxHugeArrayCapacity)
        return false;
    // Widened before the addition, so the sum is not formed in 32 bits. The resize comes before
    // the fields are set: if the allocation throws, name and limits still describe the old items.
    array.Items.resize(std::size_t{capacity} + 1);
    array.Name = name;
    array.Capacity = capacity;
    array.HighWater = 0;
    return true;
}

template <class Array, class Value>
bool Put(Array& array, std::uint32_t index, Value&& value)
{
    if (!CanPut(array, index)) {
        ReportRange(ArrayTraits<Array>::kPutPrefix, array.Name, index, array.Capacity);
        return false;
    }
    // Reached only after the test, so a text handed over for moving is taken only by an accepted
    // put.
    array.Items[index] = std::forward<Value>(value);
    // The mark only rises here: after a put at 7, a put at 3 leaves it at 7.
    if (index > array.HighWater)
        array.HighWater = index;
    return true;
}

template <class Array, class Value>
bool Get(const Array& array, std::uint32_t index, Value& value)
{
    if (ReadsToCapacity(array)) {
        if (!CanPut(array, index))
            return false;
    } else if (!CanGet(array, index)) {
        ReportRange(ArrayTraits<Array>::kGetPrefix, array.Name, index, array.HighWater);
        return false;
    }
    value = array.Items[index];
    return true;
}

template <class Array>
bool Clear(Array& array)
{
    array.Name.clear();
    array.Capacity = 0;
    array.HighWater = 0;
    // Swapping with an empty temporary gives the memory back, which clear() on the vector would
    // not do.
    decltype(array.Items)().swap(array.Items);
    return true;
}

}  // namespace

bool InitArray(const std::string& name, HugeStringArray& array, std::uint32_t capacity, std::uint32_t)
{
    return Init(name, array, capacity);
}

bool InitArray(const std::string& name, HugeCardArray& array, std::uint32_t capacity, std::uint32_t)
{
    return Init(name, array, capacity);
}

bool PutItem(HugeStringArray& array, std::uint32_t ElementIndex, const std::string& value)
{
    return Put(array, ElementIndex, value);
}

bool PutItem(HugeStringArray& array, std::uint32_t ElementIndex, std::string&& value)
{
    return Put(array, ElementIndex, std::move(value));
}

bool PutItem(HugeCardArray& array, std::uint32_t ElementIndex, std::uint32_t value)
{
    return Put(array, ElementIndex, value);
}

bool GetItem(const HugeStringArray& array, std::uint32_t ElementIndex, std::string& value)
{
    return Get(array, ElementIndex, value);
}

bool GetItem(const HugeCardArray& array, std::uint32_t ElementIndex, std::uint32_t& value)
{
    return Get(array, ElementIndex, value);
}

const std::string* GetItemRef(const HugeStringArray& array, std::uint32_t ElementIndex)
{
    // These tests repeat those of Get and must change together with them, or the two reads would
    // accept different indexes.
    if (ReadsToCapacity(array))
        return CanPut(array, ElementIndex) ? &array.Items[ElementIndex] : nullptr;
    if (!CanGet(array, ElementIndex)) {
        ReportRange(ArrayTraits<HugeStringArray>::kGetPrefix, array.Name, ElementIndex, array.HighWater);
        return nullptr;
    }
    return &array.Items[ElementIndex];
}

bool GetItem2D(const Huge2DStringArray& array, std::uint32_t row, std::uint32_t column, std::string& value)
{
    // Tests the real sizes instead of RowCount and ColumnCount, so rows may differ in length. The
    // row test must come first because the second test indexes by row.
    if (row >= array.Items.size() || column >= array.Items[row].size())
        return false;
    value = array.Items[row][column];
    return true;
}

void SetHugeArrayMode(HugeArrayMode newMode)
{
    // Takes effect on the next read of every string array, including those filled earlier.
    mode = newMode;
}

bool ClearArray(HugeStringArray& array) { return Clear(array); }

bool ClearArray(HugeCardArray& array) { return Clear(array); }

HugeArrayErrorReporter SetHugeArrayErrorReporter(HugeArrayErrorReporter reporter)
{
    return std::exchange(Reporter(), std::move(reporter));
}

HugeArrayRangeReporter SetHugeArrayRangeReporter(HugeArrayRangeReporter reporter)
{
    return std::exchange(RangeReporter(), std::move(reporter));
}

void ReportHugeArrayError(const std::string& text)
{
    // The reporter is called in place and not through a copy, so it must not install another one
    // while it runs.
    if (const auto& reporter = Reporter())
        reporter(text);
}

}  // namespace core
