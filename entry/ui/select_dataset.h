#pragma once
// The job choice dialog: the job history in a grid, one row per job; a left
// click on a job's row makes it the current job, puts it at the top of the
// history and closes the dialog. The logic is in entry/dialogs/job_choice.h.

#include "entry/params/job_history.h"

#include <QDialog>
#include <functional>
#include <string>

class QMenu;
class QPushButton;
class QVBoxLayout;

namespace platform {
class StringGrid;
}

namespace entry {

class TSelectDataSet : public QDialog {
    Q_OBJECT
public:
    explicit TSelectDataSet(JobHistoryTable& jobs, QWidget* parent = nullptr);

    // Shows the scans folder of a newly chosen job (the input mask's status
    // bar).
    void setScansFolderView(std::function<void(const std::string&)> show) { showScansFolder_ = std::move(show); }

    // Row numbers, column widths and headers.
    void FormCreate();
    // The grid from the job history, one row per job, then the dialog,
    // modally.
    void FillJobGrid();

    platform::StringGrid* grid() const { return grid_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MakeGrid(int rows);
    void StringGrid1MouseUp(int y);
    void Button3Click();

    JobHistoryTable& jobs_;
    std::function<void(const std::string&)> showScansFolder_;
    QVBoxLayout* layout_;
    platform::StringGrid* grid_ = nullptr;
    QPushButton* panel_;
    QMenu* popup_;
};

}  // namespace entry
