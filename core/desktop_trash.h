#pragma once
// The freedesktop.org trash: the one primitive that moves a file or folder
// out of the user's way so that it can be restored.
//
// A file goes to the trash of its own file system: the user's trash
// ($XDG_DATA_HOME/Trash, by default ~/.local/share/Trash) when it lies on
// the same file system, else the trash at the top of its file system, the
// mount point found from the file's real folder (links resolved), so a file
// reached through a linked folder goes to the trash where file managers look
// ($topdir/.Trash/$uid when $topdir/.Trash is a folder with the sticky bit,
// otherwise $topdir/.Trash-$uid). A file is never copied into a trash on
// another file system. Names are resolved against CurrentFolder()
// (ResolvePath) as by every file primitive.
//
// The info's Path= is the file's real path: absolute in the user's trash,
// relative to $topdir in a trash at the top of a file system, every byte
// but letters, digits, "-._~" and "/" percent-encoded; it always holds the
// whole name. The entry's name in the trash is the file's name, made unique
// with ".2", ".3" … before the extension and shortened (at a character's
// end, the extension kept) where <name>.trashinfo would be longer than the
// file system allows.
//
// The order keeps the trash whole whatever step a crash ends:
//  1. the move is noted, when a folder for notes is set (NoteTrashMovesIn):
//     a file of its own there, locked while the process runs the move,
//     written whole and flushed;
//  2. the info's text is written to a new hidden file in the trash's info
//     folder (".trashinfo.part-" and six letters, locked while its writer
//     runs) and flushed;
//  3. that file gets the entry's name <trash>/info/<name>.trashinfo with
//     MoveFileNoReplace, which never replaces an info that is there, so the
//     info appears whole or not at all and reserves the entry's name;
//  4. the file moves to <trash>/files/<name> with MoveFileNoReplace; a
//     failed move removes the info again;
//  5. the note is removed.
// So the trash never holds a file without its whole info. A kill can leave
// an info whose file is still in place: the next start removes it from the
// note (RemoveTrashMovesCutShort), and the repair of an operation's journal
// removes it for the picture it names (RemoveTrashInfoLeftFor).
//
// Every step is announced to the file-step hook (safe_files.h): "create",
// "write", "flush" and "sync-folder" of the note and of the info's hidden
// file, the moves' steps ("rename" of the hidden file to the info's name),
// "sync-folder" of the info folder, and "unlink" of a note or an info
// removed.

#include <string>
#include <system_error>
#include <vector>

namespace core {

// Moves the file or folder `path` to the trash of its file system and
// answers its place there (<trash>/files/<name>) in `place`. When the trash
// refuses (none can be made on the file's file system, its info cannot be
// written, or the move fails) the answer is the system's error ("No space
// left on device", "Permission denied" …) and `path` is as it was. A name
// with a control character is refused with EINVAL, as by MoveFileNoReplace.
std::error_code MoveToTrash(const std::string& path, std::string& place);

// Moves the file from its place in the trash back to `path`, never replacing
// anything there, then removes its info file.
std::error_code RestoreFromTrash(const std::string& place, const std::string& path);

// The info files a trash move of `path` cut short left in the trash of
// `path`'s file system while `path` is still in place: those named for
// `path`'s name, read whole, naming `path`, whose file is not in the trash
// (an info that cannot be read, or is larger than any MoveToTrash writes, is
// left as it is); and the hidden files of infos for `path` whose writer has
// ended. They are removed; answers the files removed. Nothing is removed
// when the trash's files/ or info/ is not a real folder of the user's own.
// An info left for its size is added to `left` when given.
struct TrashFileLeft;
std::vector<std::string> RemoveTrashInfoLeftFor(const std::string& path, std::vector<TrashFileLeft>* left = nullptr);

// The text of a Path= line: every byte but letters, digits, "-._~" and "/"
// as "%XX".
std::string TrashInfoPath(const std::string& path);

// From now on MoveToTrash notes each move in `folder` (made for the user
// only when missing) while the move runs; "" (as at start): no notes. A
// note that cannot be written does not stop the move.
void NoteTrashMovesIn(const std::string& folder);

// A file the tidying of the trash left as it is, and why.
struct TrashFileLeft {
    std::string file;
    std::string reason;
};

// The moves noted in the folder set by NoteTrashMovesIn whose process ended
// before the move did: the info each left without its file (exactly the
// text noted) and the hidden files of that info (holding the start of its
// text) are removed, then the notes. Notes of moves still running are left
// alone. A note is read as input: it is acted on only when the trash it
// names is the one MoveToTrash uses for the picture its info names (the
// user's trash, or the trash at the top of the picture's file system, its
// files/ and info/ real folders of the user's own), and a note or an info
// larger than any MoveToTrash writes is not read. Such a note stays, and is
// added to `left` (when given) with the reason. Answers the files removed
// from the trash.
std::vector<std::string> RemoveTrashMovesCutShort(std::vector<TrashFileLeft>* left = nullptr);

}  // namespace core
