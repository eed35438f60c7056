#pragma once
// Moving a picture into the image tree (or within it) without ever replacing
// a file: the move is refused when the target exists, and a move across file
// systems copies to a temporary name in the target folder that becomes the
// target's name only when the copy is complete and the source is gone.

#include <string>
#include <system_error>

namespace entry {

enum class MoveResult { Moved, TargetExists, Failed };

struct MoveOutcome {
    MoveResult result = MoveResult::Failed;
    std::error_code error;  // set when result is Failed
    bool Moved() const { return result == MoveResult::Moved; }
};

// Moves sourceFolder/sourceName to targetFolder/targetName, creating the
// target's folders. TargetExists when the target is there (nothing changes);
// Failed when the source is missing or the file system refuses, with the
// source left where it was.
MoveOutcome MoveImage(const std::string& sourceName, const std::string& targetName, const std::string& sourceFolder,
                      const std::string& targetFolder);

// As MoveImage; after a move, the folders it emptied are removed upward from
// the source folder up to (not including) the images folder, except when the
// source folder is the Temp folder, which stays even when it is empty.
MoveOutcome MoveImageIfNewer(const std::string& sourceName, const std::string& targetName,
                             const std::string& sourceFolder, const std::string& targetFolder,
                             const std::string& tempFolder, const std::string& imagesFolder);

}  // namespace entry
