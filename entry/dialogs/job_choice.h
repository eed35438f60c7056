#pragma once
// Choosing an earlier job from the job history: the rows of the choice grid
// and what a click on one of them does to the history.

#include "entry/params/job_history.h"

#include <string>
#include <vector>

namespace entry {

// One job as the grid shows it.
struct JobGridRow {
    std::string line;       // the job's number as five digits
    std::string excelFile;  // file name part of the workbook
    std::string directory;  // folder part of the workbook, with its trailing "/"
    std::string scans;      // the scans folder
    std::string extension;  // the scans extension
};

// The rows of jobs 1..JobCount. The first shows the current job, which the
// history holds as its first entry (with changes not yet written to it).
std::vector<JobGridRow> JobGridRows(const JobHistoryTable& jobs);

// The grid's row count: the header row and one row per job.
int JobGridRowCount(const JobHistoryTable& jobs);

// A click on grid row `row` (1 = the first job). A row that holds no job
// shows "Selected DataSet does not exist. Please Retry", changes nothing and
// answers false. Otherwise the current job is stored as entry 1 first (so
// changes not yet in the history are kept), the chosen job becomes current,
// its old entry is removed and it goes to the top; no job is lost, even from
// a full history. JobsChanged is set and the answer is true.
bool ChooseJob(JobHistoryTable& jobs, int row);

// "Successfully changed to new DataSet:" with the current job's workbook.
void ReportJobChosen(const JobHistoryTable& jobs);

}  // namespace entry
