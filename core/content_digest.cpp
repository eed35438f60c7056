/*
 * Reads a regular file whole into memory and boils its bytes down to one number, or gives none
 * when the count read differs from the size found first. ContentDigest takes 32 bytes a round,
 * eight to a lane, then runs the lanes through Mix once more in order.
 */
#include "core/content_digest.h"

#include "core/current_folder.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace core {

namespace {

constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ULL;

std::uint64_t Mix(std::uint64_t lane, std::uint64_t word)
{
    lane = (lane ^ word) * kMultiplier;
    return lane ^ (lane >> 29);
}

std::uint64_t Word(const char* at)
{
    std::uint64_t word = 0;
    // Copying avoids an unaligned read. The word has the machine's byte order, so digests compare
    // only between machines of the same order.
    std::memcpy(&word, at, sizeof word);
    return word;
}

}  // namespace

std::uint64_t ContentDigest(std::string_view bytes)
{
    // Four lanes of eight bytes each, mixed apart and joined at the end.
    const std::uint64_t size = bytes.size();
    // The length seeds the lanes because the tail is padded with zeros: without it, "a" and "a"
    // followed by a NUL would give the same digest.
    std::array<std::uint64_t, 4> lanes{size, ~size, size ^ kMultiplier, size + kMultiplier};
    const char* data = bytes.data();
    std::size_t at = 0;
    for (; at + 32 <= bytes.size(); at += 32) {
        for (std::size_t lane = 0; lane < 4; ++lane)
            lanes[lane] = Mix(lanes[lane], Word(data + at + 8 * lane));
    }
    if (at < bytes.size()) {
        char tail[32] = {};
        std::memcpy(tail, data + at, bytes.size() - at);
        for (std::size_t lane = 0; lane < 4; ++lane)
            lanes[lane] = Mix(lanes[lane], Word(tail + 8 * lane));
    }
    std::uint64_t digest = 0;
    for (const std::uint64_t lane : lanes)
        digest = Mix(digest, lane);
    return digest;
}

std::optional<std::uint64_t> FileContentDigest(const std::string& path, std::uint64_t maxBytes)
{
    const std::string resolved = ResolvePath(path);
    if (resolved.empty())
        return std::nullopt;
    // O_NONBLOCK keeps the open from waiting on a FIFO with no writer; the S_ISREG test then turns
    // it away.
    const int fd = ::open(resolved.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    std::optional<std::uint64_t> digest;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) <= maxBytes) {
        // One byte more than the size: a file that grew meanwhile is not
        // read as a part of itself.
        std::vector<char> bytes(static_cast<std::size_t>(st.st_size) + 1);
        std::size_t held = 0;
        bool failed = false;
        while (held < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + held, bytes.size() - held);
            if (n > 0)
                held += static_cast<std::size_t>(n);
            else if (n == 0)
                break;
            else if (errno != EINTR) {
                failed = true;
                break;
            }
        }
        // A file of 10 bytes that grew to 12 fills the 11-byte buffer, and 11 is not 10; one that
        // shrank ends below 10.
        if (!failed && held == static_cast<std::size_t>(st.st_size))
            digest = ContentDigest(std::string_view(bytes.data(), held));
    }
    ::close(fd);
    return digest;
}

}  // namespace core
