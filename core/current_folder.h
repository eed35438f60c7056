#pragma once
// The programs never change the process's current folder: the watcher thread
// shares the process, and a chdir on one thread would move the other's
// relative paths. Routines that work on "the current folder" use this value
// instead. It belongs to the GUI thread; other threads pass absolute paths.

#include <string>

namespace core {

// The current folder, always absolute and without a trailing "/" (except "/").
// At start it is the process's working folder.
const std::string& CurrentFolder();

// Sets the current folder. A relative path is taken relative to the old one.
void SetCurrentFolder(const std::string& path);

// name when it is absolute; otherwise name resolved against CurrentFolder().
std::string ResolvePath(const std::string& name);

}  // namespace core
