#pragma once
// The data-safe file primitives. Every operation of the suite that could
// destroy user data goes through one of these:
//  - MoveFileNoReplace: moves and renames never replace an existing file or
//    folder;
//  - CopyFileNoReplace: a copy is complete on disk before it appears under
//    its name, and never replaces anything there;
//  - AtomicWriteFile / AtomicReplaceFile: a save writes a temporary file in
//    the target's folder and renames it over the target only when complete;
//  - IsBelow: a path composed from record fields is checked to stay inside
//    the images or Temp folder before anything is moved, copied or deleted;
//  - RemoveEmptiedFolders: folders emptied by a move are removed with a
//    non-recursive rmdir only, up the path as given, never above a stop
//    folder and never through a symbolic link;
//  - RemoveRegularFile: the one place a file is deleted for good, only a
//    regular file, never a folder or through a link.
//
// Each step of these primitives that changes the file system is announced to
// a file-step hook when one is set (see SetFileStepHook below): tests use it
// to see the order of the steps, to fail a step, to let another program
// create a file at the worst moment or to end the process there.

#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace core {

// Moves or renames the file or folder `from` to `to`. Fails with EEXIST when
// `to` exists (file, folder or link), with ENOENT when `from` is missing. A
// file is moved across file systems by copying it to a newly created target
// that keeps its mode, times and, where permitted, its owner (as mv does),
// flushing it and only then removing the source; a folder is not moved across
// file systems (EXDEV). A rename that changes only the case of a name on a
// case-insensitive file system is allowed. Answers an empty error code on
// success. A name with a control character (current_folder.h) is refused
// with EINVAL, as by AtomicWriteFile, AtomicReplaceFile and RemoveRegularFile;
// IsBelow answers false for it and RemoveEmptiedFolders removes nothing.
std::error_code MoveFileNoReplace(const std::string& from, const std::string& to);

// Copies the regular file `from` to the new name `to`, never replacing what
// is there. The copy is written to a temporary file created (O_EXCL) in `to`'s
// folder, given the source's permission bits and times, flushed, and only then
// linked in under `to` by a step that refuses an existing name (a rename with
// RENAME_NOREPLACE, or link where the file system does not know the flag), so
// `to` is never seen incomplete. Fails with EEXIST when `to` exists (file,
// folder or link, also one that appears while the copy is written), ENOENT
// when `from` is missing, EISDIR for a folder and EPERM for a symbolic link or
// any other kind of entry at `from`: a link is never followed. On failure
// nothing of the copy is left, its temporary file included. A name with a
// control character is refused with EINVAL.
std::error_code CopyFileNoReplace(const std::string& from, const std::string& to);

// Writes `contents` to `path` atomically: the old file stays intact until the
// new one is complete on disk. An existing file keeps its permissions; a new
// one gets 0666 less the process's umask, as a file the program created
// itself. A failure answers the system's own error ("No space left on
// device"), and the temporary file is gone again.
std::error_code AtomicWriteFile(const std::string& path, std::string_view contents);

// As AtomicWriteFile, for writers that need a file name: `write` is given the
// name of a fresh temporary file in the target's folder and answers whether it
// wrote it completely. Only then is it renamed over `path`; otherwise it is
// removed, `path` is left as it was and the answer is EIO (the writer does not
// tell why it failed).
std::error_code AtomicReplaceFile(const std::string& path,
                                  const std::function<bool(const std::string& tempPath)>& write);

// True when `path` lies strictly inside the folder `root`, after both are made
// absolute (against CurrentFolder()), normalised (".", "..", double
// separators) and their existing parts resolved through symbolic links.
bool IsBelow(const std::string& root, const std::string& path);

// IsBelow for many paths in one folder: the folder is made absolute,
// normalised and resolved through its links once, when the object is made,
// so that a walk over every row of a job does not resolve the images folder
// again for each row's picture. The folder is held open meanwhile.
class PathsBelow {
public:
    explicit PathsBelow(const std::string& root);
    ~PathsBelow();
    PathsBelow(const PathsBelow&) = delete;
    PathsBelow& operator=(const PathsBelow&) = delete;

    // IsBelow(root, path).
    bool Holds(const std::string& path) const;
    // Holds(path), and a regular file is there (links followed, as stat
    // follows them). A path spelled below the folder as it was given is
    // looked up from the folder held open in one step that refuses to leave
    // it (openat2 with RESOLVE_BENEATH); any other path, and one that
    // step refuses (a link out of the folder or an absolute one, a system
    // without openat2), is resolved as IsBelow resolves it.
    bool HoldsRegularFile(const std::string& path) const;

private:
    bool valid_ = false;
    std::string resolvedRoot_;  // as IsBelow resolves the folder
    std::string writtenRoot_;   // as given, made absolute, without a trailing "/"
    int folder_ = -1;           // the folder opened (O_PATH), -1 when it cannot be
};

// Removes `folder` when it is empty, then its parent when that is empty too,
// and so on, with a non-recursive rmdir each time. Stops at the first folder
// that still holds an entry, and never removes `stop` or anything that is not
// strictly inside `stop`. Both paths are taken as written (made absolute and
// normalised on the text, links not resolved), so the climb goes up the path
// the caller gave, and `folder` must be spelled below `stop`. A folder reached
// through a symbolic link below `stop` is never removed (nor is the link).
// Answers how many folders were removed.
int RemoveEmptiedFolders(const std::string& folder, const std::string& stop);

// Deletes the regular file `path` for good. A symbolic link, a folder or any
// other kind of entry at `path` is left as it is (EISDIR for a folder,
// EPERM for anything else); ENOENT when nothing is there. Callers delete only
// what the user chose to delete, after its replacement is stored.
std::error_code RemoveRegularFile(const std::string& path);

// ---- The file-step hook ----
//
// One step of the primitives above, announced to the hook before it is done
// and again after it succeeded. The steps and their paths:
//   "create"      AtomicWriteFile / AtomicReplaceFile / CopyFileNoReplace
//                 create the temporary file `path` next to the target;
//                 MoveToTrash (desktop_trash.h) creates the note of the move
//                 and the hidden file `path` its entry's info is written to
//   "write"       they write the temporary file, the note or the info's
//                 hidden file `path`
//                 (AtomicReplaceFile: the caller's writer runs)
//   "flush"       fsync of the file `path`: the temporary file of a save or
//                 a copy, the copy a move across file systems made, or a
//                 trash move's note or info
//   "rename"      `path` is renamed to `to`: a save's temporary file over its
//                 target, or a move or a copy's temporary file to its name
//                 (with RENAME_NOREPLACE; also a trash entry's info to its
//                 name)
//   "link"        a move or a copy on a file system without RENAME_NOREPLACE
//                 links `path` (the source, or the copy's temporary file) to
//                 `to`
//   "copy"        a move across file systems copies `path` to the new file
//                 `to`; CopyFileNoReplace copies `path` into its temporary
//                 file `to`
//   "unlink"      the source `path` of a move is removed after its link or
//                 copy, a copy's temporary file `path` after its link, or
//                 RemoveRegularFile deletes `path` (also a trash entry's
//                 info file, or a trash move's note)
//   "rmdir"       RemoveEmptiedFolders removes the empty folder `path`
//   "sync-folder" fsync of the folder `path` after a rename, copy or link
//                 into it, or after a trash entry's info or a trash move's
//                 note was made in it
struct FileStep {
    std::string_view name;
    std::string_view path;
    std::string_view to;  // "rename", "link" and "copy" only; "" otherwise
    bool after = false;   // false: the step is about to be done; true: it was
};

// Called before each step (after == false) and after each step that
// succeeded (after == true). Before a step, answering an errno value fails
// the step with that error as if the system had refused it (the step is not
// done, and the primitive handles the failure as it handles a real one);
// answering 0 lets it run. The answer after a step is ignored. The hook may
// do anything else there as well: record the order of the steps, create a
// file where the step is going to put one (a racing program), or end the
// process (a crash between two steps).
using FileStepHook = std::function<int(const FileStep& step)>;

// Sets the hook of the whole process (an empty function removes it) and
// answers the one set before. Only tests set a hook; the programs never do.
// The hook is called on the thread doing the step, outside any lock, so it
// may call the primitives itself.
FileStepHook SetFileStepHook(FileStepHook hook);

// Sets a hook for its lifetime and puts the previous one back afterwards.
class ScopedFileStepHook {
public:
    explicit ScopedFileStepHook(FileStepHook hook) : previous_(SetFileStepHook(std::move(hook))) {}
    ~ScopedFileStepHook() { SetFileStepHook(std::move(previous_)); }
    ScopedFileStepHook(const ScopedFileStepHook&) = delete;
    ScopedFileStepHook& operator=(const ScopedFileStepHook&) = delete;

private:
    FileStepHook previous_;
};

}  // namespace core
