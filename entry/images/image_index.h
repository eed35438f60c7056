#pragma once
// The image-path index: from a picture's path below the images folder to the
// rows that name it. The key of a row is the path the data-entry program
// composes for its picture (ComposeImagePathText of image_path.h),
// normalised and taken relative to the images folder, so every picture a row
// was stored with is found under its path. Rows whose fields compose no
// allowed path, and rows whose find-unit letter is "zzzzzz", are not indexed.
//
// Rows are list positions of the row store (image_row_store.h), never a
// running number: a workbook whose column 35 is out of step still has each
// picture's row found and rewritten. Several rows may name one picture; a
// lookup answers all of them.
//
// The index follows the rows it rewrites itself (WriteImageRow: the old key
// goes, the new key comes, no rebuild). Any other change of the rows (a row
// added, deleted or rewritten by the input mask) leaves it behind: build it
// again (Build) before the next lookup.

#include "core/huge_arrays.h"
#include "entry/images/image_dataset.h"
#include "entry/images/image_row_store.h"
#include "entry/params/dataset.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace entry {

// The find-unit letter of rows the index leaves out.
inline constexpr const char* UnindexedFindUnitLetter = "zzzzzz";

class ImageIndex {
public:
    // imagesFolder and sitePathMode are those the pictures are stored with.
    // spareKeys: room for the keys that rewrites add to those of the rows
    // (new paths); beyond it the index rebuilds itself from the keys it holds.
    ImageIndex(ImageRowStore& rows, std::string imagesFolder, int sitePathMode,
               std::uint32_t spareKeys = DefaultSpareKeys);

    static constexpr std::uint32_t DefaultSpareKeys = 50000;

    // ---- Building, in this order (Build does all three) ----

    // ImageRowCount := the store's row count; GrowRowList.
    void ReadAllImageRows();
    // Room for ImageRowCount + spareKeys keys.
    void GrowRowList();
    // SortVector := 1..ImageRowCount (the identity order).
    void BuildSortVector();
    // Composes and indexes the key of every row in SortVector order. Answers
    // false when a row could not be read (it is left out).
    bool BuildImagePathIndex();
    bool Build();

    // ---- Lookups ----

    // The positions of the rows whose key is `relativePath` (relative to the
    // images folder, "/" between the levels), ascending; empty for none.
    std::vector<std::uint32_t> RowsOfPath(const std::string& relativePath) const;
    // The same for a picture's full path; empty outside the images folder.
    std::vector<std::uint32_t> RowsOfPicture(const std::string& path) const;
    // ImageRelativePath of a full path against the images folder, resolved
    // when the index was made or last built.
    std::optional<std::string> RelativePath(const std::string& path) const;
    // rec := the first row whose key is relativePath; false (rec unchanged)
    // when no row has it.
    bool LookupImagePath(const std::string& relativePath, IMAGEDATASET& rec);

    // The key a row would have; no value when its fields compose no allowed
    // path inside the images folder or it is not indexed.
    std::optional<std::string> KeyOf(const IMAGEDATASET& rec) const;
    // The key under which the row at a position is indexed; empty for none.
    std::string IndexedKey(std::uint32_t position) const;

    // ---- Rows ----

    bool ReadImageRowAt(std::uint32_t position, IMAGEDATASET& rec);
    // Stores rec at the position, then indexes the row under the key of what
    // the store reads back for it; WorkbookModified := true. False, index
    // unchanged, when the store refused the row.
    bool WriteImageRow(std::uint32_t position, const IMAGEDATASET& rec);

    // Room for `count` more keys (rows rewritten to new paths) before the
    // index has to make its table again: when they would not fit, it is made
    // again now, once, from the keys it holds.
    void ReserveKeys(std::uint32_t count);

    // Releases the sort vector and the index.
    void ReleaseImageIndex();

    ImageRowStore& Rows() { return rows_; }
    const std::string& ImagesFolder() const { return imagesFolder_; }
    int SitePathMode() const { return sitePathMode_; }
    std::uint32_t ImageRowCount() const { return rowCount_; }
    // Keys held, rows sharing a key counted once each.
    std::uint32_t IndexedRows() const { return indexedRows_; }

    // Set by WriteImageRow; the window saves the workbook and clears it.
    bool WorkbookModified = false;

    core::HugeCardArray SortVector;

private:
    // The key of rec into key (its text replaced, its storage kept); false
    // when rec has none.
    bool ComposeKey(const IMAGEDATASET& rec, std::string& key) const;
    void ClearKeys(std::uint32_t capacity);
    void AddKey(std::uint32_t position, std::string_view key);
    void RemoveKey(std::uint32_t position);
    // Makes the table again from the keys held, with room for `room` more.
    void Compact(std::uint32_t room);
    std::uint32_t HeadEntry(std::string_view key) const;
    std::string_view KeyAt(std::uint32_t entry) const;
    // A copy of key in the key blocks, where it stays until the keys are
    // cleared.
    const char* StoreKeyText(std::string_view key);
    // Calls visit(cell) for the cells of key's walk until it answers true:
    // from the cell the key's hash gives on, after the last cell on at cell
    // 0, every cell at most once.
    template <class Visit>
    void WalkCells(std::string_view key, Visit visit) const;

    struct KeySpan {
        const char* text = nullptr;
        std::uint32_t length = 0;  // 0: the entry has no key
    };
    struct UnmapCells {
        std::size_t bytes;
        void operator()(std::uint32_t* cells) const;
    };

    ImageRowStore& rows_;
    std::string imagesFolder_;
    std::optional<std::string> resolvedImagesFolder_;
    int sitePathMode_;
    std::uint32_t spareKeys_;
    std::uint32_t rowCount_ = 0;
    std::uint32_t entryCapacity_ = 0;

    // Entry k (1..used_) holds a key and the position of its row; entry 0
    // is not used. The keys stand one after the other in large blocks (no
    // string of their own each, never moved), and the hash table's cells
    // 0..lastCell_ hold 0 or the entry of a key: 30 cells a key, its walk
    // starting at the suite's hash of the key (core/hashing.h). Entries of
    // rows sharing a key are chained from the one the table finds (the
    // head): nextSame_ runs to the end, prevSame_ back, and the head's
    // prevSame_ names the last entry (itself when alone). A key whose last row left keeps its head with
    // position 0, which the next row of that key takes again, so rows moving
    // back and forth add no cells. Other entries that left hold no key.
    std::vector<std::unique_ptr<char[]>> keyBlocks_;
    char* blockFree_ = nullptr;  // the unused end of the last block
    std::size_t blockRoom_ = 0;
    std::vector<KeySpan> keys_;
    std::vector<std::uint32_t> positions_;
    std::unique_ptr<std::uint32_t[], UnmapCells> table_;
    std::uint32_t lastCell_ = 0;
    std::vector<std::uint32_t> nextSame_;
    std::vector<std::uint32_t> prevSame_;
    std::vector<std::uint32_t> entryOf_;  // position -> entry, 0 when not indexed
    std::uint32_t used_ = 0;
    std::uint32_t indexedRows_ = 0;
    // The path columns of the row whose key is being composed, and the key.
    mutable DATASET pathCells_;
    std::string key_;
};

}  // namespace entry
