#pragma once
// What an update reads from the installation's settings, and the
// information about the system that it sends after an install.
//
// The installation's settings (machine root, beside AdminValue):
//   Config\UpdateAddress      base address of the update server (http or https)
//   Config\UpdatePublicKey    the maintainers' Ed25519 public key, base64
//   Config\UpdatePostAddress  where the post data goes; empty: nothing is sent

#include "platform/registry.h"

#include <QDateTime>
#include <array>
#include <string>
#include <string_view>

namespace entry::update {

inline constexpr std::string_view UpdateAddressName = "UpdateAddress";
inline constexpr std::string_view UpdatePublicKeyName = "UpdatePublicKey";
inline constexpr std::string_view UpdatePostAddressName = "UpdatePostAddress";

struct UpdateSettings {
    std::string address;
    std::string publicKey;
    std::string postAddress;
};

UpdateSettings ReadUpdateSettings(platform::Registry& machine);

// The codes of the development tools whose keys the post data names, in
// their order.
inline constexpr std::array<std::string_view, 8> DevelopmentToolCodes = {"D3", "D4", "D5", "D6",
                                                                           "C3", "C4", "C5", "C6"};

// Whether key can be opened for reading under the machine root; false for an
// empty key text.
bool RegistryKeyExists(platform::Registry& machine, const std::string& key);

// The codes whose key (same position in keys) exists, joined.
std::string DevelopmentToolText(platform::Registry& machine, const std::array<std::string, 8>& keys);

// "dd/mm/yyyy@hh:nn", digits only, whatever the locale.
std::string UpdateTimeText(const QDateTime& time);

// "major:minor" of a kernel release text ("6.1.0-18-amd64" gives "6:1"); ""
// when it does not start with two numbers.
std::string KernelMajorMinor(std::string_view release);
// KernelMajorMinor of the running kernel.
std::string SystemVersionText();

// base + "&TIME=" + time + "&OS=" + os + "&DEV=" + dev.
std::string ComposePostData(const std::string& base, const std::string& time, const std::string& os,
                            const std::string& dev);

}  // namespace entry::update
