/*
 * Finds out whether the running program belongs to a versioned installation and installs a further
 * version beside it. DescribeInstallation fills an Installation, which InstallVersion needs: it
 * copies the running version to a partial folder, puts the staged files over the copy, renames the
 * folder and turns the link to it last. The copying helpers answer an empty string or the reason
 * as text, so the first failure is handed up unchanged. All state is on disk, which is why the
 * order of the steps matters.
 */
#include "entry/update/installation.h"

#include "core/fd_io.h"
#include "core/safe_files.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace entry::update {
namespace {

namespace fs = std::filesystem;

constexpr char ProgramName[] = "KorvaneEntry";

std::string SystemError(const std::string& what, int error)
{
    return what + ": " + std::strerror(error);
}

bool IsLink(const std::string& path)
{
    struct stat info {};
    // lstat looks at the entry itself, so a link whose target is missing still counts.
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool Exists(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// Flushes a folder's entries to disk.
bool SyncFolder(const std::string& folder)
{
    // Flushing a file does not flush its name in the folder; that takes an fsync of the folder
    // itself.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    // close stands first so that the descriptor is closed even when fsync failed.
    return ::close(fd) == 0 && ok;
}

// Copies the regular file from to the new file to with mode, flushed.
std::string CopyFile(const std::string& from, const std::string& to, mode_t mode)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0)
        return SystemError("Cannot read " + from, errno);
    // O_EXCL refuses an existing file or link, so the caller has to clear the place first. The
    // file stays private to the owner until its content is complete; fchmod then sets the mode
    // regardless of the umask.
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) {
        // Saved at once, since close may change errno.
        const int error = errno;
        ::close(in);
        return SystemError("Cannot create " + to, error);
    }
    // error keeps the first failure: later steps are skipped, but both descriptors are still
    // closed. The close of out is checked too, because a write error may show up only there.
    int error = core::CopyAll(in, out);
    if (error == 0 && ::fchmod(out, mode) != 0)
        error = errno;
    if (error == 0 && ::fsync(out) != 0)
        error = errno;
    ::close(in);
    if (::close(out) != 0 && error == 0)
        error = errno;
    return error == 0 ? std::string() : SystemError("Cannot write " + to, error);
}

// Copies the folder from to the new folder to: folders, regular files and
// symbolic links (as links), everything flushed.
std::string CopyTree(const std::string& from, const std::string& to)
{
    struct stat info {};
    if (::lstat(from.c_str(), &info) != 0)
        return SystemError("Cannot read " + from, errno);
    // Writable by the owner while it is filled, even if the original is read-only; the original's
    // mode is set after the last entry.
    if (::mkdir(to.c_str(), 0700) != 0)
        return SystemError("Cannot create " + to, errno);
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(from.c_str()), ::closedir);
    if (!folder)
        return SystemError("Cannot read " + from, errno);
    while (const dirent* entry = ::readdir(folder.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string source = from + "/" + name;
        const std::string target = to + "/" + name;
        struct stat item {};
        // lstat, so that a link is copied as a link instead of what it points to.
        if (::lstat(source.c_str(), &item) != 0)
            return SystemError("Cannot read " + source, errno);
        std::string error;
        if (S_ISDIR(item.st_mode)) {
            error = CopyTree(source, target);
        } else if (S_ISREG(item.st_mode)) {
            // The mask drops the file type and keeps the permissions with the set-id and sticky
            // bits.
            error = CopyFile(source, target, item.st_mode & 07777);
        } else if (S_ISLNK(item.st_mode)) {
            std::error_code code;
            const fs::path link = fs::read_symlink(source, code);
            if (code || ::symlink(link.c_str(), target.c_str()) != 0)
                error = "Cannot copy the link " + source;
        } else {
            // A socket, pipe or device ends the whole copy.
            error = source + " is not a file, a folder or a link.";
        }
        if (!error.empty())
            return error;
    }
    if (::chmod(to.c_str(), info.st_mode & 07777) != 0)
        return SystemError("Cannot set the mode of " + to, errno);
    return SyncFolder(to) ? std::string() : SystemError("Cannot flush " + to, errno);
}

// Creates the folders of name below root that are missing.
std::string MakeParents(const std::string& root, const std::string& name)
{
    std::string folder = root;
    // For "share/korvane/Updates.txt" this makes share, then share/korvane; the part after the
    // last slash is left to the caller.
    for (std::size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1)) {
        folder = root + "/" + name.substr(0, slash);
        // An existing folder is the usual case, as the running version was copied there before.
        if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
            return SystemError("Cannot create " + folder, errno);
        struct stat info {};
        // A link to a folder is refused here as well, since lstat does not follow it.
        if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            return folder + " is not a folder.";
    }
    return {};
}

// Puts a verified file in its place in the new version's folder.
std::string PlaceFile(const std::string& folder, const StagedFile& file)
{
    const std::string target = folder + "/" + file.name;
    // Checked before any folder is created, so that no folder is made through
    // a link that leads out of the new version.
    if (!core::IsBelow(folder, target))
        return "The file " + file.name + " would lie outside the new version's folder.";
    if (std::string error = MakeParents(folder, file.name); !error.empty())
        return error;
    struct stat info {};
    // CopyFile creates its target anew, so an old entry has to go first. unlink removes a link
    // itself, not the file it points to.
    if (::lstat(target.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return target + " is a folder.";
        // The running version's copy (or a link) that the new file replaces.
        if (::unlink(target.c_str()) != 0)
            return SystemError("Cannot replace " + target, errno);
    }
    return CopyFile(file.source, target, file.executable ? 0755 : 0644);
}

void RemoveTree(const std::string& folder)
{
    // Errors are dropped: a missing folder is fine, and if the partial folder cannot be removed,
    // the mkdir in CopyTree fails and reports it.
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

}  // namespace

Installation DescribeInstallation(const std::string& programFile)
{
    std::error_code error;
    const fs::path program = fs::weakly_canonical(programFile, error);
    const fs::path version = program.parent_path().parent_path();
    const fs::path versions = version.parent_path();
    Installation installation;
    installation.prefix = versions.parent_path().string();
    installation.versionFolder = version.string();
    const std::string current = installation.prefix + "/current";
    // The link has to resolve to this very version, so a program started from an older version's
    // folder cannot update. error is tested twice because canonical overwrites the result of
    // weakly_canonical.
    const bool versioned = !error && program.parent_path().filename() == "bin" &&
                           versions.filename() == "versions" && IsLink(current) &&
                           fs::canonical(current, error) == version && !error;
    // Both folders must be writable: the new version is created in versions and the link is
    // replaced in the prefix.
    if (!versioned) {
        installation.reason = "KorvaneEntry does not run from an installation that can update itself "
                              "(<prefix>/versions/<version>/bin with the link <prefix>/current).";
    } else if (::access(versions.c_str(), W_OK | X_OK) != 0 ||
               ::access(installation.prefix.c_str(), W_OK | X_OK) != 0) {
        installation.reason = "The installation " + installation.prefix + " cannot be changed by this user.";
    } else {
        installation.updatable = true;
    }
    return installation;
}

Installation RunningInstallation()
{
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    // If the link cannot be read, the empty path fails the "bin" test and the answer is an
    // installation that is not updatable.
    return DescribeInstallation(error ? std::string() : program.string());
}

std::string InstallVersion(const Installation& installation, const std::string& newVersion,
                           const std::vector<StagedFile>& files)
{
    if (!installation.updatable)
        return installation.reason;
    const std::string versions = installation.prefix + "/versions";
    const std::string target = versions + "/" + newVersion;
    const std::string partial = target + ".partial";
    // Exists also sees a dangling link. An existing version is left alone, never merged with new
    // files.
    if (Exists(target))
        return "The folder " + target + " exists already; make it current or remove it, then try again.";
    // Left by an install that was cut short; never current.
    RemoveTree(partial);

    // The copy comes first, so that files the update does not bring are there and the staged ones
    // replace their old copies.
    std::string error = CopyTree(installation.versionFolder, partial);
    for (std::size_t i = 0; error.empty() && i < files.size(); ++i)
        error = PlaceFile(partial, files[i]);
    if (error.empty()) {
        // Every folder the placed files went to.
        std::error_code walk;
        // CopyTree flushed these folders before PlaceFile changed them, so they are flushed again.
        // symlink_status keeps links to folders out.
        for (fs::recursive_directory_iterator entry(partial, walk), end; !walk && entry != end;
             entry.increment(walk)) {
            std::error_code typeError;
            const bool folder = entry->symlink_status(typeError).type() == fs::file_type::directory;
            if (folder && !SyncFolder(entry->path().string()))
                error = SystemError("Cannot flush " + entry->path().string(), errno);
        }
        if (walk)
            error = "Cannot read " + partial + ": " + walk.message();
    }
    if (!error.empty()) {
        RemoveTree(partial);
        return error;
    }
    // The final name is given only once all copying has succeeded; if this fails, the link has not
    // been touched yet.
    if (const std::error_code moved = core::MoveFileNoReplace(partial, target)) {
        RemoveTree(partial);
        return "Cannot rename " + partial + " to " + target + ": " + moved.message();
    }
    // Done before the switch: a crash between the two leaves the old version current.
    SyncFolder(versions);

    // The switch: a new link renamed over "current" in one step.
    const std::string link = installation.prefix + "/current.new";
    // symlink fails on an existing name, so a link left by an earlier run is removed. Anything
    // else of that name stays, and the symlink below fails.
    if (IsLink(link))
        ::unlink(link.c_str());
    if (::symlink(("versions/" + newVersion).c_str(), link.c_str()) != 0 ||
        ::rename(link.c_str(), (installation.prefix + "/current").c_str()) != 0) {
        // The message is built before the cleanup can change errno. The link still names the old
        // version here, so the new folder can be removed.
        error = SystemError("Cannot make " + target + " the current version", errno);
        if (IsLink(link))
            ::unlink(link.c_str());
        RemoveTree(target);
        return error;
    }
    SyncFolder(installation.prefix);
    return {};
}

std::string CurrentProgram(const Installation& installation)
{
    // Goes through the link, so after InstallVersion the same path starts the new version.
    return installation.prefix + "/current/bin/" + ProgramName;
}

}  // namespace entry::update
