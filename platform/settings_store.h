#pragma once
// The settings store: the programs' registry of keys and typed values,
// shared by KorvaneEntry and KorvaneEntryBrowser.
//
// Each root key is one text file in the registry export format
// (platform/registry_export.h):
//   HKEY_CURRENT_USER:  $XDG_CONFIG_HOME/korvane/registry.reg
//                       (~/.config/korvane/registry.reg when XDG_CONFIG_HOME
//                       is unset or not absolute)
//   HKEY_LOCAL_MACHINE: /etc/korvane/registry.reg
// When KORVANE_REGISTRY_DIR is set, both move there, as user.reg and
// machine.reg, so tests and demo runs never touch the real files.
//
// A change is one transaction: under an exclusive lock (flock on the file's
// ".lock" companion) the file is read again, the change is applied to what it
// holds now and the result is written atomically (temporary file, rename).
// Two programs changing different values therefore lose nothing. A write
// waits a few seconds for another program's lock; a program that holds it
// longer (stopped, hanging) makes the write fail with the file left as it
// was, instead of stopping this program too. A file that cannot be parsed is
// reported (RegistryFileError with file and line) and never replaced. Reads
// need no lock: the file is only ever replaced whole.

#include "platform/registry_tree.h"
#include "platform/registry_value.h"

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace platform {

// The file of `root` as described above.
std::string SettingsFilePath(RootKey root);

class SettingsStore {
public:
    // The shared store of `root` at SettingsFilePath(root), one object per
    // file in the process. HKEY_CURRENT_USER is writable, HKEY_LOCAL_MACHINE
    // read-only.
    static std::shared_ptr<SettingsStore> ForRoot(RootKey root);

    // A store on any file (tests, installers); a relative name is taken
    // against the process's working folder.
    SettingsStore(RootKey root, std::string filePath, bool writable);

    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    RootKey root() const noexcept { return root_; }
    const std::string& filePath() const noexcept { return filePath_; }
    bool writable() const noexcept { return writable_; }

    // What the file holds now: one version of it, read whole from one open
    // file and parsed again only when its text changed. A missing file is an
    // empty store. Throws RegistryFileError when the file cannot be parsed,
    // core::IoError when it cannot be read.
    std::shared_ptr<const RegistryTree> Read() const;

    // Applies `change` to the file's current content under the lock and
    // writes the result when it differs. Throws RegistryError
    // (kErrorAccessDenied) on a read-only store, RegistryFileError when the
    // file cannot be parsed (it is left as it is), core::IoError when it
    // cannot be written or its lock is not free within lockWait(), and
    // whatever `change` throws (nothing is written).
    void Update(const std::function<void(RegistryTree&)>& change);

    // How long Update waits for the lock that another program holds.
    static constexpr std::chrono::milliseconds kDefaultLockWait{5000};
    std::chrono::milliseconds lockWait() const noexcept { return lockWait_; }
    void SetLockWait(std::chrono::milliseconds wait) noexcept { lockWait_ = wait; }

    // Applies an export file (as regedit imports one) in one transaction. Its
    // keys must belong to this store's root.
    void Import(const std::string& exportFile);

private:
    RootKey root_;
    std::string filePath_;
    bool writable_;
    std::chrono::milliseconds lockWait_ = kDefaultLockWait;
    mutable std::mutex mutex_;
    // The tree last parsed and the text it was parsed from.
    mutable std::shared_ptr<const RegistryTree> cached_;
    mutable bool cachedExists_ = false;
    mutable std::string cachedBytes_;
};

}  // namespace platform
