/*
 * Checks the job table and the conversion of its modes and count from and to text. TableWith fills
 * entries 1 to count with jobs named by their number, so after a push or a removal the names tell
 * which entry moved where. Entries are numbered from 1, and JobCount says how many of them are
 * valid.
 */
#include "entry/params/job_history.h"

#include <gtest/gtest.h>

using namespace entry;

namespace {

JobHistory Job(const std::string& name) { return {name + ".xls", "/scans/" + name, ".tif", ByQuote, PlateCount}; }

JobHistoryTable TableWith(int count)
{
    // CurrentJob is left at its default here; the push tests set it before they call
    // PushCurrentJob.
    JobHistoryTable table;
    for (int i = 1; i <= count; ++i)
        table.JobList[static_cast<std::size_t>(i)] = Job("job" + std::to_string(i));
    table.JobCount = count;
    return table;
}

}  // namespace

TEST(JobModeWords, MatchExactlyAndMapBack)
{
    EXPECT_EQ(SortModeFromWord("ByComplex"), ByComplex);
    EXPECT_EQ(SortModeFromWord("ByDateTime"), ByDateTime);
    EXPECT_EQ(SortModeFromWord("ByQuote"), ByQuote);
    EXPECT_EQ(SortModeFromWord("Unsorted"), Unsorted);
    EXPECT_EQ(SortModeFromWord("byquote"), std::nullopt);
    EXPECT_EQ(SortModeFromWord(""), std::nullopt);
    EXPECT_EQ(CountModeFromWord("ComplexCount"), ComplexCount);
    EXPECT_EQ(CountModeFromWord("PlateCount"), PlateCount);
    EXPECT_EQ(CountModeFromWord("NormalCount"), NormalCount);
    EXPECT_EQ(CountModeFromWord("Normalcount"), std::nullopt);

    // Sort mode 0 and numbers past the last mode have no word and give an empty text.
    EXPECT_EQ(SortModeWord(ByDateTime), "ByDateTime");
    EXPECT_EQ(SortModeWord(0), "");
    EXPECT_EQ(SortModeWord(5), "");
    EXPECT_EQ(CountModeWord(NormalCount), "NormalCount");
    EXPECT_EQ(CountModeWord(3), "");
}

TEST(JobCountFromText, ClampsToTheTableAndTakesNonNumbersAsZero)
{
    // A number too large for 64 bits still counts as a number and is cut to 99. A sign, a leading
    // blank or a trailing letter makes the whole text count as 0.
    const struct {
        const char* text;
        int count;
    } cases[] = {{"", 0}, {"0", 0}, {"7", 7}, {"99", 99}, {"100", 99}, {"500", 99},
                 {"99999999999999999999", 99}, {"abc", 0}, {"12x", 0}, {"-3", 0}, {" 5", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(JobCountFromText(c.text), c.count) << '"' << c.text << '"';
}

TEST(JobHistoryTable, PushPutsTheCurrentJobFirstAndMovesTheOthersDown)
{
    auto table = TableWith(2);
    table.CurrentJob = Job("new");
    table.PushCurrentJob();
    EXPECT_EQ(table.JobCount, 3);
    EXPECT_EQ(table.JobList[1], Job("new"));
    EXPECT_EQ(table.JobList[2], Job("job1"));
    EXPECT_EQ(table.JobList[3], Job("job2"));
}

TEST(JobHistoryTable, PushWithNinetyNineJobsKeepsTheCountAndDropsTheLast)
{
    // With 99 jobs the push moves entry 99 to index 100, so the table needs room for that index
    // although the count never includes it. The second push overwrites index 100 and goes no
    // further.
    auto table = TableWith(MaxJobCount);
    table.CurrentJob = Job("new");
    table.PushCurrentJob();
    EXPECT_EQ(table.JobCount, MaxJobCount);
    EXPECT_EQ(table.JobList[1], Job("new"));
    EXPECT_EQ(table.JobList[99], Job("job98"));
    EXPECT_EQ(table.JobList[100], Job("job99"));  // moved out of the counted range
    table.PushCurrentJob();                       // and again: still inside the table
    EXPECT_EQ(table.JobCount, MaxJobCount);
}

TEST(JobHistoryTable, RemoveJobShiftsUpAndIgnoresEntriesBeyondTheCount)
{
    auto table = TableWith(3);
    // With three jobs, 4 is inside the table but beyond the count, and 0 and -1 lie before the
    // first entry. None of these calls may change the count.
    table.RemoveJob(4);
    table.RemoveJob(0);
    table.RemoveJob(-1);
    EXPECT_EQ(table.JobCount, 3);

    table.RemoveJob(3);
    EXPECT_EQ(table.JobCount, 2);
    EXPECT_EQ(table.JobList[2], Job("job2"));

    // Two jobs are left at this point; job2 moves up from entry 2 to entry 1.
    table.RemoveJob(1);
    EXPECT_EQ(table.JobCount, 1);
    EXPECT_EQ(table.JobList[1], Job("job2"));
}

TEST(JobHistoryTable, MakeJobCurrentTakesAnEntryOfTheTableOnly)
{
    auto table = TableWith(3);
    table.MakeJobCurrent(2);
    EXPECT_EQ(table.CurrentJob, Job("job2"));
    table.MakeJobCurrent(0);
    // 101 is one past the last index of the table. The current job stays as it was instead of
    // being cleared.
    table.MakeJobCurrent(101);
    EXPECT_EQ(table.CurrentJob, Job("job2"));
}
