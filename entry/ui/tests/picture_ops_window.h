#pragma once
// The mask's window over a job whose rows have their pictures, with a
// trash of the test and the stand-in graphics program, for the tests of the
// picture operations, and what its status bars say.

#include "entry/ui/tests/mask_window_support.h"

#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace picture_ops {

using entry_testing::ClickOn;
using entry_testing::GraphicsStandIn;
using entry_testing::MaskJob;


constexpr int Figure1 = 40, RangeSign = 42, Figure2 = 43, RunningNumber = 35, Comment = 49,
              ErrorMark = entry::PictureErrorColumn, ExpectedPath = entry::ExpectedPictureColumn;
constexpr const char* PictureButtons[] = {"EditImage", "SeparateImage", "InsertImage", "ReplaceImage"};

// A job with rows of these figures and their pictures, the mask shown on it
// with a trash folder of the test, and the stand-in graphics program.
struct Window {
    explicit Window(const std::vector<std::map<std::string, std::string>>& rows)
    {
        job.defs.jobs.CurrentJob.ScansDirectory = job.Base() + "/Scans";
        job.defs.jobs.CurrentJob.ScansExtension = ".tif";
        mask.UseTrash(trash);
        entry_testing::AddPictureRows(job, mask, rows);
        mask.show();
    }

    std::vector<entry::DATASET> Rows() { return job.RowsOnDisk(); }
    std::vector<std::string> Column(int column)
    {
        std::vector<std::string> texts;
        for (const auto& row : Rows())
            texts.push_back(row.Cell[static_cast<std::size_t>(column)]);
        return texts;
    }
    // Every row on disk names a picture that is there.
    bool EveryRowHasItsPicture()
    {
        for (const auto& row : Rows()) {
            if (!std::filesystem::exists(entry_testing::PictureOf(job, row)))
                return false;
        }
        return true;
    }
    bool TempEmpty() const { return std::filesystem::is_empty(job.Temp()); }
    std::string Picture(std::size_t index) { return entry_testing::PictureOf(job, Rows().at(index)); }
    // The plate scan the plate group's Open button opens.
    void Scan()
    {
        std::filesystem::create_directories(job.Base() + "/Scans");
        testing_support::WriteFile(job.Base() + "/Scans/P007.tif", "scan");
    }
    // The text typed into a line edit, which is then left.
    void TypeText(const char* control, const std::string& text)
    {
        auto* edit = qobject_cast<QLineEdit*>(mask.Control(control));
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromStdString(text));
        emit edit->editingFinished();
    }
    // Save clicked once the watcher has shown the next piece.
    void SaveWhenReady()
    {
        QTRY_VERIFY(mask.Control("SaveButton")->isEnabled());
        ClickOn(mask, "SaveButton");
    }

    testing_support::DialogRecorder dialogs;
    MaskJob job;
    entry_testing::FolderTrash trash{job.Base() + "/Trash"};
    entry::TMask mask{job.defs, *job.form};
    GraphicsStandIn graphics{job, KORVANE_GRAPHICS_STANDIN};
};

inline std::map<std::string, std::string> Figure(const std::string& figure)
{
    return {{"Abb1Edit", figure}};
}

inline QString PanelOf(entry::TMask& mask, const char* bar, int index)
{
    auto* statusBar = qobject_cast<QStatusBar*>(mask.Control(bar));
    return statusBar->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly).at(index)->text();
}

inline QString Panel(entry::TMask& mask, int index)
{
    return PanelOf(mask, "TntStatusBar1", index);
}

// What the second status bar says of the chosen picture operation.
inline QString OperationStatus(entry::TMask& mask)
{
    return PanelOf(mask, "TntStatusBar2", 1);
}

}  // namespace picture_ops
