#pragma once
// The row-by-row rename of Ostrabel, free of any window: it takes the list of
// (current path, target path) pairs and renames or moves them strictly in
// order. Every move goes through core::MoveFileNoReplace, so a row whose
// target is taken (by an unrelated file, by a later row's current name, by an
// earlier row's result) fails and loses nothing.

#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace renamer {

struct RenamePair {
    std::string oldName;  // current full path (grid 1)
    std::string newName;  // target full path (grid 2)
};

enum class RowOutcome {
    Renamed,            // renamed or moved; counted
    Unchanged,          // target equals source; skipped, not counted
    NotAbsolute,        // source or target is not an absolute path; refused
    FolderNotCreated,   // the target folder could not be created
    MoveFailed,         // the move was refused (target exists, source missing, ...)
    NoTargetName,       // the target ends in "/" (after "." and ".." are resolved): it names
                        // no file or folder; refused before anything is created
    ControlCharacter,   // source or target holds a control character (a line break, a NUL
                        // ...), which no file operation takes; refused
};

struct RowResult {
    RowOutcome outcome = RowOutcome::Unchanged;
    std::error_code error;    // for FolderNotCreated and MoveFailed
    int removedFolders = 0;   // emptied source folders removed after a move
};

struct RenameReport {
    int renamedCount = 0;
    std::vector<RowResult> rows;  // one per pair, in order
};

// Renames every pair in order (see the header comment). "." and ".." in a
// target are resolved on its text first ("/a/new/../b" is "/a/b"); a target
// that then ends in "/" ("/a/b/", "/a/b/.", "/a/b/..") is refused. A pair
// whose folder parts differ is a move: missing target folders are created
// with their parents first (and removed again when the move then fails), and
// after a successful move the emptied source folder and its emptied parents
// are removed (see EmptiedFolderStop).
RenameReport RenameRows(const std::vector<RenamePair>& pairs);

// Everything up to and including the last "/" ("" when there is none).
std::string FolderPart(std::string_view path);

// The folder above which the removal of emptied folders never climbs after a
// move from `sourceFolder` to `targetFolder`: their deepest common folder
// (which holds the moved entry, so the climb would stop there anyway), but
// never "/" itself: then the source's top-level folder is the stop, so no
// folder directly below the root is ever removed. Both paths are taken as
// typed (normalised on the text, links not resolved), as the removal itself
// climbs them; a folder reached through a link is never removed.
std::string EmptiedFolderStop(const std::string& sourceFolder, const std::string& targetFolder);

// A short English description of a row's failure, for the result details.
std::string DescribeOutcome(const RowResult& row);

}  // namespace renamer
