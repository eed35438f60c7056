/*
 * Gives tests folders, mounts and files that clean up after themselves. TempDir creates a uniquely
 * named folder and removes it with its contents; TemporaryMount puts a tmpfs on such a folder, and
 * SecondFileSystem looks for an existing one. Setup failures of TempDir and the file helpers are
 * thrown, whereas a missing mount or second file system is reported as an empty path so that the
 * test can skip.
 */
#include "core/tests/test_support.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testing_support {

TempDir::TempDir() : TempDir(std::filesystem::temp_directory_path().string()) {}

TempDir::TempDir(const std::string& parent)
{
    std::string pattern = parent + "/korvane-test-XXXXXX";
    // mkdtemp replaces the six X in place, so pattern holds the real name afterwards.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create temporary folder in " + parent);
    path_ = pattern;
}

TempDir::~TempDir()
{
    // Errors go to ec because an exception leaving a destructor would end the program.
    std::error_code ec;
    // Tests may leave read-only folders behind; make them removable first.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

std::string SecondFileSystem()
{
    const std::string candidate = "/dev/shm";
    struct stat other {}, temp {};
    // The calls to stat come first, as st_mode and st_dev mean something only after they succeed.
    // Equal device numbers mean the same file system, where a move would be a plain rename.
    if (::stat(candidate.c_str(), &other) != 0 || !S_ISDIR(other.st_mode) || ::access(candidate.c_str(), W_OK) != 0 ||
        ::stat(std::filesystem::temp_directory_path().c_str(), &temp) != 0 || other.st_dev == temp.st_dev)
        return {};
    return candidate;
}

TemporaryMount::TemporaryMount()
{
    // Reads errno, so it has to be called directly after the step that failed.
    const auto refused = [this](const std::string& step) {
        reason_ = "no file system of its own can be mounted for the test (" + step + ": " + std::strerror(errno) +
                  "; it needs root)";
    };
    // The thread's own mount namespace, whose mounts do not reach the
    // system's.
    if (::unshare(CLONE_NEWNS) != 0) {
        refused("a mount namespace of its own");
        return;
    }
    // Where mounts are shared, a new namespace still passes its mounts on to the old one; this
    // stops that and must come before the tmpfs is mounted.
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        refused("mounts made private");
        return;
    }
    folder_ = std::make_unique<TempDir>();
    if (::mount("korvane-test", folder_->path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=16m,mode=0755") != 0) {
        refused("tmpfs mounted on " + folder_->path());
        return;
    }
    // Set last, so a path that is not empty means a mount that the destructor has to undo.
    path_ = folder_->path();
}

TemporaryMount::~TemporaryMount()
{
    // Runs before folder_ is destroyed, since a mount point cannot be removed. MNT_DETACH lets it
    // succeed even while files there are still open.
    if (!path_.empty())
        ::umount2(path_.c_str(), MNT_DETACH);
}

void WriteFile(const std::string& path, const std::string& contents)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        throw std::runtime_error("cannot write " + path);
    out << contents;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream data;
    data << in.rdbuf();
    return data.str();
}

bool Exists(const std::string& path)
{
    std::error_code ec;
    // Does not follow links, so a link whose target is gone still exists. Any error, such as a
    // folder that may not be searched, counts as absent.
    return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found && !ec;
}

MessageRecorder::MessageRecorder()
    : messages_(std::make_shared<std::vector<std::string>>()),
      scope_([m = messages_](const std::string& text) { m->push_back(text); })
{
}

}  // namespace testing_support
