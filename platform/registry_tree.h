#pragma once
// The keys and values of one root of the settings store, in memory.
//
// A key path names keys separated by "\" ("Software\Vantrel Ltd\KorvaneEntry
// 5.0\Params"); it is a key path, not a file path, so "/" is an ordinary
// character of a key name. Empty parts (a leading "\", doubled "\\") are
// ignored. Key and value names are compared without regard to case, as in
// the registry, and keep the spelling they were first written with.
// A key can exist without values. The empty value name is the key's default
// value ("@" in the export format). A key lies at most 512 levels below its
// root.

#include "platform/registry_value.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// How many levels below its root a key may lie.
inline constexpr std::size_t kMaxKeyDepth = 512;

// The form in which names are compared: upper case for ASCII, Latin-1,
// Latin Extended-A, Greek and Cyrillic letters; other characters unchanged.
std::string FoldRegistryName(std::string_view name);

// The non-empty parts of a key path.
std::vector<std::string> SplitKeyPath(std::string_view keyPath);

class RegistryKey {
public:
    struct Value {
        std::string name;
        std::string folded;
        RegistryValue value;
        bool operator==(const Value&) const = default;
    };

    RegistryKey() = default;
    explicit RegistryKey(std::string name);

    const std::string& name() const noexcept { return name_; }

    // Values in the order they were first written.
    const std::vector<Value>& values() const noexcept { return values_; }
    const RegistryValue* FindValue(std::string_view name) const;
    // Replaces the data and type of an existing value (keeping its spelling)
    // or adds it. Throws RegistryError(kErrorInvalidParameter) for a name with
    // a line break or NUL, which the export format cannot hold.
    void SetValue(std::string_view name, RegistryValue value);
    bool DeleteValue(std::string_view name);

    // Subkeys ordered by their compared names.
    const std::vector<RegistryKey>& subkeys() const noexcept { return subkeys_; }
    const RegistryKey* FindSubkey(std::string_view name) const;
    RegistryKey* FindSubkey(std::string_view name);
    // The existing subkey or a new one. Throws RegistryError as SetValue does.
    RegistryKey& CreateSubkey(std::string_view name);
    bool DeleteSubkey(std::string_view name);

    bool operator==(const RegistryKey&) const = default;

private:
    std::string name_;
    std::string folded_;
    std::vector<Value> values_;
    std::vector<RegistryKey> subkeys_;
};

class RegistryTree {
public:
    // The root key itself for an empty path.
    const RegistryKey* FindKey(std::string_view keyPath) const;
    RegistryKey* FindKey(std::string_view keyPath);
    // Creates the key and any missing keys above it. Throws RegistryError
    // (kErrorInvalidParameter) for a path of more than kMaxKeyDepth keys or
    // a name SetValue refuses.
    RegistryKey& CreateKey(std::string_view keyPath);
    // Removes the key with everything below it; the root cannot be removed.
    bool DeleteKey(std::string_view keyPath);

    const RegistryKey& root() const noexcept { return root_; }

    bool operator==(const RegistryTree&) const = default;

private:
    RegistryKey root_;
};

}  // namespace platform
