#pragma once
// A self-updating installation of KorvaneEntry:
//   <prefix>/versions/5.0.0.9/bin/KorvaneEntry    one folder per version
//   <prefix>/versions/5.0.0.10/bin/KorvaneEntry
//   <prefix>/current -> versions/5.0.0.10        the version that starts
// (cmake --install with KORVANE_VERSIONED_INSTALL=ON lays it out). A new
// version is put together in versions/<new>.partial from a copy of the
// running version and the verified files, renamed to versions/<new>, and
// then made current by renaming a new link over "current" in one step. Old
// versions stay; switching back is one link. Until the switch the
// installation is as it was.

#include <string>
#include <vector>

namespace entry::update {

struct Installation {
    std::string prefix;         // holds versions/ and current
    std::string versionFolder;  // the running version's folder
    // A versioned installation the user may write to; otherwise an update is
    // only checked, and reason says why.
    bool updatable = false;
    std::string reason;
};

// The installation of the program file programFile (the running program's
// resolved path, <prefix>/versions/<version>/bin/<program>).
Installation DescribeInstallation(const std::string& programFile);

// The installation of the running program.
Installation RunningInstallation();

// A verified file to install: name relative to the version's folder, the
// downloaded copy, and whether it is a program.
struct StagedFile {
    std::string name;
    std::string source;
    bool executable = false;
};

// Installs version newVersion (a folder name such as "5.0.0.10"): the running
// version's files with files put in their place, then switched current.
// Answers "" on success, otherwise the reason; the installation is then as
// it was and no partial folder is left.
std::string InstallVersion(const Installation& installation, const std::string& newVersion,
                           const std::vector<StagedFile>& files);

// The program that starts the current version: <prefix>/current/bin/KorvaneEntry.
std::string CurrentProgram(const Installation& installation);

}  // namespace entry::update
