#include "entry/images/image_moves.h"

#include "core/safe_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>

namespace entry {

namespace fs = std::filesystem;

namespace {

MoveOutcome Failure(std::error_code error)
{
    return {MoveResult::Failed, error};
}

MoveOutcome FromError(std::error_code error)
{
    if (!error)
        return {MoveResult::Moved, {}};
    if (error == std::errc::file_exists)
        return {MoveResult::TargetExists, {}};
    return Failure(error);
}

bool Exists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool SameFileSystem(const std::string& a, const std::string& b)
{
    struct stat sa {}, sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev;
}

// A name in the target folder that no picture has: hidden, with the process
// id and a counter.
std::string TemporaryName(const std::string& targetFolder, const std::string& targetName)
{
    static std::atomic<unsigned> counter{0};
    return targetFolder + "/." + targetName + ".moving-" + std::to_string(::getpid()) + "-" +
           std::to_string(counter.fetch_add(1));
}

}  // namespace

MoveOutcome MoveImage(const std::string& sourceName, const std::string& targetName, const std::string& sourceFolder,
                      const std::string& targetFolder)
{
    const std::string source = sourceFolder + "/" + sourceName;
    const std::string target = targetFolder + "/" + targetName;
    if (Exists(target))
        return {MoveResult::TargetExists, {}};
    if (!Exists(source))
        return Failure(std::make_error_code(std::errc::no_such_file_or_directory));

    std::error_code ec;
    fs::create_directories(targetFolder, ec);
    if (ec)
        return Failure(ec);

    if (SameFileSystem(sourceFolder, targetFolder))
        return FromError(core::MoveFileNoReplace(source, target));

    // Across file systems the copy lands under a temporary name, so a copy cut
    // short never stands at the picture's name. The primitive removes the
    // source only after the copy is on disk, and keeps it when it cannot.
    const std::string temporary = TemporaryName(targetFolder, targetName);
    if (const auto copied = core::MoveFileNoReplace(source, temporary))
        return Failure(copied);
    const auto renamed = core::MoveFileNoReplace(temporary, target);
    if (!renamed)
        return {MoveResult::Moved, {}};
    // The target appeared meanwhile: put the picture back where it came from.
    if (const auto back = core::MoveFileNoReplace(temporary, source))
        return Failure(back);
    return FromError(renamed);
}

MoveOutcome MoveImageIfNewer(const std::string& sourceName, const std::string& targetName,
                             const std::string& sourceFolder, const std::string& targetFolder,
                             const std::string& tempFolder, const std::string& imagesFolder)
{
    const auto outcome = MoveImage(sourceName, targetName, sourceFolder, targetFolder);
    if (outcome.Moved() && fs::path(sourceFolder).lexically_normal() != fs::path(tempFolder).lexically_normal())
        core::RemoveEmptiedFolders(sourceFolder, imagesFolder);
    return outcome;
}

}  // namespace entry
