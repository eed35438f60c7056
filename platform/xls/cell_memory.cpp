#include "platform/xls/cell_memory.h"

#include <algorithm>
#include <cstdint>

namespace platform::xls {

namespace {

// The first block suits a small sheet; each next one is twice as large, up
// to a size that keeps the room a large sheet leaves unused small.
constexpr std::size_t kFirstBlock = std::size_t{1} << 20;
constexpr std::size_t kLargestBlock = std::size_t{32} << 20;

std::size_t AlignUp(std::size_t n, std::size_t unit) { return (n + unit - 1) / unit * unit; }

std::pmr::memory_resource* Heap() { return std::pmr::new_delete_resource(); }

}  // namespace

CellMemory::~CellMemory()
{
    for (const Block& block : blocks_)
        UnmapPages(block.pages);
}

void CellMemory::EndOfRead()
{
    reading_ = false;
    for (std::size_t i = blocks_.size(); i-- > 0;) {
        if (blocks_[i].inUse == 0)
            Release(i);
    }
}

std::size_t CellMemory::BytesInUse() const
{
    std::size_t bytes = 0;
    for (const Block& block : blocks_)
        bytes += block.inUse;
    return bytes;
}

void* CellMemory::do_allocate(std::size_t bytes, std::size_t alignment)
{
    if (!reading_ || bytes > kLargestBlock / 4)
        return Heap()->allocate(bytes, alignment);
    bytes = std::max<std::size_t>(bytes, 1);
    if (blocks_.empty() || AlignUp(blocks_.back().used, alignment) + bytes > blocks_.back().pages.size) {
        // A row of many cells may ask for more than the next block would
        // hold: its block is made as large as the row.
        const std::size_t grown = blocks_.empty() ? kFirstBlock : std::min(blocks_.back().pages.size * 2, kLargestBlock);
        const std::size_t size = std::max(grown, bytes);
        blocks_.reserve(blocks_.size() + 1);
        const PageRun pages = MapPages(size);
        MarkUnreadable(pages.data, pages.size);
        blocks_.push_back(Block{pages});
    }
    Block& block = blocks_.back();
    const std::size_t at = AlignUp(block.used, alignment);
    block.used = at + bytes;
    block.inUse += bytes;
    MarkReadable(block.pages.data + at, bytes);
    return block.pages.data + at;
}

void CellMemory::do_deallocate(void* p, std::size_t bytes, std::size_t alignment)
{
    Block* const block = BlockOf(p);
    if (block == nullptr) {
        Heap()->deallocate(p, bytes, alignment);
        return;
    }
    bytes = std::max<std::size_t>(bytes, 1);
    MarkUnreadable(p, bytes);
    block->inUse -= bytes;
    // The block that hands out while reading stays for the next rows.
    if (block->inUse == 0 && !(reading_ && block == &blocks_.back()))
        Release(static_cast<std::size_t>(block - blocks_.data()));
}

CellMemory::Block* CellMemory::BlockOf(const void* p)
{
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    for (Block& block : blocks_) {
        const auto begin = reinterpret_cast<std::uintptr_t>(block.pages.data);
        if (at >= begin && at - begin < block.pages.size)
            return &block;
    }
    return nullptr;
}

void CellMemory::Release(std::size_t index)
{
    UnmapPages(blocks_[index].pages);
    blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace platform::xls
