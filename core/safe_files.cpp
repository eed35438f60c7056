#include "core/safe_files.h"

#include "core/case_fold.h"
#include "core/current_folder.h"
#include "core/fd_io.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace core {
namespace fs = std::filesystem;

namespace {

std::error_code Errno(int e)
{
    return {e, std::generic_category()};
}

std::error_code LastErrno()
{
    return Errno(errno);
}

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
        ::fsync(fd);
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
    // written.
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 0777);
    if (out < 0) {
        const auto ec = LastErrno();
        ::close(in);
        return ec;
    }
    std::error_code ec;
    if (const int err = CopyAll(in, out))
        ec = Errno(err);
    if (!ec) {
        CopyOwnerAndMode(out, st);
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ::futimens(out, times);
        if (::fsync(out) != 0)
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
    if (::unlink(from.c_str()) != 0) {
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
        if (::rename(from.c_str(), to.c_str()) != 0)
            return LastErrno();
        return {};
    }

    if (RenameNoReplace(from.c_str(), to.c_str()) == 0)
        return {};
    const int err = errno;
    if (err == EXDEV)
        return MoveAcrossFileSystems(from, to, src);
    if (err != EINVAL && err != ENOSYS && err != ENOTSUP)
        return Errno(err);

    // The file system does not know RENAME_NOREPLACE. A file can still be moved
    // without replacing through link + unlink (link never replaces).
    if (!S_ISDIR(src.st_mode)) {
        if (::link(from.c_str(), to.c_str()) != 0) {
            const int linkErr = errno;
            if (linkErr == EXDEV)
                return MoveAcrossFileSystems(from, to, src);
            if (linkErr == EEXIST)
                return Errno(EEXIST);
            // No hard links here (for example FAT): fall through to the check.
        } else {
            if (::unlink(from.c_str()) != 0) {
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
    if (::rename(from.c_str(), to.c_str()) != 0)
        return LastErrno();
    return {};
}

std::error_code AtomicReplaceFile(const std::string& pathName,
                                  const std::function<bool(const std::string& tempPath)>& write)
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
    std::string folder = fs::path(path).parent_path().string();
    std::string base = fs::path(path).filename().string();
    if (base.empty())
        return Errno(EISDIR);
    std::string pattern = folder + "/." + base + ".tmp-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return LastErrno();
    const std::string temp(name.data());

    // Keep the permissions of the file being replaced; a new file gets the
    // usual mode under the process's umask.
    struct stat old {};
    mode_t mode;
    if (::stat(path.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    ::close(fd);

    bool ok = false;
    try {
        ok = write(temp);
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return Errno(EIO);
    }
    const int syncFd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
    if (syncFd < 0 || ::fsync(syncFd) != 0) {
        const auto ec = LastErrno();
        if (syncFd >= 0)
            ::close(syncFd);
        ::unlink(temp.c_str());
        return ec;
    }
    ::close(syncFd);
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const auto ec = LastErrno();
        ::unlink(temp.c_str());
        return ec;
    }
    SyncFolderOf(path);
    return {};
}

std::error_code AtomicWriteFile(const std::string& path, std::string_view contents)
{
    return AtomicReplaceFile(path, [&](const std::string& temp) {
        const int fd = ::open(temp.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool written = WriteAll(fd, contents.data(), contents.size());
        return ::close(fd) == 0 && written;
    });
}

bool IsBelow(const std::string& root, const std::string& path)
{
    if (root.empty() || path.empty() || HasControlCharacter(root) || HasControlCharacter(path))
        return false;
    const fs::path r = Normalised(root);
    const fs::path p = Normalised(path);
    auto ri = r.begin();
    auto pi = p.begin();
    for (; ri != r.end(); ++ri, ++pi) {
        if (pi == p.end() || *ri != *pi)
            return false;
    }
    return pi != p.end();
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
            if (::unlinkat(folders[i], names[i].c_str(), AT_REMOVEDIR) != 0)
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
    if (::unlink(path.c_str()) != 0)
        return LastErrno();
    return {};
}

}  // namespace core
