#include "entry/images/image_rescan.h"

#include "entry/images/image_names.h"

#include "core/fio.h"

#include <algorithm>
#include <filesystem>
#include <optional>

namespace entry {

namespace fs = std::filesystem;

namespace {

std::string FolderOf(const std::string& relative)
{
    const auto slash = relative.rfind('/');
    return slash == std::string::npos ? std::string() : relative.substr(0, slash);
}

std::string NameOf(const std::string& relative)
{
    const auto slash = relative.rfind('/');
    return slash == std::string::npos ? relative : relative.substr(slash + 1);
}

std::string Joined(const std::string& folder, const std::string& name)
{
    return folder.empty() ? name : folder + "/" + name;
}

// The rows the index names for a key, each read; false when one of them
// cannot be read or no longer composes the key.
bool ReadRowsOfKey(ImageIndex& index, const std::string& key, std::vector<RowRewrite>& rows)
{
    rows.clear();
    bool current = true;
    for (const std::uint32_t position : index.RowsOfPath(key)) {
        RowRewrite row;
        row.position = position;
        if (!index.ReadImageRowAt(position, row.before) || index.KeyOf(row.before) != key) {
            current = false;
            continue;
        }
        row.after = row.before;
        rows.push_back(std::move(row));
    }
    return current;
}

PicturePlan PlanRelative(ImageIndex& index, std::string oldPath, std::string newPath,
                         const std::optional<std::string>& oldKey, const std::optional<std::string>& newKey)
{
    PicturePlan plan;
    plan.oldPath = std::move(oldPath);
    plan.newPath = std::move(newPath);
    if (!oldKey)
        return plan;
    if (!ReadRowsOfKey(index, *oldKey, plan.rows)) {
        index.Build();
        ReadRowsOfKey(index, *oldKey, plan.rows);
    }
    if (plan.rows.empty())
        return plan;
    if (!newKey) {
        plan.follow = RowFollow::LeavesImages;
        return plan;
    }

    const std::string newFolder = FolderOf(*newKey);
    const bool folderChanged = FolderOf(*oldKey) != newFolder;
    const bool nameChanged = NameOf(*oldKey) != NameOf(*newKey);
    plan.follow = RowFollow::Follows;
    for (RowRewrite& row : plan.rows) {
        if (folderChanged &&
            ParseImageDirectory(newFolder, row.after, index.SitePathMode()) + 1 !=
                FindUnitFolderLevels(index.SitePathMode())) {
            plan.follow = RowFollow::NotFindUnitFolder;
            break;
        }
        if (nameChanged)
            ParseImageName(NameOf(*newKey), row.after);
        if (index.KeyOf(row.after) != newKey) {
            plan.follow = RowFollow::NotExpressible;
            break;
        }
    }
    if (plan.follow != RowFollow::Follows) {
        for (RowRewrite& row : plan.rows)
            row.after = row.before;
    }
    return plan;
}

// The path of a folder below the images folder; "" for the images folder
// itself; no value outside it.
std::optional<std::string> FolderKey(const ImageIndex& index, const std::string& folder)
{
    if (auto relative = ImageRelativePath(index.ImagesFolder(), folder))
        return relative;
    std::error_code ec;
    if (fs::equivalent(fs::path(index.ImagesFolder()), fs::path(folder), ec))
        return std::string();
    return std::nullopt;
}

std::optional<std::string> KeyBelow(const std::optional<std::string>& rootKey, const std::string& relative)
{
    if (!rootKey)
        return std::nullopt;
    return Joined(*rootKey, relative);
}

void CollectPictures(const std::string& folder, const std::string& relative, PictureList& list)
{
    std::vector<std::string> folders;
    std::vector<std::string> pictures;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) {
        list.unreadableFolders.push_back(folder);
        return;
    }
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        std::error_code typeError;
        const auto type = it->symlink_status(typeError).type();
        if (type == fs::file_type::directory && !name.starts_with('.'))
            folders.push_back(std::move(name));
        else if (type == fs::file_type::regular && core::FioMaskMatches("*.gif", name))
            pictures.push_back(std::move(name));
    }
    if (ec)
        list.unreadableFolders.push_back(folder);
    std::sort(folders.begin(), folders.end());
    std::sort(pictures.begin(), pictures.end());
    for (const std::string& name : folders)
        CollectPictures(folder + "/" + name, Joined(relative, name), list);
    for (const std::string& name : pictures)
        list.pictures.push_back(Joined(relative, name));
}

std::string Trimmed(std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

}  // namespace

PicturePlan PlanPictureRows(ImageIndex& index, const std::string& oldPath, const std::string& newPath)
{
    return PlanRelative(index, oldPath, newPath, ImageRelativePath(index.ImagesFolder(), oldPath),
                        ImageRelativePath(index.ImagesFolder(), newPath));
}

PictureList PicturesBelow(const std::string& root)
{
    PictureList list;
    CollectPictures(Trimmed(root), std::string(), list);
    return list;
}

std::vector<PicturePlan> PlanFolderRows(ImageIndex& index, const std::string& oldRoot, const std::string& newRoot)
{
    const std::string from = Trimmed(oldRoot);
    const std::string to = Trimmed(newRoot);
    const auto fromKey = FolderKey(index, from);
    const auto toKey = FolderKey(index, to);
    std::vector<PicturePlan> plans;
    for (const std::string& relative : PicturesBelow(from).pictures) {
        plans.push_back(PlanRelative(index, from + "/" + relative, to + "/" + relative, KeyBelow(fromKey, relative),
                                     KeyBelow(toKey, relative)));
    }
    return plans;
}

bool ApplyPicturePlan(ImageIndex& index, const PicturePlan& plan)
{
    if (plan.follow != RowFollow::Follows)
        return true;
    for (const RowRewrite& row : plan.rows) {
        if (row.after != row.before && !index.WriteImageRow(row.position, row.after))
            return false;
    }
    return true;
}

bool RevertPicturePlan(ImageIndex& index, const PicturePlan& plan)
{
    bool all = true;
    for (const RowRewrite& row : plan.rows) {
        if (row.after != row.before && !index.WriteImageRow(row.position, row.before))
            all = false;
    }
    return all;
}

RescanResult RescanImageFolders(ImageIndex& index, const std::string& oldRoot, const std::string& newRoot)
{
    const std::string from = Trimmed(oldRoot);
    const std::string to = Trimmed(newRoot);
    const auto fromKey = FolderKey(index, from);
    const auto toKey = FolderKey(index, to);
    RescanResult result;
    PictureList found = PicturesBelow(to);
    result.unreadableFolders = std::move(found.unreadableFolders);
    for (const std::string& relative : found.pictures) {
        PicturePlan plan = PlanRelative(index, from + "/" + relative, to + "/" + relative,
                                        KeyBelow(fromKey, relative), KeyBelow(toKey, relative));
        if (plan.follow == RowFollow::Follows) {
            if (ApplyPicturePlan(index, plan)) {
                for (const RowRewrite& row : plan.rows)
                    result.rowsRewritten += row.after != row.before ? 1 : 0;
            } else {
                result.complete = false;
            }
        }
        result.pictures.push_back(std::move(plan));
    }
    return result;
}

}  // namespace entry
