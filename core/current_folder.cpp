/*
 * Keeps one folder for the whole process, taken from the working folder on first use, and joins
 * relative names onto it. SetCurrentFolder resolves against the old value before replacing it. The
 * string is shared without a lock, so it has to stay with one thread.
 */
#include "core/current_folder.h"

#include <filesystem>
#include <system_error>

namespace core {
namespace {

std::string StripTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string InitialFolder()
{
    std::error_code ec;
    auto cwd = std::filesystem::current_path(ec);
    return ec ? std::string("/") : StripTrailingSlash(cwd.string());
}

std::string& Folder()
{
    static std::string folder = InitialFolder();
    return folder;
}

}  // namespace

bool HasControlCharacter(std::string_view name)
{
    for (const char c : name) {
        // Without the cast, the bytes of UTF-8 letters would be negative where char is signed and
        // count as below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            return true;
    }
    // The Unicode line breaks, in UTF-8: U+0085, U+2028, U+2029.
    for (const std::string_view lineBreak : {"\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9"}) {
        if (name.find(lineBreak) != std::string_view::npos)
            return true;
    }
    return false;
}

const std::string& CurrentFolder()
{
    return Folder();
}

void SetCurrentFolder(const std::string& path)
{
    if (HasControlCharacter(path))
        return;
    std::string resolved = ResolvePath(path);
    // With "/a/b" as the folder, "../c" becomes "/a/c"; ResolvePath alone leaves the ".." in.
    Folder() = StripTrailingSlash(std::filesystem::path(resolved).lexically_normal().string());
}

std::string ResolvePath(const std::string& name)
{
    if (HasControlCharacter(name))
        return {};
    if (!name.empty() && name.front() == '/')
        return name;
    const std::string& base = Folder();
    if (name.empty())
        return base;
    return base == "/" ? "/" + name : base + "/" + name;
}

}  // namespace core
