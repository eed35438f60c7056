// The folders of the mask's Browse buttons and the items an operation of the
// image browser touches, on a temporary image tree.

#include "entry/images/image_path.h"
#include "entry/mask/mask_browse.h"
#include "entry/mask/tests/mask_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using entry_testing::MaskJob;
using entry_testing::RecordingView;

struct AmongCase {
    const char* path;
    std::vector<std::string> items;
    bool among;
};

class PathAmongItemsTest : public ::testing::TestWithParam<AmongCase> {};

TEST_P(PathAmongItemsTest, ThePathIsAnItemOrLiesBelowOne)
{
    EXPECT_EQ(entry::PathAmongItems(GetParam().path, GetParam().items), GetParam().among);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PathAmongItemsTest,
    ::testing::Values(AmongCase{"/i/W1/a.gif", {"/i/W1/a.gif"}, true},
                      AmongCase{"/i/W1/a.gif", {"/x", "/i/W1"}, true},
                      AmongCase{"/i//W1/a.gif", {"/i/W1/"}, true},
                      AmongCase{"/i/W1/a.gif", {"/i/W"}, false},           // a name beginning alike
                      AmongCase{"/i/W1/a.gif", {"/i/W1/a.gif.bak"}, false},
                      AmongCase{"/i/W1", {"/i/W1/a.gif"}, false},          // the item lies below the path
                      AmongCase{"/i/W1/a.gif", {}, false},
                      AmongCase{"/i/W1/a.gif", {"/"}, true}));

TEST(BrowseFindUnitFolderTest, TheNearestExistingFolderOfTheRowsPicture)
{
    MaskJob job;
    RecordingView view;
    entry::MaskController mask(job.defs, *job.form, view, [] { return std::tm{}; });
    mask.GetAllFromMask(MaskJob::Fields());
    entry::DATASET row;
    entry::MaskToRow(job.defs, row);
    const entry::ComposedImagePath picture =
        entry::ComposeImagePath(job.defs.folders.ImagesFolder, job.defs.SitePathMode, row);
    const fs::path folder = picture.folder;

    // No folder of the record yet: the images folder, the nearest that exists.
    EXPECT_EQ(entry::BrowseFindUnitFolder(job.defs, row), job.Images());
    fs::create_directories(folder.parent_path());
    EXPECT_EQ(entry::BrowseFindUnitFolder(job.defs, row), folder.parent_path().string());
    fs::create_directories(folder);
    EXPECT_EQ(entry::BrowseFindUnitFolder(job.defs, row), folder.string());
    // What the mask shows, not what the current row held before.
    EXPECT_EQ(mask.BrowseKomplexClick(MaskJob::Fields()), folder.string());
    EXPECT_EQ(mask.BrowseTemp1(), job.defs.folders.TempFolder);

    // A field that would lead out of its folder: the images folder.
    row.Cell[28] = "..";
    EXPECT_EQ(entry::BrowseFindUnitFolder(job.defs, row), job.Images());
}

}  // namespace
