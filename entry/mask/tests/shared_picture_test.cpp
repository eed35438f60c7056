// Two rows whose texts differ only in where an empty path part stands (site
// folder "" with site "X", site folder "X" with site "") name one picture
// file. Whatever would take that picture from one row is refused, naming the
// other row, and changes nothing; an edit that only moves the empty part
// keeps the picture where it is.

#include "entry/mask/edit_mode.h"

#include "entry/mask/tests/edit_mode_fixture.h"

#include <gtest/gtest.h>

namespace entry {
namespace {

using entry_testing::EditModeTest;
using entry_testing::FieldChanges;
using testing_support::DialogRecorder;
using testing_support::Exists;
using testing_support::ReadFile;

constexpr int SiteTypeColumn = 25, SiteFolderColumn = 26, SiteColumn = 28;

class SharedPicture : public EditModeTest {
protected:
    SharedPicture()
    {
        // An installation where site type, site folder and site may stay
        // empty, so that the operations' field checks pass.
        job.defs.fieldMapping.Necessary[SiteTypeColumn].clear();
        job.defs.fieldMapping.Necessary[SiteFolderColumn].clear();
        job.defs.fieldMapping.Necessary[SiteColumn].clear();
        job.defs.jobs.CurrentJob.ScansDirectory = job.Base() + "/Scans";
    }

    void SetUp() override
    {
        MakeRows({{{"SiteTypeComboBox", ""}, {"FuOComboBox", "X"}}, {{"SiteTypeComboBox", "X"}, {"FuOComboBox", ""}}});
        ASSERT_NE(Picture(1), Picture(2));
        ASSERT_EQ(NormalisedImagePath(Picture(1)), NormalisedImagePath(Picture(2)));
        ASSERT_EQ(Tree().size(), 1u);
        edit.EditRadioButtonClick();
        tree = Tree();
        disk = Disk();
    }

    // The fields the mask shows, with changes typed in (which marks the
    // record edited, as the field editors do).
    MaskFields Typed(const FieldChanges& changes)
    {
        mask.State().RecordUnchanged = false;
        MaskFields fields = view.shown;
        for (const auto& [control, text] : changes)
            fields[control] = text;
        return fields;
    }

    // The operation chosen on the shown row and started; the graphics
    // program leaves one new picture in Temp.
    InputStart Start(void (EditModeController::*choose)())
    {
        (edit.*choose)();
        mask.SetGraphicsRunner([this](const std::string&, const std::string&) {
            job.PutGif("new.gif");
            return 0;
        });
        return mask.InputRadioButtonClick();
    }

    // One message naming the operation, both rows and the picture; the
    // workbook on disk and the image tree as they were.
    void ExpectRefused(const DialogRecorder& recorder, const std::string& operation, std::uint32_t row,
                       std::uint32_t other)
    {
        ASSERT_EQ(recorder.dialogs().size(), 1u);
        const std::string& text = recorder.dialogs()[0].text;
        EXPECT_NE(text.find(operation + " refused for row " + std::to_string(row) + ": row " + std::to_string(other) +
                            " names the same picture"),
                  std::string::npos)
            << text;
        // The picture as the file system names it, without the empty part.
        EXPECT_NE(text.find(NormalisedImagePath(Picture(row))), std::string::npos) << text;
        EXPECT_EQ(text.find("//"), std::string::npos) << text;
        EXPECT_EQ(Tree(), tree);
        EXPECT_EQ(Disk(), disk);
        EXPECT_EQ(job.form->WorkbookRows, 2u);
        EXPECT_EQ(trash.Held(), 0);
    }

    std::map<std::string, std::string> tree;
    std::string disk;
};

TEST_F(SharedPicture, DeleteAndUndoAreRefusedNamingTheOtherRow)
{
    const struct {
        const char* operation;
        std::uint32_t row, other;
    } cases[] = {{"Delete", 1, 2}, {"Delete", 2, 1}, {"Undo", 2, 1}};
    for (const auto& c : cases) {
        ASSERT_TRUE(edit.GotoButtonClick(std::to_string(c.row)));
        DialogRecorder recorder;
        EXPECT_FALSE(std::string(c.operation) == "Delete" ? edit.DelButtonClick() : edit.UndoLastSave());
        ExpectRefused(recorder, c.operation, c.row, c.other);
    }
}

TEST_F(SharedPicture, ReplaceAndDivideAreRefusedAndTheNewPictureWaits)
{
    const struct {
        const char* operation;
        void (EditModeController::*choose)();
        InputStart started;
    } cases[] = {{"Replace", &EditModeController::ReplaceImageClick, InputStart::Replace},
                 {"Divide", &EditModeController::SeparateImageClick, InputStart::Divide}};
    for (const auto& c : cases) {
        edit.EditRadioButtonClick();
        ASSERT_TRUE(edit.GotoButtonClick("1"));
        ASSERT_EQ(Start(c.choose), c.started);
        DialogRecorder recorder;
        mask.SaveButtonClick(view.shown);
        ExpectRefused(recorder, c.operation, 1, 2);
        EXPECT_TRUE(Exists(job.Temp() + "/new.gif"));
        std::filesystem::remove(job.Temp() + "/new.gif");
    }
}

TEST_F(SharedPicture, AnEditThatMovesTheSharedPictureIsRefused)
{
    ASSERT_TRUE(edit.GotoButtonClick("2"));
    DialogRecorder recorder;
    mask.SaveButtonClick(Typed({{"KomplexEdit", "13"}}));
    ExpectRefused(recorder, "Save", 2, 1);
}

TEST_F(SharedPicture, AnEditThatOnlyMovesTheEmptyPartKeepsThePictureWhereItIs)
{
    ASSERT_TRUE(edit.GotoButtonClick("1"));
    DialogRecorder recorder;
    mask.SaveButtonClick(Typed({{"SiteTypeComboBox", "X"}, {"FuOComboBox", ""}, {"KommentarEdit", "seen"}}));
    EXPECT_TRUE(recorder.dialogs().empty());
    EXPECT_EQ(Tree(), tree);
    EXPECT_EQ(ColumnOnDisk(SiteFolderColumn), (std::vector<std::string>{"X", "X"}));
    EXPECT_EQ(ColumnOnDisk(49), (std::vector<std::string>{"seen", ""}));
}

// An edit onto the place of a row whose picture is missing would make the
// two rows share the moved picture.
TEST_F(EditModeTest, AnEditOntoThePlaceAnotherRowNamesIsRefused)
{
    MakeRows({{{"Abb1Edit", "10"}}, {{"Abb1Edit", "11"}}}, {2});
    edit.EditRadioButtonClick();
    ASSERT_TRUE(edit.GotoButtonClick("1"));
    const auto tree = Tree();
    const std::string disk = Disk();
    DialogRecorder recorder;
    MaskFields fields = view.shown;
    fields["Abb1Edit"] = "11";
    mask.State().RecordUnchanged = false;  // typed in
    mask.SaveButtonClick(fields);
    ASSERT_EQ(recorder.dialogs().size(), 1u);
    EXPECT_NE(recorder.dialogs()[0].text.find("Save refused for row 1: row 2 names the same picture"),
              std::string::npos)
        << recorder.dialogs()[0].text;
    EXPECT_EQ(Tree(), tree);
    EXPECT_EQ(Disk(), disk);
}

}  // namespace
}  // namespace entry
