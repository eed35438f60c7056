/*
 * Finds the running executable through /proc/self/exe and compares program names in a folded form.
 */
#include "platform/program_name.h"

#include "core/case_fold.h"

#include <filesystem>
#include <system_error>

namespace platform {
namespace {

std::string WithoutExe(std::string name)
{
    name = core::LowerAsciiCopy(name);
    // Lower-casing first lets ".EXE" match too; a name that is just ".exe" is kept whole.
    if (name.size() > 4 && name.ends_with(".exe"))
        name.resize(name.size() - 4);
    return name;
}

}  // namespace

std::string RunningProgramPath()
{
    std::error_code ec;
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : path.string();
}

std::string RunningProgramFolder()
{
    return std::filesystem::path(RunningProgramPath()).parent_path().string();
}

bool IsProgramName(const std::string& path, const std::string& programName)
{
    std::string base = path;
    // Either slash separates folders; a path ending in one leaves an empty base, which never
    // matches.
    const auto slash = base.find_last_of("/\\");
    if (slash != std::string::npos)
        base.erase(0, slash + 1);
    return !base.empty() && WithoutExe(base) == WithoutExe(programName);
}

}  // namespace platform
