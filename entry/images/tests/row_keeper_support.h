/*
 * Stores records through the input mask and then runs image browser operations on the resulting
 * job. Storing comes first: the index and the keeper are made together when the keeper is first
 * asked for, from the rows there are by then. Where a picture should lie is composed from a row's
 * cells, read either from the open workbook or from the file on disk, so that a test can hold
 * memory, disk and the files against each other.
 */
#pragma once
// A job whose rows and pictures the input mask stored, and the image
// browser's operations on it.

#include "entry/images/form_image_rows.h"
#include "entry/images/image_index.h"
#include "entry/images/image_path.h"
#include "entry/images/row_keeper.h"
#include "entry/images/tests/folder_trash.h"
#include "entry/mask/mask_controller.h"
#include "entry/mask/tests/mask_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace entry::keeper_testing {

using entry_testing::FolderTrash;
using entry_testing::MaskJob;
using entry_testing::RecordingView;

// 5 March 2007, as tm_mon counts from 0.
inline std::tm FixedTime()
{
    std::tm when{};
    when.tm_year = 2007 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 5;
    return when;
}

// The order of the members counts: mask is built from job and view, and the keeper from index and
// trash. Destruction runs backwards, so the keeper goes before what it was built on.
struct KeeperJob {
    KeeperJob() : mask(job.defs, *job.form, view, FixedTime, MaskJob::ModificationTime), trash(job.Base() + "/Trash")
    {
        mask.ShowRowInMask();
    }

    // Stores a record with these fields changed and answers its picture.
    std::string Store(const std::map<std::string, std::string>& changes)
    {
        job.PutGif("cut.gif");
        MaskFields fields = view.shown;
        for (const auto& [control, text] : MaskJob::Fields(changes))
            fields[control] = text;
        mask.SaveButtonClick(fields);
        // EXPECT and not ASSERT, because a fatal assertion cannot return from a function that
        // answers a string.
        EXPECT_NE(mask.LastSave(), SaveOutcome::NothingSaved);
        // A record saved in input mode is appended, so its row is the last one.
        return Picture(job.form->WorkbookRows);
    }

    // The picture the open workbook's row names.
    std::string Picture(std::uint32_t row)
    {
        DATASET cells;
        job.form->WorksheetToRow(row, cells);
        return ComposeImagePath(job.defs.folders.ImagesFolder, job.defs.SitePathMode, cells).NormalisedPath();
    }

    // The pictures the rows of the workbook file name.
    std::vector<std::string> PicturesOnDisk()
    {
        std::vector<std::string> pictures;
        for (const DATASET& cells : job.RowsOnDisk())
            pictures.push_back(
                ComposeImagePath(job.defs.folders.ImagesFolder, job.defs.SitePathMode, cells).NormalisedPath());
        return pictures;
    }

    // The index, built once after the records are stored, and the keeper.
    RowKeeper& Keeper()
    {
        // Later calls hand out the same keeper, so its index has to follow each operation by
        // itself; nothing here builds it again.
        if (!keeper) {
            rows = std::make_unique<FormImageRows>(*job.form);
            index = std::make_unique<ImageIndex>(*rows, job.defs.folders.ImagesFolder, job.defs.SitePathMode);
            EXPECT_TRUE(index->Build());
            keeper = std::make_unique<RowKeeper>(
                *index, trash, job.form->Journal(), [this](const std::string& line) { log.push_back(line); },
                [this](const std::string& line) { crashLog.push_back(line); });
        }
        return *keeper;
    }

    KeepOutcome Perform(KeepOperation operation, std::vector<std::string> sources, std::string destination)
    {
        return Keeper().Perform({operation, std::move(sources), std::move(destination)});
    }

    MaskJob job;
    RecordingView view;
    MaskController mask;
    FolderTrash trash;
    std::unique_ptr<FormImageRows> rows;
    std::unique_ptr<ImageIndex> index;
    std::unique_ptr<RowKeeper> keeper;
    std::vector<std::string> log;
    std::vector<std::string> crashLog;
};

inline std::string FolderOf(const std::string& path)
{
    return std::filesystem::path(path).parent_path().string();
}

inline std::string NameOf(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

}  // namespace entry::keeper_testing
