/*
 * Exercises the index limits of the huge arrays, the data set progress display, the index of
 * individual finds and the order of steps when a run stops. Most tests set process-wide records
 * such as core::ProjectNames or core::SuiteSettings, call one suite function and then compare what
 * reached log, the recording sink of the shared fixture. File names have to be rebuilt with
 * BuildSuiteFileNames after siteMapName changes, because the loader finds its CSV through them.
 * Loaded finds are checked in two places, the record array and the hashed key array, which must
 * agree on the line number.
 */
#include "browser/suite/suite_arrays.h"

#include "browser/suite/redirected_files.h"
#include "browser/suite/suite_file_names.h"
#include "browser/suite/tests/suite_test_support.h"
#include "core/hashing.h"
#include "core/suite_records.h"

#include <gtest/gtest.h>

using namespace browser;
using namespace suite_testing;

namespace {

class SuiteArrays : public SuiteTest {};

}  // namespace

TEST_F(SuiteArrays, StringReadsGoToCapacityAndTheirRefusalsAreSilent)
{
    core::HugeStringArray names;
    core::InitArray("Names", names, 10, 24);
    core::PutItem(names, 3, "three");
    std::string value = "unchanged";
    // Index 5 lies past the last element put, 3, but within the capacity of 10, so the read
    // succeeds and overwrites value with an empty string.
    EXPECT_TRUE(core::GetItem(names, 5, value));
    EXPECT_EQ(value, "");
    value = "unchanged";
    // One past the capacity: the refusal shows in the return value alone, value keeps its old text
    // and no row is logged.
    EXPECT_FALSE(core::GetItem(names, 11, value));
    EXPECT_EQ(value, "unchanged");
    EXPECT_TRUE(log->rows.empty());
}

TEST_F(SuiteArrays, RefusedCardinalReadAndPutAreLoggedInThreeRows)
{
    core::HugeCardArray rows;
    core::InitArray("Rows", rows, 10, 4);
    core::PutItem(rows, 5, 1);
    std::uint32_t value = 7;
    // Unlike the string array, a cardinal array is readable up to the highest index put. Index 8
    // fits the capacity of 10 but exceeds 5, and 5 is the limit the second row names.
    EXPECT_FALSE(core::GetItem(rows, 8, value));
    EXPECT_EQ(value, 7u);
    EXPECT_EQ(log->Texts(), (std::vector<std::string>{
                                "HugeArrays.GetItem.HugeCardArray.ElementIndex out of Range:Rows",
                                "Index:     8>     5",
                                "Error 58",
                            }));
    // Texts() returns all rows gathered so far, so the three rows of the read must go before the
    // put is compared.
    log->rows.clear();
    core::HugeStringArray names;
    core::InitArray("Names", names, 2, 24);
    // A put is bounded by the capacity, here 2, and unlike a refused string read it is logged.
    EXPECT_FALSE(core::PutItem(names, 3, "x"));
    EXPECT_EQ(log->Texts(), (std::vector<std::string>{
                                "HugeArrays.PutItem.HugeStringArray.ElementIndex out of Range:Names",
                                "Index:     3>     2",
                                "Error 58",
                            }));
}

TEST_F(SuiteArrays, ReportWithKillOnErrorOnClosesTheRedirectedFiles)
{
    Write("a.txt", "a\n");
    std::string name = "a.txt";
    core::FileM2 file;
    RedOpenRead(name, file);
    // The flag is inverted: false stands for "On", which turns every reported error into a stop.
    core::SuiteSettings.KillOnError = false;
    core::HugeCardArray rows;
    std::uint32_t value = 0;
    // Nothing was ever put into rows, so index 1 is refused. That refusal is the error report that
    // has to close the redirected file.
    core::GetItem(rows, 1, value);
    EXPECT_FALSE(core::FioIsValid(file));
    // at() throws when the key is missing, so this also proves that the stop wrote a status text,
    // if an empty one.
    EXPECT_EQ(log->status.at(0), "");
}

TEST_F(SuiteArrays, ProgressStepsWithTheTotalAndShowsNothingForTotalZero)
{
    struct Case {
        std::int32_t current, total;
        bool shown;
        std::int32_t percent;
    };
    // Percentages drop their fraction: 3 of 7 is 300/7 = 42. With larger totals some counts are
    // passed over, as 33 of 300 is while 60 of 300 shows 20. A total of zero must not lead to a
    // division.
    const Case cases[] = {
        {3, 7, true, 42},         {50, 100, true, 50},       {33, 300, false, 0},   {60, 300, true, 20},
        {150, 20000, false, 0},  {200, 20000, true, 1},     {5, 0, false, 0},      {100, 100, true, 100},
    };
    for (const Case& c : cases) {
        log->progress.clear();
        log->panels.clear();
        EXPECT_TRUE(ShowDataSetProgress(2, c.current, c.total, "t"));
        // An entry exists just when the step was shown, since both maps are cleared for each case.
        // The ASSERT guards the at() calls below, which would throw on a missing entry.
        ASSERT_EQ(log->progress.count(2), c.shown ? 1u : 0u) << c.current << "/" << c.total;
        if (!c.shown)
            continue;
        EXPECT_EQ(log->progress.at(2), c.percent);
        EXPECT_EQ(log->panels.at({2, 3}), "DataSet");
        EXPECT_EQ(log->panels.at({2, 4}).size(), 5u);
        EXPECT_EQ(log->panels.at({2, 8}), "t");
    }
    // The last case of the table, 100 of 100, leaves this value behind, so the order of the cases
    // matters.
    EXPECT_EQ(DataSetProgress[2], 0);  // 100 is remembered as 0
    ShowDataSetProgress(1, 12, 100, "x");
    EXPECT_EQ(DataSetProgress[1], 12);
    // Counts are padded with zeros to five digits, which is the size the loop checks for panel 4.
    EXPECT_EQ(log->panels.at({1, 4}), "00012");
    EXPECT_EQ(log->panels.at({1, 6}), "00100");
}

TEST_F(SuiteArrays, IndividualFindsAreKeyedBySiteLevelsNumberAndLetterAtTheirLineNumbers)
{
    core::ProjectNames.siteMapName = "Map";
    core::ProjectNames.dataName = "D";
    BuildSuiteFileNames();
    // With mode 2 the key takes two site levels, so the line Ost;Hof;12;a becomes "Ost.Hof.0012a",
    // the number being padded to four digits.
    core::ProjectPara.SitePathMode = 2;
    // The S columns stand in the order S2, S3, S1, S5, S6, S4, so a loader that copied them
    // straight through would fail the comparisons below.
    Write("Map.IndividualData.CSV",
          "L1;L2;No;Let;x;S2;S3;S1;S5;S6;S4\n"
          "Ost;Hof;12;a;skip;two;three;one;five;six;four\n"
          "\n"
          "\n"
          "West;Feld;7;;skip; ;c;a;e;f;d\n");
    EXPECT_EQ(LoadIndividualFindVector(), 0);
    EXPECT_FALSE(core::ProjectPara.IndividualDataMissing);
    // Line 4 of the data (after the header) stays line 4: the empty lines
    // between are skipped, not closed up.
    EXPECT_EQ(IndividualFinds[1], (IndividualFind{"one", "two", "three", "four", "five", "six"}));
    EXPECT_EQ(IndividualFinds[2], IndividualFind{});
    EXPECT_EQ(IndividualFinds[3], IndividualFind{});
    // The S2 field of this line holds a single blank, which is stored as "$".
    EXPECT_EQ(IndividualFinds[4], (IndividualFind{"a", "$", "c", "d", "e", "f"}));
    struct Lookup {
        const char* key;
        std::uint32_t line;
    };
    // The second line has an empty letter field, so its key ends with the number.
    for (const Lookup& l : {Lookup{"Ost.Hof.0012a", 1}, Lookup{"West.Feld.0007", 4}}) {
        std::uint32_t position = 0;
        EXPECT_TRUE(core::HashLookup(IndividualFindVector, HashPointer2IndividualFindVector, l.key, position, 5))
            << l.key;
        EXPECT_EQ(position, l.line) << l.key;
        std::string key;
        EXPECT_TRUE(core::GetItem(IndividualFindVector, l.line, key));
        EXPECT_EQ(key, l.key);
    }
    EXPECT_TRUE(log->rows.empty());
}

TEST_F(SuiteArrays, HeaderOnlyGivesAnEmptyIndexAndAMissingFileSetsTheFlag)
{
    core::ProjectNames.siteMapName = "Map";
    BuildSuiteFileNames();
    Write("Map.IndividualData.CSV", "L1;L2;No\n");
    // Preset to true so that the check below proves that a load which finds the file clears the
    // flag.
    core::ProjectPara.IndividualDataMissing = true;
    EXPECT_EQ(LoadIndividualFindVector(), 0);
    EXPECT_FALSE(core::ProjectPara.IndividualDataMissing);
    std::uint32_t position = 0;
    EXPECT_FALSE(core::HashLookup(IndividualFindVector, HashPointer2IndividualFindVector, "0000", position, 5));

    core::ProjectNames.siteMapName = "Other";
    BuildSuiteFileNames();
    // A missing file also returns 0, so callers can tell it from an empty one by the flag alone.
    EXPECT_EQ(LoadIndividualFindVector(), 0);
    EXPECT_TRUE(core::ProjectPara.IndividualDataMissing);
}

TEST_F(SuiteArrays, DataLinesAfterTheLastRecordAreLoggedAndDropped)
{
    core::ProjectNames.siteMapName = "Big";
    BuildSuiteFileNames();
    std::string text = "header\n";
    // Writes 10001 data lines, two more than the last record, 9999, can take. Both surplus lines
    // together give a single log row.
    for (int n = 1; n <= 10001; ++n)
        text += std::to_string(n) + ";a;x;s2;s3;s1;s5;s6;s4\n";
    Write("Big.IndividualData.CSV", text);
    EXPECT_EQ(LoadIndividualFindVector(), 0);
    EXPECT_EQ(IndividualFinds[9999].S1, "s1");
    EXPECT_EQ(log->Texts(), std::vector<std::string>{"Big.IndividualData.CSV: data lines after line 9999 ignored"});
    std::uint32_t position = 0;
    // The key has no site levels here, and a number of four digits needs no padding.
    EXPECT_TRUE(core::HashLookup(IndividualFindVector, HashPointer2IndividualFindVector, "9999a", position, 5));
    EXPECT_EQ(position, 9999u);
}

TEST_F(SuiteArrays, AnErrorOfThePageFinisherWhileStoppingStopsNothingTwice)
{
    struct Case {
        const char* what;
        void (*run)();
        // Whether the redirected files are still open when the finisher's
        // report returns: a stop under way closes them only after the pages
        // are finished; a report from a plain end of a run is a stop of its own.
        bool openAfterReport;
    };
    const Case cases[] = {
        {"stop on error", [] { StopOnError(); }, true},
        {"end of a run", [] { EndRun(false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write("a.txt", "a\n");
        std::string name = "a.txt";
        core::FileM2 file;
        RedOpenRead(name, file);
        RunInProgress = true;
        core::SuiteSettings.KillOnError = false;  // "On": every report stops
        int finished = 0;
        bool openAfterReport = false;
        SetPageFinisher([&] {
            if (++finished > 3)
                return;  // a stop that calls itself again would go on without end
            // Reports an error from inside the finisher, while the stop or end that called it is
            // still under way. With KillOnError "On" this report asks for a stop itself.
            RedReportError("page cannot be finished");
            core::FileM2 copy = file;
            openAfterReport = core::FioIsValid(copy);
        });
        c.run();
        // The nested stop must not call the finisher again, whichever way the run was ended.
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(openAfterReport, c.openAfterReport);
        // Both ways end with the file closed; they differ in whether that happens during the
        // report or after the finisher has returned.
        EXPECT_FALSE(core::FioIsValid(file));
        EXPECT_EQ(log->Texts(), std::vector<std::string>{"page cannot be finished"});
        log->rows.clear();
    }
}
