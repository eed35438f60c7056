#pragma once
// A 64-bit digest of a run of bytes, to tell whether a file still holds the
// bytes it held before when its status alone cannot say (a link, a change
// of permissions or of an extended attribute moves the change time just as
// a rewrite does). It is no protection against someone who wants two
// contents to look alike, only against an accidental change.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace core {

std::uint64_t ContentDigest(std::string_view bytes);

// The digest of a regular file's bytes, read through a descriptor of its
// own (a symbolic link is not followed); none when it cannot be read whole
// or holds more than maxBytes.
std::optional<std::uint64_t> FileContentDigest(const std::string& path, std::uint64_t maxBytes);

}  // namespace core
