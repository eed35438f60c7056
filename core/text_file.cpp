/*
 * Reads whole files in pieces of 64 KiB and retries reads that a signal interrupts. ReadWholeFile
 * has no size bound and reports failure by throwing IoError; ReadFileAtMost bounds the size and
 * answers an error code. Its overload for names only opens and closes the file, and leaves the
 * checks and the reading to the overload for descriptors, which does not close what it is given.
 */
#include "core/text_file.h"

#include "core/current_folder.h"
#include "core/errors.h"
#include "core/text_encoding.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core {

std::string ReadWholeFile(const std::string& name)
{
    const std::string path = ResolvePath(name);
    const int fd = path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // With an empty path no open was tried, so errno says nothing about it and EINVAL is
        // reported.
        const int code = path.empty() ? EINVAL : errno;
        throw IoError(DescribeErrno("Cannot open " + name, code), code);
    }
    std::string bytes;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Saved before close, which may change errno.
            const int code = errno;
            ::close(fd);
            throw IoError(DescribeErrno("Cannot read " + name, code), code);
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

std::error_code ReadFileAtMost(int fd, std::size_t most, std::string& bytes)
{
    // Emptied first, so a failed call leaves no earlier content behind.
    bytes.clear();
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return {errno, std::generic_category()};
    if (!S_ISREG(info.st_mode))
        return {EINVAL, std::generic_category()};
    if (info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) > most)
        return {EFBIG, std::generic_category()};
    // The file may grow while it is read: one byte beyond the bound tells.
    std::string read;
    char buffer[1 << 16];
    while (read.size() <= most) {
        // With most = 10 and 8 bytes held, want is at most 3, so an eleventh byte is enough to end
        // the loop and give EFBIG.
        const std::size_t want = std::min(sizeof buffer, most + 1 - read.size());
        const ssize_t n = ::read(fd, buffer, want);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return {errno, std::generic_category()};
        }
        read.append(buffer, static_cast<std::size_t>(n));
    }
    if (read.size() > most)
        return {EFBIG, std::generic_category()};
    bytes = std::move(read);
    return {};
}

std::error_code ReadFileAtMost(const std::string& name, std::size_t most, std::string& bytes)
{
    bytes.clear();
    const std::string path = ResolvePath(name);
    if (path.empty())
        return {EINVAL, std::generic_category()};
    // Not blocking, so that a pipe put in the file's place cannot hold the
    // reader: it is refused as a special file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return {errno, std::generic_category()};
    // Type and size are taken from the open descriptor, so they belong to the file being read even
    // if the name is replaced meanwhile.
    const std::error_code error = ReadFileAtMost(fd, most, bytes);
    ::close(fd);
    return error;
}

std::string ReadTextFile(const std::string& name)
{
    return DecodeText(ReadWholeFile(name));
}

}  // namespace core
