#pragma once
// Exact-lookup index over a list of keys held in a HugeStringArray (keys at
// positions 1 to n). The index is a HugeCardArray of cells, each 0 (empty) or
// the position of a key. A key's walk starts at the cell given by its hash
// and goes on to the next cell; after the last cell it continues at cell 0,
// and it ends at an empty cell, at an equal key or after every cell was seen.
// Keys compare byte by byte, case-sensitive. Every caller uses 30 cells per
// key and the power 5. With power 5 every weight is a product of five
// consecutive numbers and so a multiple of 120: in a table of 30 * n cells the
// walks start only at multiples of 30 (or 60, 120), and the cells between
// take the keys that share a start.
//
// Cells and keys are read and written through PutItem/GetItem, so a refused
// access is reported like any other; a refused read ends the walk. Each
// operation keeps its walk on its own stack: concurrent lookups in a table
// that no one changes are safe.

#include "core/huge_arrays.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace core {

// Sum over positions i (from 1) of byte(key[i]) * i * (i+1) * ... * (i+power-1)
// in unsigned 64-bit arithmetic (wrapping for very long keys), modulo
// tableSize; 0 for tableSize 0.
std::uint64_t HashString(std::string_view key, std::uint64_t tableSize, int power);

// Makes table a named array of capacity factor * entries with every cell 0
// (HighWater = Capacity). Answers false, leaving table without storage, when
// factor * entries exceeds the largest capacity of a named array.
bool HashInit(const std::string& name, HugeCardArray& table, std::uint32_t factor, std::uint32_t entries);

// Puts position into the first empty cell of key's walk, unless the walk meets
// an equal key first (the first position stored for a key wins). factor has
// no effect.
void HashInsert(const HugeStringArray& keys, HugeCardArray& table, std::uint32_t factor, std::uint32_t position,
                std::string_view key, int power);

// HashInsert that tells what it met, in one walk: true when position went
// into an empty cell (existing := 0); false when the walk met an equal key
// first (existing := its position) or found no empty cell (existing := 0).
bool HashInsertOrFind(const HugeStringArray& keys, HugeCardArray& table, std::uint32_t position,
                      std::string_view key, int power, std::uint32_t& existing);

// Inserts the keys at positions 1..count; a position whose key cannot be read
// is skipped. The table must come from HashInit with entries >= count.
void HashBuild(const HugeStringArray& keys, HugeCardArray& table, std::uint32_t factor, std::uint32_t count,
               int power);
// The same as HashBuild.
void HashBuildChecked(const HugeStringArray& keys, HugeCardArray& table, std::uint32_t factor, std::uint32_t count,
                      int power);

// True with position := the key's position when key is in the index; false
// otherwise, with position 0, or the position whose key could not be read.
bool HashLookup(const HugeStringArray& keys, const HugeCardArray& table, std::string_view key,
                std::uint32_t& position, int power);

// As HashLookup; on success value := item p of values for the key's position
// p. False when the key is missing or its value cannot be read; value is then
// unchanged.
bool HashLookupValue(const HugeStringArray& keys, const HugeCardArray& values, const HugeCardArray& table,
                     std::uint32_t& value, int power, std::string_view key);

}  // namespace core
