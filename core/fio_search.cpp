// Folder search: wildcard masks matched without regard to ASCII case,
// attribute selection, entries in byte order of their names.

#include "core/fio.h"

#include "core/case_fold.h"
#include "core/current_folder.h"
#include "core/text_encoding.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace core {
namespace {

namespace fs = std::filesystem;

// "*" and "?" wildcards, ASCII case ignored; iterative with one backtrack
// point. "?" takes one character and "*" ends between characters (UTF-8).
bool WildcardMatch(std::string_view mask, std::string_view name)
{
    // On a mismatch the scan returns to the latest "*" only, letting it take one more character.
    // Mask "*.txt" on "a.b.txt": the first "." fits, "t" fails on "b", so the star grows until it
    // holds "a.b" and the rest matches.
    std::size_t m = 0;
    std::size_t n = 0;
    std::size_t starMask = std::string_view::npos;
    std::size_t starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == '?') {
            ++m;
            n += CharacterLength(name, n);
        } else if (m < mask.size() && LowerAscii(mask[m]) == LowerAscii(name[n])) {
            ++m;
            ++n;
        } else if (m < mask.size() && mask[m] == '*') {
            starMask = m++;
            starName = n;
        } else if (starMask != std::string_view::npos) {
            // An earlier star need not be retried, as the latest one can take up whatever the
            // earlier would have. Stepping by whole characters keeps n off the middle of a UTF-8
            // sequence.
            m = starMask + 1;
            starName += CharacterLength(name, starName);
            n = starName;
        } else {
            return false;
        }
    }
    // The name is used up here, so what is left of the mask may only be stars: "a*" matches "a",
    // "a*b" does not.
    while (m < mask.size() && mask[m] == '*')
        ++m;
    return m == mask.size();
}

// Fills size as well as answering. Folder is judged on the entry itself, the other types on what a
// link points to, so a link to a folder counts as neither folder nor regular file.
bool IsSelected(const fs::directory_entry& item, const std::string& name, std::uint8_t attribute,
                std::uint32_t& size)
{
    std::error_code ec;
    const fs::file_status own = item.symlink_status(ec);
    const bool isFolder = !ec && fs::is_directory(own);
    const fs::file_status target = item.status(ec);
    const bool isRegular = !ec && fs::is_regular_file(target);
    const bool isSpecial = !ec && (fs::is_block_file(target) || fs::is_character_file(target) ||
                                   fs::is_fifo(target) || fs::is_socket(target));
    size = 0;
    if (isRegular) {
        const std::uintmax_t bytes = item.file_size(ec);
        // Capped, not wrapped: a file of 5 GiB reports 4294967295. A size that can't be read
        // becomes 0.
        size = ec ? 0 : static_cast<std::uint32_t>(std::min<std::uintmax_t>(bytes, UINT32_MAX));
    }
    switch (attribute) {
    case kFaReadOnly:
        return isRegular && (target.permissions() & fs::perms::owner_write) == fs::perms::none;
    case kFaHidden:
        return !name.empty() && name.front() == '.';
    case kFaSysFile:
        return isSpecial;
    case kFaVolumeId:
        return false;
    case kFaDirectory:
        return isFolder;
    case kFaArchive:
        return isRegular;
    default:
        return true;
    }
}

}  // namespace

std::uint8_t FioSearchAttribute(std::uint8_t attributeFlags)
{
    // All six bits together are "any entry" to every caller that passes them.
    if ((attributeFlags & kFaAnyFile) == kFaAnyFile)
        return kFaAnyFile;
    // The lowest set bit wins and the others are ignored, so 0x06 selects by 0x02 alone.
    for (std::uint8_t bit = 1; bit <= kFaArchive; bit = static_cast<std::uint8_t>(bit << 1)) {
        if (attributeFlags & bit)
            return bit;
    }
    return kFaAnyFile;
}

bool FioMaskMatches(std::string_view mask, std::string_view name)
{
    if (WildcardMatch(mask, name))
        return true;
    // A final ".*" also matches nothing: "x.*" finds "x", "*.*" finds every name.
    return mask.size() >= 2 && mask.substr(mask.size() - 2) == ".*" &&
           WildcardMatch(mask.substr(0, mask.size() - 2), name);
}

// Collects the complete result in search before handing out the first entry, so later changes in
// the folder don't disturb the FioFindNext calls that follow.
bool FioFindFirst(FioSearch& search, const std::string& mask, std::uint8_t attributeFlags,
                  DirEntry& entry)
{
    search = FioSearch{};
    const std::uint8_t attribute = FioSearchAttribute(attributeFlags);
    const std::size_t slash = mask.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : mask.substr(0, slash + 1);
    const std::string pattern = slash == std::string::npos ? mask : mask.substr(slash + 1);
    if (pattern.empty())
        return false;

    std::error_code ec;
    // Errors go to ec instead of throwing: an unreadable folder gives no entries and thus false,
    // and a failure midway keeps those already found.
    fs::directory_iterator it(ResolvePath(folder), ec);
    // The iterator never yields "." and "..".
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        std::uint32_t size = 0;
        if (FioMaskMatches(pattern, name) && IsSelected(*it, name, attribute, size))
            search.Entries.push_back(DirEntry{size, std::move(name)});
    }
    // Directory order is unspecified; byte order puts "B" before "a".
    std::sort(search.Entries.begin(), search.Entries.end(),
              [](const DirEntry& a, const DirEntry& b) { return a.Name < b.Name; });
    return FioFindNext(search, entry);
}

bool FioFindNext(FioSearch& search, DirEntry& entry)
{
    // At the end the list is released and entry keeps its previous value.
    if (search.Next >= search.Entries.size()) {
        search = FioSearch{};
        return false;
    }
    entry = search.Entries[search.Next++];
    return true;
}

}  // namespace core
