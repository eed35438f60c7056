#include "entry/images/image_index.h"

#include "entry/images/image_names.h"
#include "entry/images/image_path.h"

#include "core/hashing.h"

#include <algorithm>
#include <limits>
#include <new>
#include <sys/mman.h>
#include <utility>

namespace entry {

namespace {

constexpr std::uint32_t CellsPerKey = 30;
constexpr int HashPower = 5;
// The size of a block of key texts.
constexpr std::size_t KeyBlockSize = std::size_t{1} << 20;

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

bool ImageIndex::ComposeKey(const IMAGEDATASET& rec, std::string& key) const
{
    if (rec.FindUnitLetter == UnindexedFindUnitLetter)
        return false;
    FillImagePathCells(rec, pathCells_);
    const ComposedImagePath path = ComposeImagePathText(imagesFolder_, sitePathMode_, pathCells_);
    if (!path.Allowed())
        return false;
    // The normalised path without the normalised images folder. The folder
    // begins with the images folder as given, which ends with "/": the rest
    // is normalised on its own, its leading "/" going into that one. The
    // file name ends ".gif", so the key is never empty and never ends with
    // "/".
    key.clear();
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
    return true;
}

std::optional<std::string> ImageIndex::KeyOf(const IMAGEDATASET& rec) const
{
    std::string key;
    if (!ComposeKey(rec, key))
        return std::nullopt;
    return key;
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
        if (ComposeKey(rec, key_))
            AddKey(position, key_);
    }
    return complete;
}

void ImageIndex::UnmapCells::operator()(std::uint32_t* cells) const { ::munmap(cells, bytes); }

void ImageIndex::ClearKeys(std::uint32_t capacity)
{
    // The table is fresh pages of the system, zero already, so it is not
    // written twice; in huge pages where the system gives them, so that
    // first touching it takes a page fault per 2 MB rather than per 4 KB.
    // A table beyond 32-bit cell numbers is not made: no key is found then.
    table_.reset();
    lastCell_ = 0;
    const std::uint64_t lastCell = std::uint64_t{CellsPerKey} * capacity;
    if (lastCell < std::numeric_limits<std::uint32_t>::max()) {
        const std::size_t bytes = (static_cast<std::size_t>(lastCell) + 1) * sizeof(std::uint32_t);
        void* cells = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (cells == MAP_FAILED)
            throw std::bad_alloc();
        ::madvise(cells, bytes, MADV_HUGEPAGE);
        table_ = {static_cast<std::uint32_t*>(cells), UnmapCells{bytes}};
        lastCell_ = static_cast<std::uint32_t>(lastCell);
    }
    // Entries are taken in order; the lists grow with them.
    keyBlocks_.clear();
    blockFree_ = nullptr;
    blockRoom_ = 0;
    keys_.assign(1, KeySpan{});
    positions_.assign(1, 0);
    nextSame_.assign(1, 0);
    prevSame_.assign(1, 0);
    for (auto* list : {&positions_, &nextSame_, &prevSame_})
        list->reserve(std::size_t{capacity} + 1);
    keys_.reserve(std::size_t{capacity} + 1);
    used_ = 0;
    indexedRows_ = 0;
}

template <class Visit>
void ImageIndex::WalkCells(std::string_view key, Visit visit) const
{
    if (!table_)
        return;
    const std::uint64_t last = lastCell_;
    std::uint64_t cell = core::HashString(key, last, HashPower);
    for (std::uint64_t seen = 0; seen <= last; ++seen) {
        if (visit(table_[cell]))
            return;
        cell = cell == last ? 0 : cell + 1;
    }
}

std::string_view ImageIndex::KeyAt(std::uint32_t entry) const
{
    return std::string_view(keys_[entry].text, keys_[entry].length);
}

const char* ImageIndex::StoreKeyText(std::string_view key)
{
    if (blockRoom_ < key.size()) {
        blockRoom_ = std::max(KeyBlockSize, key.size());
        keyBlocks_.push_back(std::make_unique_for_overwrite<char[]>(blockRoom_));
        blockFree_ = keyBlocks_.back().get();
    }
    char* const text = std::copy(key.begin(), key.end(), blockFree_) - key.size();
    blockFree_ += key.size();
    blockRoom_ -= key.size();
    return text;
}

std::uint32_t ImageIndex::HeadEntry(std::string_view key) const
{
    std::uint32_t head = 0;
    if (key.empty())
        return 0;
    WalkCells(key, [&](std::uint32_t entry) {
        if (entry != 0 && KeyAt(entry) != key)
            return false;
        head = entry;
        return true;
    });
    return head;
}

void ImageIndex::AddKey(std::uint32_t position, std::string_view key)
{
    if (position >= entryOf_.size())
        entryOf_.resize(std::size_t{position} + 1, 0);
    if (used_ >= entryCapacity_)
        Compact(spareKeys_);
    ++indexedRows_;
    const std::uint32_t entry = used_ + 1;
    // One walk: the key's head when it is there, else its empty cell takes
    // the new entry.
    std::uint32_t head = 0;
    WalkCells(key, [&](std::uint32_t& cell) {
        if (cell == 0) {
            cell = entry;
            return true;
        }
        if (KeyAt(cell) != key)
            return false;
        head = cell;
        return true;
    });
    if (head != 0 && positions_[head] == 0) {
        // The key's entry is there without a row: it takes this one.
        positions_[head] = position;
        nextSame_[head] = 0;
        prevSame_[head] = head;
        entryOf_[position] = head;
        return;
    }
    used_ = entry;
    keys_.push_back({StoreKeyText(key), static_cast<std::uint32_t>(key.size())});
    positions_.push_back(position);
    nextSame_.push_back(0);
    if (head != 0) {
        const std::uint32_t last = prevSame_[head];
        nextSame_[last] = entry;
        prevSame_.push_back(last);
        prevSame_[head] = entry;
    } else {
        prevSame_.push_back(entry);
    }
    entryOf_[position] = entry;
}

void ImageIndex::RemoveKey(std::uint32_t position)
{
    if (position >= entryOf_.size() || entryOf_[position] == 0)
        return;
    const std::uint32_t entry = std::exchange(entryOf_[position], 0);
    --indexedRows_;
    const std::uint32_t head = HeadEntry(KeyAt(entry));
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
        keys_[entry] = {};
        return;
    }
    if (next == 0) {
        // The key keeps its entry, without a row, for the row that comes
        // back to it; the table stays as it is.
        positions_[head] = 0;
        return;
    }
    // The head takes over the next entry's row, so the table's cell stays
    // valid, and the next entry leaves the chain.
    const std::uint32_t nextPosition = positions_[next];
    positions_[head] = nextPosition;
    entryOf_[nextPosition] = head;
    const std::uint32_t afterNext = nextSame_[next];
    nextSame_[head] = afterNext;
    if (afterNext != 0)
        prevSame_[afterNext] = head;
    else
        prevSame_[head] = head;
    keys_[next] = {};
}

void ImageIndex::ReserveKeys(std::uint32_t count)
{
    if (std::uint64_t{used_} + count > entryCapacity_)
        Compact(count);
}

void ImageIndex::Compact(std::uint32_t room)
{
    // The keys are read from the old blocks while the table is made again.
    const std::vector<std::unique_ptr<char[]>> oldBlocks = std::move(keyBlocks_);
    std::vector<std::pair<std::uint32_t, KeySpan>> live;
    live.reserve(indexedRows_);
    for (std::uint32_t position = 1; position < entryOf_.size(); ++position) {
        if (const std::uint32_t entry = entryOf_[position]; entry != 0)
            live.emplace_back(position, keys_[entry]);
    }
    entryCapacity_ = std::max(entryCapacity_, static_cast<std::uint32_t>(live.size()) + std::max(room, spareKeys_));
    ClearKeys(entryCapacity_);
    std::fill(entryOf_.begin(), entryOf_.end(), 0);
    for (const auto& [position, span] : live)
        AddKey(position, std::string_view(span.text, span.length));
}

std::vector<std::uint32_t> ImageIndex::RowsOfPath(const std::string& relativePath) const
{
    std::vector<std::uint32_t> rows;
    for (std::uint32_t entry = HeadEntry(relativePath); entry != 0; entry = nextSame_[entry]) {
        if (positions_[entry] != 0)
            rows.push_back(positions_[entry]);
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
    return std::string(KeyAt(entryOf_[position]));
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
    if (rows_.FetchImageRow(position, stored) && ComposeKey(stored, key_))
        AddKey(position, key_);
    return true;
}

void ImageIndex::ReleaseImageIndex()
{
    core::ClearArray(SortVector);
    keyBlocks_.clear();
    blockFree_ = nullptr;
    blockRoom_ = 0;
    keys_ = {};
    positions_ = {};
    table_.reset();
    lastCell_ = 0;
    nextSame_ = {};
    prevSame_ = {};
    entryOf_ = {};
    used_ = 0;
    indexedRows_ = 0;
}

}  // namespace entry
