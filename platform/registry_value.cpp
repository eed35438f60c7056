/*
 * Builds typed values through named factories, each setting the type and the one field that type
 * uses. The other field keeps its default, which matters because equality compares all of them.
 * Raw sorts bytes from outside into these factories where their type and size allow.
 */
#include "platform/registry_value.h"

#include "core/utf16.h"

#include <utility>

namespace platform {

std::string_view RootKeyName(RootKey root)
{
    return root == RootKey::HKEY_LOCAL_MACHINE ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

RegistryValue RegistryValue::String(std::string text)
{
    RegistryValue v;
    v.type_ = ValueType::String;
    v.data_ = std::move(text);
    return v;
}

RegistryValue RegistryValue::ExpandString(std::string text)
{
    RegistryValue v = String(std::move(text));
    v.type_ = ValueType::ExpandString;
    return v;
}

RegistryValue RegistryValue::DWord(std::uint32_t number)
{
    RegistryValue v;
    v.type_ = ValueType::DWord;
    v.number_ = number;
    return v;
}

RegistryValue RegistryValue::Binary(std::string bytes)
{
    RegistryValue v;
    v.type_ = ValueType::Binary;
    v.data_ = std::move(bytes);
    return v;
}

RegistryValue RegistryValue::Raw(ValueType type, std::string bytes)
{
    switch (type) {
    case ValueType::String:
    case ValueType::ExpandString: {
        // Stored as UTF-16LE with a terminating NUL character.
        std::string text = core::Utf16LeToUtf8(bytes);
        // Removes one terminator only; data stored without one is kept whole.
        if (!text.empty() && text.back() == '\0')
            text.pop_back();
        return type == ValueType::String ? String(std::move(text)) : ExpandString(std::move(text));
    }
    case ValueType::Binary:
        return Binary(std::move(bytes));
    case ValueType::DWord:
        // Bytes are little-endian, so the loop starts at the highest: 0A 00 00 00 gives 10. Other
        // lengths leave the switch and stay raw bytes.
        if (bytes.size() == 4) {
            std::uint32_t n = 0;
            for (int i = 3; i >= 0; --i)
                n = (n << 8) | static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(i)]);
            return DWord(n);
        }
        break;
    default:
        break;
    }
    RegistryValue v;
    v.type_ = type;
    v.data_ = std::move(bytes);
    return v;
}

}  // namespace platform
