/*
 * Builds the rows of the job grid from the history and carries out the choice of a row. Rows and
 * history entries both count from 1, with row 0 as the header, so a grid row serves directly as an
 * index. ChooseJob changes the history in place, and ReportJobChosen is meant for after it, since
 * it names the job that is current then.
 */
#include "entry/dialogs/job_choice.h"

#include "core/messages.h"
#include "platform/translation.h"

namespace entry {
namespace {

constexpr std::string_view Form = "TSelectDataSet";

constexpr platform::FormText Texts[] = {
    {"IDS_11", "Successfully changed to new DataSet:", "Erfolgreich zum neuen Datensatz gewechselt:"},
    {"IDS_12", "Selected DataSet does not exist. Please Retry",
     "Der gewählte Datensatz existiert nicht. Bitte noch einmal versuchen"},
};
const platform::FormTextsAtStart TextsAtStart{Form, Texts};

// i as five digits with leading zeros.
std::string LineNumber(int i)
{
    std::string text = std::to_string(i);
    // The check keeps the unsigned subtraction from wrapping for longer numbers, which stay whole.
    if (text.size() < 5)
        text.insert(0, 5 - text.size(), '0');
    return text;
}

std::string Text(std::string_view id)
{
    return platform::Tr(Form, id);
}

}  // namespace

std::vector<JobGridRow> JobGridRows(const JobHistoryTable& jobs)
{
    std::vector<JobGridRow> rows;
    for (int i = 1; i <= jobs.JobCount; ++i) {
        const JobHistory& job = i == 1 ? jobs.CurrentJob : jobs.JobList[static_cast<std::size_t>(i)];
        const std::size_t slash = job.ExcelFileName.rfind('/');
        // "/data/job1.xls" splits into "job1.xls" and "/data/"; without a slash the directory is
        // empty.
        const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
        rows.push_back({LineNumber(i), job.ExcelFileName.substr(nameStart), job.ExcelFileName.substr(0, nameStart),
                        job.ScansDirectory, job.ScansExtension});
    }
    return rows;
}

int JobGridRowCount(const JobHistoryTable& jobs)
{
    return jobs.JobCount + 1;
}

bool ChooseJob(JobHistoryTable& jobs, int row)
{
    if (row < 1 || row > jobs.JobCount) {
        core::ShowMessageDialog(Text("IDS_12"), core::DialogType::Error, {core::DialogButton::OK});
        return false;
    }
    // The order matters: row must still name the chosen job when it becomes current, and its old
    // entry goes before the push, so the count does not grow.
    jobs.JobList[1] = jobs.CurrentJob;
    jobs.MakeJobCurrent(row);
    jobs.RemoveJob(row);
    jobs.PushCurrentJob();
    jobs.JobsChanged = true;
    return true;
}

void ReportJobChosen(const JobHistoryTable& jobs)
{
    core::ShowMessageDialog(Text("IDS_11") + jobs.CurrentJob.ExcelFileName, core::DialogType::Information,
                            {core::DialogButton::OK});
}

}  // namespace entry
