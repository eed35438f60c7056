/*
 * Tests the job choice on histories made of numbered jobs. History builds them, Order reads the
 * numbers back from the workbook names, and so a whole history can be compared as a short list of
 * numbers. A DialogRecorder in the tests that choose a job shows which messages appeared. The
 * cases cover the new order, refused rows, unsaved changes of the current job, the report and the
 * grid's rows.
 */
#include "entry/dialogs/job_choice.h"

#include "core/tests/dialog_recorder.h"

#include <gtest/gtest.h>

#include <numeric>

using entry::ChooseJob;
using entry::JobHistory;
using entry::JobHistoryTable;

namespace {

// The number goes into both the workbook and the scans folder, so a mix-up of two jobs' fields
// shows in a comparison.
JobHistory Job(int n)
{
    return {"/data/job" + std::to_string(n) + ".xls", "/scans/" + std::to_string(n), ".tif", 0, 0};
}

// A history of jobs 1..count, the first one current.
JobHistoryTable History(int count)
{
    JobHistoryTable jobs;
    for (int i = 1; i <= count; ++i)
        jobs.JobList[static_cast<std::size_t>(i)] = Job(i);
    jobs.JobCount = count;
    // The current job starts as a copy of entry 1; tests that need unsaved changes alter this copy
    // alone.
    jobs.CurrentJob = jobs.JobList[1];
    return jobs;
}

// The job numbers in history order.
std::vector<int> Order(const JobHistoryTable& jobs)
{
    std::vector<int> order;
    for (int i = 1; i <= jobs.JobCount; ++i) {
        const std::string& name = jobs.JobList[static_cast<std::size_t>(i)].ExcelFileName;
        // stoi stops at the dot: "/data/job12.xls" leaves "12.xls" and gives 12.
        order.push_back(std::stoi(name.substr(name.find("job") + 3)));
    }
    return order;
}

// Lets a list of numbers stand inside the test macros, which cannot take a bare braced list as an
// argument.
std::vector<int> Numbers(std::initializer_list<int> numbers) { return numbers; }

// The expected order after a choice, worked out without the history's own methods: Chosen(50, 99)
// is 50, then 1 to 49, then 51 to 99.
std::vector<int> Chosen(int chosen, int count)
{
    std::vector<int> order(static_cast<std::size_t>(count));
    std::iota(order.begin(), order.end(), 1);
    order.erase(order.begin() + chosen - 1);
    order.insert(order.begin(), chosen);
    return order;
}

struct ChoiceCase {
    const char* name;
    int count;
    int row;
    std::vector<int> order;
};

// GoogleTest finds this by its name and prints the case's name in messages.
void PrintTo(const ChoiceCase& c, std::ostream* out) { *out << c.name; }

class JobChoice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(JobChoice, PutsTheChosenJobFirstAndKeepsEveryOther)
{
    const ChoiceCase& c = GetParam();
    testing_support::DialogRecorder dialogs;
    JobHistoryTable jobs = History(c.count);
    ASSERT_TRUE(ChooseJob(jobs, c.row));
    EXPECT_EQ(Order(jobs), c.order);
    // A choice only reorders, so the count must stay, also in a full history of 99.
    EXPECT_EQ(jobs.JobCount, c.count);
    EXPECT_EQ(jobs.CurrentJob, Job(c.row));
    EXPECT_TRUE(jobs.JobsChanged);
    EXPECT_TRUE(dialogs.dialogs().empty());
}

// The full histories show that the push to the top does not drop the last job. Choosing row 1 must
// leave the order as it is.
INSTANTIATE_TEST_SUITE_P(
    Rows, JobChoice,
    testing::Values(ChoiceCase{"FirstOfFiveKeepsTheOrder", 5, 1, Numbers({1, 2, 3, 4, 5})},
                    ChoiceCase{"ThirdOfFive", 5, 3, Numbers({3, 1, 2, 4, 5})},
                    ChoiceCase{"LastOfFive", 5, 5, Numbers({5, 1, 2, 3, 4})},
                    ChoiceCase{"OnlyJob", 1, 1, Numbers({1})},
                    ChoiceCase{"LastOfAFullHistory", 99, 99, Chosen(99, 99)},
                    ChoiceCase{"MiddleOfAFullHistory", 99, 50, Chosen(50, 99)},
                    ChoiceCase{"FirstOfAFullHistory", 99, 1, Chosen(1, 99)}),
    [](const testing::TestParamInfo<ChoiceCase>& param) { return std::string(param.param.name); });

TEST(JobChoiceRefused, ARowWithoutAJobSaysSoAndChangesNothing)
{
    // Row 0 is the grid's header, 6 the first row past the five jobs and 7 one further.
    for (const int row : {0, 6, 7}) {
        testing_support::DialogRecorder dialogs;
        JobHistoryTable jobs = History(5);
        const JobHistoryTable before = jobs;
        EXPECT_FALSE(ChooseJob(jobs, row));
        EXPECT_EQ(Order(jobs), Order(before));
        EXPECT_EQ(jobs.CurrentJob, before.CurrentJob);
        EXPECT_FALSE(jobs.JobsChanged);
        ASSERT_EQ(dialogs.dialogs().size(), 1u);
        EXPECT_EQ(dialogs.dialogs()[0].text, "Selected DataSet does not exist. Please Retry");
        EXPECT_EQ(dialogs.dialogs()[0].type, core::DialogType::Error);
        // Only OK: there is nothing to cancel.
        EXPECT_EQ(dialogs.dialogs()[0].buttons, core::DialogButtons{core::DialogButton::OK});
    }
}

TEST(JobChoiceUnsaved, TheCurrentJobsScansFolderSurvivesChoosingAnother)
{
    testing_support::DialogRecorder dialogs;
    JobHistoryTable jobs = History(3);
    // The scans folder chosen for the current job, not yet in the history.
    jobs.CurrentJob.ScansDirectory = "/scans/new";
    jobs.CurrentJob.ScansExtension = ".JPG";
    ASSERT_TRUE(ChooseJob(jobs, 3));
    EXPECT_EQ(Order(jobs), Numbers({3, 1, 2}));
    // Job 1 now stands second, and its entry must hold the changes made to the current job before
    // the choice.
    EXPECT_EQ(jobs.JobList[2].ScansDirectory, "/scans/new");
    EXPECT_EQ(jobs.JobList[2].ScansExtension, ".JPG");
    // Choosing it back brings the folder with it.
    ASSERT_TRUE(ChooseJob(jobs, 2));
    EXPECT_EQ(jobs.CurrentJob.ScansDirectory, "/scans/new");
}

TEST(JobChoiceReport, NamesTheNewCurrentWorkbook)
{
    testing_support::DialogRecorder dialogs;
    JobHistoryTable jobs = History(2);
    ASSERT_TRUE(ChooseJob(jobs, 2));
    entry::ReportJobChosen(jobs);
    ASSERT_EQ(dialogs.dialogs().size(), 1u);
    // The text and the path join without a space between them.
    EXPECT_EQ(dialogs.dialogs()[0].text, "Successfully changed to new DataSet:/data/job2.xls");
    EXPECT_EQ(dialogs.dialogs()[0].type, core::DialogType::Information);
    // Only OK: the job is changed already.
    EXPECT_EQ(dialogs.dialogs()[0].buttons, core::DialogButtons{core::DialogButton::OK});
}

TEST(JobGrid, HasOneRowPerJobWithTheWorkbookSplit)
{
    JobHistoryTable jobs = History(2);
    jobs.JobList[2] = {"workbook.xls", "", "", 0, 0};
    // Entry 1 of the list keeps its old folder, so the first row can pass only by reading the
    // current job.
    jobs.CurrentJob.ScansDirectory = "/scans/current";
    EXPECT_EQ(entry::JobGridRowCount(jobs), 3);
    const std::vector<entry::JobGridRow> rows = entry::JobGridRows(jobs);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].line, "00001");
    EXPECT_EQ(rows[0].excelFile, "job1.xls");
    EXPECT_EQ(rows[0].directory, "/data/");
    EXPECT_EQ(rows[0].scans, "/scans/current");
    EXPECT_EQ(rows[0].extension, ".tif");
    EXPECT_EQ(rows[1].line, "00002");
    EXPECT_EQ(rows[1].excelFile, "workbook.xls");
    EXPECT_EQ(rows[1].directory, "");
    // Without jobs the header row remains.
    EXPECT_EQ(entry::JobGridRowCount(History(0)), 1);
    EXPECT_EQ(entry::JobGridRows(History(99)).back().line, "00099");
}

}  // namespace
