/*
 * Looks up one value in the settings store and hands it over as text or a number, with the folder
 * of the installed programs built on top. ReadRegistryValue goes from root to key to value and
 * throws at the step that fails. GetProgramFilesDir turns those exceptions into its fallback
 * folder.
 */
#include "platform/registry_reader.h"

#include "platform/program_name.h"
#include "platform/registry.h"
#include "platform/registry_error.h"
#include "platform/settings_store.h"

#include <memory>

namespace platform {

void ReadRegistryValue(RootKey rootKey, std::string_view keyPath, std::string_view valueName,
                       RegistryVariant& value)
{
    // Held for the whole call, because key and found point into this tree.
    const std::shared_ptr<const RegistryTree> tree = SettingsStore::ForRoot(rootKey)->Read();
    const RegistryKey* key = tree->FindKey(keyPath);
    if (key == nullptr)
        throw RegistryError(kErrorFileNotFound);
    const RegistryValue* found = key->FindValue(valueName);
    if (found == nullptr)
        throw RegistryError(kErrorCantRead);
    switch (found->type()) {
    case ValueType::String:
    case ValueType::ExpandString:
    case ValueType::Binary:
        value = found->text();
        return;
    case ValueType::DWord:
        // The 32 bits are kept and read as signed: 0xFFFFFFFF arrives as -1.
        value = static_cast<std::int32_t>(found->dword());
        return;
    default:
        throw RegistryError(kErrorCantRead);
    }
}

std::string GetProgramFilesDir()
{
    try {
        RegistryVariant value;
        ReadRegistryValue(RootKey::HKEY_LOCAL_MACHINE, "\\Software\\Microsoft\\Windows\\CurrentVersion",
                          "ProgramFilesDir", value);
        const std::string* text = std::get_if<std::string>(&value);
        if (text == nullptr)
            return std::to_string(std::get<std::int32_t>(value));
        if (!text->empty())
            return *text;
    } catch (const RegistryFileError& e) {
        // After the report, control leaves the try block and reaches the fallback below.
        ReportSettingsError(e);
    } catch (const RegistryError&) {
        // No such key or value: the folder of the running program stands in.
    } catch (const core::IoError& e) {
        ReportSettingsError(e);
    }
    return RunningProgramFolder();
}

}  // namespace platform
