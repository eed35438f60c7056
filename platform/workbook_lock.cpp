/*
 * Keeps a workbook to one holder at a time with an flock on a file beside it, named after the
 * workbook plus ".lock". The lock itself is the kernel's and lasts as long as the descriptor is
 * open; the text in the file only tells others who holds it. Acquire takes the lock first and then
 * writes that text, and a caller who finds it taken reads the text back into holder_.
 */
#include "platform/workbook_lock.h"

#include "core/current_folder.h"
#include "core/fd_io.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string_view>
#include <vector>

namespace platform {

namespace {

std::string UserName()
{
    std::vector<char> buffer(4096);
    passwd entry{};
    passwd* found = nullptr;
    // Without an entry for the user, or when the lookup fails, the numeric user id stands in.
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
        return found->pw_name;
    return std::to_string(::geteuid());
}

std::string HostName()
{
    // Zero-filled and read one byte short, so the name is terminated even when it is cut off.
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

// "key=value" lines; a value never holds a line break.
std::string Describe(const std::string& program)
{
    const auto line = [](std::string_view key, std::string value) {
        // A line break in a program name would otherwise start a line of its own, which ReadHolder
        // could take for another key.
        for (char& c : value) {
            if (c == '\n' || c == '\r')
                c = ' ';
        }
        return std::string(key) + "=" + value + "\n";
    };
    return line("program", program) + line("process", std::to_string(::getpid())) + line("user", UserName()) +
           line("host", HostName());
}

WorkbookLockHolder ReadHolder(int fd)
{
    std::string text;
    char buffer[1024];
    // The size is tested before each read, so a large file stops the loop soon after 16,384 bytes.
    for (off_t offset = 0; text.size() < 16384;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
        offset += n;
    }
    WorkbookLockHolder holder;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // The last line counts even without a line break.
        if (end == std::string::npos)
            end = text.size();
        const std::string_view line(text.data() + start, end - start);
        start = end + 1;
        // Splits at the first "=", so "program=a=b" gives the value "a=b". Lines without one and
        // unknown keys are skipped.
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view key = line.substr(0, equals);
        const std::string value(line.substr(equals + 1));
        if (key == "program")
            holder.program = value;
        else if (key == "process")
            holder.process = value;
        else if (key == "user")
            holder.user = value;
        else if (key == "host")
            holder.host = value;
    }
    return holder;
}

}  // namespace

std::string WorkbookLockPath(const std::string& workbook)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path path = fs::path(core::ResolvePath(workbook));
    // Resolves links and dots, so that different spellings of one workbook meet at one lock:
    // "/data/./a.xls" and "/data/a.xls" both give "/data/a.xls.lock" where no links are involved.
    // The part of the path that does not exist yet is kept as written.
    const fs::path resolved = fs::weakly_canonical(path, ec);
    return (ec ? path.lexically_normal() : resolved).string() + ".lock";
}

WorkbookLock::~WorkbookLock()
{
    Release();
}

void WorkbookLock::Release()
{
    if (fd_ >= 0)
        ::close(fd_);  // closing the only descriptor of the open file frees the lock
    fd_ = -1;
    lockPath_.clear();
}

bool WorkbookLock::Holds(const std::string& workbook) const
{
    return fd_ >= 0 && lockPath_ == WorkbookLockPath(workbook);
}

WorkbookLockResult WorkbookLock::Acquire(const std::string& workbook, const std::string& program)
{
    holder_ = {};
    error_.clear();
    const std::string path = WorkbookLockPath(workbook);
    // Opening the file again would give a second open file, whose flock conflicts with the one
    // already held here.
    if (fd_ >= 0 && lockPath_ == path)
        return WorkbookLockResult::Locked;
    // One object holds one lock: the old one is gone even if the new one cannot be had.
    Release();

    // Never through a link planted at the lock's name: the holder is written
    // into the file.
    bool writable = true;
    // Opened without O_TRUNC, since the text may belong to a current holder; it is emptied only
    // under the lock.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0 && errno == EACCES) {
        // Another user's lock file that this user may not write: it can
        // still be locked, but not name this holder.
        writable = false;
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    }
    if (fd < 0) {
        error_ = {errno, std::generic_category()};
        return WorkbookLockResult::Failed;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        // Saved at once, because close may change errno.
        const int err = errno;
        if (err == EWOULDBLOCK) {
            // The fields stay empty where the holder could not write its text.
            holder_ = ReadHolder(fd);
            ::close(fd);
            return WorkbookLockResult::InUse;
        }
        ::close(fd);
        error_ = {err, std::generic_category()};
        return WorkbookLockResult::Failed;
    }
    if (writable) {
        const std::string text = Describe(program);
        if (::ftruncate(fd, 0) == 0)
            core::WriteAll(fd, text.data(), text.size());
    }
    fd_ = fd;
    lockPath_ = path;
    return WorkbookLockResult::Locked;
}

}  // namespace platform
