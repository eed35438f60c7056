/*
 * Builds the module-wide version texts from four numbers. SetVersionStrings gets them through
 * GetFileVersion, which asks the injected source or, if there is none, takes the compiled-in
 * constants. VersionLine only joins the texts as they stand, so the build and compiler tag appear
 * only after SetVersionStrings has run.
 */
#include "core/version_strings.h"

#include "core/build_version.h"

#include <utility>

namespace core {
namespace {

FileVersionSource& Source()
{
    // Created on first use, so it is ready even for a call made during static initialisation.
    static FileVersionSource source;
    return source;
}

// Last decimal digit of n: major version 12 gives '1' from 12 / 10 and '2' from 12, and 9 gives
// "09".
constexpr char Digit(int n)
{
    return static_cast<char>('0' + n % 10);
}

#if defined(__clang__)
// Clang defines __GNUC__ as well, so it has to be tested first.
constexpr char kCompilerTag[] = {'C', 'L', 'G', Digit(__clang_major__ / 10), Digit(__clang_major__), '\0'};
#elif defined(__GNUC__)
constexpr char kCompilerTag[] = {'G', 'C', 'C', Digit(__GNUC__ / 10), Digit(__GNUC__), '\0'};
#else
constexpr char kCompilerTag[] = "CXX20";
#endif

}  // namespace

std::string SuiteName(kStartupSuiteName);
std::string VersionText(kStartupVersionText);
std::string CompilerTag;
std::string BuildText;

FileVersion BuiltInVersion()
{
    return FileVersion{KORVANE_VERSION_MAJOR, KORVANE_VERSION_MINOR, KORVANE_VERSION_RELEASE,
                       KORVANE_VERSION_BUILD};
}

std::string_view BuiltInCompilerTag()
{
    return kCompilerTag;
}

void GetFileVersion(std::uint16_t& major, std::uint16_t& minor, std::uint16_t& release, std::uint16_t& build)
{
    const FileVersion version = Source() ? Source()() : BuiltInVersion();
    major = version.Major;
    minor = version.Minor;
    release = version.Release;
    build = version.Build;
}

void SetVersionStrings(int /*unused*/)
{
    std::uint16_t major = 0, minor = 0, release = 0, build = 0;
    GetFileVersion(major, minor, release, build);
    VersionText = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(release);
    BuildText = std::to_string(build);
    CompilerTag = std::string(BuiltInCompilerTag());
}

FileVersionSource SetFileVersionSource(FileVersionSource source)
{
    return std::exchange(Source(), std::move(source));
}

void VersionLine(std::string& s)
{
    s = SuiteName + " " + VersionText + " Build" + BuildText + " @" + CompilerTag;
}

}  // namespace core
