#include "renamer/rename_engine.h"

#include "core/current_folder.h"
#include "core/safe_files.h"

#include <filesystem>

namespace renamer {
namespace fs = std::filesystem;

namespace {

bool IsAbsolute(const std::string& path)
{
    return !path.empty() && path.front() == '/';
}

// The folder part without its trailing "/" (the root stays "/").
std::string FolderOf(const std::string& path)
{
    std::string folder = FolderPart(path);
    if (folder.size() > 1)
        folder.pop_back();
    return folder;
}

// The deepest folder of `folder` that exists now (itself or a parent).
std::string ExistingAncestor(const std::string& folder)
{
    fs::path p(folder);
    std::error_code ec;
    while (p.has_relative_path() && !fs::is_directory(p, ec))
        p = p.parent_path();
    return p.string();
}

RowResult RenameOne(const RenamePair& pair)
{
    RowResult result;
    const std::string& from = pair.oldName;
    if (from == pair.newName)
        return result;  // Unchanged
    if (!IsAbsolute(from) || !IsAbsolute(pair.newName)) {
        result.outcome = RowOutcome::NotAbsolute;
        return result;
    }
    // The file primitives refuse such names (a NUL would cut the name short);
    // say so rather than pass on their bare error.
    if (core::HasControlCharacter(from) || core::HasControlCharacter(pair.newName)) {
        result.outcome = RowOutcome::ControlCharacter;
        return result;
    }
    // A typed target is taken as its text reads: "." and ".." are resolved
    // on the text before anything is created. Otherwise "new/../x" would
    // create a stray "new", and a failed move would take back folders above
    // the ones made for this row (the kernel and the text disagree on which
    // folders existed).
    const std::string to = fs::path(pair.newName).lexically_normal().string();
    if (from == to)
        return result;  // Unchanged
    // "/a/b/" names a folder to put things into, not the new name of this
    // entry; taken as a name it would create the folder and then collide
    // with it.
    if (to.back() == '/') {
        result.outcome = RowOutcome::NoTargetName;
        return result;
    }

    const bool sameFolder = FolderPart(from) == FolderPart(to);
    // The deepest folder that existed before missing target folders were
    // created; empty when none were created.
    std::string existingParent;
    if (!sameFolder) {
        // Check the source first, so a vanished entry leaves no new folders.
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(from, ec))) {
            result.outcome = RowOutcome::MoveFailed;
            result.error = ec ? ec : std::make_error_code(std::errc::no_such_file_or_directory);
            return result;
        }
        const std::string targetFolder = FolderOf(to);
        if (!fs::is_directory(targetFolder, ec)) {
            existingParent = ExistingAncestor(targetFolder);
            fs::create_directories(targetFolder, ec);
            if (ec || !fs::is_directory(targetFolder)) {
                // Some of the folders may have been made before the failure
                // (a name further down too long, say); take them back.
                core::RemoveEmptiedFolders(ExistingAncestor(targetFolder), existingParent);
                result.outcome = RowOutcome::FolderNotCreated;
                result.error = ec ? ec : std::make_error_code(std::errc::not_a_directory);
                return result;
            }
        }
    }

    if (auto ec = core::MoveFileNoReplace(from, to)) {
        // Take back the folders made for this row; they are still empty.
        if (!existingParent.empty())
            core::RemoveEmptiedFolders(ExistingAncestor(FolderOf(to)), existingParent);
        result.outcome = RowOutcome::MoveFailed;
        result.error = ec;
        return result;
    }
    result.outcome = RowOutcome::Renamed;
    if (!sameFolder) {
        const std::string sourceFolder = FolderOf(from);
        result.removedFolders =
            core::RemoveEmptiedFolders(sourceFolder, EmptiedFolderStop(sourceFolder, FolderOf(to)));
    }
    return result;
}

}  // namespace

std::string FolderPart(std::string_view path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return {};
    return std::string(path.substr(0, slash + 1));
}

std::string EmptiedFolderStop(const std::string& sourceFolder, const std::string& targetFolder)
{
    // The paths as typed: a link along the source path is not followed, so
    // the climb never reaches the folders behind it.
    const fs::path source = fs::path(sourceFolder).lexically_normal();
    const fs::path target = fs::path(targetFolder).lexically_normal();
    fs::path common;
    auto s = source.begin();
    for (auto t = target.begin(); s != source.end() && t != target.end() && *s == *t; ++s, ++t)
        common /= *s;
    if (common.empty() || common == common.root_path()) {
        // Never let the climb reach a folder directly below the root.
        common = source.root_path();
        auto first = source.begin();
        if (first != source.end() && ++first != source.end())
            common /= *first;
    }
    return common.string();
}

RenameReport RenameRows(const std::vector<RenamePair>& pairs)
{
    RenameReport report;
    report.rows.reserve(pairs.size());
    for (const RenamePair& pair : pairs) {
        report.rows.push_back(RenameOne(pair));
        if (report.rows.back().outcome == RowOutcome::Renamed)
            ++report.renamedCount;
    }
    return report;
}

std::string DescribeOutcome(const RowResult& row)
{
    switch (row.outcome) {
    case RowOutcome::Renamed:
        return "renamed";
    case RowOutcome::Unchanged:
        return "unchanged";
    case RowOutcome::NotAbsolute:
        return "not a full path";
    case RowOutcome::FolderNotCreated:
        return "target folder could not be created: " + row.error.message();
    case RowOutcome::MoveFailed:
        return row.error.message();
    case RowOutcome::NoTargetName:
        return "the target must name a file or folder";
    case RowOutcome::ControlCharacter:
        return "a name holds a control character such as a line break, which is not allowed";
    }
    return {};
}

}  // namespace renamer
