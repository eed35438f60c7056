#pragma once
// The Windows registry export format, in which the settings store keeps its
// files, so that they stay typed, readable and editable by hand, and a key
// exported by the registry editor can be imported as it is:
//
//   Windows Registry Editor Version 5.00
//
//   [HKEY_CURRENT_USER\Software\Vantrel Ltd\KorvaneEntry 5.0\Params]
//   "ParamsPath"="/home/anna/Korvane/Params"
//   "Count"=dword:0000000a
//   "Data"=hex:01,02,ff
//   "Path"=hex(2):25,00,48,00,00,00
//   @="the key's default value"
//
// Reading accepts "Windows Registry Editor Version 5.00" files in UTF-16LE
// with a byte-order mark (as the registry editor writes them) or in UTF-8, and "REGEDIT4"
// files (Windows-1252, one byte per character in hex(2) data). Quoted texts
// escape "\" and '"' with a backslash; hex data may continue on the next line
// after a trailing "\"; lines starting with ";" are comments; "[-key]"
// deletes a key and "name"=- a value. We write UTF-8 with LF line ends.

#include "platform/registry_tree.h"
#include "platform/registry_value.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One statement of an export file.
struct RegistryStatement {
    enum class Kind { Key, DeleteKey, Value, DeleteValue };
    Kind kind = Kind::Key;
    RootKey root = RootKey::HKEY_CURRENT_USER;
    std::string keyPath;    // below the root, parts joined with "\"
    std::string valueName;  // Value and DeleteValue
    RegistryValue value;    // Value
    int line = 0;           // where the statement starts, 1-based
};

// Parses the bytes of an export file. Throws RegistryFileError naming
// fileName and the line when the text is not in the format.
std::vector<RegistryStatement> ParseRegistryExport(std::string_view bytes, const std::string& fileName);

// Applies the statements to the tree of `root`. A statement for another root
// is refused with RegistryFileError, as are names the store cannot hold.
void ApplyRegistryStatements(const std::vector<RegistryStatement>& statements, RootKey root, RegistryTree& tree,
                             const std::string& fileName);

// The whole tree as an export file: the header line, then every key (keys
// without values included) with its values, subkeys after their parent in
// the order of their compared names.
std::string FormatRegistryExport(const RegistryTree& tree, RootKey root);

}  // namespace platform
