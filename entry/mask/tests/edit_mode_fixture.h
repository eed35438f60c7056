#pragma once
// A job with rows and their pictures in a temporary image tree, the input
// mask's controller and edit mode's controller on it, a trash in a folder of
// the test and a window stand-in that records what edit mode shows.

#include "entry/images/tests/folder_trash.h"
#include "entry/mask/edit_mode.h"
#include "entry/images/image_path.h"
#include "entry/mask/tests/mask_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace entry_testing {

class RecordingEditView : public entry::EditModeView {
public:
    void ShowMoveButtons(const entry::MoveButtons& shown) override { buttons = shown; }
    void ShowSortOrder(std::uint8_t activeOrder, const entry::OrderCaptions& shown) override
    {
        order = activeOrder;
        captions = shown;
    }
    void EnableEditNavigation(bool enable) override { navigation = enable; }
    void SetSearchMode(bool on) override { searching = on; }
    void CheckPicturesLater() override { ++checkRequests; }

    entry::MoveButtons buttons;
    int checkRequests = 0;
    std::uint8_t order = 255;
    entry::OrderCaptions captions;
    bool navigation = false;
    bool searching = false;
};

using FieldChanges = std::map<std::string, std::string>;

class EditModeTest : public ::testing::Test {
protected:
    EditModeTest()
        : mask(job.defs, *job.form, view, [] { return std::tm{}; }, MaskJob::ModificationTime),
          edit(job.defs, *job.form, mask, view, editView, trash, [this](const std::string& line) { log.push_back(line); })
    {
        job.defs.settings.GraphicsProgrammPath = "/usr/bin/graphics";
    }

    // Rows 1..n of the changes to the standard record (MaskJob::Fields),
    // saved to disk, each with its picture ("picture N") unless its sheet row
    // is in missing.
    void MakeRows(const std::vector<FieldChanges>& rows, const std::set<std::uint32_t>& missing = {})
    {
        entry::TXLSForm& form = *job.form;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const auto sheetRow = static_cast<std::uint32_t>(i + 1);
            mask.GetAllFromMask(MaskJob::Fields(rows[i]));
            entry::DATASET row;
            entry::MaskToRow(job.defs, row);
            row.Cell[35] = std::to_string(sheetRow);
            ASSERT_TRUE(form.WriteRowAt(sheetRow, row));
            form.WorkbookRows = sheetRow;
            if (!missing.contains(sheetRow)) {
                const std::string path = Picture(sheetRow);
                std::filesystem::create_directories(std::filesystem::path(path).parent_path());
                testing_support::WriteFile(path, "picture " + std::to_string(sheetRow));
            }
        }
        ASSERT_TRUE(form.SaveExcelFile());
    }

    // Rows with these quotations (figure 05, 06, ... in turn).
    void MakeQuotations(const std::vector<std::string>& quotations, const std::set<std::uint32_t>& missing = {})
    {
        std::vector<FieldChanges> rows;
        for (std::size_t i = 0; i < quotations.size(); ++i)
            rows.push_back({{"ZitatEdit", quotations[i]}, {"Abb1Edit", std::to_string(10 + i)}});
        MakeRows(rows, missing);
    }

    // The picture path of a row as the open workbook holds it.
    std::string Picture(std::uint32_t sheetRow)
    {
        entry::DATASET row;
        job.form->WorksheetToRow(sheetRow, row);
        return PictureOf(row);
    }
    std::string PictureOf(const entry::DATASET& row) const
    {
        return entry::ComposeImagePath(job.defs.folders.ImagesFolder, job.defs.SitePathMode, row).FullPath();
    }

    // Every picture below the images folder, with its content.
    std::map<std::string, std::string> Tree() const
    {
        std::map<std::string, std::string> tree;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(job.Images())) {
            if (entry.is_regular_file())
                tree[entry.path().string()] = testing_support::ReadFile(entry.path());
        }
        return tree;
    }
    std::string Disk() const { return testing_support::ReadFile(job.WorkbookFile()); }

    // Columns of the rows on disk.
    std::vector<std::string> ColumnOnDisk(int column)
    {
        std::vector<std::string> texts;
        for (const auto& row : job.RowsOnDisk())
            texts.push_back(row.Cell[static_cast<std::size_t>(column)]);
        return texts;
    }

    testing_support::DialogRecorder dialogs;
    MaskJob job;
    RecordingView view;
    RecordingEditView editView;
    FolderTrash trash{job.Base() + "/Trash"};
    std::vector<std::string> log;
    entry::MaskController mask;
    entry::EditModeController edit;
};

}  // namespace entry_testing
