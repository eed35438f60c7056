#pragma once
// The programs' access to the settings store: pick a root, open a key
// (optionally creating it), read and write values of the open key.
//
// Key paths are taken from the root ("Software\Vantrel Ltd\KorvaneEntry
// 5.0\Params"; a leading "\" is allowed), never relative to the open key.
// Without an open key, reads answer nothing and writes are refused.
//
// Failures of the store itself (a settings file that cannot be parsed or
// written) are shown once through core::ShowMessage with the file and line,
// and the operation answers false / nothing; a program never stops on them
// and never overwrites a file it could not parse.
//
// Reads come from one version of the file: opening a key takes the version
// the file holds then, and every read of the open key answers from it, so a
// group of values written together by another program is never read half old
// and half new. A new OpenKey sees newer writes. Between BeginRead and EndRead
// (a read scope) every key opened answers from the one version taken at
// BeginRead, so a group spread over several keys (the job list) is read whole.
// This object's own writes are seen by its reads at once.
//
// Each write is one transaction on the store. Between BeginUpdate and
// EndUpdate the writes are collected, seen by this object's reads, and
// written in one transaction, so a group of values is stored at once.

#include "platform/registry_value.h"
#include "platform/settings_store.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Registry {
public:
    explicit Registry(RootKey root = RootKey::HKEY_CURRENT_USER);
    explicit Registry(std::shared_ptr<SettingsStore> store);
    ~Registry();  // ends an open update (writing what it collected)

    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    RootKey root() const noexcept { return store_->root(); }
    SettingsStore& store() const noexcept { return *store_; }

    // Opens keyPath on the version the file holds now (in a read scope or an
    // update: on the scope's version); when it is missing and canCreate is
    // true, creates it (never on a read-only root). Answers whether the key is
    // open.
    bool OpenKey(std::string_view keyPath, bool canCreate);
    bool OpenKeyReadOnly(std::string_view keyPath) { return OpenKey(keyPath, false); }
    void CloseKey();
    bool HasOpenKey() const noexcept { return open_; }
    const std::string& CurrentPath() const noexcept { return currentPath_; }

    // In the version of the open key or the scope; without either, in the
    // version the file holds now.
    bool KeyExists(std::string_view keyPath);
    bool ValueExists(std::string_view name);
    std::vector<std::string> GetKeyNames();    // subkeys of the open key
    std::vector<std::string> GetValueNames();  // values of the open key

    std::optional<RegistryValue> ReadValue(std::string_view name);
    // The text of a string or expandable-string value (not expanded), the
    // decimal text of a dword value; "" for a missing value or another type.
    std::string ReadString(std::string_view name);

    // Each answers whether the value was stored (or collected, in an update).
    bool WriteValue(std::string_view name, const RegistryValue& value);
    bool WriteString(std::string_view name, const std::string& text);
    bool WriteExpandString(std::string_view name, const std::string& text);
    bool WriteInteger(std::string_view name, std::int32_t number);  // a dword value
    bool WriteBinary(std::string_view name, const std::string& bytes);
    bool DeleteValue(std::string_view name);
    bool DeleteKey(std::string_view keyPath);

    // Every key opened until the matching EndRead reads the version the file
    // holds at the outermost BeginRead (or that of the key open then). Calls
    // nest.
    void BeginRead();
    void EndRead();

    void BeginUpdate();
    // Writes the collected changes in one transaction; answers whether they
    // were stored.
    bool EndUpdate();

private:
    using Change = std::function<void(RegistryTree&)>;

    // The version the file holds now; nullptr (reported) when it cannot be read.
    std::shared_ptr<const RegistryTree> FileVersion();
    // The version this object reads: the snapshot, or without one the file's.
    std::shared_ptr<const RegistryTree> View();
    // The open key in the snapshot; nullptr without one.
    const RegistryKey* OpenedKey() const;
    // A read scope or an update holds the snapshot beyond CloseKey.
    bool SnapshotPinned() const noexcept { return readDepth_ > 0 || updateDepth_ > 0; }
    bool Apply(const Change& change);

    std::shared_ptr<SettingsStore> store_;
    bool open_ = false;
    std::string currentPath_;
    // The version that reads answer from while a key is open, a read scope
    // or an update lasts, with this object's own writes applied. In an update
    // it is pendingView_.
    std::shared_ptr<const RegistryTree> snapshot_;
    int readDepth_ = 0;
    int updateDepth_ = 0;
    std::shared_ptr<RegistryTree> pendingView_;
    std::shared_ptr<const RegistryTree> updateBase_;  // the version the update started from
    std::vector<Change> pending_;
};

// Reads a group of keys from one version of the settings file while it lives
// (Registry::BeginRead / EndRead).
class RegistryReadScope {
public:
    explicit RegistryReadScope(Registry& registry) : registry_(registry) { registry_.BeginRead(); }
    ~RegistryReadScope() { registry_.EndRead(); }
    RegistryReadScope(const RegistryReadScope&) = delete;
    RegistryReadScope& operator=(const RegistryReadScope&) = delete;

private:
    Registry& registry_;
};

// Shows a failure of the settings store through core::ShowMessage, once per
// distinct text in the run.
void ReportSettingsError(const std::exception& error);

}  // namespace platform
