#pragma once
// Errors of the settings store (our registry) and the message texts of the
// few system error codes the suite reports. The codes are the registry's
// system error codes, so a caller can tell a key that cannot be opened (2)
// from a value that cannot be read (1012).

#include "core/errors.h"

#include <string>

namespace platform {

inline constexpr int kErrorFileNotFound = 2;      // a key that does not exist
inline constexpr int kErrorAccessDenied = 5;      // writing a read-only root
inline constexpr int kErrorInvalidParameter = 87; // a name the store cannot keep
inline constexpr int kErrorBadDatabase = 1009;    // a settings file that cannot be parsed
inline constexpr int kErrorCantRead = 1012;       // a missing value or one of another type

// Our text for a system error code ("System error <code>." for codes we do
// not use).
std::string SystemErrorMessage(int code);

// A failed registry operation; what() is SystemErrorMessage(code) unless a
// fuller text is given.
class RegistryError : public core::KorvaneError {
public:
    explicit RegistryError(int code);
    RegistryError(int code, const std::string& text);
    int code() const noexcept { return code_; }

private:
    int code_;
};

// A settings file that cannot be parsed: names the file and the line (1-based).
// The file is never replaced while it cannot be parsed.
class RegistryFileError : public RegistryError {
public:
    RegistryFileError(const std::string& file, int line, const std::string& reason);
    const std::string& file() const noexcept { return file_; }
    int line() const noexcept { return line_; }
    const std::string& reason() const noexcept { return reason_; }

private:
    std::string file_;
    int line_;
    std::string reason_;
};

}  // namespace platform
