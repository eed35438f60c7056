/*
 * Stores errno values in the error types and turns them into message text.
 */
#include "core/errors.h"

#include <cstring>

namespace core {

IoError::IoError(const std::string& what, int code) : KorvaneError(what), code_(code) {}

StreamError::StreamError(const std::string& what, int code) : KorvaneError(what), code_(code) {}

std::string DescribeErrno(const std::string& what, int code)
{
    // Code 0 means no errno value; strerror(0) would still append a text.
    if (code == 0)
        return what;
    return what + ": " + std::strerror(code);
}

}  // namespace core
