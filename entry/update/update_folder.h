#pragma once
// The maintainers' side of an update: the control file and its signature for
// a folder that holds a version's files as they are published below
// <UpdateAddress>/Software/Update/KorvaneEntry/.

#include "entry/update/control_file.h"
#include "entry/update/signature.h"

#include <string>

namespace entry::update {

inline constexpr char ControlFileName[] = "KorvaneEntry.INF";
inline constexpr char SignatureFileName[] = "KorvaneEntry.INF.sig";

// The control file of version for every regular file below folder (but the
// control file and its signature), names in byte order, a file whose owner
// may run it executable. Nothing, with the reason in error, when the folder
// holds a link, a special file or a name the control file cannot carry.
std::optional<ControlFile> ListUpdateFolder(const std::string& folder, const UpdateVersion& version,
                                            std::string& error);

// Writes ControlFileName and SignatureFileName into folder. Answers "" or the
// reason.
std::string WriteUpdateFolder(const std::string& folder, const UpdateVersion& version, const SigningKey& key);

}  // namespace entry::update
