#pragma once
// Reading one settings value whatever its type, and the folder of the
// installed programs.

#include "platform/registry_value.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

// A string for string and expandable-string values, a 32-bit integer for
// dword values, a string holding the raw bytes for binary values.
using RegistryVariant = std::variant<std::string, std::int32_t>;

// Reads valueName of keyPath below rootKey into value. Throws RegistryError:
// with the message of kErrorFileNotFound when the key does not exist, with the
// message of kErrorCantRead (1012) when the value is missing or of another
// type; RegistryFileError when the settings file cannot be parsed;
// core::IoError when it cannot be read. value is unchanged after an error.
void ReadRegistryValue(RootKey rootKey, std::string_view keyPath, std::string_view valueName,
                       RegistryVariant& value);

// "ProgramFilesDir" of HKEY_LOCAL_MACHINE
// "Software\Microsoft\Windows\CurrentVersion" as a string (a dword in
// decimal); when the store has no such value (or an empty one), the folder
// that holds the running program. A settings file that cannot be read is
// reported (ReportSettingsError) before falling back.
std::string GetProgramFilesDir();

}  // namespace platform
