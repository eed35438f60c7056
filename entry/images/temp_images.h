#pragma once
// The cut-out pictures waiting in the Temp folder: the files matching
// "*.GIF" (any case), oldest first. Searched by the folder's full path, so
// the watcher thread may list them too.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace entry {

inline constexpr const char* TempImageMask = "*.GIF";

struct TempImage {
    std::string path;      // Temp folder + "/" + name
    std::int64_t created;  // nanoseconds since 1970
    bool operator==(const TempImage&) const = default;
};

// When a file was made: its birth time where the file system records it,
// otherwise its modification time; nanoseconds since 1970, 0 when the file
// cannot be examined.
std::int64_t FileCreationTime(const std::string& path);

// One state of a file: which file it is, its size, its modification time
// and its change time. A file being written, or replaced by another, changes
// its stamp: device and inode alone do not tell a file rewritten in place,
// nor a new file that got the inode of one removed, and a program may set
// the modification time back, but not the change time.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // nanoseconds since 1970
    std::int64_t changed = 0;   // the status change time (st_ctim), nanoseconds since 1970
    bool operator==(const FileStamp&) const = default;
};

// The stamp of a regular file (a symbolic link is not followed); none when
// there is no such file.
std::optional<FileStamp> StampOf(const std::string& path);

// The digest of a picture file's bytes (core::ContentDigest); none when it
// cannot be read whole or is larger than any picture the mask shows.
std::optional<std::uint64_t> PictureDigest(const std::string& path);

// Whether the file at path, stamped `now`, holds what it held when it was
// stamped `before` with bytes of digest `digest`: the same stamp, or the same
// file, size and modification time with only its change time moved (a link,
// new permissions or an extended attribute, which backup programs, sync
// clients and virus scanners write) and the same bytes. A file rewritten in
// place with its modification time put back has other bytes.
bool SameContent(const FileStamp& before, const std::optional<std::uint64_t>& digest, const FileStamp& now,
                 const std::string& path);

using CreationTimeSource = std::function<std::int64_t(const std::string& path)>;

// Which file a Temp picture is: its path and the file that path names. A
// file put in its place under the same name is another picture; one
// rewritten in place is the same file (its FileStamp tells that it changed).
struct TempPicture {
    std::string path;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const TempPicture&) const = default;
};

// The picture at path; none when no regular file is there.
std::optional<TempPicture> TempPictureAt(const std::string& path);

// The regular files of tempFolder whose names match "*.GIF" without regard to
// case, ordered by creation time, ties by name. Symbolic links and folders
// are not listed; a missing folder lists nothing.
std::vector<TempImage> ListTempImages(const std::string& tempFolder,
                                      const CreationTimeSource& creationTime = FileCreationTime);

// The same files as pictures, in the same order; a file that goes while it is
// listed is left out.
std::vector<TempPicture> ListTempPictures(const std::string& tempFolder,
                                          const CreationTimeSource& creationTime = FileCreationTime);

// The number of such files.
int CountTempImages(const std::string& tempFolder);

}  // namespace entry
