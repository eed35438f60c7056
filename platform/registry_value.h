#pragma once
// Root keys and typed values of the settings store (the programs'
// registry).

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// HKEY_CURRENT_USER is the user's own, writable part; HKEY_LOCAL_MACHINE is
// the machine-wide part that the programs only read.
enum class RootKey { HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE };

// "HKEY_CURRENT_USER" or "HKEY_LOCAL_MACHINE".
std::string_view RootKeyName(RootKey root);

// The value types, numbered as in the registry export format's "hex(N):".
// Types other than the named ones are kept as raw bytes with their number.
enum class ValueType : std::uint32_t {
    None = 0,
    String = 1,
    ExpandString = 2,
    Binary = 3,
    DWord = 4,
    MultiString = 7,
    QWord = 11,
};

class RegistryValue {
public:
    RegistryValue() = default;  // an empty string value

    static RegistryValue String(std::string text);        // UTF-8 text
    static RegistryValue ExpandString(std::string text);  // UTF-8 text with %VARIABLES%, not expanded
    static RegistryValue DWord(std::uint32_t number);
    static RegistryValue Binary(std::string bytes);
    // A value of any other type, kept as its raw bytes. String, expandable
    // string, binary and 4-byte dword data are turned into those types.
    static RegistryValue Raw(ValueType type, std::string bytes);

    ValueType type() const noexcept { return type_; }
    bool IsText() const noexcept { return type_ == ValueType::String || type_ == ValueType::ExpandString; }
    // The text of a string value, the bytes of a binary or raw value.
    const std::string& text() const noexcept { return data_; }
    const std::string& bytes() const noexcept { return data_; }
    std::uint32_t dword() const noexcept { return number_; }

    bool operator==(const RegistryValue&) const = default;

private:
    ValueType type_ = ValueType::String;
    std::string data_;
    std::uint32_t number_ = 0;
};

}  // namespace platform
