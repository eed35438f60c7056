/*
 * Reads the updater's settings from the registry and builds the texts sent after an install.
 * UpdateTimeText, SystemVersionText and DevelopmentToolText yield the fields that ComposePostData
 * joins; they share no state and write plain digits rather than locale formats. A missing key or
 * an unusable kernel release yields empty text, not an error.
 */
#include "entry/update/update_settings.h"

#include "entry/params/settings_registry.h"

#include <sys/utsname.h>

namespace entry::update {
namespace {

std::string TwoDigits(int number)
{
    // Keeps the last two digits only: 7 gives "07", 2024 gives "24".
    return std::string{char('0' + number / 10 % 10), char('0' + number % 10)};
}

// The leading decimal digits of text, removed from it.
std::string TakeNumber(std::string_view& text)
{
    std::size_t length = 0;
    while (length < text.size() && text[length] >= '0' && text[length] <= '9')
        ++length;
    std::string number(text.substr(0, length));
    text.remove_prefix(length);
    return number;
}

}  // namespace

UpdateSettings ReadUpdateSettings(platform::Registry& machine)
{
    UpdateSettings settings;
    // Without the Config key the settings stay empty, which the update run reports as not
    // configured.
    if (!machine.OpenKey(std::string(KorvaneEntryKey) + "\\Config", false))
        return settings;
    settings.address = machine.ReadString(UpdateAddressName);
    settings.publicKey = machine.ReadString(UpdatePublicKeyName);
    settings.postAddress = machine.ReadString(UpdatePostAddressName);
    machine.CloseKey();
    return settings;
}

bool RegistryKeyExists(platform::Registry& machine, const std::string& key)
{
    if (key.empty())
        return false;
    const bool exists = machine.OpenKey(key, false);
    machine.CloseKey();
    return exists;
}

std::string DevelopmentToolText(platform::Registry& machine, const std::array<std::string, 8>& keys)
{
    std::string text;
    // Code i belongs to key i: if only keys 0 and 5 exist, the text is "D3C4".
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (RegistryKeyExists(machine, keys[i]))
            text += DevelopmentToolCodes[i];
    }
    return text;
}

std::string UpdateTimeText(const QDateTime& time)
{
    const QDate date = time.date();
    const QTime clock = time.time();
    // The year is put together from two pairs: 2024 / 100 gives "20", 2024 gives "24".
    return TwoDigits(date.day()) + "/" + TwoDigits(date.month()) + "/" + TwoDigits(date.year() / 100) +
           TwoDigits(date.year()) + "@" + TwoDigits(clock.hour()) + ":" + TwoDigits(clock.minute());
}

std::string KernelMajorMinor(std::string_view release)
{
    // For "6.1.0-18" this takes "6" and leaves ".1.0-18"; past the dot, "1" follows, giving "6:1".
    const std::string major = TakeNumber(release);
    if (major.empty() || release.empty() || release.front() != '.')
        return {};
    release.remove_prefix(1);
    const std::string minor = TakeNumber(release);
    return minor.empty() ? std::string() : major + ":" + minor;
}

std::string SystemVersionText()
{
    struct utsname name {};
    return ::uname(&name) == 0 ? KernelMajorMinor(name.release) : std::string();
}

std::string ComposePostData(const std::string& base, const std::string& time, const std::string& os,
                            const std::string& dev)
{
    return base + "&TIME=" + time + "&OS=" + os + "&DEV=" + dev;
}

}  // namespace entry::update
