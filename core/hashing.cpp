#include "core/hashing.h"

#include <array>

namespace core {

namespace {

// Weight of position i: i * (i+1) * ... * (i+power-1), wrapping in 64 bits.
std::uint64_t Weight(std::uint64_t i, int power)
{
    std::uint64_t product = 1;
    for (int f = 0; f < power; ++f)
        product *= i + static_cast<std::uint64_t>(f);
    return product;
}

// Every caller uses the power 5, so its weights for the positions of usual
// keys are computed once.
constexpr int kUsualPower = 5;
constexpr std::size_t kTabledPositions = 1024;

const std::array<std::uint64_t, kTabledPositions + 1>& UsualWeights()
{
    static const auto weights = [] {
        std::array<std::uint64_t, kTabledPositions + 1> w{};
        for (std::size_t i = 1; i <= kTabledPositions; ++i)
            w[i] = Weight(i, kUsualPower);
        return w;
    }();
    return weights;
}

// Walks the cells of key's probe sequence, calling visit(cell, content) until
// it answers true. The walk goes from the last cell on to cell 0 and visits
// every cell at most once; a refused cell read ends it.
template <class Visit>
void WalkCells(const HugeCardArray& table, std::string_view key, int power, Visit visit)
{
    const std::uint64_t last = table.Capacity;
    std::uint64_t cell = HashString(key, last, power);
    for (std::uint64_t seen = 0; seen <= last; ++seen) {
        std::uint32_t content = 0;
        if (!GetItem(table, static_cast<std::uint32_t>(cell), content))
            return;
        if (visit(static_cast<std::uint32_t>(cell), content))
            return;
        cell = cell == last ? 0 : cell + 1;
    }
}

}  // namespace

std::uint64_t HashString(std::string_view key, std::uint64_t tableSize, int power)
{
    if (tableSize == 0)
        return 0;
    std::uint64_t sum = 0;
    const std::size_t length = key.size();
    std::size_t i = 1;
    if (power == kUsualPower) {
        const auto& weights = UsualWeights();
        for (; i <= length && i <= kTabledPositions; ++i)
            sum += static_cast<unsigned char>(key[i - 1]) * weights[i];
    }
    for (; i <= length; ++i)
        sum += static_cast<unsigned char>(key[i - 1]) * Weight(i, power);
    return sum % tableSize;
}

bool HashInit(const std::string& name, HugeCardArray& table, std::uint32_t factor, std::uint32_t entries)
{
    const std::uint64_t capacity = std::uint64_t{factor} * entries;
    // Released first: InitArray would keep the cells of an earlier table, and
    // fresh cells are 0 already.
    ClearArray(table);
    if (capacity > kMaxHugeArrayCapacity || !InitArray(name, table, static_cast<std::uint32_t>(capacity), 4)) {
        table.Name = name;
        return false;
    }
    // Every cell is readable.
    table.HighWater = table.Capacity;
    return true;
}

void HashInsert(const HugeStringArray& keys, HugeCardArray& table, std::uint32_t, std::uint32_t position,
                std::string_view key, int power)
{
    WalkCells(table, key, power, [&](std::uint32_t cell, std::uint32_t content) {
        if (content == 0) {
            PutItem(table, cell, position);
            return true;
        }
        // A cell whose key cannot be read is taken, so the walk goes on.
        const std::string* stored = GetItemRef(keys, content);
        return stored != nullptr && *stored == key;
    });
}

bool HashInsertOrFind(const HugeStringArray& keys, HugeCardArray& table, std::uint32_t position,
                      std::string_view key, int power, std::uint32_t& existing)
{
    bool inserted = false;
    existing = 0;
    WalkCells(table, key, power, [&](std::uint32_t cell, std::uint32_t content) {
        if (content == 0) {
            inserted = PutItem(table, cell, position);
            return true;
        }
        // As HashInsert: a cell whose key cannot be read is passed.
        const std::string* stored = GetItemRef(keys, content);
        if (stored != nullptr && *stored == key) {
            existing = content;
            return true;
        }
        return false;
    });
    return inserted;
}

void HashBuild(const HugeStringArray& keys, HugeCardArray& table, std::uint32_t factor, std::uint32_t count,
               int power)
{
    for (std::uint64_t p = 1; p <= count; ++p) {
        const auto position = static_cast<std::uint32_t>(p);
        if (const std::string* key = GetItemRef(keys, position))
            HashInsert(keys, table, factor, position, *key, power);
    }
}

void HashBuildChecked(const HugeStringArray& keys, HugeCardArray& table, std::uint32_t factor, std::uint32_t count,
                      int power)
{
    HashBuild(keys, table, factor, count, power);
}

bool HashLookup(const HugeStringArray& keys, const HugeCardArray& table, std::string_view key,
                std::uint32_t& position, int power)
{
    bool found = false;
    bool unreadable = false;
    std::uint32_t last = 0;
    WalkCells(table, key, power, [&](std::uint32_t, std::uint32_t content) {
        last = content;
        if (content == 0)
            return true;
        const std::string* stored = GetItemRef(keys, content);
        unreadable = stored == nullptr;
        found = !unreadable && *stored == key;
        return unreadable || found;
    });
    // Not found: 0, or the position whose key could not be read.
    position = found || unreadable ? last : 0;
    return found;
}

bool HashLookupValue(const HugeStringArray& keys, const HugeCardArray& values, const HugeCardArray& table,
                     std::uint32_t& value, int power, std::string_view key)
{
    std::uint32_t position = 0;
    return HashLookup(keys, table, key, position, power) && GetItem(values, position, value);
}

}  // namespace core
