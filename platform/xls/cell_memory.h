#pragma once
// Where the cells of a sheet's rows live. While the sheet is read, each row's
// cells are handed out one after another from a few large blocks of the
// reader's own pages (see own_pages.h): giving sixty thousand rows their
// cells from the heap cost a fault for every small page, about half the read.
// Once the read is done, rows that grow or are made afresh get their cells
// from the heap as before; a block is given back to the system as soon as
// none of the cells handed out from it is in use any more, so that rows
// rewritten later do not leave the memory of their first cells behind.
//
// Belongs to one sheet and outlives its rows; like the sheet, it is used by
// one thread at a time.

#include "platform/xls/own_pages.h"

#include <cstddef>
#include <memory_resource>
#include <vector>

namespace platform::xls {

class CellMemory final : public std::pmr::memory_resource {
public:
    CellMemory() = default;
    CellMemory(const CellMemory&) = delete;
    CellMemory& operator=(const CellMemory&) = delete;
    ~CellMemory() override;

    // From now on cells come from the heap.
    void EndOfRead();

    // Blocks still held, and the bytes handed out from them still in use.
    std::size_t BlocksHeld() const { return blocks_.size(); }
    std::size_t BytesInUse() const;

private:
    struct Block {
        PageRun pages;
        std::size_t used = 0;   // bytes handed out, from the start
        std::size_t inUse = 0;  // of those, bytes not given back
    };

    void* do_allocate(std::size_t bytes, std::size_t alignment) override;
    void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override;
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

    Block* BlockOf(const void* p);
    void Release(std::size_t index);

    std::vector<Block> blocks_;  // the last one hands out while reading
    bool reading_ = true;
};

}  // namespace platform::xls
