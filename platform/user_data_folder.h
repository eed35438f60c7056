#pragma once
// The folder where the programs keep what they write for the user outside the
// settings store: crash reports and message logs.

#include <string>

namespace platform {

// $XDG_DATA_HOME/korvane when XDG_DATA_HOME is an absolute path, otherwise
// $HOME/.local/share/korvane; "" when neither can be formed.
std::string UserDataFolder();

// Creates UserDataFolder() (and its parents) with access for the user only
// and answers its path; "" when it cannot be created or is not a folder.
std::string CreateUserDataFolder();

// Appends text to the log file path in one write: the file is created for the
// user only (an existing one is made so), a symbolic link at the path is not
// followed and anything but a regular file is refused. False when nothing was
// written.
bool AppendLogLine(const std::string& path, const std::string& text);

}  // namespace platform
