/*
 * Takes zeroed memory straight from the system, starting on a huge page boundary, and gives it
 * back. A run from MapPages belongs to the caller, who hands it whole to UnmapPages. The two
 * marking functions tell AddressSanitizer which bytes may be touched; in other builds they do
 * nothing.
 */
#include "platform/xls/own_pages.h"

#include <cstdint>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace platform::xls {

namespace {

std::size_t PageSize()
{
    static const auto kPage = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return kPage;
}

std::uintptr_t RoundUp(std::uintptr_t n, std::uintptr_t unit) { return (n + unit - 1) / unit * unit; }

}  // namespace

PageRun MapPages(std::size_t bytes)
{
    // mmap refuses a length of zero, so an empty request still gets one page. With 4096-byte
    // pages, 5000 bytes become 8192.
    const std::size_t rounded = RoundUp(bytes == 0 ? 1 : bytes, PageSize());
    // Room to start on a huge page's boundary; the rest goes at once.
    const std::size_t reserved = rounded + kHugePage;
    void* raw = ::mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    char* const begin = static_cast<char*>(raw);
    char* const aligned = begin + (RoundUp(reinterpret_cast<std::uintptr_t>(begin), kHugePage) -
                                   reinterpret_cast<std::uintptr_t>(begin));
    if (aligned > begin)
        ::munmap(begin, static_cast<std::size_t>(aligned - begin));
    if (aligned + rounded < begin + reserved)
        ::munmap(aligned + rounded, static_cast<std::size_t>(begin + reserved - (aligned + rounded)));
    // A shorter run cannot hold a huge page. The result is ignored because ordinary pages serve as
    // well.
    if (rounded >= kHugePage)
        ::madvise(aligned, rounded, MADV_HUGEPAGE);
    return PageRun{aligned, rounded};
}

void UnmapPages(PageRun run)
{
    if (run.data == nullptr)
        return;
    // Poison sticks to the addresses, so a later mapping there would raise false reports.
    MarkReadable(run.data, run.size);
    ::munmap(run.data, run.size);
}

void OfferHugePages(const void* data, std::size_t bytes)
{
    if (bytes < 4 * kHugePage)
        return;
    // Rounds inwards, start up and end down, so the advice stays within the caller's bytes.
    const auto begin = RoundUp(reinterpret_cast<std::uintptr_t>(data), kHugePage);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) / kHugePage * kHugePage;
    if (end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

void MarkUnreadable([[maybe_unused]] const void* data, [[maybe_unused]] std::size_t size)
{
#if defined(__SANITIZE_ADDRESS__)
    ASAN_POISON_MEMORY_REGION(data, size);
#endif
}

void MarkReadable([[maybe_unused]] const void* data, [[maybe_unused]] std::size_t size)
{
#if defined(__SANITIZE_ADDRESS__)
    ASAN_UNPOISON_MEMORY_REGION(data, size);
#endif
}

}  // namespace platform::xls
