// The browser's image rows on real workbook files: the image-path index finds
// each picture's row by its list position, and a rewrite lands in exactly
// that sheet row, whatever column 35 says.

#include "browser/images/image_row_list.h"
#include "browser/workbook/tests/workbook_fixture.h"

#include "core/safe_files.h"
#include "core/tests/dialog_recorder.h"
#include "core/tests/test_support.h"
#include "entry/images/image_index.h"
#include "entry/images/image_rescan.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace browser {
namespace {

namespace fs = std::filesystem;
using browser_testing::CellOnDisk;
using browser_testing::CellsOf;
using browser_testing::DemoRow;
using browser_testing::MakeWorkbook;
using testing_support::DialogRecorder;
using testing_support::TempDir;
using Rows = std::vector<std::uint32_t>;

constexpr int kSitePathMode = 2;

class ImageRowListTest : public ::testing::Test {
protected:
    // Rows with figures 05, 06, 07 and the running numbers given.
    void Open(const std::vector<std::string>& running)
    {
        std::vector<browser_testing::RowCells> rows;
        for (std::size_t i = 0; i < running.size(); ++i)
            rows.push_back(DemoRow(running[i], std::to_string(5 + i), "3"));
        MakeWorkbook(file, rows);
        ASSERT_TRUE(form.OpenWorkbook(file));
        list.ReadAllImageRows(form.RowCount);
        ASSERT_TRUE(index.Build());
    }
    std::string KeyOfRow(std::uint32_t position)
    {
        entry::IMAGEDATASET rec;
        EXPECT_TRUE(list.FetchImageRow(position, rec));
        return index.KeyOf(rec).value_or("");
    }

    TempDir dir;
    const std::string file = dir / "job.xls";
    const std::string images = dir / "Images";
    DialogRecorder dialogs;
    TXLSFormKorvane form;
    ImageRowList list{form};
    entry::ImageIndex index{list, images, kSitePathMode};
};

TEST_F(ImageRowListTest, AWorkbookOfOnlyAHeaderGivesAnEmptyIndex)
{
    Open({});
    EXPECT_EQ(list.RowCount(), 0u);
    EXPECT_EQ(index.IndexedRows(), 0u);
    entry::IMAGEDATASET rec;
    EXPECT_FALSE(list.FetchImageRow(1, rec));
}

TEST_F(ImageRowListTest, EachRowIsFoundUnderThePathItsFieldsCompose)
{
    Open({"1", "2", "3"});
    EXPECT_EQ(list.RowCount(), 3u);
    for (std::uint32_t position = 1; position <= 3; ++position) {
        const std::string key = KeyOfRow(position);
        ASSERT_FALSE(key.empty()) << position;
        EXPECT_EQ(index.RowsOfPath(key), Rows{position}) << key;
    }
    EXPECT_EQ(KeyOfRow(2), "W1/03/0815/Awaren/Hungary/Testsite/0012a/P007.06.0815.gif");
    // The other sheets are not rows: only the first sheet's three.
    EXPECT_EQ(index.IndexedRows(), 3u);
}

TEST_F(ImageRowListTest, PositionsOutsideTheListAreRefused)
{
    Open({"1", "2"});
    entry::IMAGEDATASET rec;
    EXPECT_FALSE(list.FetchImageRow(0, rec));
    EXPECT_FALSE(list.FetchImageRow(3, rec));
    ASSERT_TRUE(list.FetchImageRow(2, rec));
    const auto before = CellsOf(file);
    EXPECT_FALSE(list.StoreImageRow(0, rec));
    EXPECT_FALSE(list.StoreImageRow(3, rec));
    ASSERT_TRUE(list.SaveWorkbook());
    EXPECT_EQ(CellsOf(file), before);
}

// The list holds no copy of the rows: a row is read as the sheet holds it
// when it is asked for.
TEST_F(ImageRowListTest, ARowIsReadAsTheSheetHoldsItNow)
{
    Open({"1", "2"});
    ASSERT_TRUE(form.Copy2ExcelAsStringNormal("9", 40, 2));
    entry::IMAGEDATASET rec;
    ASSERT_TRUE(list.FetchImageRow(2, rec));
    EXPECT_EQ(rec.Figure[1], "09");
    ASSERT_TRUE(list.FetchImageRow(1, rec));
    EXPECT_EQ(rec.Figure[1], "05");
}

// Column 35 says 2, 2 and nothing: the running numbers name no row. A
// picture's rewrite still goes to its own sheet row, never to the header or
// to the row the number names.
TEST_F(ImageRowListTest, ARewriteLandsInTheRowsOwnPositionWhateverColumn35Says)
{
    Open({"2", "2", ""});
    const std::string oldKey = KeyOfRow(3);
    const std::string oldPath = images + "/" + oldKey;
    const std::string newPath = images + "/W1/03/0815/Awaren/Hungary/Testsite/0012a/P007.11.0815.gif";
    const entry::PicturePlan plan = entry::PlanPictureRows(index, oldPath, newPath);
    ASSERT_EQ(plan.follow, entry::RowFollow::Follows);
    ASSERT_EQ(plan.rows.size(), 1u);
    EXPECT_EQ(plan.rows[0].position, 3u);
    ASSERT_TRUE(entry::ApplyPicturePlan(index, plan));
    ASSERT_TRUE(list.SaveWorkbook());

    EXPECT_EQ(CellOnDisk(file, 40, 3), "11");
    EXPECT_EQ(CellOnDisk(file, 40, 2), "6");
    EXPECT_EQ(CellOnDisk(file, 40, 1), "5");
    EXPECT_EQ(CellOnDisk(file, 40, 0), "H40");
    EXPECT_EQ(CellOnDisk(file, 40, 4), "");
    // The list and the index follow.
    EXPECT_EQ(index.RowsOfPicture(newPath), Rows{3});
    EXPECT_TRUE(index.RowsOfPicture(oldPath).empty());
    entry::IMAGEDATASET rec;
    ASSERT_TRUE(list.FetchImageRow(3, rec));
    EXPECT_EQ(rec.Figure[1], "11");
}

// After a folder rename the rescan rewrites the rows of the pictures below
// the folder's new place, in the list and on disk.
TEST_F(ImageRowListTest, TheFolderRescanRewritesTheRowsBelowTheMovedFolder)
{
    Open({"1", "2", "3"});
    for (std::uint32_t position = 1; position <= 3; ++position) {
        const std::string picture = images + "/" + KeyOfRow(position);
        fs::create_directories(fs::path(picture).parent_path());
        testing_support::WriteFile(picture, "gif " + std::to_string(position));
    }
    const std::string oldFolder = images + "/W1/03/0815/Awaren/Hungary/Testsite/0012a";
    const std::string newFolder = images + "/W1/03/0815/Awaren/Hungary/Testsite/0013b";
    ASSERT_FALSE(core::MoveFileNoReplace(oldFolder, newFolder));
    const entry::RescanResult result = entry::RescanImageFolders(index, oldFolder, newFolder);
    EXPECT_EQ(result.rowsRewritten, 3u);
    ASSERT_TRUE(list.SaveWorkbook());
    for (std::uint32_t row = 1; row <= 3; ++row) {
        EXPECT_EQ(CellOnDisk(file, 29, row), "13") << row;
        EXPECT_EQ(CellOnDisk(file, 30, row), "b") << row;
        EXPECT_EQ(CellOnDisk(file, 53, row), "0815") << row;
    }
    EXPECT_EQ(index.RowsOfPicture(newFolder + "/P007.06.0815.gif"), Rows{2});
}

TEST(ImageRowListBlank, TheBlankRecordIsNeverIndexed)
{
    const entry::IMAGEDATASET& blank = ImageRowList::BlankRecord();
    EXPECT_EQ(blank.DirKey, "zzzzzz");
    EXPECT_EQ(blank.FileKey, "zzzzzz");
    EXPECT_EQ(blank.FindUnitLetter, entry::UnindexedFindUnitLetter);
}

}  // namespace
}  // namespace browser
