/*
 * Moves bytes between descriptors in loops, since read and write may handle fewer than asked;
 * CopyAll hands each block to WriteAll.
 */
#include "core/fd_io.h"

#include <cerrno>
#include <unistd.h>
#include <vector>

namespace core {

bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // After a short write, say 3 of 10 bytes, the next round sends the remaining 7.
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

int CopyAll(int in, int out)
{
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n == 0)
            return 0;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // errno still holds the failed write's value here; no call may come between.
        if (!WriteAll(out, buffer.data(), static_cast<std::size_t>(n)))
            return errno;
    }
}

}  // namespace core
