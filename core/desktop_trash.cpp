#include "core/desktop_trash.h"

#include "core/current_folder.h"
#include "core/fd_io.h"
#include "core/file_steps.h"
#include "core/safe_files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace core {
namespace {

namespace fs = std::filesystem;
using detail::Errno;
using detail::LastErrno;
using detail::Step;

constexpr int kMostNames = 10000;

std::string HomeTrash()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/')
        return std::string(data) + "/Trash";
    std::string home;
    if (const char* variable = std::getenv("HOME"); variable != nullptr && variable[0] == '/')
        home = variable;
    else if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir != nullptr)
        home = user->pw_dir;
    return home.empty() ? std::string() : home + "/.local/share/Trash";
}

// The device of the folder, or of the nearest folder above it that exists.
bool DeviceOf(fs::path folder, dev_t& device)
{
    for (struct stat info {};; folder = folder.parent_path()) {
        if (::stat(folder.c_str(), &info) == 0) {
            device = info.st_dev;
            return true;
        }
        if (folder == folder.parent_path())
            return false;
    }
}

// A folder of a trash: made user-only when missing (with create); it must
// be a folder of the user's own, never a link.
bool OwnFolder(const std::string& folder, bool create)
{
    if (create)
        ::mkdir(folder.c_str(), 0700);
    struct stat info {};
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
}

// The trash of the file system `device`, for a file in the absolute folder
// `folder`; "" when there is none (and, with create, none can be made).
std::string TrashOf(const fs::path& folder, dev_t device, bool create)
{
    if (const std::string home = HomeTrash(); !home.empty()) {
        std::error_code ignored;
        if (create)
            fs::create_directories(fs::path(home).parent_path(), ignored);
        dev_t homeDevice = 0;
        if (DeviceOf(home, homeDevice) && homeDevice == device)
            return OwnFolder(home, create) ? home : std::string();
    }
    // The top of the file's file system.
    fs::path top = folder;
    for (struct stat info {}; top != top.parent_path(); top = top.parent_path()) {
        if (::stat(top.parent_path().c_str(), &info) != 0 || info.st_dev != device)
            break;
    }
    const std::string uid = std::to_string(::geteuid());
    const std::string shared = (top / ".Trash").string();
    struct stat info {};
    if (::lstat(shared.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX) != 0 &&
        OwnFolder(shared + "/" + uid, create))
        return shared + "/" + uid;
    const std::string own = (top / (".Trash-" + uid)).string();
    return OwnFolder(own, create) ? own : std::string();
}

// Where a number goes into the name: before its extension, if any.
std::size_t NumberAt(const std::string& name)
{
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name.size() : dot;
}

// The name of the n-th try (from 1): the name, then "a.2.gif", "a.3.gif" …
std::string Candidate(const std::string& name, int n)
{
    if (n == 1)
        return name;
    const std::size_t cut = NumberAt(name);
    return name.substr(0, cut) + "." + std::to_string(n) + name.substr(cut);
}

// Whether `entry` (a name in the trash) is one the trash gives a file called
// `name`.
bool NameFor(const std::string& entry, const std::string& name)
{
    if (entry == name)
        return true;
    const std::size_t cut = NumberAt(name);
    const std::string stem = name.substr(0, cut) + ".";
    const std::string extension = name.substr(cut);
    if (entry.size() <= stem.size() + extension.size() || !entry.starts_with(stem) || !entry.ends_with(extension))
        return false;
    const std::string number = entry.substr(stem.size(), entry.size() - stem.size() - extension.size());
    return number.find_first_not_of("0123456789") == std::string::npos && number[0] != '0';
}

std::string Now()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

// Writes the whole info file as a new file, flushed with its folder; on
// failure nothing is left. EEXIST: the name is taken.
std::error_code WriteInfo(const std::string& info, const std::string& text)
{
    int fd = -1;
    if (Step("create", info, [&] {
            fd = ::open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
            return fd;
        }) < 0)
        return LastErrno();
    std::error_code error;
    if (Step("write", info, [&] { return WriteAll(fd, text.data(), text.size()) ? 0 : -1; }) != 0 ||
        Step("flush", info, [&] { return ::fsync(fd); }) != 0)
        error = LastErrno();
    ::close(fd);
    if (error) {
        RemoveRegularFile(info);
        return error;
    }
    const std::string folder = fs::path(info).parent_path().string();
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        Step("sync-folder", folder, [dir] { return ::fsync(dir); });
        ::close(dir);
    }
    return {};
}

// The absolute path, without a trailing separator.
fs::path Absolute(const std::string& path)
{
    const fs::path absolute = fs::absolute(path).lexically_normal();
    return absolute.has_filename() ? absolute : absolute.parent_path();
}

std::string ReadSmallFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

std::string TrashInfoPath(const std::string& path)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '~' || c == '/')
            text += c;
        else
            text += std::string("%") + kHex[byte >> 4] + kHex[byte & 0xF];
    }
    return text;
}

std::error_code MoveToTrash(const std::string& path, std::string& place)
{
    place.clear();
    if (HasControlCharacter(path))
        return Errno(EINVAL);
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return LastErrno();
    const fs::path absolute = Absolute(path);
    const std::string trash = TrashOf(absolute.parent_path(), info.st_dev, true);
    if (trash.empty() || !OwnFolder(trash + "/files", true) || !OwnFolder(trash + "/info", true))
        return Errno(ENOTSUP);
    const std::string text =
        "[Trash Info]\nPath=" + TrashInfoPath(absolute.string()) + "\nDeletionDate=" + Now() + "\n";
    const std::string name = absolute.filename().string();
    for (int n = 1; n <= kMostNames; ++n) {
        const std::string entry = Candidate(name, n);
        const std::string target = trash + "/files/" + entry;
        struct stat taken {};
        if (::lstat(target.c_str(), &taken) == 0)
            continue;
        const std::string infoFile = trash + "/info/" + entry + ".trashinfo";
        if (const std::error_code error = WriteInfo(infoFile, text)) {
            if (error == std::errc::file_exists)
                continue;
            return error;
        }
        const std::error_code moved = MoveFileNoReplace(path, target);
        if (moved) {
            RemoveRegularFile(infoFile);
            if (moved == std::errc::file_exists)
                continue;  // the entry's name was taken meanwhile
            return moved;
        }
        place = target;
        return {};
    }
    return Errno(EEXIST);
}

std::error_code RestoreFromTrash(const std::string& place, const std::string& path)
{
    if (const std::error_code error = MoveFileNoReplace(place, path))
        return error;
    // <trash>/files/<name> is described by <trash>/info/<name>.trashinfo.
    const fs::path file(place);
    if (file.parent_path().filename() == "files")
        RemoveRegularFile((file.parent_path().parent_path() / "info" / (file.filename().string() + ".trashinfo")).string());
    return {};
}

std::vector<std::string> RemoveTrashInfoLeftFor(const std::string& path)
{
    std::vector<std::string> removed;
    const fs::path absolute = Absolute(path);
    dev_t device = 0;
    if (HasControlCharacter(path) || !DeviceOf(absolute.parent_path(), device))
        return removed;
    const std::string trash = TrashOf(absolute.parent_path(), device, false);
    if (trash.empty())
        return removed;
    const std::string name = absolute.filename().string();
    const std::string pathLine = "\nPath=" + TrashInfoPath(absolute.string()) + "\n";
    const std::string suffix = ".trashinfo";
    std::vector<std::string> entries;
    std::error_code ec;
    for (fs::directory_iterator it(trash + "/info", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string info = it->path().filename().string();
        if (info.ends_with(suffix) && NameFor(info.substr(0, info.size() - suffix.size()), name))
            entries.push_back(info.substr(0, info.size() - suffix.size()));
    }
    for (const std::string& entry : entries) {
        struct stat there {};
        if (::lstat((trash + "/files/" + entry).c_str(), &there) == 0)
            continue;  // a whole entry
        const std::string info = trash + "/info/" + entry + suffix;
        const std::string text = ReadSmallFile(info);
        if ((text.empty() || text.find(pathLine) != std::string::npos) && !RemoveRegularFile(info))
            removed.push_back(info);
    }
    return removed;
}

}  // namespace core
