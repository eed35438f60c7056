#pragma once
// The order of "SortDate": entries by their modification time, oldest first.
// The times are compared as times, not as formatted text, so the order does
// not depend on the system's date format. Equal times are ordered by path
// (byte order), so the result is the same on every run. Folders use their own
// modification time; an entry whose time cannot be read (vanished, no access,
// an empty row) sorts after all others.

#include <string>
#include <vector>

namespace renamer {

std::vector<std::string> SortPathsByDate(const std::vector<std::string>& paths);

}  // namespace renamer
