#pragma once
// The freedesktop.org trash: the one primitive that moves a file or folder
// out of the user's way so that it can be restored.
//
// A file goes to the trash of its own file system: the user's trash
// ($XDG_DATA_HOME/Trash, by default ~/.local/share/Trash) when it lies on
// the same file system, else the trash at the top of its file system
// ($topdir/.Trash/$uid when $topdir/.Trash is a folder with the sticky bit,
// otherwise $topdir/.Trash-$uid). A file is never copied into a trash on
// another file system.
//
// The order keeps the trash whole whatever step a crash ends: the entry's
// name is reserved by creating its info file
// (<trash>/info/<name>.trashinfo, O_EXCL), which is written whole (Path=
// percent-encoded, DeletionDate=) and flushed first; only then is the file
// moved to <trash>/files/<name> with MoveFileNoReplace. A failed move
// removes the info file again. So the trash never holds a file without its
// whole info; a crash may leave only an info file whose file is still where
// it was (RemoveTrashInfoLeftFor takes it away).
//
// Every step is announced to the file-step hook (safe_files.h): "create",
// "write" and "flush" of the info file, "sync-folder" of the info folder,
// the move's steps, and "unlink" of an info file removed.

#include <string>
#include <system_error>
#include <vector>

namespace core {

// Moves the file or folder `path` to the trash of its file system and
// answers its place there (<trash>/files/<name>, the name made unique with
// ".2", ".3" … before the extension) in `place`. When the trash refuses
// (none can be made on the file's file system, or the move fails) the answer
// is the error and `path` is as it was. A name with a control character is
// refused with EINVAL, as by MoveFileNoReplace.
std::error_code MoveToTrash(const std::string& path, std::string& place);

// Moves the file from its place in the trash back to `path`, never replacing
// anything there, then removes its info file.
std::error_code RestoreFromTrash(const std::string& place, const std::string& path);

// The info files a trash move of `path` cut short left in the trash of
// `path`'s file system: those named for `path`'s name whose file is not in
// the trash and which are empty or name `path`. They are removed; answers
// the files removed.
std::vector<std::string> RemoveTrashInfoLeftFor(const std::string& path);

// The text of a Path= line: every byte but letters, digits, "-._~" and "/"
// as "%XX".
std::string TrashInfoPath(const std::string& path);

}  // namespace core
