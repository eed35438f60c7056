#pragma once
// Anonymous memory of the reader's own, for the large buffers of a read (the
// window the workbook stream goes through, the cells of the rows): mapped at
// once, in huge pages where the system offers them, since a fault for each
// small page, and clearing it, costs about as much as reading the cells.
// Pages never written to cost no memory.

#include <cstddef>

namespace platform::xls {

inline constexpr std::size_t kHugePage = std::size_t{2} << 20;

struct PageRun {
    char* data = nullptr;
    std::size_t size = 0;  // a whole number of pages
};

// At least `bytes` of fresh zeroed memory, starting on a huge page's
// boundary. Throws std::bad_alloc when the system has none.
PageRun MapPages(std::size_t bytes);
void UnmapPages(PageRun run);

// Asks for huge pages for the whole huge pages within memory taken
// elsewhere (a large string's room).
void OfferHugePages(const void* data, std::size_t bytes);

// In the sanitizer build, bytes that hold nothing a reader may read are
// marked unreadable, so that a reader that kept a pointer to them is caught
// where it reads; elsewhere these do nothing.
void MarkUnreadable(const void* data, std::size_t size);
void MarkReadable(const void* data, std::size_t size);

}  // namespace platform::xls
