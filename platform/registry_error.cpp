/*
 * Turns the store's error codes into texts and builds the exceptions that carry them. Each
 * constructor ends in the two-argument RegistryError, which hands the text to core::KorvaneError
 * and keeps the code beside it.
 */
#include "platform/registry_error.h"

namespace platform {

std::string SystemErrorMessage(int code)
{
    switch (code) {
    case kErrorFileNotFound:
        return "The system cannot find the file specified.";
    case kErrorAccessDenied:
        return "Access is denied.";
    case kErrorInvalidParameter:
        return "The parameter is incorrect.";
    case kErrorBadDatabase:
        return "The configuration registry database is corrupt.";
    case kErrorCantRead:
        return "The configuration registry key could not be read.";
    default:
        return "System error " + std::to_string(code) + ".";
    }
}

RegistryError::RegistryError(int code) : RegistryError(code, SystemErrorMessage(code)) {}

RegistryError::RegistryError(int code, const std::string& text) : core::KorvaneError(text), code_(code) {}

// The base gets code 1009 and the finished sentence; the three parts are also kept, so a handler
// need not take the text apart.
RegistryFileError::RegistryFileError(const std::string& file, int line, const std::string& reason)
    : RegistryError(kErrorBadDatabase,
                    "The settings file " + file + " cannot be read, line " + std::to_string(line) + ": " + reason),
      file_(file), line_(line), reason_(reason)
{
}

}  // namespace platform
