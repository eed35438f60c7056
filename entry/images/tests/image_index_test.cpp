/*
 * Drives an ImageIndex over an in-memory row store and checks which rows it gives for a picture's
 * path, as list positions counted from 1. A test fills the store, calls Build, and then asks by
 * path or rewrites rows through WriteImageRow, which hands the row to the store and moves its
 * entry in the index. Rows changed directly in the store need another Build before the answers can
 * be relied on. The later tests stress that upkeep: shared paths, thousands of rewrites, more new
 * paths than the index was set up for, and release.
 */
#include "entry/images/image_index.h"

#include "entry/images/tests/image_test_support.h"

#include <gtest/gtest.h>

namespace entry {
namespace {

using image_testing::RowOf;
using image_testing::VectorRowStore;
using Rows = std::vector<std::uint32_t>;

const std::string kFolderA = "W1/03/Q1/Awaren/Testsite/Flur 3/0012a/";
const std::string kFolderB = "W1/03/Q1/Awaren/Testsite/Flur 3/0013/";

class ImageIndexTest : public testing::Test {
protected:
    // The new row's list position is the size of the vector after the push, so store.rows[0] is
    // row 1 to the index.
    void Add(const std::string& relative, const std::string& comment = {})
    {
        store.rows.push_back(RowOf(relative, comment));
    }

    // Declared before the index because members are constructed in this order and the index is
    // given the store.
    VectorRowStore store;
    // The 2 is the site path mode in which the path has no level for SitePath[2]; both folder
    // constants above therefore have seven levels.
    ImageIndex index{store, "/base/Images", 2};
};

TEST_F(ImageIndexTest, FindsEveryRowByItsPicturePathAsListPositionsFromOne)
{
    Add(kFolderA + "P007.05.Q1.gif");
    Add(kFolderA + "P007.06.Q1.gif");
    Add(kFolderB + "P007.05.Q1.gif");
    ASSERT_TRUE(index.Build());
    EXPECT_EQ(index.ImageRowCount(), 3u);
    EXPECT_EQ(index.IndexedRows(), 3u);
    EXPECT_EQ(index.RowsOfPath(kFolderA + "P007.05.Q1.gif"), Rows{1});
    EXPECT_EQ(index.RowsOfPath(kFolderA + "P007.06.Q1.gif"), Rows{2});
    EXPECT_EQ(index.RowsOfPath(kFolderB + "P007.05.Q1.gif"), Rows{3});
    // RowsOfPicture takes the full path and finds the same row once the images folder in front is
    // taken off.
    EXPECT_EQ(index.RowsOfPicture("/base/Images/" + kFolderB + "P007.05.Q1.gif"), Rows{3});
    EXPECT_EQ(index.RowsOfPath(kFolderB + "P007.06.Q1.gif"), Rows{});
    EXPECT_EQ(index.RowsOfPath(""), Rows{});
    // Index positions count from 1 and the vector from 0, so position 2 here and store.rows[1]
    // below are the same row.
    EXPECT_EQ(index.IndexedKey(2), kFolderA + "P007.06.Q1.gif");

    IMAGEDATASET rec;
    ASSERT_TRUE(index.LookupImagePath(kFolderA + "P007.06.Q1.gif", rec));
    EXPECT_EQ(rec, store.rows[1]);
    IMAGEDATASET untouched;
    // A value set beforehand shows that a failed lookup leaves the caller's record alone.
    untouched.Culture = "unchanged";
    EXPECT_FALSE(index.LookupImagePath(kFolderB + "P007.06.Q1.gif", untouched));
    EXPECT_EQ(untouched.Culture, "unchanged");
}

TEST_F(ImageIndexTest, FindsEveryRowThatSharesAPath)
{
    for (int i = 0; i < 4; ++i)
        Add(kFolderA + "P007.05.Q1.gif", "row " + std::to_string(i + 1));
    Add(kFolderA + "P007.06.Q1.gif");
    ASSERT_TRUE(index.Build());
    EXPECT_EQ(index.RowsOfPath(kFolderA + "P007.05.Q1.gif"), (Rows{1, 2, 3, 4}));
    IMAGEDATASET rec;
    ASSERT_TRUE(index.LookupImagePath(kFolderA + "P007.05.Q1.gif", rec));
    // Of the four rows sharing the path, the lookup gives the one at the lowest position; the
    // comment passed to Add ends up in Texts[1].
    EXPECT_EQ(rec.Texts[1], "row 1");
}

TEST_F(ImageIndexTest, FindsARowWithAnEmptyFolderFieldUnderThePathTheFileSystemGivesIt)
{
    Add(kFolderA + "P007.05.Q1.gif");
    // An empty field drops out of the path together with its slash, so the row is found under
    // "W1/03/Q1/Testsite/..." and not under a path with "//" in it.
    store.rows[0].Culture.clear();
    ASSERT_TRUE(index.Build());
    EXPECT_EQ(index.RowsOfPath("W1/03/Q1/Testsite/Flur 3/0012a/P007.05.Q1.gif"), Rows{1});
}

TEST_F(ImageIndexTest, LeavesOutRowsWithoutAnAllowedPathAndRowsMarkedUnindexed)
{
    Add(kFolderA + "P007.05.Q1.gif");
    Add(kFolderA + "P007.06.Q1.gif");
    Add(kFolderA + "P007.07.Q1.gif");
    // Three reasons to leave a row out, one for each row: the marker in the find-unit letter, a
    // ".." as a folder, and a "/" inside a field, which would add a folder level.
    store.rows[0].FindUnitLetter = UnindexedFindUnitLetter;
    store.rows[1].SitePath[1] = "..";
    store.rows[2].Quotation = "Q/1";
    ASSERT_TRUE(index.Build());
    EXPECT_EQ(index.IndexedRows(), 0u);
    EXPECT_FALSE(index.KeyOf(store.rows[1]).has_value());
}

TEST_F(ImageIndexTest, LeavesOutARowThatCannotBeReadAndSaysSo)
{
    Add(kFolderA + "P007.05.Q1.gif");
    Add(kFolderA + "P007.06.Q1.gif");
    // Reading row 1 fails. Build reports this with false but still goes on to row 2, so a false
    // result does not mean an empty index.
    store.unreadable = 1;
    EXPECT_FALSE(index.Build());
    EXPECT_EQ(index.RowsOfPath(kFolderA + "P007.05.Q1.gif"), Rows{});
    EXPECT_EQ(index.RowsOfPath(kFolderA + "P007.06.Q1.gif"), Rows{2});
}

TEST_F(ImageIndexTest, ARewrittenRowIsFoundUnderItsNewPathOnlyAndMarksTheWorkbookModified)
{
    Add(kFolderA + "P007.05.Q1.gif");
    Add(kFolderA + "P007.06.Q1.gif");
    ASSERT_TRUE(index.Build());
    // The first target changes the folder, the second both the folder and the file name. The old
    // path is read from the index before each rewrite, so the second round checks that the first
    // target is gone.
    for (const std::string& target : {kFolderB + "P007.05.Q1.gif", kFolderA + "P008.01.Q1.gif"}) {
        const std::string before = index.IndexedKey(1);
        ASSERT_TRUE(index.WriteImageRow(1, RowOf(target)));
        EXPECT_EQ(index.RowsOfPath(target), Rows{1});
        EXPECT_EQ(index.RowsOfPath(before), Rows{});
        EXPECT_EQ(index.RowsOfPath(kFolderA + "P007.06.Q1.gif"), Rows{2});
    }
    EXPECT_TRUE(index.WorkbookModified);
    EXPECT_EQ(index.IndexedRows(), 2u);
}

TEST_F(ImageIndexTest, ARowRefusedByTheStoreLeavesTheIndexAsItWas)
{
    Add(kFolderA + "P007.05.Q1.gif");
    ASSERT_TRUE(index.Build());
    // The store turns down the write of row 1. The old entry must survive, since the store still
    // holds the old row, and the workbook must not count as modified.
    store.refused = 1;
    EXPECT_FALSE(index.WriteImageRow(1, RowOf(kFolderB + "P007.05.Q1.gif")));
    EXPECT_FALSE(index.WorkbookModified);
    EXPECT_EQ(index.RowsOfPath(kFolderA + "P007.05.Q1.gif"), Rows{1});
}

// Rows 1..5 share a path; one of them moves away and back.
struct SharedCase {
    std::uint32_t moved;
};

// GoogleTest finds PrintTo by argument lookup and uses it to show the parameter in its messages
// instead of raw bytes.
void PrintTo(const SharedCase& c, std::ostream* out) { *out << "row " << c.moved; }

class SharedPaths : public ImageIndexTest, public testing::WithParamInterface<SharedCase> {};

TEST_P(SharedPaths, KeepTheOtherRowsWhenOneOfThemMovesAwayAndBack)
{
    const std::string shared = kFolderA + "P007.05.Q1.gif";
    const std::string other = kFolderB + "P007.05.Q1.gif";
    for (int i = 0; i < 5; ++i)
        Add(shared);
    ASSERT_TRUE(index.Build());
    const std::uint32_t moved = GetParam().moved;
    // The positions expected to stay, in ascending order: with row 3 moved these are 1, 2, 4 and
    // 5.
    Rows rest;
    for (std::uint32_t row = 1; row <= 5; ++row) {
        if (row != moved)
            rest.push_back(row);
    }
    ASSERT_TRUE(index.WriteImageRow(moved, RowOf(other)));
    EXPECT_EQ(index.RowsOfPath(shared), rest);
    EXPECT_EQ(index.RowsOfPath(other), Rows{moved});

    // The others follow one by one, each leaving the shared path.
    Rows remaining = rest;
    for (const std::uint32_t row : rest) {
        ASSERT_TRUE(index.WriteImageRow(row, RowOf(other)));
        // A copy shrinks here because rest is being iterated and is needed again at the end.
        std::erase(remaining, row);
        EXPECT_EQ(index.RowsOfPath(shared), remaining);
    }
    EXPECT_EQ(index.RowsOfPath(shared), Rows{});
    // Positions come out ascending whatever the order of arrival: with row 3 moved first, the rows
    // arrived as 3, 1, 2, 4, 5.
    EXPECT_EQ(index.RowsOfPath(other), (Rows{1, 2, 3, 4, 5}));

    ASSERT_TRUE(index.WriteImageRow(moved, RowOf(shared)));
    EXPECT_EQ(index.RowsOfPath(shared), Rows{moved});
    EXPECT_EQ(index.RowsOfPath(other), rest);
}

// The first, a middle and the last of the five sharing rows.
INSTANTIATE_TEST_SUITE_P(Rows, SharedPaths, testing::Values(SharedCase{1}, SharedCase{3}, SharedCase{5}));

TEST_F(ImageIndexTest, IsRightForRowsMovingBackAndForth)
{
    Add(kFolderA + "P007.05.Q1.gif");
    Add(kFolderA + "P007.05.Q1.gif");
    ASSERT_TRUE(index.Build());
    const IMAGEDATASET there = RowOf(kFolderB + "P007.05.Q1.gif");
    const IMAGEDATASET back = RowOf(kFolderA + "P007.05.Q1.gif");
    // The count is odd, so the last round, i = 2000, writes "there" and both rows end in the
    // second folder. The 4002 rewrites use just two paths, so leftovers of earlier moves would
    // pile up under them.
    for (int i = 0; i < 2001; ++i) {
        ASSERT_TRUE(index.WriteImageRow(1, i % 2 == 0 ? there : back));
        ASSERT_TRUE(index.WriteImageRow(2, i % 2 == 0 ? there : back));
    }
    EXPECT_EQ(index.RowsOfPath(kFolderA + "P007.05.Q1.gif"), Rows{});
    EXPECT_EQ(index.RowsOfPath(kFolderB + "P007.05.Q1.gif"), (Rows{1, 2}));
}

// Twenty rewrites each bring a path the index has not held before, far more than the 3 given to
// the constructor.
TEST(ImageIndexRoom, StaysRightWhenRewritesAddMoreKeysThanItHasRoomFor)
{
    VectorRowStore store;
    for (int i = 0; i < 4; ++i)
        store.rows.push_back(RowOf(kFolderA + "P007.0" + std::to_string(i) + ".Q1.gif"));
    // Row 5 repeats row 4, so a shared path has to survive the growth as well.
    store.rows.push_back(store.rows[3]);
    ImageIndex index(store, "/base/Images", 2, 3);
    ASSERT_TRUE(index.Build());
    for (int i = 0; i < 20; ++i) {
        const std::string path = kFolderB + "P" + std::to_string(100 + i) + ".05.Q1.gif";
        // Rows 2 and 3 take turns: row 2 gets the even numbers and ends at P118, row 3 the odd
        // ones and ends at P119.
        ASSERT_TRUE(index.WriteImageRow(2 + i % 2, RowOf(path)));
        // The unsigned 2u keeps the sum unsigned; a plain int would be a narrowing conversion
        // inside the braces.
        EXPECT_EQ(index.RowsOfPath(path), Rows{2u + i % 2}) << i;
    }
    EXPECT_EQ(index.RowsOfPath(kFolderA + "P007.00.Q1.gif"), Rows{1});
    EXPECT_EQ(index.RowsOfPath(kFolderA + "P007.01.Q1.gif"), Rows{});
    EXPECT_EQ(index.RowsOfPath(kFolderA + "P007.03.Q1.gif"), (Rows{4, 5}));
    EXPECT_EQ(index.RowsOfPath(kFolderB + "P118.05.Q1.gif"), Rows{2});
    EXPECT_EQ(index.RowsOfPath(kFolderB + "P119.05.Q1.gif"), Rows{3});
    EXPECT_EQ(index.IndexedRows(), 5u);

    // Room made before many rewrites: the table is made again once, and
    // every key stays.
    index.ReserveKeys(40);
    EXPECT_EQ(index.RowsOfPath(kFolderA + "P007.03.Q1.gif"), (Rows{4, 5}));
    EXPECT_EQ(index.RowsOfPath(kFolderB + "P119.05.Q1.gif"), Rows{3});
    for (int i = 0; i < 40; ++i) {
        const std::string path = kFolderA + "P" + std::to_string(200 + i) + ".05.Q1.gif";
        // Passes through all five rows eight times; rows 4 and 5 part when i reaches 3 and 4.
        ASSERT_TRUE(index.WriteImageRow(1 + i % 5, RowOf(path)));
        EXPECT_EQ(index.RowsOfPath(path), Rows{1u + i % 5}) << i;
    }
    EXPECT_EQ(index.IndexedRows(), 5u);
}

TEST_F(ImageIndexTest, IsBuiltAgainForRowsChangedBehindItsBack)
{
    Add(kFolderA + "P007.05.Q1.gif");
    ASSERT_TRUE(index.Build());
    // Row 1 leaves the path without the index being told, and the new row 2 takes it over. The
    // second Build must drop what the first one stored, or the path would still give row 1.
    store.rows[0] = RowOf(kFolderB + "P007.05.Q1.gif");
    Add(kFolderA + "P007.05.Q1.gif");
    ASSERT_TRUE(index.Build());
    EXPECT_EQ(index.RowsOfPath(kFolderA + "P007.05.Q1.gif"), Rows{2});
    EXPECT_EQ(index.RowsOfPath(kFolderB + "P007.05.Q1.gif"), Rows{1});
}

TEST_F(ImageIndexTest, ReleasedFindsNothing)
{
    Add(kFolderA + "P007.05.Q1.gif");
    ASSERT_TRUE(index.Build());
    // One row was indexed, so the capacity is 1; after the release it is 0 and a lookup finds
    // nothing instead of reading the old entries.
    EXPECT_EQ(index.SortVector.Capacity, 1u);
    index.ReleaseImageIndex();
    EXPECT_EQ(index.SortVector.Capacity, 0u);
    EXPECT_EQ(index.RowsOfPath(kFolderA + "P007.05.Q1.gif"), Rows{});
}

}  // namespace
}  // namespace entry
