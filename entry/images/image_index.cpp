#include "entry/images/image_index.h"

#include "entry/images/image_names.h"
#include "entry/images/image_path.h"

#include "core/hashing.h"

#include <algorithm>
#include <utility>

namespace entry {

namespace {

constexpr std::uint32_t CellsPerKey = 30;
constexpr int HashPower = 5;

std::string WithTrailingSeparator(std::string folder)
{
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

}  // namespace

ImageIndex::ImageIndex(ImageRowStore& rows, std::string imagesFolder, int sitePathMode, std::uint32_t spareKeys)
    : rows_(rows),
      imagesFolder_(WithTrailingSeparator(std::move(imagesFolder))),
      sitePathMode_(sitePathMode),
      spareKeys_(std::max<std::uint32_t>(spareKeys, 1))
{
    resolvedImagesFolder_ = ResolvedImagesFolder(imagesFolder_);
}

void ImageIndex::ReadAllImageRows()
{
    rowCount_ = rows_.RowCount();
    GrowRowList();
}

void ImageIndex::GrowRowList()
{
    entryCapacity_ = std::max(entryCapacity_, rowCount_ + spareKeys_);
}

void ImageIndex::BuildSortVector()
{
    core::ClearArray(SortVector);
    core::InitArray("SortVector", SortVector, rowCount_, 4);
    for (std::uint32_t p = 1; p <= rowCount_; ++p)
        core::PutItem(SortVector, p, p);
}

bool ImageIndex::Build()
{
    resolvedImagesFolder_ = ResolvedImagesFolder(imagesFolder_);
    ReadAllImageRows();
    BuildSortVector();
    return BuildImagePathIndex();
}

std::optional<std::string> ImageIndex::KeyOf(const IMAGEDATASET& rec, DATASET& cells) const
{
    if (rec.FindUnitLetter == UnindexedFindUnitLetter)
        return std::nullopt;
    FillImagePathCells(rec, cells);
    const ComposedImagePath path = ComposeImagePathText(imagesFolder_, sitePathMode_, cells);
    if (!path.Allowed())
        return std::nullopt;
    // The normalised path without the normalised images folder. The folder
    // begins with the images folder as given, which ends with "/": the rest
    // is normalised on its own, its leading "/" going into that one. The
    // file name ends ".gif", so the key is never empty and never ends with
    // "/".
    std::string key;
    key.reserve(path.folder.size() - imagesFolder_.size() + 1 + path.fileName.size());
    const auto append = [&key](std::string_view text) {
        for (const char c : text) {
            if (c == '/' && (key.empty() || key.back() == '/'))
                continue;
            key += c;
        }
    };
    append(std::string_view(path.folder).substr(imagesFolder_.size()));
    append("/");
    append(path.fileName);
    return key;
}

std::optional<std::string> ImageIndex::KeyOf(const IMAGEDATASET& rec) const
{
    return KeyOf(rec, cells_);
}

bool ImageIndex::BuildImagePathIndex()
{
    GrowRowList();
    ClearKeys(entryCapacity_);
    entryOf_.assign(std::size_t{rowCount_} + 1, 0);
    bool complete = true;
    IMAGEDATASET rec;
    for (std::uint32_t p = 1; p <= rowCount_; ++p) {
        std::uint32_t position = p;
        core::GetItem(SortVector, p, position);
        if (!rows_.FetchImageRow(position, rec)) {
            complete = false;
            continue;
        }
        if (auto key = KeyOf(rec, cells_))
            AddKey(position, std::move(*key));
    }
    return complete;
}

void ImageIndex::ClearKeys(std::uint32_t capacity)
{
    core::ClearArray(paths_);
    core::ClearArray(positions_);
    core::InitArray("ImagePath", paths_, capacity, 0);
    core::InitArray("ImagePathIndex", positions_, capacity, 4);
    core::HashInit("HashPointer2ImagePath", table_, CellsPerKey, capacity);
    nextSame_.assign(std::size_t{capacity} + 1, 0);
    prevSame_.assign(std::size_t{capacity} + 1, 0);
    used_ = 0;
    indexedRows_ = 0;
}

std::uint32_t ImageIndex::HeadEntry(std::string_view key) const
{
    std::uint32_t entry = 0;
    if (key.empty() || !core::HashLookup(paths_, table_, key, entry, HashPower))
        return 0;
    return entry;
}

void ImageIndex::AddKey(std::uint32_t position, std::string key)
{
    if (position >= entryOf_.size())
        entryOf_.resize(std::size_t{position} + 1, 0);
    if (used_ >= entryCapacity_)
        Compact(spareKeys_);
    ++indexedRows_;
    const std::uint32_t entry = used_ + 1;
    std::uint32_t head = 0;
    if (!core::HashInsertOrFind(paths_, table_, entry, key, HashPower, head) && head != 0) {
        std::uint32_t headPosition = 0;
        if (core::GetItem(positions_, head, headPosition) && headPosition == 0) {
            // The key's entry is there without a row: it takes this one.
            core::PutItem(positions_, head, position);
            nextSame_[head] = 0;
            prevSame_[head] = head;
            entryOf_[position] = head;
            return;
        }
    }
    used_ = entry;
    core::PutItem(positions_, entry, position);
    nextSame_[entry] = 0;
    if (head != 0) {
        const std::uint32_t last = prevSame_[head];
        nextSame_[last] = entry;
        prevSame_[entry] = last;
        prevSame_[head] = entry;
    } else {
        prevSame_[entry] = entry;
    }
    core::PutItem(paths_, entry, std::move(key));
    entryOf_[position] = entry;
}

void ImageIndex::RemoveKey(std::uint32_t position)
{
    if (position >= entryOf_.size() || entryOf_[position] == 0)
        return;
    const std::uint32_t entry = std::exchange(entryOf_[position], 0);
    --indexedRows_;
    const std::string* key = core::GetItemRef(paths_, entry);
    const std::uint32_t head = key == nullptr ? 0 : HeadEntry(*key);
    if (head == 0)
        return;
    const std::uint32_t next = nextSame_[entry];
    if (entry != head) {
        const std::uint32_t previous = prevSame_[entry];
        nextSame_[previous] = next;
        if (next != 0)
            prevSame_[next] = previous;
        else
            prevSame_[head] = previous;
        // Only the head is in the table: this entry is free for good.
        core::PutItem(paths_, entry, std::string());
        return;
    }
    if (next == 0) {
        // The key keeps its entry, without a row, for the row that comes
        // back to it; the table stays as it is.
        core::PutItem(positions_, head, 0);
        return;
    }
    // The head takes over the next entry's row, so the table's cell stays
    // valid, and the next entry leaves the chain.
    std::uint32_t nextPosition = 0;
    core::GetItem(positions_, next, nextPosition);
    core::PutItem(positions_, head, nextPosition);
    entryOf_[nextPosition] = head;
    const std::uint32_t afterNext = nextSame_[next];
    nextSame_[head] = afterNext;
    if (afterNext != 0)
        prevSame_[afterNext] = head;
    else
        prevSame_[head] = head;
    core::PutItem(paths_, next, std::string());
}

void ImageIndex::ReserveKeys(std::uint32_t count)
{
    if (std::uint64_t{used_} + count > entryCapacity_)
        Compact(count);
}

void ImageIndex::Compact(std::uint32_t room)
{
    std::vector<std::pair<std::uint32_t, std::string>> live;
    live.reserve(indexedRows_);
    for (std::uint32_t position = 1; position < entryOf_.size(); ++position) {
        // The keys are taken out: the table is made again just below.
        if (const std::uint32_t entry = entryOf_[position]; entry != 0)
            live.emplace_back(position, std::move(paths_.Items[entry]));
    }
    entryCapacity_ = std::max(entryCapacity_, static_cast<std::uint32_t>(live.size()) + std::max(room, spareKeys_));
    ClearKeys(entryCapacity_);
    std::fill(entryOf_.begin(), entryOf_.end(), 0);
    for (auto& [position, key] : live)
        AddKey(position, std::move(key));
}

std::vector<std::uint32_t> ImageIndex::RowsOfPath(const std::string& relativePath) const
{
    std::vector<std::uint32_t> rows;
    for (std::uint32_t entry = HeadEntry(relativePath); entry != 0; entry = nextSame_[entry]) {
        std::uint32_t position = 0;
        if (core::GetItem(positions_, entry, position) && position != 0)
            rows.push_back(position);
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

std::vector<std::uint32_t> ImageIndex::RowsOfPicture(const std::string& path) const
{
    const auto relative = RelativePath(path);
    return relative ? RowsOfPath(*relative) : std::vector<std::uint32_t>{};
}

std::optional<std::string> ImageIndex::RelativePath(const std::string& path) const
{
    if (!resolvedImagesFolder_)
        return ImageRelativePath(imagesFolder_, path);
    return ImageRelativePath(imagesFolder_, *resolvedImagesFolder_, path);
}

bool ImageIndex::LookupImagePath(const std::string& relativePath, IMAGEDATASET& rec)
{
    const auto rows = RowsOfPath(relativePath);
    return !rows.empty() && rows_.FetchImageRow(rows.front(), rec);
}

std::string ImageIndex::IndexedKey(std::uint32_t position) const
{
    if (position >= entryOf_.size() || entryOf_[position] == 0)
        return {};
    const std::string* key = core::GetItemRef(paths_, entryOf_[position]);
    return key == nullptr ? std::string() : *key;
}

bool ImageIndex::ReadImageRowAt(std::uint32_t position, IMAGEDATASET& rec)
{
    return rows_.FetchImageRow(position, rec);
}

bool ImageIndex::WriteImageRow(std::uint32_t position, const IMAGEDATASET& rec)
{
    if (!rows_.StoreImageRow(position, rec))
        return false;
    WorkbookModified = true;
    RemoveKey(position);
    IMAGEDATASET stored;
    if (rows_.FetchImageRow(position, stored)) {
        if (auto key = KeyOf(stored))
            AddKey(position, std::move(*key));
    }
    return true;
}

void ImageIndex::ReleaseImageIndex()
{
    core::ClearArray(SortVector);
    core::ClearArray(paths_);
    core::ClearArray(positions_);
    core::ClearArray(table_);
    nextSame_ = {};
    prevSame_ = {};
    entryOf_ = {};
    used_ = 0;
    indexedRows_ = 0;
}

}  // namespace entry
