#include "core/text_file.h"

#include "core/current_folder.h"
#include "core/errors.h"
#include "core/text_encoding.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace core {

std::string ReadWholeFile(const std::string& name)
{
    const std::string path = ResolvePath(name);
    const int fd = path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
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
            const int code = errno;
            ::close(fd);
            throw IoError(DescribeErrno("Cannot read " + name, code), code);
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

std::string ReadTextFile(const std::string& name)
{
    return DecodeText(ReadWholeFile(name));
}

}  // namespace core
