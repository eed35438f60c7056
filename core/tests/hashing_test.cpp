#include "core/hashing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using namespace core;

namespace {

constexpr int kPower = 5;
constexpr std::uint32_t kFactor = 30;

// A key list and its index, built the way the programs build theirs.
struct Index {
    HugeStringArray keys;
    HugeCardArray table;

    // The table is made for entries keys (default: as many as the list has).
    explicit Index(const std::vector<std::string>& list, std::uint32_t factor = kFactor, std::uint32_t entries = 0)
    {
        const auto n = static_cast<std::uint32_t>(list.size());
        InitArray("Keys", keys, n, 544);
        for (std::uint32_t p = 1; p <= n; ++p)
            PutItem(keys, p, list[p - 1]);
        HashInit("HashPointer2Keys", table, factor, std::max(entries, n));
        HashBuild(keys, table, factor, n, kPower);
    }

    // The position found, or 0.
    std::uint32_t find(const std::string& key) const
    {
        std::uint32_t position = 12345;
        const bool found = HashLookup(keys, table, key, position, kPower);
        EXPECT_EQ(found, position != 0) << key;
        return found ? position : 0;
    }

    std::vector<std::uint32_t> occupied() const
    {
        std::vector<std::uint32_t> cells;
        for (std::uint32_t c = 0; c < table.Items.size(); ++c)
            if (table.Items[c] != 0)
                cells.push_back(c);
        return cells;
    }
};

// The first count keys "k0", "k1", ... whose hash for tableSize is wanted.
std::vector<std::string> KeysHashingTo(std::uint64_t wanted, std::uint64_t tableSize, std::size_t count)
{
    std::vector<std::string> keys;
    for (int i = 0; keys.size() < count && i < 100000; ++i) {
        const std::string key = "k" + std::to_string(i);
        if (HashString(key, tableSize, kPower) == wanted)
            keys.push_back(key);
    }
    return keys;
}

}  // namespace

TEST(Hashing, HashStringIsTheWeightedByteSumModuloTheTableSize)
{
    struct Case {
        std::string key;
        std::uint64_t size;
        int power;
        std::uint64_t expected;
    };
    const Case cases[] = {
        {"A", 1000, 5, 800},             // 65 * 120 = 7800
        {"AB", 1000000, 5, 55320},       // 65 * 120 + 66 * 720
        {"AB", 1000, 5, 320},
        {"", 1000, 5, 0},
        {"", 1, 5, 0},
        {"", 0, 5, 0},
        {"A", 0, 5, 0},
        {"Images/x.gif", 0, 5, 0},
        {"AB", 1000, 0, 131},            // no factors: plain byte sum
        {"AB", 1000, 1, 197},            // 65 * 1 + 66 * 2
        {"\xFF", 1000000, 5, 30600},     // bytes count from 0 to 255, never negative
        {"A", 7, 5, 7800 % 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HashString(c.key, c.size, c.power), c.expected) << c.key << " " << c.size << " " << c.power;
}

TEST(Hashing, HashStringOfLongKeysWrapsWithoutOverflowTrap)
{
    // Keys far beyond the signed 64-bit range of the sum: the arithmetic
    // wraps in unsigned 64 bits (the sanitizer build would trap on signed
    // overflow), and positions beyond the precomputed weights agree with the
    // plain formula.
    auto reference = [](const std::string& key, std::uint64_t size, int power) {
        std::uint64_t sum = 0;
        for (std::uint64_t i = 1; i <= key.size(); ++i) {
            std::uint64_t w = 1;
            for (int f = 0; f < power; ++f)
                w *= i + std::uint64_t(f);
            sum += static_cast<unsigned char>(key[i - 1]) * w;
        }
        return sum % size;
    };
    for (std::size_t length : {772u, 773u, 1023u, 1024u, 1025u, 5000u}) {
        std::string key(length, '\xFF');
        key[length / 2] = 'a';
        for (int power : {0, 3, 5, 6})
            EXPECT_EQ(HashString(key, 4294967291u, power), reference(key, 4294967291u, power)) << length << " " << power;
    }
}

TEST(Hashing, FirstPositionOfADuplicateKeyWins)
{
    Index index({"x", "y", "x"});
    EXPECT_EQ(index.find("x"), 1u);
    EXPECT_EQ(index.find("y"), 2u);
    std::vector<std::uint32_t> stored;
    for (auto cell : index.occupied())
        stored.push_back(index.table.Items[cell]);
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, (std::vector<std::uint32_t>{1, 2}));
}

TEST(Hashing, IndexBuiltOverNoKeysFindsNothing)
{
    Index index({});
    EXPECT_EQ(index.table.Capacity, 0u);
    for (const std::string key : {"", "x", "Images/a.gif"})
        EXPECT_EQ(index.find(key), 0u) << key;
}

TEST(Hashing, KeysDifferingInCaseAreDifferentKeys)
{
    Index index({"Images/a.gif", "Images/A.gif", "IMAGES/a.GIF"});
    EXPECT_EQ(index.find("Images/a.gif"), 1u);
    EXPECT_EQ(index.find("Images/A.gif"), 2u);
    EXPECT_EQ(index.find("IMAGES/a.GIF"), 3u);
    EXPECT_EQ(index.find("images/a.gif"), 0u);
    EXPECT_EQ(index.find("Images/a.gif "), 0u);
}

TEST(Hashing, CollidingKeysTakeTheNextFreeCells)
{
    // Table of 4 + 1 cells: every one-letter key hashes to 0 (its sum is a
    // multiple of 120).
    Index index({"a", "b", "c", "d"}, 1);
    ASSERT_EQ(index.table.Capacity, 4u);
    EXPECT_EQ(index.table.Items, (std::vector<std::uint32_t>{1, 2, 3, 4, 0}));
    EXPECT_EQ(index.find("a"), 1u);
    EXPECT_EQ(index.find("d"), 4u);
    EXPECT_EQ(index.find("e"), 0u);  // walks past all four to the empty last cell
}

TEST(Hashing, WalkContinuesAtCellZeroAfterTheLastCell)
{
    // Cells 0..7 (hash values 0..6; every weight is a multiple of 120, so the
    // table size must share no factor with it for all values to occur). Three
    // keys hashing to 6 take cells 6, 7 (the last) and then 0.
    const auto colliding = KeysHashingTo(6, 7, 4);
    ASSERT_EQ(colliding.size(), 4u);
    ASSERT_EQ(HashString("z", 7, kPower), 3u);
    Index index({colliding[0], colliding[1], colliding[2], "z"}, 1, 7);
    ASSERT_EQ(index.table.Capacity, 7u);
    EXPECT_EQ(index.table.Items, (std::vector<std::uint32_t>{3, 0, 0, 4, 0, 0, 1, 2}));
    for (std::uint32_t p = 1; p <= 3; ++p)
        EXPECT_EQ(index.find(colliding[p - 1]), p);
    EXPECT_EQ(index.find("z"), 4u);
    EXPECT_EQ(index.find(colliding[3]), 0u);  // walks 6, 7, 0 to the empty cell 1
}

TEST(Hashing, InsertOrFindInsertsANewKeyAndNamesTheHolderOfAKnownOne)
{
    // Colliding keys: the known one is met on the walk, past another.
    Index index({"a", "b", "c"}, 1, 5);
    InitArray("Keys", index.keys, 4, 544);  // keeps keys 1..3
    PutItem(index.keys, 4, "d");
    std::uint32_t existing = 99;
    EXPECT_FALSE(HashInsertOrFind(index.keys, index.table, 4, "b", kPower, existing));
    EXPECT_EQ(existing, 2u);
    EXPECT_EQ(index.find("b"), 2u);

    EXPECT_TRUE(HashInsertOrFind(index.keys, index.table, 4, "d", kPower, existing));
    EXPECT_EQ(existing, 0u);
    EXPECT_EQ(index.find("d"), 4u);
    EXPECT_EQ(index.table.Items, (std::vector<std::uint32_t>{1, 2, 3, 4, 0, 0}));

    // A full table: nothing inserted, nothing met.
    Index full({"a", "b"}, 0);
    EXPECT_FALSE(HashInsertOrFind(full.keys, full.table, 2, "b", kPower, existing));
    EXPECT_EQ(existing, 0u);
    EXPECT_EQ(full.table.Items, std::vector<std::uint32_t>{1});
}

TEST(Hashing, WalkEndsInAFullTable)
{
    // A table made for fewer keys than are inserted (one cell for two keys):
    // the second key finds no room, and every walk still ends.
    Index index({"a", "b"}, 0);
    ASSERT_EQ(index.table.Items.size(), 1u);
    EXPECT_EQ(index.table.Items[0], 1u);
    EXPECT_EQ(index.find("a"), 1u);
    EXPECT_EQ(index.find("b"), 0u);
}

TEST(Hashing, LookupEndsWithFalseWhereAKeyCannotBeRead)
{
    Index index({"x", "y"});
    // A key list re-initialised after the build reads nothing above its
    // high-water mark 0: the lookup answers false with the position it met.
    InitArray("Keys", index.keys, 2, 544);
    std::vector<std::string> reports;
    const auto previous = SetHugeArrayErrorReporter([&](const std::string& text) { reports.push_back(text); });
    std::uint32_t position = 0;
    EXPECT_FALSE(HashLookup(index.keys, index.table, "x", position, kPower));
    EXPECT_EQ(position, 1u);
    SetHugeArrayErrorReporter(previous);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "HugeArrays.GetItem.HugeStringArray.ElementIndex out of Range:Keys\r\nIndex:1>0");
}

TEST(Hashing, LookupValueReadsTheValueOfTheKeysPosition)
{
    Index index({"Images/a.gif", "Images/b.gif", "Images/c.gif"});
    HugeCardArray rows;
    InitArray("ImagePathIndex", rows, 3, 4);
    PutItem(rows, 1, 17);
    PutItem(rows, 2, 4);

    std::uint32_t value = 99;
    EXPECT_TRUE(HashLookupValue(index.keys, rows, index.table, value, kPower, "Images/b.gif"));
    EXPECT_EQ(value, 4u);
    EXPECT_TRUE(HashLookupValue(index.keys, rows, index.table, value, kPower, "Images/a.gif"));
    EXPECT_EQ(value, 17u);

    value = 99;
    EXPECT_FALSE(HashLookupValue(index.keys, rows, index.table, value, kPower, "Images/d.gif"));
    EXPECT_EQ(value, 99u);
    // The key is there but its value was never stored (above the high-water
    // mark): no stale value is passed off as found.
    EXPECT_FALSE(HashLookupValue(index.keys, rows, index.table, value, kPower, "Images/c.gif"));
    EXPECT_EQ(value, 99u);
}

TEST(Hashing, HashInitEmptiesAReusedTable)
{
    Index index({"a", "b", "c"});
    ASSERT_FALSE(index.occupied().empty());
    ASSERT_TRUE(HashInit("Again", index.table, kFactor, 3));
    EXPECT_TRUE(index.occupied().empty());
    EXPECT_EQ(index.table.Capacity, 90u);
    EXPECT_EQ(index.table.HighWater, 90u);
    EXPECT_EQ(index.find("a"), 0u);

    // A table larger than a named array can be is refused; lookups in it
    // answer false.
    EXPECT_FALSE(HashInit("TooBig", index.table, kFactor, 200000000));
    EXPECT_TRUE(index.table.Items.empty());
    EXPECT_EQ(index.find("a"), 0u);
}

TEST(Hashing, EveryImagePathIsFoundAtItsPosition)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 3000; ++i)
        paths.push_back("Images/Mueller/B0" + std::to_string(i % 7) + "/Z" + std::to_string(100 + i % 13) +
                        "/Kultur/Site/Level/" + std::to_string(i / 40) + "a/P" + std::to_string(i % 40) + "a.01a.Z" +
                        std::to_string(100 + i % 13) + ".gif");
    Index index(paths);
    EXPECT_EQ(index.occupied().size(), paths.size());
    for (std::uint32_t p = 1; p <= paths.size(); ++p)
        ASSERT_EQ(index.find(paths[p - 1]), p) << paths[p - 1];
    EXPECT_EQ(index.find("Images/Mueller/B00/Z100/Kultur/Site/Level/0a/P0a.01a.Z101.gif"), 0u);
}
