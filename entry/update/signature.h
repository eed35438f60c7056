#pragma once
// Ed25519 signatures over an update's control file, and the SHA-256 of its
// files (OpenSSL). The installation knows the maintainers' public key (32
// bytes, base64 in the settings); the signature file holds the 64-byte
// signature in base64 on one line.

#include <optional>
#include <string>
#include <string_view>

namespace entry::update {

// The bytes of a base64 text (blanks and line ends around it allowed);
// nothing when it is not base64.
std::optional<std::string> DecodeBase64(std::string_view text);
std::string EncodeBase64(std::string_view bytes);

// True when signature (64 bytes) is the Ed25519 signature of message under
// publicKey (32 bytes).
bool VerifyEd25519(std::string_view publicKey, std::string_view message, std::string_view signature);

// The SHA-256 of a file as 64 lower-case hex digits; nothing when it cannot
// be read.
std::optional<std::string> FileSha256(const std::string& path);

// An Ed25519 private key read from a PEM file (as "openssl genpkey
// -algorithm ed25519" writes it).
class SigningKey {
public:
    // Nothing, with the reason in error, when the file cannot be read or
    // holds no Ed25519 private key.
    static std::optional<SigningKey> Load(const std::string& pemFile, std::string& error);
    SigningKey(SigningKey&& other) noexcept;
    SigningKey& operator=(SigningKey&& other) noexcept;
    SigningKey(const SigningKey&) = delete;
    SigningKey& operator=(const SigningKey&) = delete;
    ~SigningKey();

    // The 64-byte signature of message.
    std::string Sign(std::string_view message) const;
    // The 32-byte public key.
    std::string PublicKey() const;

private:
    explicit SigningKey(void* key) : key_(key) {}
    void* key_ = nullptr;  // EVP_PKEY
};

}  // namespace entry::update
