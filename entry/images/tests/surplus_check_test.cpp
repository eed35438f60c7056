/*
 * Checks SurplusImageCheck against real picture files in a temporary job's images folder. The
 * fixture stores one workbook row together with the picture that row leads to, so a plain check of
 * co-worker W1 and batch 03 finds nothing surplus. Tests then add pictures or alter rows, run the
 * check, and read its findings from sheet 2 of the workbook, one row per find starting at row 1.
 * The return value is the number of finds, or -1 when the folder names are refused.
 */
#include "entry/images/surplus_check.h"

#include "entry/images/image_path.h"
#include "entry/mask/tests/mask_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <vector>

namespace entry {
namespace {

using entry_testing::MaskJob;
using testing_support::DialogRecorder;

class SurplusCheck : public ::testing::Test {
protected:
    SurplusCheck()
    {
        // One row whose picture is stored where it belongs.
        DATASET row;
        // These columns make up the folder held in unit: 54, 55 and 53 give W1/03/Q1, columns 1,
        // 26 and 28 the place names, and 29 with 30 gives 0012a.
        for (const auto& [column, text] : std::map<int, std::string>{
                 {1, "Awaren"}, {26, "Settlement"}, {28, "Testsite"}, {29, "0012"}, {30, "a"}, {35, "1"},
                 {37, "7"}, {39, "P"}, {40, "0"}, {53, "Q1"}, {54, "W1"}, {55, "03"}})
            row.Cell[column] = text;
        job.form->WriteRowAt(1, row);
        job.form->WorkbookRows = 1;
        // The path is composed from the row itself, so it must come after the cells are filled;
        // without this file the row would have no picture.
        Put(ComposeImagePath(job.defs.folders.ImagesFolder, job.defs.SitePathMode, row).FullPath());
        // A fixed date and time makes columns 56 and 57 of the report predictable.
        hooks.dateAndTime = [](std::int64_t) { return std::make_pair(std::string("5.3.07"), std::string("9:04")); };
    }

    void Put(const std::string& path) const
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        testing_support::WriteFile(path, entry_testing::TinyGif());
    }

    // Takes column numbers as DATASET counts them, from 1, while the sheet counts columns from 0;
    // the row number passes through unchanged.
    std::string Cell(int column, std::uint32_t row) const
    {
        return job.form->Book().Sheet(2).CellText(static_cast<std::uint32_t>(column - 1), row);
    }

    DialogRecorder dialogs;
    MaskJob job;
    SurplusCheckHooks hooks;
    const std::string unit = "W1/03/Q1/Awaren/Settlement/Testsite/0012a/";
};

// The added picture lies in the folder of the fixture's row, so only its file name sets it apart
// from the expected one. The rows held by the form are copied first, because the check must leave
// them as they were.
TEST_F(SurplusCheck, ReportsOnlyPicturesNoRowExpects)
{
    Put(job.Images() + "/" + unit + "Abb011b.03a-05b.Q1.gif");
    const DATASET shown = job.form->CurrentRow;
    const DATASET readBack = job.form->ReadBackRow;

    EXPECT_EQ(SurplusImageCheck(job.defs, *job.form, "W1", "03", hooks), 1);

    ASSERT_EQ(dialogs.dialogs().size(), 1u);
    EXPECT_EQ(dialogs.dialogs()[0].text, SurplusCheckNotice);
    // Folder and file name are taken apart into columns: 0012a becomes 12 and a, and
    // Abb011b.03a-05b becomes Abb, 11, b, 3, a, a hyphen, 5 and b. Leading zeros go because
    // numbers are stored as numbers; index 36 below is column 37.
    const std::pair<int, std::string> expected[] = {
        {PictureErrorColumn, "Error n.f."}, {1, "Awaren"}, {26, "Settlement"}, {28, "Testsite"}, {29, "12"}, {30, "a"},
        {37, "11"},        {38, "b"},     {39, "Abb"},        {40, "3"},        {41, "a"},  {42, "-"},
        {43, "5"},         {44, "b"},     {53, "Q1"},         {54, "W1"},       {55, "3"},  {56, "5.3.07"},
        {57, "9:04"}};
    for (const auto& [column, text] : expected)
        EXPECT_EQ(Cell(column, 1), text) << column;
    EXPECT_EQ(job.form->Book().Sheet(2).TypeOf(36, 1), platform::CellType::Number);
    EXPECT_EQ(job.form->CurrentRow, shown);
    EXPECT_EQ(job.form->ReadBackRow, readBack);
}

// The composed path of a row with an empty part holds "//", the walk never
// does: the row's own picture is still found.
TEST_F(SurplusCheck, ARowWithAnEmptyPathPartFindsItsOwnPicture)
{
    const struct {
        int sitePathMode;
        std::map<int, std::string> changes;
    } cases[] = {
        {2, {{26, ""}}},
        {2, {{26, ""}, {28, ""}}},
        {0, {{27, ""}}},
        {0, {{26, ""}, {27, "R"}}},
        {2, {{53, ""}, {39, "Abb"}}},
    };
    for (const auto& c : cases) {
        job.defs.SitePathMode = c.sitePathMode;
        DATASET row;
        job.form->WorksheetToRow(1, row);
        // Gives the copied row a picture number other than the first row's 0.
        row.Cell[40] = "9";
        for (const auto& [column, text] : c.changes)
            row.Cell[column] = text;
        ASSERT_TRUE(job.form->WriteRowAt(2, row));
        job.form->WorkbookRows = 2;
        const auto path = ComposeImagePath(job.defs.folders.ImagesFolder, c.sitePathMode, row);
        ASSERT_NE(path.FullPath().find("//"), std::string::npos);
        // The file system takes "//" as one slash, so the file lies one level higher than the
        // composed path suggests, and the walk meets it with single slashes.
        Put(path.FullPath());
        EXPECT_EQ(SurplusImageCheck(job.defs, *job.form, "W1", "03", hooks), 0) << path.FullPath();
        // The next case overwrites row 2, after which no row would expect this picture and it
        // would be counted as surplus.
        std::filesystem::remove(path.FullPath());
    }
    EXPECT_EQ(job.form->Book().Sheet(2).LastRow(), 0u);
}

// The fixture's own picture gives the first line, so folders without a surplus picture are shown
// too. Strf/deeper is cut back to Strf/, and the co-worker's folder is left out.
TEST_F(SurplusCheck, ShowsEachFindUnitFolderInTheStatusLine)
{
    Put(job.Images() + "/W1/03/Q1/Awaren/Settlement/Testsite/0013/P001.01.Q1.gif");
    Put(job.Images() + "/W1/03/Q2/Awaren/Settlement/Testsite/Strf/deeper/P001.01.Q2.gif");
    std::vector<std::pair<std::string, std::string>> shown;
    hooks.status = [&](const std::string& label, const std::string& folders) { shown.emplace_back(label, folders); };
    SurplusImageCheck(job.defs, *job.form, "W1", "03", hooks);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"ImagePath: ", "03/Q1/Awaren/Settlement/Testsite/0012a/"},
        {"ImagePath: ", "03/Q1/Awaren/Settlement/Testsite/0013/"},
        {"ImagePath: ", "03/Q2/Awaren/Settlement/Testsite/Strf/"},
    };
    EXPECT_EQ(shown, expected);
}

// The picture is still surplus at the second check, so it is reported again, in row 2, and row 1
// stays.
TEST_F(SurplusCheck, ASecondCheckReportsBelowTheFirst)
{
    Put(job.Images() + "/" + unit + "P008.01.Q1.gif");
    EXPECT_EQ(SurplusImageCheck(job.defs, *job.form, "W1", "03", hooks), 1);
    EXPECT_EQ(SurplusImageCheck(job.defs, *job.form, "W1", "03", hooks), 1);
    EXPECT_EQ(Cell(37, 1), "8");
    EXPECT_EQ(Cell(37, 2), "8");
    EXPECT_EQ(job.form->Book().Sheet(2).LastRow(), 2u);
}

// 3a stays text where 03 would become the number 3. The twenty digits before the x exceed a signed
// 64-bit integer and the precision of a double, yet must come back exactly.
TEST_F(SurplusCheck, FolderNamesThatAreNoNumbersAreWrittenAsText)
{
    Put(job.Images() + "/W1/3a/Q1/Awaren/S/T/12345678901234567890x/P1.01.Q1.gif");
    EXPECT_EQ(SurplusImageCheck(job.defs, *job.form, "W1", "3a", hooks), 1);
    EXPECT_EQ(Cell(55, 1), "3a");
    EXPECT_EQ(job.form->Book().Sheet(2).TypeOf(54, 1), platform::CellType::Text);
    EXPECT_EQ(Cell(29, 1), "12345678901234567890");
}

// Both pictures would count as surplus if the walk reached them, so a result of 0 shows that
// neither folder was entered.
TEST_F(SurplusCheck, WalksNeitherLinkedNorHiddenFolders)
{
    Put(job.Base() + "/outside/Q1/P1.01.Q1.gif");
    std::filesystem::create_directory_symlink(job.Base() + "/outside", job.Images() + "/W1/03/linked");
    Put(job.Images() + "/W1/03/.hidden/P2.01.Q1.gif");
    EXPECT_EQ(SurplusImageCheck(job.defs, *job.form, "W1", "03", hooks), 0);
}

// With no rows left, the fixture's own picture becomes the surplus one. The report goes to sheet
// index 2, so the workbook must grow from one sheet to three.
TEST_F(SurplusCheck, AddsTheReportSheetWhenTheWorkbookHasNone)
{
    job.form->Book() = platform::Workbook();
    job.form->Book().AddSheet("Records");
    job.form->WorkbookRows = 0;
    EXPECT_EQ(SurplusImageCheck(job.defs, *job.form, "W1", "03", hooks), 1);
    ASSERT_EQ(job.form->Book().SheetCount(), 3);
    EXPECT_EQ(Cell(PictureErrorColumn, 1), "Error n.f.");
}

TEST_F(SurplusCheck, RefusesAFolderOutsideTheImagesFolder)
{
    // W1/03 with Q1 stays inside the images folder but is refused as well: each argument must be a
    // single folder name, not empty.
    for (const auto& [coWorker, batch] : {std::pair<std::string, std::string>{"..", "Params"}, {"W1", "../.."},
                                          {"W1/03", "Q1"}, {"", "03"}}) {
        // A recorder for each case, so that the count of one dialog covers this case alone.
        DialogRecorder recorder;
        EXPECT_EQ(SurplusImageCheck(job.defs, *job.form, coWorker, batch, hooks), -1) << coWorker << batch;
        ASSERT_EQ(recorder.dialogs().size(), 1u);
        EXPECT_NE(recorder.dialogs()[0].text.find("not a co-worker and batch folder"), std::string::npos);
    }
    EXPECT_EQ(job.form->Book().Sheet(2).LastRow(), 0u);
}

}  // namespace
}  // namespace entry
