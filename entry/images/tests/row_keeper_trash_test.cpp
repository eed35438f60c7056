// Deletes in the image browser go to the user's desktop trash (here one in a
// temporary XDG_DATA_HOME): a picture no row names goes without a question;
// one a row names only after Yes, and its row stays as it was.

#include "entry/images/tests/row_keeper_support.h"

#include "core/text_file.h"
#include "entry/images/trash.h"
#include "platform/tests/scoped_env.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace entry {
namespace {

namespace fs = std::filesystem;
using keeper_testing::FolderOf;
using keeper_testing::KeeperJob;
using keeper_testing::NameOf;

TEST(RowKeeperDelete, PutsPicturesAndFoldersIntoTheDesktopTrash)
{
    testing_support::DialogRecorder dialogs;
    KeeperJob k;
    const std::string named = k.Store({{"Abb1Edit", "10"}});
    // The trash in the job's folder, on the pictures' file system.
    ScopedEnv home{"HOME", k.job.Base()};
    ScopedEnv dataHome{"XDG_DATA_HOME", k.job.Base() + "/data"};
    const std::string loose = FolderOf(named) + "/P099.99.Q1.gif";
    testing_support::WriteFile(loose, "no row");
    const std::string emptyFolder = FolderOf(FolderOf(named)) + "/0077";
    fs::create_directories(emptyFolder + "/inner");
    const std::string workbookBefore = core::ReadWholeFile(k.job.WorkbookFile());

    FormImageRows rows(*k.job.form);
    ImageIndex index(rows, k.job.defs.folders.ImagesFolder, k.job.defs.SitePathMode);
    ASSERT_TRUE(index.Build());
    DesktopTrash trash;
    RowKeeper keeper(index, trash, k.job.form->Journal(), {}, {});

    auto outcome = keeper.Perform({KeepOperation::Delete, {loose, emptyFolder}, ""});
    EXPECT_TRUE(dialogs.dialogs().empty());
    EXPECT_EQ(outcome.items[0].result, KeptResult::Done);
    EXPECT_EQ(outcome.items[1].result, KeptResult::Done);
    const std::string files = k.job.Base() + "/data/Trash/files/";
    EXPECT_EQ(core::ReadWholeFile(files + NameOf(loose)), "no row");
    EXPECT_TRUE(fs::is_directory(files + "0077/inner"));
    EXPECT_FALSE(fs::exists(loose));

    // A picture a row names: No keeps it, Yes deletes it and keeps the row.
    outcome = keeper.Perform({KeepOperation::Delete, {named}, ""});
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_TRUE(fs::exists(named));
    dialogs.Answer(core::DialogButton::Yes);
    outcome = keeper.Perform({KeepOperation::Delete, {named}, ""});
    EXPECT_EQ(outcome.items[0].result, KeptResult::Done);
    EXPECT_EQ(outcome.items[0].rowsLeft, 1u);
    EXPECT_FALSE(fs::exists(named));
    EXPECT_TRUE(fs::exists(files + NameOf(named)));
    EXPECT_EQ(k.PicturesOnDisk(), std::vector<std::string>{named});
    EXPECT_EQ(core::ReadWholeFile(k.job.WorkbookFile()), workbookBefore);
}

}  // namespace
}  // namespace entry
