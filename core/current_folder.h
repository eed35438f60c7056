#pragma once
// The programs never change the process's current folder: the watcher thread
// shares the process, and a chdir on one thread would move the other's
// relative paths. Routines that work on "the current folder" use this value
// instead. It belongs to the GUI thread; other threads pass absolute paths.
//
// Every name the file routines hand to the system goes through ResolvePath,
// which refuses a name holding a control character: the system would cut a
// name at a NUL byte and open another file than the one named, and no name
// the suite makes holds a line break (the Unicode ones U+0085, U+2028 and
// U+2029 too), tab or other control character.

#include <string>
#include <string_view>

namespace core {

// True when name holds a control character: a byte below 0x20 (NUL included)
// or 0x7F, or a Unicode line break in UTF-8 (U+0085, U+2028, U+2029).
bool HasControlCharacter(std::string_view name);

// The current folder, always absolute and without a trailing "/" (except "/").
// At start it is the process's working folder.
const std::string& CurrentFolder();

// Sets the current folder. A relative path is taken relative to the old one.
// A path with a control character is refused: the folder stays as it was.
void SetCurrentFolder(const std::string& path);

// name when it is absolute; otherwise name resolved against CurrentFolder().
// A name with a control character resolves to "", which names no file: the
// file routines refuse it before it reaches the system.
std::string ResolvePath(const std::string& name);

}  // namespace core
