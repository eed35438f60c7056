#include "core/safe_files.h"

#include "core/case_fold.h"
#include "core/current_folder.h"
#include "core/fd_io.h"
#include "core/file_steps.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#if __has_include(<linux/openat2.h>)
#include <linux/openat2.h>
#endif
#include <mutex>
#include <string>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace core {
namespace fs = std::filesystem;

namespace {

std::mutex& HookMutex()
{
    static std::mutex mutex;
    return mutex;
}

FileStepHook& Hook()
{
    static FileStepHook hook;
    return hook;
}

using detail::Errno;
using detail::LastErrno;
using detail::Step;

int RenameNoReplace(const char* from, const char* to)
{
#ifdef SYS_renameat2
    return static_cast<int>(::syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, 1u /* RENAME_NOREPLACE */));
#else
    errno = EINVAL;
    return -1;
#endif
}

void SyncFolderOf(const std::string& path)
{
    fs::path folder = fs::path(path).parent_path();
    if (folder.empty())
        folder = fs::path(".");
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        Step("sync-folder", folder.native(), [fd] { return ::fsync(fd); });
        ::close(fd);
    }
}

// Gives the new file `fd` the owner, group and mode of the source, as mv
// does: the owner only where the process may (as root), else the group where
// it belongs to it; set-user-ID and set-group-ID bits are kept only with the
// owner and group they were given for. The mode is set explicitly, so the
// umask does not narrow it. As with mv, a file system that keeps no owners or
// modes (FAT) does not make the move fail.
void CopyOwnerAndMode(int fd, const struct stat& st)
{
    mode_t mode = st.st_mode & 07777;
    if (::fchown(fd, st.st_uid, st.st_gid) != 0) {
        mode &= ~static_cast<mode_t>(S_ISUID);
        if (::fchown(fd, static_cast<uid_t>(-1), st.st_gid) != 0)
            mode &= ~static_cast<mode_t>(S_ISGID);
    }
    ::fchmod(fd, mode);
}

// Copies the regular file `from` to the new file `to` (which must not exist),
// keeping owner (where permitted), mode and modification time, and flushes it.
// On failure nothing of `to` is left.
std::error_code CopyToNewFile(const std::string& from, const std::string& to, const struct stat& st)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return LastErrno();
    // Created without set-ID bits; those follow with the owner once it is
    // written. O_EXCL: a file that appeared at `to` meanwhile is never
    // replaced.
    int out = -1;
    const int created = Step("copy", from, to, [&] {
        out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 0777);
        if (out < 0)
            return -1;
        if (const int err = CopyAll(in, out)) {
            errno = err;
            return -1;
        }
        return 0;
    });
    if (created != 0 && out < 0) {
        const auto ec = LastErrno();
        ::close(in);
        return ec;
    }
    std::error_code ec;
    if (created != 0)
        ec = LastErrno();
    if (!ec) {
        CopyOwnerAndMode(out, st);
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ::futimens(out, times);
        if (Step("flush", to, [out] { return ::fsync(out); }) != 0)
            ec = LastErrno();
    }
    if (::close(out) != 0 && !ec)
        ec = LastErrno();
    ::close(in);
    if (ec)
        ::unlink(to.c_str());
    return ec;
}

std::error_code MoveAcrossFileSystems(const std::string& from, const std::string& to, const struct stat& st)
{
    if (!S_ISREG(st.st_mode))
        return Errno(EXDEV);
    if (auto ec = CopyToNewFile(from, to, st))
        return ec;
    SyncFolderOf(to);
    if (Step("unlink", from, [&] { return ::unlink(from.c_str()); }) != 0) {
        // The copy is complete; keep the source rather than lose either.
        const auto ec = LastErrno();
        ::unlink(to.c_str());
        return ec;
    }
    return {};
}

fs::path Normalised(const std::string& path)
{
    // The existing part is resolved through its links before any ".." is
    // applied, as the system does: "link/.." is the parent of the link's
    // target, not the folder that holds the link.
    std::error_code ec;
    fs::path p = fs::path(ResolvePath(path));
    fs::path canonical = fs::weakly_canonical(p, ec);
    p = ec ? p.lexically_normal() : canonical;
    // A trailing separator leaves an empty last element; drop it.
    std::string s = p.string();
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return fs::path(s);
}

// Absolute (against CurrentFolder()) and normalised on the text only, without
// a trailing separator; links are not resolved.
fs::path LexicalPath(const std::string& path)
{
    std::string s = fs::path(ResolvePath(path)).lexically_normal().string();
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return fs::path(s);
}

}  // namespace

std::error_code MoveFileNoReplace(const std::string& fromName, const std::string& toName)
{
    const std::string from = ResolvePath(fromName);
    const std::string to = ResolvePath(toName);
    if (from.empty() || to.empty())
        return Errno(EINVAL);
    struct stat src {};
    if (::lstat(from.c_str(), &src) != 0)
        return LastErrno();

    struct stat dst {};
    if (::lstat(to.c_str(), &dst) == 0) {
        // The target exists. The only allowed case is a change of case of the
        // same entry on a case-insensitive file system.
        const bool sameEntry = dst.st_dev == src.st_dev && dst.st_ino == src.st_ino;
        const bool caseOnly = from != to && EqualIgnoringAsciiCase(from, to);
        // (A file with several hard links may legitimately have both names on
        // a case-sensitive file system; that is a real second name.)
        const bool singleName = S_ISDIR(src.st_mode) || src.st_nlink == 1;
        if (!(sameEntry && caseOnly && singleName))
            return Errno(EEXIST);
        if (Step("rename", from, to, [&] { return ::rename(from.c_str(), to.c_str()); }) != 0)
            return LastErrno();
        return {};
    }

    // Another program may create `to` at any moment after the check above:
    // the rename itself refuses to replace it.
    if (Step("rename", from, to, [&] { return RenameNoReplace(from.c_str(), to.c_str()); }) == 0)
        return {};
    const int err = errno;
    if (err == EXDEV)
        return MoveAcrossFileSystems(from, to, src);
    if (err != EINVAL && err != ENOSYS && err != ENOTSUP)
        return Errno(err);

    // The file system does not know RENAME_NOREPLACE. A file can still be moved
    // without replacing through link + unlink (link never replaces).
    if (!S_ISDIR(src.st_mode)) {
        if (Step("link", from, to, [&] { return ::link(from.c_str(), to.c_str()); }) != 0) {
            const int linkErr = errno;
            if (linkErr == EXDEV)
                return MoveAcrossFileSystems(from, to, src);
            if (linkErr == EEXIST)
                return Errno(EEXIST);
            // No hard links here (for example FAT): fall through to the check.
        } else {
            if (Step("unlink", from, [&] { return ::unlink(from.c_str()); }) != 0) {
                const auto ec = LastErrno();
                ::unlink(to.c_str());
                return ec;
            }
            return {};
        }
    }
    // Last resort: check, then rename. Only reached on file systems without
    // both RENAME_NOREPLACE and hard links.
    if (::lstat(to.c_str(), &dst) == 0)
        return Errno(EEXIST);
    if (Step("rename", from, to, [&] { return ::rename(from.c_str(), to.c_str()); }) != 0)
        return LastErrno();
    return {};
}

namespace {

// A name for a new temporary file next to the target: "." + base + ".tmp-"
// and six random letters or digits.
std::string TemporaryName(const std::string& folder, const std::string& base)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::atomic<unsigned> counter{0};
    unsigned char random[6] = {};
    if (::getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
        // No random bytes yet (early at boot): a counter and the process id,
        // which O_EXCL and the retries make safe as well.
        const unsigned n = counter++ ^ static_cast<unsigned>(::getpid()) * 2654435761u;
        for (std::size_t i = 0; i < sizeof random; ++i)
            random[i] = static_cast<unsigned char>(n >> (i * 5));
    }
    std::string name = folder + "/." + base + ".tmp-";
    for (const unsigned char byte : random)
        name += kLetters[byte % (sizeof kLetters - 1)];
    return name;
}

// The mode of the new content: an existing file's permissions, or those of
// a new file the process creates (0666 less the umask).
mode_t ModeForSave(const std::string& path)
{
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0)
        return old.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// AtomicReplaceFile with a writer that answers the error it met.
std::error_code ReplaceFile(const std::string& pathName,
                            const std::function<std::error_code(const std::string& tempPath)>& write)
{
    std::string path = ResolvePath(pathName);
    if (path.empty())
        return Errno(EINVAL);
    // A file kept as a symbolic link is saved where the link points, so the
    // link keeps working (replacing the link itself would leave the real
    // file behind with the old content).
    struct stat link {};
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        std::error_code ec;
        const fs::path target = fs::canonical(path, ec);
        if (!ec)
            path = target.string();
    }
    const std::string folder = fs::path(path).parent_path().string();
    const std::string base = fs::path(path).filename().string();
    if (base.empty())
        return Errno(EISDIR);

    // A new name (O_EXCL, no link followed), created for the user only and
    // given the saved file's mode before anything is written into it.
    std::string temp;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temp = TemporaryName(folder, base);
        if (Step("create", temp, [&] {
                return fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            }) < 0 &&
            errno != EEXIST)
            return LastErrno();
    }
    if (fd < 0)
        return Errno(EEXIST);
    const bool modeSet = ::fchmod(fd, ModeForSave(path)) == 0;
    ::close(fd);
    if (!modeSet) {
        const auto ec = LastErrno();
        ::unlink(temp.c_str());
        return ec;
    }

    std::error_code ec;
    try {
        ec = write(temp);
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
    if (!ec) {
        // The content must be on the disk before the rename makes it the
        // file: after a crash the target is either the old or the new file,
        // never an empty one.
        const int syncFd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
        if (syncFd < 0 || Step("flush", temp, [syncFd] { return ::fsync(syncFd); }) != 0)
            ec = LastErrno();
        if (syncFd >= 0)
            ::close(syncFd);
    }
    if (!ec && Step("rename", temp, path, [&] { return ::rename(temp.c_str(), path.c_str()); }) != 0)
        ec = LastErrno();
    if (ec) {
        ::unlink(temp.c_str());
        return ec;
    }
    SyncFolderOf(path);
    return {};
}

}  // namespace

std::error_code AtomicReplaceFile(const std::string& path,
                                  const std::function<bool(const std::string& tempPath)>& write)
{
    return ReplaceFile(path, [&](const std::string& temp) {
        bool written = false;
        Step("write", temp, [&] {
            written = write(temp);
            return written ? 0 : -1;
        });
        return written ? std::error_code() : Errno(EIO);
    });
}

std::error_code AtomicWriteFile(const std::string& path, std::string_view contents)
{
    return ReplaceFile(path, [&](const std::string& temp) {
        const int written = Step("write", temp, [&] {
            const int fd = ::open(temp.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            if (fd < 0)
                return -1;
            const bool complete = WriteAll(fd, contents.data(), contents.size());
            const int err = errno;
            if (::close(fd) != 0 || !complete) {
                if (!complete)
                    errno = err;
                return -1;
            }
            return 0;
        });
        return written == 0 ? std::error_code() : LastErrno();
    });
}

std::error_code CopyFileNoReplace(const std::string& fromName, const std::string& toName)
{
    const std::string from = ResolvePath(fromName);
    const std::string to = ResolvePath(toName);
    if (from.empty() || to.empty())
        return Errno(EINVAL);
    struct stat src {};
    if (::lstat(from.c_str(), &src) != 0)
        return LastErrno();
    if (S_ISDIR(src.st_mode))
        return Errno(EISDIR);
    if (!S_ISREG(src.st_mode))
        return Errno(EPERM);
    struct stat dst {};
    if (::lstat(to.c_str(), &dst) == 0)
        return Errno(EEXIST);
    const std::string folder = fs::path(to).parent_path().string();
    const std::string base = fs::path(to).filename().string();
    if (base.empty())
        return Errno(EISDIR);

    // O_NOFOLLOW and the second look: the entry may have changed since the
    // lstat; O_NONBLOCK keeps a FIFO put there from blocking the open.
    const int in = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (in < 0)
        return errno == ELOOP ? Errno(EPERM) : LastErrno();
    if (::fstat(in, &src) != 0 || !S_ISREG(src.st_mode)) {
        const auto ec = S_ISREG(src.st_mode) ? LastErrno() : Errno(EPERM);
        ::close(in);
        return ec;
    }

    std::string temp;
    int out = -1;
    for (int attempt = 0; out < 0 && attempt < 100; ++attempt) {
        temp = TemporaryName(folder, base);
        if (Step("create", temp, [&] {
                return out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            }) < 0 &&
            errno != EEXIST) {
            const auto ec = LastErrno();
            ::close(in);
            return ec;
        }
    }
    if (out < 0) {
        ::close(in);
        return Errno(EEXIST);
    }

    std::error_code ec;
    if (Step("copy", from, temp, [&] {
            if (const int err = CopyAll(in, out)) {
                errno = err;
                return -1;
            }
            return 0;
        }) != 0)
        ec = LastErrno();
    ::close(in);
    if (!ec) {
        ::fchmod(out, src.st_mode & 0777);
        const struct timespec times[2] = {src.st_atim, src.st_mtim};
        ::futimens(out, times);
        // Complete on the disk before it gets its name: after a crash `to`
        // is either missing or the whole copy.
        if (Step("flush", temp, [out] { return ::fsync(out); }) != 0)
            ec = LastErrno();
    }
    if (::close(out) != 0 && !ec)
        ec = LastErrno();

    // A file that appeared at `to` meanwhile is never replaced: both steps
    // refuse an existing name.
    if (!ec && Step("rename", temp, to, [&] { return RenameNoReplace(temp.c_str(), to.c_str()); }) != 0) {
        const int err = errno;
        if (err != EINVAL && err != ENOSYS && err != ENOTSUP)
            ec = Errno(err);
        else if (Step("link", temp, to, [&] { return ::link(temp.c_str(), to.c_str()); }) != 0)
            ec = LastErrno();
        else
            Step("unlink", temp, [&] { return ::unlink(temp.c_str()); });
    }
    if (ec) {
        ::unlink(temp.c_str());
        return ec;
    }
    SyncFolderOf(to);
    return {};
}

namespace {

// Whether the normalised path p lies strictly inside the normalised folder r.
bool StrictlyInside(const fs::path& r, const fs::path& p)
{
    auto ri = r.begin();
    auto pi = p.begin();
    for (; ri != r.end(); ++ri, ++pi) {
        if (pi == p.end() || *ri != *pi)
            return false;
    }
    return pi != p.end();
}

bool RegularFileAt(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// The file at `relative` below the folder `folder`, opened without leaving
// it (RESOLVE_BENEATH: no absolute link, no ".." above it, no link leading
// out of it; RESOLVE_NO_MAGICLINKS: no link of /proc); -1 with errno.
int OpenBeneath(int folder, const std::string& relative)
{
#if defined(SYS_openat2) && __has_include(<linux/openat2.h>)
    // A system that does not know the call is not asked again.
    static std::atomic<bool> unknown{false};
    if (unknown.load(std::memory_order_relaxed)) {
        errno = ENOSYS;
        return -1;
    }
    open_how how{};
    how.flags = O_PATH | O_CLOEXEC;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    const int fd = static_cast<int>(::syscall(SYS_openat2, folder, relative.c_str(), &how, sizeof how));
    if (fd < 0 && errno == ENOSYS)
        unknown.store(true, std::memory_order_relaxed);
    return fd;
#else
    (void)folder;
    (void)relative;
    errno = ENOSYS;
    return -1;
#endif
}

}  // namespace

bool IsBelow(const std::string& root, const std::string& path)
{
    if (root.empty() || path.empty() || HasControlCharacter(root) || HasControlCharacter(path))
        return false;
    return StrictlyInside(Normalised(root), Normalised(path));
}

PathsBelow::PathsBelow(const std::string& root)
{
    if (root.empty() || HasControlCharacter(root))
        return;
    valid_ = true;
    resolvedRoot_ = Normalised(root).string();
    writtenRoot_ = ResolvePath(root);
    while (!writtenRoot_.empty() && writtenRoot_.back() == '/')
        writtenRoot_.pop_back();
    // The folder the system finds under the name as given: the one IsBelow
    // resolves it to.
    folder_ = ::open(writtenRoot_.empty() ? "/" : writtenRoot_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

PathsBelow::~PathsBelow()
{
    if (folder_ >= 0)
        ::close(folder_);
}

bool PathsBelow::Holds(const std::string& path) const
{
    if (!valid_ || path.empty() || HasControlCharacter(path))
        return false;
    return StrictlyInside(fs::path(resolvedRoot_), Normalised(path));
}

bool PathsBelow::HoldsRegularFile(const std::string& path) const
{
    if (!valid_ || path.empty() || HasControlCharacter(path))
        return false;
    const std::string absolute = ResolvePath(path);
    if (folder_ >= 0 && absolute.size() > writtenRoot_.size() + 1 &&
        absolute.compare(0, writtenRoot_.size(), writtenRoot_) == 0 && absolute[writtenRoot_.size()] == '/') {
        // The system takes "a//b" as "a/b": the rest starts after every "/".
        const std::size_t rest = absolute.find_first_not_of('/', writtenRoot_.size());
        if (rest != std::string::npos) {
            const int fd = OpenBeneath(folder_, absolute.substr(rest));
            if (fd >= 0) {
                struct stat status {};
                const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
                ::close(fd);
                return regular;
            }
            // Nothing there: whether or not the path would lie inside, no
            // file does.
            if (errno == ENOENT || errno == ENOTDIR)
                return false;
        }
    }
    return Holds(path) && RegularFileAt(absolute);
}

int RemoveEmptiedFolders(const std::string& folder, const std::string& stop)
{
    if (folder.empty() || stop.empty() || HasControlCharacter(folder) || HasControlCharacter(stop))
        return 0;
    // The path as given: its folders are the ones the caller names, not the
    // targets of links along it.
    const fs::path base = LexicalPath(stop);
    const fs::path path = LexicalPath(folder);
    auto p = path.begin();
    for (const fs::path& name : base) {
        if (p == path.end() || *p != name)
            return 0;
        ++p;
    }
    std::vector<std::string> names;
    for (; p != path.end(); ++p)
        names.push_back(p->string());
    if (names.empty())
        return 0;

    // Walk down from stop without following a link (O_NOFOLLOW); a folder
    // reached through one is not removed. Each folder is then removed by
    // name in the folder opened above it, from the deepest up.
    std::vector<int> folders{::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    while (folders.back() >= 0 && folders.size() < names.size()) {
        const std::string& name = names[folders.size() - 1];
        folders.push_back(::openat(folders.back(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    int removed = 0;
    if (folders.back() >= 0) {
        // rmdir never follows a link in the last name.
        for (std::size_t i = names.size(); i-- > 0; ++removed) {
            std::string emptied = base.string();
            for (std::size_t k = 0; k <= i; ++k)
                emptied += "/" + names[k];
            if (Step("rmdir", emptied, [&] { return ::unlinkat(folders[i], names[i].c_str(), AT_REMOVEDIR); }) != 0)
                break;
        }
    }
    for (const int fd : folders) {
        if (fd >= 0)
            ::close(fd);
    }
    return removed;
}

std::error_code RemoveRegularFile(const std::string& path)
{
    if (HasControlCharacter(path))
        return Errno(EINVAL);
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return LastErrno();
    if (S_ISDIR(info.st_mode))
        return Errno(EISDIR);
    if (!S_ISREG(info.st_mode))
        return Errno(EPERM);
    if (Step("unlink", path, [&] { return ::unlink(path.c_str()); }) != 0)
        return LastErrno();
    return {};
}

namespace detail {

FileStepHook CurrentFileStepHook()
{
    std::lock_guard lock(HookMutex());
    return Hook();
}

}  // namespace detail

FileStepHook SetFileStepHook(FileStepHook hook)
{
    std::lock_guard lock(HookMutex());
    std::swap(Hook(), hook);
    return hook;
}

}  // namespace core
