#pragma once
// The version texts that the windows put into their captions and the about
// box. The program's version is built in at compile time: the project version
// (major.minor.release) and the build number set once in the top-level
// CMakeLists.txt (KORVANE_BUILD).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace core {

// Module-wide texts. SuiteName and VersionText hold their start-up values
// ("WinVantrel", "1.41 Beta") until StartSuiteModules or SetVersionStrings
// set them; CompilerTag and BuildText are empty until SetVersionStrings.
extern std::string SuiteName;
extern std::string VersionText;
extern std::string CompilerTag;
extern std::string BuildText;

inline constexpr std::string_view kStartupSuiteName = "WinVantrel";
inline constexpr std::string_view kStartupVersionText = "1.41 Beta";

struct FileVersion {
    std::uint16_t Major = 0;
    std::uint16_t Minor = 0;
    std::uint16_t Release = 0;
    std::uint16_t Build = 0;
};

// The version compiled into the program.
FileVersion BuiltInVersion();

// Five characters naming the compiler that built the program, for example
// "GCC12" or "CLG16".
std::string_view BuiltInCompilerTag();

// The four parts of the program's version.
void GetFileVersion(std::uint16_t& major, std::uint16_t& minor, std::uint16_t& release, std::uint16_t& build);

// VersionText := "major.minor.release", BuildText := build, CompilerTag :=
// the compiler tag. The argument is not used.
void SetVersionStrings(int unused = 0);

// Replaces where GetFileVersion takes the version from (tests); an empty
// source restores the built-in version. Answers the previous source.
using FileVersionSource = std::function<FileVersion()>;
FileVersionSource SetFileVersionSource(FileVersionSource source);

// s := SuiteName + " " + VersionText + " Build" + BuildText + " @" + CompilerTag.
void VersionLine(std::string& s);

}  // namespace core
