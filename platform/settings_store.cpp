#include "platform/settings_store.h"

#include "core/errors.h"
#include "core/safe_files.h"
#include "platform/registry_error.h"
#include "platform/registry_export.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <pwd.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>
#include <fcntl.h>

namespace platform {
namespace {

std::string HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr)
        return pw->pw_dir;
    return "/";
}

// A file descriptor that is closed again.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const noexcept { return fd_; }

private:
    int fd_;
};

// The rest of an open file.
std::string ReadAll(int fd, const std::string& path)
{
    std::string bytes;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            return bytes;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw core::IoError(core::DescribeErrno("Cannot read " + path, errno), errno);
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

// Holds the exclusive lock of a settings file while it lives. The lock is
// taken on a companion file, which is never replaced, so the lock stays
// valid while the settings file itself is renamed over. Another program's
// lock is waited for up to `wait`, trying again every few milliseconds.
class StoreLock {
public:
    StoreLock(const std::string& filePath, std::chrono::milliseconds wait)
        : fd_(::open((filePath + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666))
    {
        if (fd_.get() < 0)
            throw core::IoError(core::DescribeErrno("Cannot lock the settings file " + filePath, errno), errno);
        const auto deadline = std::chrono::steady_clock::now() + wait;
        while (::flock(fd_.get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno == EINTR)
                continue;
            if (errno != EWOULDBLOCK)
                throw core::IoError(core::DescribeErrno("Cannot lock the settings file " + filePath, errno), errno);
            if (std::chrono::steady_clock::now() >= deadline)
                throw core::IoError("Cannot write the settings file " + filePath +
                                        ": another program has kept it locked (" + filePath +
                                        ".lock); the file is left as it was",
                                    EWOULDBLOCK);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

private:
    Descriptor fd_;  // closing it releases the lock
};

}  // namespace

std::string SettingsFilePath(RootKey root)
{
    const bool machine = root == RootKey::HKEY_LOCAL_MACHINE;
    if (const char* dir = std::getenv("KORVANE_REGISTRY_DIR"); dir != nullptr && dir[0] != '\0')
        return std::string(dir) + (machine ? "/machine.reg" : "/user.reg");
    if (machine)
        return "/etc/korvane/registry.reg";
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string base = (config != nullptr && config[0] == '/') ? std::string(config) : HomeFolder() + "/.config";
    return base + "/korvane/registry.reg";
}

std::shared_ptr<SettingsStore> SettingsStore::ForRoot(RootKey root)
{
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<SettingsStore>> stores;
    const std::string path = SettingsFilePath(root);
    std::lock_guard lock(mutex);
    std::shared_ptr<SettingsStore>& store = stores[path];
    if (!store || store->root() != root)
        store = std::make_shared<SettingsStore>(root, path, root == RootKey::HKEY_CURRENT_USER);
    return store;
}

// A relative name is taken against the process's working folder, which never
// changes (unlike core::CurrentFolder()), so reads, the lock and the atomic
// write all name the same file for the whole run.
SettingsStore::SettingsStore(RootKey root, std::string filePath, bool writable)
    : root_(root), filePath_(std::move(filePath)), writable_(writable)
{
    std::error_code ec;
    if (!filePath_.empty()) {
        std::string absolute = std::filesystem::absolute(filePath_, ec).string();
        if (!ec)
            filePath_ = std::move(absolute);
    }
}

std::shared_ptr<const RegistryTree> SettingsStore::Read() const
{
    // The file is only ever replaced whole, so what one open file gives is one
    // version of it. It is read every time (it is small); the tree is parsed
    // again only when the text differs from the one last parsed. A cache kept
    // by the file's identity (folder entry, size, time) could answer an older
    // version for a newer one when an inode is reused within one tick of the
    // file system's clock.
    bool exists = false;
    std::string bytes;
    Descriptor fd(::open(filePath_.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() >= 0) {
        exists = true;
        bytes = ReadAll(fd.get(), filePath_);
    } else if (errno != ENOENT) {
        throw core::IoError(core::DescribeErrno("Cannot read the settings file " + filePath_, errno), errno);
    }

    std::lock_guard lock(mutex_);
    if (cached_ && exists == cachedExists_ && bytes == cachedBytes_)
        return cached_;
    auto tree = std::make_shared<RegistryTree>();
    ApplyRegistryStatements(ParseRegistryExport(bytes, filePath_), root_, *tree, filePath_);
    cached_ = tree;
    cachedExists_ = exists;
    cachedBytes_ = std::move(bytes);
    return cached_;
}

void SettingsStore::Update(const std::function<void(RegistryTree&)>& change)
{
    if (!writable_)
        throw RegistryError(kErrorAccessDenied);
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(filePath_).parent_path();
    if (!folder.empty())
        std::filesystem::create_directories(folder, ec);
    if (ec)
        throw core::IoError("Cannot create the folder of the settings file " + filePath_ + ": " + ec.message(),
                            ec.value());

    // The file is read again under the lock, so the change builds on what it
    // holds now and drops no other writer's values.
    StoreLock lock(filePath_, lockWait_);
    const std::shared_ptr<const RegistryTree> current = Read();
    RegistryTree changed = *current;
    change(changed);
    if (changed == *current)
        return;
    const std::string text = FormatRegistryExport(changed, root_);
    ec = core::AtomicWriteFile(filePath_, text);
    if (ec)
        throw core::IoError("Cannot write the settings file " + filePath_ + ": " + ec.message(), ec.value());
}

void SettingsStore::Import(const std::string& exportFile)
{
    Descriptor fd(::open(exportFile.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        throw core::IoError(core::DescribeErrno("Cannot read " + exportFile, errno), errno);
    const std::string bytes = ReadAll(fd.get(), exportFile);
    const std::vector<RegistryStatement> statements = ParseRegistryExport(bytes, exportFile);
    Update([&](RegistryTree& tree) { ApplyRegistryStatements(statements, root_, tree, exportFile); });
}

}  // namespace platform
