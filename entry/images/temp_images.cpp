/*
 * Lists the GIFs of a folder and tells, from what statx reports, which file a path names and
 * whether it has changed. A listing passes through stages: names are filtered by mask and kind,
 * each gets a creation time, the list is sorted, and for pictures each path is then stamped.
 * Nothing is remembered between calls, so a file may go between two stages, and a failed
 * examination ends in 0, an empty optional or a shorter list.
 */
#include "entry/images/temp_images.h"

#include "core/content_digest.h"
#include "core/fio.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

namespace entry {

namespace fs = std::filesystem;

namespace {

std::int64_t Nanoseconds(const struct statx_timestamp& t)
{
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// The error_code forms keep a folder that is missing or fails midway from throwing; the loop then
// ends with the names found so far.
std::vector<std::string> GifNames(const std::string& tempFolder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(tempFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        // is_regular_file follows links, so a link to a GIF would pass without the second test.
        if (it->is_regular_file(typeError) && !it->is_symlink(typeError) && core::FioMaskMatches(TempImageMask, name))
            names.push_back(name);
    }
    return names;
}

}  // namespace

std::int64_t FileCreationTime(const std::string& path)
{
    struct statx sx {};
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME | STATX_MTIME, &sx) != 0)
        return 0;
    // The mask tells whether the file system supplied a birth time at all.
    if ((sx.stx_mask & STATX_BTIME) != 0)
        return Nanoseconds(sx.stx_btime);
    return Nanoseconds(sx.stx_mtime);
}

std::optional<FileStamp> StampOf(const std::string& path)
{
    struct statx sx {};
    const unsigned wanted = STATX_TYPE | STATX_INO | STATX_SIZE | STATX_MTIME | STATX_CTIME;
    // A field that was not supplied must not enter a stamp, or two states of a file could compare
    // equal.
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, wanted, &sx) != 0 || (sx.stx_mask & wanted) != wanted ||
        !S_ISREG(sx.stx_mode))
        return std::nullopt;
    // The major number fills the upper 32 bits: major 8, minor 1 gives 0x800000001.
    return FileStamp{(std::uint64_t{sx.stx_dev_major} << 32) | sx.stx_dev_minor, sx.stx_ino, sx.stx_size,
                     Nanoseconds(sx.stx_mtime), Nanoseconds(sx.stx_ctime)};
}

std::optional<std::uint64_t> PictureDigest(const std::string& path)
{
    constexpr std::uint64_t kLargestPicture = std::uint64_t{512} << 20;
    return core::FileContentDigest(path, kLargestPicture);
}

bool SameContent(const FileStamp& before, const std::optional<std::uint64_t>& digest, const FileStamp& now,
                 const std::string& path)
{
    if (before == now)
        return true;
    if (!digest || before.device != now.device || before.inode != now.inode || before.size != now.size ||
        before.modified != now.modified)
        return false;
    // Only the change time moved: the bytes tell, read while the stamp stays.
    return PictureDigest(path) == digest && StampOf(path) == now;
}

std::vector<TempImage> ListTempImages(const std::string& tempFolder, const CreationTimeSource& creationTime)
{
    std::vector<TempImage> images;
    for (const auto& name : GifNames(tempFolder)) {
        const std::string path = tempFolder + "/" + name;
        images.push_back({path, creationTime(path)});
    }
    // Directory order is arbitrary, so the path settles equal times and repeated listings agree.
    std::sort(images.begin(), images.end(), [](const TempImage& a, const TempImage& b) {
        return a.created != b.created ? a.created < b.created : a.path < b.path;
    });
    return images;
}

std::optional<TempPicture> TempPictureAt(const std::string& path)
{
    const auto stamp = StampOf(path);
    if (!stamp)
        return std::nullopt;
    return TempPicture{path, stamp->device, stamp->inode};
}

std::vector<TempPicture> ListTempPictures(const std::string& tempFolder, const CreationTimeSource& creationTime)
{
    std::vector<TempPicture> pictures;
    for (const auto& image : ListTempImages(tempFolder, creationTime)) {
        if (auto picture = TempPictureAt(image.path))
            pictures.push_back(std::move(*picture));
    }
    return pictures;
}

int CountTempImages(const std::string& tempFolder)
{
    return static_cast<int>(GifNames(tempFolder).size());
}

}  // namespace entry
