// Rows that follow their pictures, on real workbooks of the workbook form and
// temporary image trees: the rows are read back from the file on disk.

#include "entry/images/image_rescan.h"

#include "core/safe_files.h"
#include "entry/images/form_image_rows.h"
#include "entry/images/image_path.h"
#include "entry/images/tests/tiny_gif.h"
#include "entry/workbook/tests/workbook_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace entry {
namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::uint32_t>;
using testing_support::Exists;
using workbook_testing::RowTexts;

// In this mode the site path is made of columns 26 and 28 only; column 27 is left out, which is
// why the rows below do not set it.
constexpr int kSitePathMode = 2;

// A row of the tests' workbook: its picture lies at
// W1/03/<quotation>/Awaren/<site>/<field>/<find unit><letter>/P007.<figure>.<quotation>.gif.
RowTexts Row(const std::string& site, const std::string& field, const std::string& findUnit,
             const std::string& letter, const std::string& figure, const std::string& quotation = "Q1")
{
    // Numbers are given without leading zeros and gain them when the row is read back.
    // Row("Testsite", "Flur 3", "12", "a", "5") names W1/03/Q1/Awaren/Testsite/Flur
    // 3/0012a/P007.05.Q1.gif: batch 3 becomes 03, find unit 12 becomes 0012, plate 7 becomes 007.
    // The comment in column 49 has no part in the path, so tests use it to see that other columns
    // survive a rewrite.
    return {{1, "Awaren"}, {26, site},  {28, field},     {29, findUnit}, {30, letter}, {39, "P"},
            {37, "7"},     {40, figure}, {53, quotation}, {54, "W1"},    {55, "3"},    {49, "comment"}};
}

// Keeps three things in step for a test: an open workbook, a tree of pictures below the temporary
// folder, and an index that links the two. A typical test opens rows with their pictures, plans a
// move, moves the file itself, applies the plan to the rows, saves, and then reads the file on
// disk. Planning and applying do not move the picture, so a test that wants it moved calls Move.
class RowsFollowPictures : public workbook_testing::WorkbookFormTest {
protected:
    // Has no trailing slash; PathOfRow adds the one that ComposeImagePath is given, and At puts
    // its own in between.
    std::string Images() const { return dir / "Images"; }
    std::string At(const std::string& relative) const { return Images() + "/" + relative; }

    // Opens a workbook of these rows and puts each row's picture where its
    // fields say; then builds the index.
    void OpenWithPictures(const std::vector<RowTexts>& rows)
    {
        OpenWith(rows);
        // Data rows count from 1 up to and including WorkbookRows. Rows that name the same picture
        // write the same content to one file.
        for (std::uint32_t row = 1; row <= form.WorkbookRows; ++row) {
            const std::string path = PathOfRow(row);
            fs::create_directories(fs::path(path).parent_path());
            testing_support::WriteFile(path, entry_testing::TinyGif());
        }
        // The index is constructed with the fixture, before the test has opened its workbook, so
        // it has to be built here, once the rows are in place.
        ASSERT_TRUE(index.Build());
    }

    // The picture path the open workbook's row names.
    std::string PathOfRow(std::uint32_t row)
    {
        // Reading through the form pads the numbers, so the composed path can be compared with the
        // padded folder and file names the tests spell out. This shows the open workbook,
        // including changes that are not saved yet.
        DATASET rec;
        form.WorksheetToRow(row, rec);
        return ComposeImagePath(Images() + "/", kSitePathMode, rec).NormalisedPath();
    }

    // Every row of the open workbook names a picture that is there.
    void ExpectEveryRowNamesAPicture()
    {
        for (std::uint32_t row = 1; row <= form.WorkbookRows; ++row)
            EXPECT_TRUE(Exists(PathOfRow(row))) << "row " << row << ": " << PathOfRow(row);
    }

    // Moves a file or folder as the image window does, failing the test
    // when it cannot.
    static void Move(const std::string& from, const std::string& to)
    {
        // The target folder may be new, and a move does not create it.
        fs::create_directories(fs::path(to).parent_path());
        // The result converts to true on failure, hence ASSERT_FALSE. An existing target is not
        // overwritten, so a wrong path in a test cannot silently replace another row's picture.
        ASSERT_FALSE(core::MoveFileNoReplace(from, to)) << from << " -> " << to;
    }

    // Column texts of a row of the workbook file on disk.
    std::string OnDisk(std::uint32_t row, int column) const
    {
        // Columns are numbered from 1 as in DATASET, but from 0 in the sheet: column 28 is read at
        // 27. The row number goes through unchanged. Changes show up here only after SaveWorkbook,
        // since the file is opened afresh.
        return ReadBack(JobFile()).Sheet(0).CellText(static_cast<std::uint32_t>(column - 1), row);
    }

    // The order of these two members matters: store refers to the base class's form, and index
    // refers to store, so each must be constructed after what it uses.
    FormImageRows store{form};
    ImageIndex index{store, Images(), kSitePathMode};
};

// The row to rewrite has to be found by the picture path its fields compose. Column 35 is given
// duplicate and zero values that would point to the wrong row if it were taken as a position.
TEST_F(RowsFollowPictures, AMovedPictureRewritesTheRowAtItsPlaceWhateverColumn35Says)
{
    OpenWithPictures({Row("Testsite", "Flur 3", "12", "a", "5"), Row("Testsite", "Flur 3", "12", "a", "6"),
                      Row("Testsite", "Flur 3", "12", "a", "7")});
    // Column 35 out of step, as after an edit in the spreadsheet program.
    platform::Worksheet sheet = form.Book().Sheet(0);
    // Sheet column 34 is column 35 in DATASET numbering.
    sheet.SetText(34, 1, "3");
    sheet.SetText(34, 2, "3");
    sheet.SetText(34, 3, "0");
    // Built again so that the index has seen the altered column 35 before anything is planned.
    ASSERT_TRUE(index.Build());

    const std::string from = At("W1/03/Q1/Awaren/Testsite/Flur 3/0012a/P007.06.Q1.gif");
    const std::string to = At("W1/03/Q1/Awaren/Testsite/Flur 9/0044b/P007.06.Q1.gif");
    const PicturePlan plan = PlanPictureRows(index, from, to);
    ASSERT_EQ(plan.follow, RowFollow::Follows);
    // Only the second row has figure 6, so the plan holds that row alone, at position 2.
    ASSERT_EQ(plan.rows.size(), 1u);
    EXPECT_EQ(plan.rows[0].position, 2u);
    Move(from, to);
    ASSERT_TRUE(ApplyPicturePlan(index, plan));
    ASSERT_TRUE(store.SaveWorkbook());

    // The folder 0044b is split into number and letter, and the number is stored without its
    // zeros: "44" in column 29 and "b" in column 30.
    EXPECT_EQ(OnDisk(2, 28), "Flur 9");
    EXPECT_EQ(OnDisk(2, 29), "44");
    EXPECT_EQ(OnDisk(2, 30), "b");
    for (std::uint32_t row : {1u, 3u}) {
        EXPECT_EQ(OnDisk(row, 28), "Flur 3");
        EXPECT_EQ(OnDisk(row, 29), "12");
    }
    // Column 35 is neither used nor put right by the rewrite.
    EXPECT_EQ(OnDisk(1, 35), "3");
    EXPECT_EQ(OnDisk(3, 35), "0");
    EXPECT_EQ(index.RowsOfPicture(to), Rows{2});
    ExpectEveryRowNamesAPicture();
}

// Leading zeros are dropped from number columns but must survive in text ones. Find unit 0013 is
// stored as "13", while quotation "0815" and co-worker "07" have to stay as they are, or the row
// would name a different folder.
TEST_F(RowsFollowPictures, ARewriteKeepsTheQuotationTheCoWorkerAndColumns58And59)
{
    RowTexts row = Row("Testsite", "Flur 3", "12", "a", "5", "0815");
    row[54] = "07";
    row[58] = "4";
    row[59] = "x";
    OpenWithPictures({row});
    const std::string from = At("07/03/0815/Awaren/Testsite/Flur 3/0012a/P007.05.0815.gif");
    // The new folder has no letter, so the old "a" in column 30 must be emptied; otherwise the row
    // would still name 0013a.
    const std::string to = At("07/03/0815/Awaren/Testsite/Flur 3/0013/P007.05.0815.gif");
    ASSERT_TRUE(Exists(from));
    const PicturePlan plan = PlanPictureRows(index, from, to);
    ASSERT_EQ(plan.follow, RowFollow::Follows);
    Move(from, to);
    ASSERT_TRUE(ApplyPicturePlan(index, plan));
    ASSERT_TRUE(store.SaveWorkbook());

    EXPECT_EQ(OnDisk(1, 29), "13");
    EXPECT_EQ(OnDisk(1, 30), "");
    EXPECT_EQ(OnDisk(1, 53), "0815");
    EXPECT_EQ(OnDisk(1, 54), "07");
    EXPECT_EQ(OnDisk(1, 58), "4");
    EXPECT_EQ(OnDisk(1, 59), "x");
    EXPECT_EQ(OnDisk(1, 49), "comment");
    ExpectEveryRowNamesAPicture();
}

// ---- Plans that the rows cannot follow ----

struct RefusedCase {
    // A leading slash stands for the temporary folder, not the root of the file system:
    // "/elsewhere/x.gif" becomes elsewhere/x.gif next to Images.
    std::string to;  // relative to the images folder, or absolute
    RowFollow follow;
};

// GoogleTest finds this by argument-dependent lookup and prints the target path for a failing case
// instead of the raw bytes of the struct.
void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.to; }

class RefusedMoves : public RowsFollowPictures, public testing::WithParamInterface<RefusedCase> {};

// A refused plan still lists the row it concerns, but with equal before and after values. Applying
// it therefore succeeds and changes nothing: the index keeps the row under its old path and the
// workbook does not count as modified. The picture itself is not moved here.
TEST_P(RefusedMoves, WriteNothing)
{
    OpenWithPictures({Row("Testsite", "Flur 3", "12", "a", "5")});
    const std::string from = At("W1/03/Q1/Awaren/Testsite/Flur 3/0012a/P007.05.Q1.gif");
    const std::string to = GetParam().to.starts_with('/') ? dir / GetParam().to.substr(1) : At(GetParam().to);
    PicturePlan plan = PlanPictureRows(index, from, to);
    EXPECT_EQ(plan.follow, GetParam().follow);
    ASSERT_EQ(plan.rows.size(), 1u);
    EXPECT_EQ(plan.rows[0].after, plan.rows[0].before);
    ASSERT_TRUE(ApplyPicturePlan(index, plan));
    EXPECT_EQ(index.RowsOfPicture(from), Rows{1});
    EXPECT_FALSE(index.WorkbookModified);
}

// The first target has too few folder levels and the second one too many. The next three have the
// right folder but a name no row there can compose: P7.5 would come back as P007.05, Q2
// contradicts the Q1 folder although both come from column 53, and other.gif has no plate or
// figure. The last target lies outside the images folder.
INSTANTIATE_TEST_SUITE_P(
    Moves, RefusedMoves,
    testing::Values(RefusedCase{"W1/P007.05.Q1.gif", RowFollow::NotFindUnitFolder},
                    RefusedCase{"W1/03/Q1/Awaren/Testsite/Flur 3/0012a/extra/P007.05.Q1.gif",
                                RowFollow::NotFindUnitFolder},
                    RefusedCase{"W1/03/Q1/Awaren/Testsite/Flur 3/0012a/P7.5.Q1.gif", RowFollow::NotExpressible},
                    RefusedCase{"W1/03/Q1/Awaren/Testsite/Flur 3/0012a/P007.05.Q2.gif", RowFollow::NotExpressible},
                    RefusedCase{"W1/03/Q1/Awaren/Testsite/Flur 3/0012a/other.gif", RowFollow::NotExpressible},
                    // A find-unit letter keeps 100 characters: the row cannot name this folder.
                    RefusedCase{"W1/03/Q1/Awaren/Testsite/Flur 3/0012" + std::string(101, 'a') + "/P007.05.Q1.gif",
                                RowFollow::NotExpressible},
                    RefusedCase{"/elsewhere/P007.05.Q1.gif", RowFollow::LeavesImages}));

// NoRow describes the source, whatever the target is: once for a picture in the right folder whose
// figure 06 no row has, and once for a file outside the images folder.
TEST_F(RowsFollowPictures, APictureNoRowNamesHasNothingToFollow)
{
    OpenWithPictures({Row("Testsite", "Flur 3", "12", "a", "5")});
    const PicturePlan plan =
        PlanPictureRows(index, At("W1/03/Q1/Awaren/Testsite/Flur 3/0012a/P007.06.Q1.gif"), At("W1/x.gif"));
    EXPECT_EQ(plan.follow, RowFollow::NoRow);
    EXPECT_TRUE(plan.rows.empty());
    EXPECT_EQ(PlanPictureRows(index, dir / "outside.gif", At("W1/x.gif")).follow, RowFollow::NoRow);
}

// The new name is taken apart into its columns: T012b.08-09c gives prefix T, plate 12 with letter
// b, figure 8, range sign "-", and second figure 9 with letter c. Composing the row again must
// give exactly the new path, which is checked before saving.
TEST_F(RowsFollowPictures, ARenameCarriesTheNewNameIntoTheRow)
{
    OpenWithPictures({Row("Testsite", "Flur 3", "12", "a", "5")});
    const std::string from = At("W1/03/Q1/Awaren/Testsite/Flur 3/0012a/P007.05.Q1.gif");
    const std::string to = At("W1/03/Q1/Awaren/Testsite/Flur 3/0012a/T012b.08-09c.Q1.gif");
    const PicturePlan plan = PlanPictureRows(index, from, to);
    ASSERT_EQ(plan.follow, RowFollow::Follows);
    Move(from, to);
    ASSERT_TRUE(ApplyPicturePlan(index, plan));
    EXPECT_EQ(PathOfRow(1), to);
    ASSERT_TRUE(store.SaveWorkbook());
    EXPECT_EQ(OnDisk(1, 39), "T");
    EXPECT_EQ(OnDisk(1, 37), "12");
    EXPECT_EQ(OnDisk(1, 38), "b");
    EXPECT_EQ(OnDisk(1, 40), "8");
    EXPECT_EQ(OnDisk(1, 42), "-");
    EXPECT_EQ(OnDisk(1, 43), "9");
    EXPECT_EQ(OnDisk(1, 44), "c");
    EXPECT_EQ(OnDisk(1, 28), "Flur 3");
}

// The index is not built again between the moves. The second plan starts from the first target, so
// it finds the row only if applying the first plan also moved the row's entry in the index. The
// second move changes the culture in column 1 rather than the site.
TEST_F(RowsFollowPictures, APictureMovedTwiceIsFoundAtEachPlace)
{
    OpenWithPictures({Row("Testsite", "Flur 3", "12", "a", "5")});
    std::string from = At("W1/03/Q1/Awaren/Testsite/Flur 3/0012a/P007.05.Q1.gif");
    for (const std::string& to : {At("W1/03/Q1/Awaren/Testsite/Flur 4/0012a/P007.05.Q1.gif"),
                                 At("W1/03/Q1/Slavs/Testsite/Flur 4/0012a/P007.05.Q1.gif")}) {
        const PicturePlan plan = PlanPictureRows(index, from, to);
        ASSERT_EQ(plan.follow, RowFollow::Follows);
        Move(from, to);
        ASSERT_TRUE(ApplyPicturePlan(index, plan));
        from = to;
    }
    EXPECT_EQ(PathOfRow(1), from);
    EXPECT_EQ(index.RowsOfPicture(from), Rows{1});
}

// Rows 1 and 2 have identical path fields and thus name one file. One plan has to carry both,
// because a row left behind would name a picture that is gone. Row 3 has figure 6 and stays.
TEST_F(RowsFollowPictures, RowsSharingAPictureAllFollowIt)
{
    OpenWithPictures({Row("Testsite", "Flur 3", "12", "a", "5"), Row("Testsite", "Flur 3", "12", "a", "5"),
                      Row("Testsite", "Flur 3", "12", "a", "6")});
    const std::string from = At("W1/03/Q1/Awaren/Testsite/Flur 3/0012a/P007.05.Q1.gif");
    const std::string to = At("W1/03/Q1/Awaren/Testsite/Flur 3/0013/P007.05.Q1.gif");
    const PicturePlan plan = PlanPictureRows(index, from, to);
    ASSERT_EQ(plan.rows.size(), 2u);
    Move(from, to);
    ASSERT_TRUE(ApplyPicturePlan(index, plan));
    EXPECT_EQ(index.RowsOfPicture(to), (Rows{1, 2}));
    ExpectEveryRowNamesAPicture();
}

// Deleting row 1 moves the others up, so the row with figure 7 goes from position 3 to 2 while the
// index was built with the old positions. Planning must give the present position, or applying
// would write into the wrong row.
TEST_F(RowsFollowPictures, ARowDeletedSinceTheIndexWasBuiltDoesNotMisleadIt)
{
    OpenWithPictures({Row("Testsite", "Flur 3", "12", "a", "5"), Row("Testsite", "Flur 3", "12", "a", "6"),
                      Row("Testsite", "Flur 3", "12", "a", "7")});
    ASSERT_TRUE(form.DeleteRowFromExcel(1));
    // The row count is lowered by the test itself, in step with the deletion.
    --form.WorkbookRows;
    const std::string from = At("W1/03/Q1/Awaren/Testsite/Flur 3/0012a/P007.07.Q1.gif");
    const std::string to = At("W1/03/Q1/Awaren/Testsite/Flur 3/0013/P007.07.Q1.gif");
    const PicturePlan plan = PlanPictureRows(index, from, to);
    ASSERT_EQ(plan.rows.size(), 1u);
    EXPECT_EQ(plan.rows[0].position, 2u);
    Move(from, to);
    ASSERT_TRUE(ApplyPicturePlan(index, plan));
    EXPECT_EQ(PathOfRow(2), to);
    EXPECT_EQ(PathOfRow(1), At("W1/03/Q1/Awaren/Testsite/Flur 3/0012a/P007.06.Q1.gif"));
}

// Reverting writes the plan's earlier values back and must also return both rows to the old path
// in the index. The picture stays where it is throughout, since only the rows and the index are
// under test.
TEST_F(RowsFollowPictures, ARevertedPlanPutsItsRowsBackAndTheIndexWithThem)
{
    OpenWithPictures({Row("Testsite", "Flur 3", "12", "a", "5"), Row("Testsite", "Flur 3", "12", "a", "5")});
    const std::string from = At("W1/03/Q1/Awaren/Testsite/Flur 3/0012a/P007.05.Q1.gif");
    const PicturePlan plan = PlanPictureRows(index, from, At("W1/03/Q1/Awaren/Testsite/Flur 3/0013/P007.05.Q1.gif"));
    ASSERT_TRUE(ApplyPicturePlan(index, plan));
    ASSERT_TRUE(RevertPicturePlan(index, plan));
    EXPECT_EQ(PathOfRow(1), NormalisedImagePath(from));
    EXPECT_EQ(PathOfRow(2), NormalisedImagePath(from));
    EXPECT_EQ(index.RowsOfPicture(from), (Rows{1, 2}));
}

// Time may pass between planning and applying. A plan that wrote back the whole row as first read
// would undo the edit made to column 49 in between.
TEST_F(RowsFollowPictures, APlanWritesOnlyThePathFieldsAndKeepsWhatChangedElseSince)
{
    OpenWithPictures({Row("Testsite", "Flur 3", "12", "a", "5")});
    const std::string from = At("W1/03/Q1/Awaren/Testsite/Flur 3/0012a/P007.05.Q1.gif");
    const PicturePlan plan = PlanPictureRows(index, from, At("W1/03/Q1/Awaren/Testsite/Flur 3/0013/P007.05.Q1.gif"));
    form.Book().Sheet(0).SetText(48, 1, "edited meanwhile");
    ASSERT_TRUE(ApplyPicturePlan(index, plan));
    ASSERT_TRUE(store.SaveWorkbook());
    EXPECT_EQ(OnDisk(1, 49), "edited meanwhile");
    EXPECT_EQ(OnDisk(1, 29), "13");
}

// Here the edit in between hits column 1, which is part of the path, so the plan no longer fits
// the row. Applying fails as a whole: the edit stays, and the find unit does not change either.
TEST_F(RowsFollowPictures, APlanWhosePathFieldsChangedSinceWritesNothing)
{
    OpenWithPictures({Row("Testsite", "Flur 3", "12", "a", "5")});
    const std::string from = At("W1/03/Q1/Awaren/Testsite/Flur 3/0012a/P007.05.Q1.gif");
    const PicturePlan plan = PlanPictureRows(index, from, At("W1/03/Q1/Awaren/Testsite/Flur 3/0013/P007.05.Q1.gif"));
    form.Book().Sheet(0).SetText(0, 1, "Slavs");
    EXPECT_FALSE(ApplyPicturePlan(index, plan));
    EXPECT_FALSE(index.WorkbookModified);
    DATASET row;
    form.WorksheetToRow(1, row);
    // Read through the form, so the number appears padded as "0012", not as the "12" that OnDisk
    // would give.
    EXPECT_EQ(row.Cell[29], "0012");
    EXPECT_EQ(row.Cell[1], "Slavs");
}

// Paths relative to the images folder must lead to the same plan as full ones, and the plan itself
// holds full paths. An empty optional as the target means that the picture leaves the images
// folder.
TEST_F(RowsFollowPictures, PlansOfPathsGivenBelowTheImagesFolderAreThoseOfTheFullPaths)
{
    OpenWithPictures({Row("Testsite", "Flur 3", "12", "a", "5")});
    const std::string from = "W1/03/Q1/Awaren/Testsite/Flur 3/0012a/P007.05.Q1.gif";
    const std::string to = "W1/03/Q1/Awaren/Testsite/Flur 3/0013/P007.05.Q1.gif";
    const PicturePlan relative = PlanRelativeRows(index, from, to);
    const PicturePlan full = PlanPictureRows(index, At(from), At(to));
    EXPECT_EQ(relative.follow, RowFollow::Follows);
    EXPECT_EQ(relative.oldPath, At(from));
    EXPECT_EQ(relative.newPath, At(to));
    ASSERT_EQ(relative.rows.size(), 1u);
    EXPECT_EQ(relative.rows[0].after, full.rows[0].after);
    // The plan holds the number in its padded form, as a row reads back; the zeros go only when it
    // is stored in the cell.
    EXPECT_EQ(relative.rows[0].after.FindUnitNumber, "0013");
    EXPECT_EQ(PlanRelativeRows(index, from, std::nullopt).follow, RowFollow::LeavesImages);
}

// ---- Folders ----

TEST_F(RowsFollowPictures, AMovedFindUnitFolderRewritesExactlyItsRows)
{
    // Rows 1 and 2 lie in the moved folder. Row 5 has the same find unit and figure but another
    // site, so matching on the last folder name alone would wrongly take it too.
    OpenWithPictures({Row("Testsite", "Flur 3", "12", "a", "5"), Row("Testsite", "Flur 3", "12", "a", "6"),
                      Row("Testsite", "Flur 3", "13", "", "5"), Row("Testsite", "Flur 3", "13", "", "6"),
                      Row("Othersite", "Flur 3", "12", "a", "5"), Row("Testsite", "Flur 9", "13", "", "5")});
    // Flur 9 already holds a folder 0013, as Flur 3 does, with a picture of
    // the same name: neither row may move.
    const std::string from = At("W1/03/Q1/Awaren/Testsite/Flur 3/0012a");
    const std::string to = At("W1/03/Q1/Awaren/Testsite/Flur 9/0012a");
    // The folder is moved before the rescan, which then has to link the two pictures at the new
    // place to the rows that still name the old one.
    Move(from, to);

    const RescanResult result = RescanImageFolders(index, from, to);
    EXPECT_TRUE(result.complete);
    EXPECT_EQ(result.rowsRewritten, 2u);
    EXPECT_EQ(result.picturesFound, 2u);
    EXPECT_TRUE(result.notFollowed.empty());
    ASSERT_TRUE(store.SaveWorkbook());

    EXPECT_EQ(OnDisk(1, 28), "Flur 9");
    EXPECT_EQ(OnDisk(2, 28), "Flur 9");
    for (std::uint32_t row : {3u, 4u, 5u})
        EXPECT_EQ(OnDisk(row, 28), "Flur 3") << row;
    EXPECT_EQ(OnDisk(5, 26), "Othersite");
    EXPECT_EQ(OnDisk(6, 28), "Flur 9");
    ExpectEveryRowNamesAPicture();
}

// A folder high up in the tree is renamed, so rows of different sites and find units change
// together, but only in the batch column. The third row is in batch 4, thus in W1/04, and must
// stay. There is one plan for each picture, two in all.
TEST_F(RowsFollowPictures, ARenamedBatchFolderTakesEveryRowBelowIt)
{
    RowTexts other = Row("Testsite", "Flur 3", "12", "a", "7");
    other[55] = "4";
    OpenWithPictures({Row("Testsite", "Flur 3", "12", "a", "5"), Row("Othersite", "Flur 1", "2", "", "6"), other});
    const std::string from = At("W1/03");
    const std::string to = At("W1/05");
    std::vector<PicturePlan> plans = PlanFolderRows(index, from, to);
    ASSERT_EQ(plans.size(), 2u);
    for (const PicturePlan& plan : plans)
        EXPECT_EQ(plan.follow, RowFollow::Follows) << plan.oldPath;
    // Unlike a rescan, the plans are made while the pictures are still at their old place, and are
    // applied after the move.
    Move(from, to);
    for (const PicturePlan& plan : plans)
        ASSERT_TRUE(ApplyPicturePlan(index, plan));
    ASSERT_TRUE(store.SaveWorkbook());

    EXPECT_EQ(OnDisk(1, 55), "5");
    EXPECT_EQ(OnDisk(2, 55), "5");
    EXPECT_EQ(OnDisk(3, 55), "4");
    ExpectEveryRowNamesAPicture();
}

// The target lacks the culture and site levels, so no row can name it. The rescan still counts
// both pictures as found, but rewrites no row and reports each picture with its old and new path.
// The rows go on naming the old place.
TEST_F(RowsFollowPictures, ARescanNamesThePicturesWhoseRowsCouldNotFollowAndLeavesThem)
{
    OpenWithPictures({Row("Testsite", "Flur 3", "12", "a", "5"), Row("Testsite", "Flur 3", "12", "a", "6")});
    const std::string from = At("W1/03/Q1/Awaren/Testsite/Flur 3/0012a");
    const std::string to = At("W1/03/Q1/0012a");
    Move(from, to);
    const RescanResult result = RescanImageFolders(index, from, to);
    EXPECT_EQ(result.picturesFound, 2u);
    EXPECT_EQ(result.rowsRewritten, 0u);
    ASSERT_EQ(result.notFollowed.size(), 2u);
    EXPECT_EQ(result.notFollowed[0].follow, RowFollow::NotFindUnitFolder);
    EXPECT_EQ(result.notFollowed[0].oldPath, from + "/P007.05.Q1.gif");
    EXPECT_EQ(result.notFollowed[1].newPath, to + "/P007.06.Q1.gif");
    EXPECT_FALSE(index.WorkbookModified);
    EXPECT_EQ(PathOfRow(1), from + "/P007.05.Q1.gif");
}

// The same move as above, planned without touching the disk. The part of the path below the folder
// is kept, so the new path ends in the picture's own name.
TEST_F(RowsFollowPictures, AFolderMovedOutOfTheFindUnitLevelsIsPlannedAsSuch)
{
    OpenWithPictures({Row("Testsite", "Flur 3", "12", "a", "5")});
    const std::vector<PicturePlan> plans =
        PlanFolderRows(index, At("W1/03/Q1/Awaren/Testsite/Flur 3/0012a"), At("W1/03/Q1/0012a"));
    ASSERT_EQ(plans.size(), 1u);
    EXPECT_EQ(plans[0].follow, RowFollow::NotFindUnitFolder);
    EXPECT_EQ(plans[0].newPath, At("W1/03/Q1/0012a/P007.05.Q1.gif"));
}

// ---- The folder walk ----

TEST(PictureWalk, TakesGifsInAnyCaseAndEntersNeitherLinksNorHiddenFolders)
{
    // The links cover three cases: a folder outside the root, a loop back to the root that would
    // make a walk following links run on, and a linked picture. None of them may appear in the
    // list. The files are empty, as the name alone decides.
    testing_support::TempDir dir;
    const std::string root = dir / "root";
    fs::create_directories(root + "/a/b");
    fs::create_directories(root + "/.hidden");
    fs::create_directories(dir / "outside");
    for (const std::string file : {"/a/b/x.gif", "/a/Y.GIF", "/a/notes.txt", "/.hidden/h.gif", "/z.Gif"})
        testing_support::WriteFile(root + file, "");
    testing_support::WriteFile(dir / "outside/o.gif", "");
    fs::create_directory_symlink(dir / "outside", root + "/link");
    fs::create_directory_symlink(root, root + "/a/loop");
    fs::create_symlink(dir / "outside/o.gif", root + "/a/linked.gif");

    const PictureList list = PicturesBelow(root + "/");
    // Paths are relative to the root, without a leading slash. The order is part of the result:
    // a/b/x.gif comes before a/Y.GIF, which a plain byte comparison would turn round.
    EXPECT_EQ(list.pictures, (std::vector<std::string>{"a/b/x.gif", "a/Y.GIF", "z.Gif"}));
    EXPECT_TRUE(list.unreadableFolders.empty());
    // A root that does not exist is reported as an unreadable folder under its own full path, so
    // it can be told apart from a folder without pictures.
    EXPECT_EQ(PicturesBelow(dir / "missing").unreadableFolders, std::vector<std::string>{dir / "missing"});
}

}  // namespace
}  // namespace entry
