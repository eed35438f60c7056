/*
 * Keeps the rows' path fields in step with pictures that are moved or renamed. PlanKeys is the
 * centre: it finds the rows of the old key through the index, parses the new key into their fields
 * and accepts the result only if the fields give that key again. Plans for one picture or a folder
 * can be applied and reverted later, while RescanImageFolders writes the rows at once. Keys are
 * paths relative to the images folder, and an absent key means a path outside it. Planning can
 * rebuild the index but writes no row.
 */
#include "entry/images/image_rescan.h"

#include "entry/images/image_names.h"

#include "core/fio.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <string_view>

namespace entry {

namespace fs = std::filesystem;

namespace {

// A picture directly in the images folder has the folder part "".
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

// An empty folder adds no "/", since a key never starts with one.
std::string Joined(const std::string& folder, const std::string& name)
{
    return folder.empty() ? name : folder + "/" + name;
}

// A row the index names for a key, as it is read now.
struct FoundRow {
    std::uint32_t position = 0;
    IMAGEDATASET row;
};

// The rows the index names for a key, each read; false when one of them
// cannot be read or no longer composes the key (it is left out).
bool ReadRowsOfKey(ImageIndex& index, const std::string& key, std::vector<FoundRow>& rows)
{
    rows.clear();
    bool current = true;
    for (const std::uint32_t position : index.RowsOfPath(key)) {
        FoundRow found;
        found.position = position;
        // The index can be behind the rows, so each row must still give the key it was found
        // under. Otherwise a row that now names another picture would be rewritten.
        if (!index.ReadImageRowAt(position, found.row) || index.KeyOf(found.row) != key) {
            current = false;
            continue;
        }
        rows.push_back(std::move(found));
    }
    return current;
}

// The plan for a picture's keys; the rows that follow are left in `rows`
// with their new fields (empty when they do not follow).
PicturePlan PlanKeys(ImageIndex& index, std::string oldPath, std::string newPath,
                     const std::optional<std::string>& oldKey, const std::optional<std::string>& newKey,
                     std::vector<FoundRow>& rows)
{
    PicturePlan plan;
    plan.oldPath = std::move(oldPath);
    plan.newPath = std::move(newPath);
    rows.clear();
    // A picture that was outside the images folder has no key to look up, so the plan names no
    // rows.
    if (!oldKey)
        return plan;
    if (!ReadRowsOfKey(index, *oldKey, rows)) {
        // One rebuild and one second reading are all that is tried; rows that still do not fit are
        // left out, and the answer of the second reading is not needed.
        index.Build();
        ReadRowsOfKey(index, *oldKey, rows);
    }
    if (rows.empty())
        return plan;

    plan.follow = newKey ? RowFollow::Follows : RowFollow::LeavesImages;
    const std::string newFolder = newKey ? FolderOf(*newKey) : std::string();
    // Only the half of the path that changed is parsed again, so a plain rename leaves the folder
    // fields as the row holds them, and a move leaves the name fields.
    const bool folderChanged = newKey && FolderOf(*oldKey) != newFolder;
    const bool nameChanged = newKey && NameOf(*oldKey) != NameOf(*newKey);
    for (FoundRow& found : rows) {
        // Each found row gets its rewrite in the same order, so plan.rows[i] belongs to rows[i].
        // The code below and RescanImageFolders rely on that.
        RowRewrite& rewrite = plan.rows.emplace_back();
        rewrite.position = found.position;
        // This must be taken before the parsing below changes found.row. It is recorded for each
        // row, also after an earlier row has ended the following.
        rewrite.before = PathFieldsOf(found.row);
        if (plan.follow != RowFollow::Follows)
            continue;
        // The call fills the folder fields as well as counting. It answers the number of "/",
        // hence the + 1: with site-path mode 2, "W1/03/Q1/C/S1/S3/0012" has six of them and so the
        // seven levels needed.
        if (folderChanged && ParseImageDirectory(newFolder, found.row, index.SitePathMode()) + 1 !=
                                 FindUnitFolderLevels(index.SitePathMode()))
            plan.follow = RowFollow::NotFindUnitFolder;
        else if (nameChanged)
            ParseImageName(NameOf(*newKey), found.row);
        // Parsing can lose the exact spelling. "7.05.Q1.gif" gives plate "007", which
        // ComposeImageFileName writes as "007.05.Q1.gif"; such a picture could not be found again
        // from its row.
        if (plan.follow == RowFollow::Follows && index.KeyOf(found.row) != newKey)
            plan.follow = RowFollow::NotExpressible;
    }
    // One row that cannot follow stops the whole picture. The fields after are then those before,
    // so that no half of the rows carries a change.
    for (std::size_t i = 0; i < rows.size(); ++i)
        plan.rows[i].after = plan.follow == RowFollow::Follows ? PathFieldsOf(rows[i].row) : plan.rows[i].before;
    // Callers take a non-empty list as rows ready to be written, so rows with partly parsed fields
    // must not stay in it.
    if (plan.follow != RowFollow::Follows)
        rows.clear();
    return plan;
}

// The path of a folder below the images folder; "" for the images folder
// itself; no value outside it.
std::optional<std::string> FolderKey(const ImageIndex& index, const std::string& folder)
{
    if (auto relative = index.RelativePath(folder))
        return relative;
    std::error_code ec;
    // This tells the images folder itself from a folder outside. With the error code given,
    // equivalent answers false when a folder cannot be looked at, and the result is no value.
    if (fs::equivalent(fs::path(index.ImagesFolder()), fs::path(folder), ec))
        return std::string();
    return std::nullopt;
}

std::optional<std::string> KeyBelow(const std::optional<std::string>& rootKey, const std::string& relative)
{
    // No key and an empty key differ: below the images folder itself, whose key is "", "a.gif"
    // keeps the key "a.gif".
    if (!rootKey)
        return std::nullopt;
    return Joined(*rootKey, relative);
}

void CollectPictures(const std::string& folder, const std::string& relative, PictureList& list)
{
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        list.unreadableFolders.push_back(folder);
        return;
    }
    std::vector<std::string> folders;
    std::vector<std::string> pictures;
    // readdir returns null both at the end and on an error; only errno tells them apart, so it
    // must be 0 before each call.
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        unsigned char type = entry->d_type;
        if (type == DT_UNKNOWN) {
            // The file system does not tell: ask without following a link.
            struct stat status {};
            // An entry that cannot be looked at stays DT_UNKNOWN, and anything but a folder or
            // regular file counts as DT_LNK; the tests below pass over both.
            type = ::fstatat(::dirfd(dir), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 ? DT_UNKNOWN
                   : S_ISDIR(status.st_mode)                                                 ? DT_DIR
                   : S_ISREG(status.st_mode)                                                 ? DT_REG
                                                                                             : DT_LNK;
        }
        // The leading dot excludes "." and "..", without which the walk would call itself forever,
        // and hidden folders too. Links are not entered, so they cannot form a loop.
        if (type == DT_DIR && !name.starts_with('.'))
            folders.emplace_back(name);
        else if (type == DT_REG && core::FioMaskMatches("*.gif", std::string(name)))
            pictures.emplace_back(name);
        // The calls made for this entry may have set errno, which would look like a reading error
        // at the end.
        errno = 0;
    }
    // The names read before the error are still used; the folder is listed so that the caller
    // knows its pictures may be incomplete.
    if (errno != 0)
        list.unreadableFolders.push_back(folder);
    ::closedir(dir);
    // Sorting makes the order independent of the file system. The folder is closed by now, so a
    // deep tree does not hold one open handle for each level.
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
    std::vector<FoundRow> rows;
    // The filled rows are dropped here; ApplyPicturePlan reads them again from their positions.
    return PlanKeys(index, oldPath, newPath, index.RelativePath(oldPath), index.RelativePath(newPath), rows);
}

PicturePlan PlanRelativeRows(ImageIndex& index, const std::optional<std::string>& oldRelative,
                             const std::optional<std::string>& newRelative)
{
    std::vector<FoundRow> rows;
    const auto full = [&index](const std::optional<std::string>& relative) {
        // A missing relative path gives an empty full path. The images folder is expected to end
        // with "/", as nothing is put between the two.
        return relative ? index.ImagesFolder() + *relative : std::string();
    };
    return PlanKeys(index, full(oldRelative), full(newRelative), oldRelative, newRelative, rows);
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
    std::vector<FoundRow> rows;
    // The pictures are listed below the old folder, so this has to run while they are still there;
    // RescanImageFolders lists the new folder and runs after the move.
    for (const std::string& relative : PicturesBelow(from).pictures) {
        plans.push_back(PlanKeys(index, from + "/" + relative, to + "/" + relative, KeyBelow(fromKey, relative),
                                 KeyBelow(toKey, relative), rows));
    }
    return plans;
}

namespace {

// Puts `to` into the row at a position that has `from`; true when it has `to`
// already. False when it has neither or the store refuses it.
bool RewritePathFields(ImageIndex& index, std::uint32_t position, const ImagePathFields& from,
                       const ImagePathFields& to)
{
    // The row is read again instead of being taken from the plan, so changes made meanwhile to its
    // other fields are kept.
    IMAGEDATASET row;
    if (!index.ReadImageRowAt(position, row))
        return false;
    const ImagePathFields now = PathFieldsOf(row);
    // A row that already has the wanted fields counts as done, so applying or reverting a plan
    // twice does no harm to the answer.
    if (now == to)
        return true;
    // The row holds neither the old nor the new fields: someone else changed it or another row
    // stands there, and it is left alone.
    if (now != from)
        return false;
    SetPathFields(row, to);
    return index.WriteImageRow(position, row);
}

}  // namespace

bool ApplyPicturePlan(ImageIndex& index, const PicturePlan& plan)
{
    if (plan.follow != RowFollow::Follows)
        return true;
    for (const RowRewrite& row : plan.rows) {
        // The first failure ends the work and the rows before it stay written. RevertPicturePlan
        // can then be given the whole plan, as rows not yet written already hold their old fields.
        if (!RewritePathFields(index, row.position, row.before, row.after))
            return false;
    }
    return true;
}

bool RevertPicturePlan(ImageIndex& index, const PicturePlan& plan)
{
    bool all = true;
    for (const RowRewrite& row : plan.rows) {
        // Unlike applying, this goes on after a failure, so that as many rows as possible get
        // their old fields back.
        if (!RewritePathFields(index, row.position, row.after, row.before))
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
    // The pictures already lie below the new folder; their old paths are made by putting the same
    // relative path below the old one.
    PictureList found = PicturesBelow(to);
    result.unreadableFolders = std::move(found.unreadableFolders);
    result.picturesFound = static_cast<std::uint32_t>(found.pictures.size());
    index.ReserveKeys(result.picturesFound);
    std::vector<FoundRow> rows;
    for (const std::string& relative : found.pictures) {
        PicturePlan plan = PlanKeys(index, from + "/" + relative, to + "/" + relative, KeyBelow(fromKey, relative),
                                    KeyBelow(toKey, relative), rows);
        if (plan.follow == RowFollow::Follows) {
            // The rows were read for the plan just now: they are written as
            // they were read, with their new fields.
            for (std::size_t i = 0; i < rows.size(); ++i) {
                // A row whose fields do not change is neither written nor counted.
                if (plan.rows[i].after == plan.rows[i].before)
                    continue;
                // A failed write marks the result as incomplete, but the remaining rows and
                // pictures are still handled.
                if (index.WriteImageRow(rows[i].position, rows[i].row))
                    ++result.rowsRewritten;
                else
                    result.complete = false;
            }
        } else if (plan.follow != RowFollow::NoRow) {
            // Pictures that have rows which could not follow are handed to the caller with their
            // plans; pictures without a row are passed over.
            result.notFollowed.push_back(std::move(plan));
        }
    }
    return result;
}

}  // namespace entry
