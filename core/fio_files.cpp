// File and folder helpers: existence tests, deletion, folder creation,
// copying, the copy/update tests and the removal of emptied folders.

#include "core/fio.h"

#include "core/fd_io.h"

#include "core/current_folder.h"
#include "core/errors.h"
#include "core/messages.h"
#include "core/safe_files.h"
#include "core/string_routines.h"

#include <cerrno>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core {
namespace {

bool StatPath(const std::string& name, struct stat& info)
{
    return !name.empty() && ::stat(ResolvePath(name).c_str(), &info) == 0;
}

// Copies everything readable from in to the file out; false on any failure.
bool CopyDescriptor(int in, const std::string& out, int& error)
{
    const int fd = ::open(out.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    error = CopyAll(in, fd);
    bool ok = error == 0;
    if (::close(fd) != 0 && ok) {
        error = errno;
        ok = false;
    }
    return ok;
}

// Closes a handle when it goes out of scope (also when a later open throws).
class ClosingHandle {
public:
    ClosingHandle() = default;
    ~ClosingHandle() { Close(); }
    ClosingHandle(const ClosingHandle&) = delete;
    ClosingHandle& operator=(const ClosingHandle&) = delete;

    FileM2& Open(const std::string& name)
    {
        FioReset(name, file_);
        open_ = true;
        return file_;
    }
    void Close()
    {
        if (open_)
            FioClose(file_);
        open_ = false;
    }

private:
    FileM2 file_;
    bool open_ = false;
};

// path made absolute against the current folder, normalised and without a
// trailing "/", as the current folder is kept.
std::string AbsoluteFolder(const std::string& path)
{
    std::string folder = std::filesystem::path(ResolvePath(path)).lexically_normal().string();
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

std::string ParentFolder(const std::string& folder)
{
    const auto slash = folder.rfind('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : folder.substr(0, slash);
}

// The current folder never stays in a folder cut off a path: when it is that
// folder, or lay inside it and the folder is gone, it moves to parent.
void LeaveCutFolder(const std::string& folder, const std::string& parent)
{
    const std::string& current = CurrentFolder();
    const bool inside = current.starts_with(folder + "/") && !FioDirectoryExists(folder);
    if (current == folder || inside)
        SetCurrentFolder(parent);
}

}  // namespace

bool FioFileExists(const std::string& name)
{
    struct stat info {};
    return StatPath(name, info) && S_ISREG(info.st_mode);
}

bool FioDirectoryExists(const std::string& path)
{
    struct stat info {};
    return StatPath(path, info) && S_ISDIR(info.st_mode);
}

bool ExistsDirectory(const std::string& path)
{
    if (path.empty()) {
        ShowMessage(CurrentFioMode().MessagePrefix + "ExistsDirectory called with empty string");
        return false;
    }
    return FioDirectoryExists(path.back() == '/' ? path : path + "/");
}

void FioDeleteFile(const std::string& name)
{
    const bool ok = !name.empty() && ::unlink(ResolvePath(name).c_str()) == 0;
    LastError = ok ? kFioOk : kFioDeleteFailed;
}

void FioCreateDir(const std::string& path)
{
    const bool ok = !path.empty() && ::mkdir(ResolvePath(path).c_str(), 0777) == 0;
    LastError = ok ? kFioOk : kFioCreateDirFailed;
}

bool FioForceDirectories(const std::string& path)
{
    if (path.empty())
        return false;
    std::string full = path;
    if (full.back() != '/')
        full += '/';
    // The root "/" of an absolute path is passed over; it always exists.
    int from = full.front() == '/' ? 2 : 1;
    int slash;
    while (from <= static_cast<int>(full.size()) && (slash = FindPosFrom(full, "/", from)) > 0) {
        std::string prefix = full.substr(0, static_cast<std::size_t>(slash));
        CleanFileName(prefix);
        if (!ExistsDirectory(prefix))
            FioCreateDir(prefix);
        from = slash + 1;
    }
    return ExistsDirectory(path);
}

void FioCopyFile(const std::string& source, const std::string& target)
{
    const int in = ::open(ResolvePath(source).c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        const int code = errno;
        throw StreamError(DescribeErrno("Cannot open file \"" + source + "\"", code), code);
    }
    struct stat info {};
    if (::fstat(in, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(in);
        throw StreamError(DescribeErrno("Cannot open file \"" + source + "\"", EISDIR), EISDIR);
    }
    int copyError = 0;
    const std::error_code ec = AtomicReplaceFile(
        target, [&](const std::string& temp) { return CopyDescriptor(in, temp, copyError); });
    ::close(in);
    if (ec) {
        const int code = copyError != 0 ? copyError : ec.value();
        throw StreamError(DescribeErrno("Cannot create file \"" + target + "\"", code), code);
    }
}

bool CopyWithDirectories(const std::string& source, const std::string& target)
{
    std::string from = source;
    std::string to = target;
    CleanFileName(from);
    CleanFileName(to);
    const int slash = LastCharPos(to, '/');
    if (slash > 0)
        FioForceDirectories(to.substr(0, static_cast<std::size_t>(slash)));
    FioCopyFile(from, to);
    return true;
}

bool NeedsCopy(const std::string& source, const std::string& target)
{
    std::string from = source;
    std::string to = target;
    CleanFileName(from);
    CleanFileName(to);
    if (!FioFileExists(from))
        return true;
    {
        ClosingHandle probe;
        probe.Open(from);
    }
    return !FioFileExists(to);
}

bool NeedsUpdate(const std::string& source, const std::string& target)
{
    std::string from = source;
    std::string to = target;
    CleanFileName(from);
    CleanFileName(to);
    if (!FioFileExists(from) || !FioFileExists(to))
        return true;
    ClosingHandle sourceHandle;
    ClosingHandle targetHandle;
    FileM2& a = sourceHandle.Open(from);
    FileM2& b = targetHandle.Open(to);
    const auto ageA = static_cast<std::uint32_t>(FioFileAge(a));
    const auto ageB = static_cast<std::uint32_t>(FioFileAge(b));
    const std::uint32_t sizeA = FioFileSize(a);
    const std::uint32_t sizeB = FioFileSize(b);
    return ageA > ageB || sizeA > sizeB;
}

void CutLastFolder(std::string& path)
{
    // An empty path names no folder (resolved, it would be the current one),
    // nor does one that ResolvePath refuses.
    if (path.empty() || HasControlCharacter(path))
        return;
    const int slash = LastCharPos(path, '/');
    // Position of the separator before the last name (0 when there is none).
    const std::size_t keep = slash > 0 ? static_cast<std::size_t>(slash) : 0;
    const std::string folder = AbsoluteFolder(path);
    path.erase(keep);
    if (folder == "/")
        return;
    ::rmdir(folder.c_str());
    LeaveCutFolder(folder, ParentFolder(folder));
}

bool RemoveEmptyFolders(std::string& path, const std::string& stop)
{
    if (path.empty())
        return false;
    FioSearch search;
    DirEntry entry;
    std::string mask = path;
    if (mask.back() != '/')
        mask += '/';
    if (!FioDirectoryExists(mask) || FioFindFirst(search, mask + "*.*", kFaAnyFile, entry))
        return false;
    // An empty stop stays empty (RemoveEmptiedFolders then removes nothing);
    // resolved it would become the current folder.
    const int removed = RemoveEmptiedFolders(ResolvePath(path), stop.empty() ? stop : ResolvePath(stop));
    std::string topRemoved = AbsoluteFolder(path);
    for (int i = 0; i < removed; ++i) {
        const int slash = LastCharPos(path, '/');
        path.erase(slash > 0 ? static_cast<std::size_t>(slash) : 0);
        if (i + 1 < removed)
            topRemoved = ParentFolder(topRemoved);
    }
    // The current folder moved up with each removal: it ends at the first
    // folder that remains.
    if (removed > 0)
        LeaveCutFolder(topRemoved, ParentFolder(topRemoved));
    return true;
}

}  // namespace core
