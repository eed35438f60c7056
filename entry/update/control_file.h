#pragma once
// The control file of an update: what a published version holds, signed by
// the maintainers (signature.h) so that the program installs nothing else.
//
// Format (UTF-8, one item a line, LF or CRLF line ends):
//   5.0.0.10
//   bin/KorvaneEntry<TAB>1830224<TAB><SHA-256, 64 lower-case hex digits><TAB>x
//   share/korvane/Updates.txt<TAB>912<TAB><SHA-256><TAB>-
// The first line is the version major.minor.release.build (each 0..65535);
// every further line names one file by its path relative to the version's
// folder, its size in bytes, its SHA-256 and "x" for an executable file or
// "-" for another. A name is relative, uses "/" between its folders, and
// holds no empty, "." or ".." part and no control character.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace entry::update {

using UpdateVersion = std::array<std::uint16_t, 4>;

// "5.0.0.10"
std::string VersionName(const UpdateVersion& version);
// The version of a text of four numbers separated by dots; nothing otherwise.
std::optional<UpdateVersion> ParseVersion(std::string_view text);
// Number by number: 5.0.0.9 is older than 5.0.0.10.
bool IsNewer(const UpdateVersion& candidate, const UpdateVersion& installed);

// True for a relative name as the control file allows it.
bool IsSafeRelativeName(std::string_view name);
// Why the control file does not allow name ("names a file outside the
// version's folder: ../x"); empty when it does.
std::string NameFault(std::string_view name);

struct ControlEntry {
    std::string name;
    std::uint64_t size = 0;
    std::string sha256;  // lower-case hex
    bool executable = false;
};

struct ControlFile {
    UpdateVersion version{};
    std::vector<ControlEntry> files;
};

// The control file's content; nothing, with the reason in error, when a line
// does not follow the format or a name appears twice.
std::optional<ControlFile> ParseControlFile(std::string_view text, std::string& error);

// The text ParseControlFile reads back.
std::string FormatControlFile(const ControlFile& control);

}  // namespace entry::update
