// The index over the rows the input mask saves: every stored picture is found
// at its row, whatever the fields held when it was saved.

#include "entry/images/form_image_rows.h"
#include "entry/images/image_index.h"
#include "entry/images/image_rescan.h"
#include "entry/mask/mask_controller.h"
#include "entry/mask/tests/mask_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace entry {
namespace {

using entry_testing::MaskJob;
using entry_testing::RecordingView;

// The date handed to the mask does not vary between runs. tm_year counts from 1900 and tm_mon from
// 0, so month 2 with day 5 is 5 March 2007.
std::tm FixedTime()
{
    std::tm when{};
    when.tm_year = 2007 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 5;
    return when;
}

class SavedRows : public testing::Test {
protected:
    // The mask is built from job and view, so both must stay declared before it. ShowRowInMask
    // runs here because Save starts each record from view.shown.
    SavedRows() : mask(job.defs, *job.form, view, FixedTime, MaskJob::ModificationTime) { mask.ShowRowInMask(); }

    // Saves one record in input mode with these fields changed; the test
    // fails when nothing was saved.
    void Save(const std::map<std::string, std::string>& changes)
    {
        job.PutGif("cut.gif");
        MaskFields fields = view.shown;
        for (const auto& [control, text] : MaskJob::Fields(changes))
            fields[control] = text;
        mask.SaveButtonClick(fields);
        ASSERT_NE(mask.LastSave(), SaveOutcome::NothingSaved);
    }

    testing_support::DialogRecorder dialogs;
    MaskJob job;
    RecordingView view;
    MaskController mask;
};

TEST_F(SavedRows, AreEachFoundByThePathTheirPictureWasStoredAt)
{
    // The texts cover leading zeros, letters after digits, a bare zero, empty fields and both
    // signs of a figure range: text that could come out differently when a path is composed again
    // from the saved row.
    const std::vector<std::map<std::string, std::string>> records = {
        {},
        {{"TafelEdit", "0"}},
        {{"TafelEdit", "0007"}, {"Abb1Edit", "0"}},
        {{"TafelEdit", "12"}, {"TAlphaEdit", "bc"}},
        {{"TafelEdit", "1234"}, {"A1AlphaEdit", "a"}},
        {{"Abb1Edit", "5"}, {"bisComboBox", "-"}, {"Abb2Edit", "7"}, {"A2AlphaEdit", "b"}},
        {{"Abb1Edit", "5"}, {"bisComboBox", ","}, {"Abb2Edit", "6"}},
        {{"KomplexEdit", "7"}},
        {{"KomplexEdit", "00012"}, {"KAlphaEdit", ""}},
        {{"KomplexEdit", ""}, {"KAlphaEdit", ""}},
        {{"KomplexEdit", "12x"}, {"TafelEdit", "7b"}},
        {{"ZitatEdit", "0815"}, {"BearbeiterEdit", "07"}},
        {{"ChargeEdit", "3"}},
        {{"CultureComboBox", "Slavs"}, {"FuOComboBox", "Hill"}},
    };
    for (std::size_t i = 0; i < records.size(); ++i) {
        auto changes = records[i];
        // try_emplace leaves a figure the record sets itself, such as 0 or 5, and gives the others
        // 10 + i: record 0 gets 10, record 13 gets 23. That keeps the figures of the other records
        // apart.
        changes.try_emplace("Abb1Edit", std::to_string(10 + i));
        Save(changes);
    }
    ASSERT_EQ(job.form->WorkbookRows, records.size());

    FormImageRows rows(*job.form);
    ImageIndex index(rows, job.defs.folders.ImagesFolder, job.defs.SitePathMode);
    ASSERT_TRUE(index.Build());
    EXPECT_EQ(index.IndexedRows(), records.size());

    const PictureList stored = PicturesBelow(job.Images());
    // As many pictures as rows means that no save replaced another record's picture; the loop
    // below then demands exactly one row for each.
    ASSERT_EQ(stored.pictures.size(), records.size());
    std::vector<std::uint32_t> found;
    for (const std::string& picture : stored.pictures) {
        const auto rowsOfPicture = index.RowsOfPath(picture);
        ASSERT_EQ(rowsOfPicture.size(), 1u) << picture;
        found.push_back(rowsOfPicture[0]);
    }
    // The pictures need not come in row order, so the rows are sorted first. If they then read 1,
    // 2, 3 and so on, each row was found exactly once.
    std::sort(found.begin(), found.end());
    for (std::uint32_t row = 1; row <= records.size(); ++row)
        EXPECT_EQ(found[row - 1], row);
}

TEST_F(SavedRows, NeverIncludeTheHeaderRow)
{
    Save({});
    // The header row's texts compose a path of their own; no row has it.
    IMAGEDATASET header;
    ReadDataSetRow(std::as_const(job.form->Book()).Sheet(0), 0, core::BrowserProjectDefaults(), header);
    FormImageRows rows(*job.form);
    ImageIndex index(rows, job.defs.folders.ImagesFolder, job.defs.SitePathMode);
    ASSERT_TRUE(index.Build());
    const auto key = index.KeyOf(header);
    // Without a key the empty answer below would prove nothing about the header.
    ASSERT_TRUE(key.has_value());
    EXPECT_TRUE(index.RowsOfPath(*key).empty());
    // Positions count from 1; 0 is the header's row in the sheet and must be refused for reading
    // and writing alike.
    EXPECT_FALSE(rows.FetchImageRow(0, header));
    EXPECT_FALSE(rows.StoreImageRow(0, header));
    EXPECT_EQ(index.IndexedRows(), 1u);
}

}  // namespace
}  // namespace entry
