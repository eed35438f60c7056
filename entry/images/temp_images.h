#pragma once
// The cut-out pictures waiting in the Temp folder: the files matching
// "*.GIF" (any case), oldest first. Searched by the folder's full path, so
// the watcher thread may list them too.

#include <cstdint>
#include <functional>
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

using CreationTimeSource = std::function<std::int64_t(const std::string& path)>;

// The regular files of tempFolder whose names match "*.GIF" without regard to
// case, ordered by creation time, ties by name. Symbolic links and folders
// are not listed; a missing folder lists nothing.
std::vector<TempImage> ListTempImages(const std::string& tempFolder,
                                      const CreationTimeSource& creationTime = FileCreationTime);

// The number of such files.
int CountTempImages(const std::string& tempFolder);

}  // namespace entry
