/*
 * Works out, creates and writes to the user's own data folder. UserDataFolder only builds the path
 * from the environment; CreateUserDataFolder makes each folder on the way to it and passes "" on
 * at the first failure. AppendLogLine stands apart: it takes a full path and creates the file but
 * no folder, so the folder must exist first.
 */
#include "platform/user_data_folder.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

bool MakeFolder(const std::string& path, mode_t mode)
{
    // EEXIST also stands for a plain file, hence the S_ISDIR test. errno is read before stat can
    // change it.
    if (::mkdir(path.c_str(), mode) == 0)
        return true;
    struct stat info {};
    return errno == EEXIST && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string UserDataFolder()
{
    const std::string dataHome = Environment("XDG_DATA_HOME");
    if (!dataHome.empty() && dataHome.front() == '/')
        return dataHome + "/korvane";
    const std::string home = Environment("HOME");
    if (!home.empty() && home.front() == '/')
        return home + "/.local/share/korvane";
    return {};
}

std::string CreateUserDataFolder()
{
    const std::string folder = UserDataFolder();
    if (folder.empty())
        return {};
    // The parents are ordinary folders of the user; only our own is private.
    for (std::size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1)) {
        if (!MakeFolder(folder.substr(0, slash), 0755))
            return {};
    }
    if (!MakeFolder(folder, 0700))
        return {};
    return folder;
}

bool AppendLogLine(const std::string& path, const std::string& text)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0)
        return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    // Mode 0644 has 044 in common with 077, so it is narrowed to 0600.
    if (ok && (info.st_mode & 077) != 0)
        ::fchmod(fd, 0600);
    ok = ok && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // close stands first so that the descriptor is released even when ok is false.
    return ::close(fd) == 0 && ok;
}

}  // namespace platform
