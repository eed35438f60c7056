/*
 * Feeds small table files to the readers of the colour and font tables and checks the global
 * tables they fill. The readers take no arguments: they find their files through global names,
 * which the fixture sets to the defaults before each test. Both kinds of file begin with two
 * header lines, but a colour table is read line by line and the font table number by number.
 */
#include "browser/suite/plot_tables.h"

#include "browser/suite/tests/suite_test_support.h"

#include <gtest/gtest.h>

using namespace browser;
using namespace suite_testing;

namespace {

// The constructor sets the defaults anew for each test, because file names and tables are globals
// that outlive a single test.
class PlotTables : public SuiteTest {
protected:
    PlotTables() { ArchPlotDefaults(); }
};

using Rgb = std::array<std::string, 3>;
using Cmyk = std::array<std::string, 4>;
using Font = std::array<std::int32_t, 3>;

}  // namespace

TEST_F(PlotTables, DefaultsNameTheThreeFiles)
{
    EXPECT_EQ(RgbTableName, "ARCHPLOT.RGB.CSV");
    EXPECT_EQ(CmykTableName, "ARCHPLOT.CMYK.CSV");
    EXPECT_EQ(FontTableName, "ARCHPLOT.FNT");
}

TEST_F(PlotTables, RgbTableTakesEveryNonEmptyLineAfterTheHeaders)
{
    // The first field, the colour's name, is dropped and the next three are kept as text. Empty
    // and blank lines take no entry, a carriage return is removed, and a field that is empty or
    // blank becomes an empty string.
    Write("ARCHPLOT.RGB.CSV", "Name;R;G;B\nheader 2\n"
                              "red;255;0;0\r\n"
                              "\n"
                              "   \n"
                              "   blue;0;0;255\n"
                              "no red;;128;64\n"
                              "grey; ;7;7");
    ReadRgbTable();
    // This is the highest index in use and not a count: four entries give 3.
    EXPECT_EQ(RgbHighest, 3);
    EXPECT_EQ(RgbTable[0], (Rgb{"255", "0", "0"}));
    EXPECT_EQ(RgbTable[1], (Rgb{"0", "0", "255"}));
    EXPECT_EQ(RgbTable[2], (Rgb{"", "128", "64"}));
    EXPECT_EQ(RgbTable[3], (Rgb{"", "7", "7"}));  // the last line, without line end, is taken
    EXPECT_TRUE(log->rows.empty());
}

TEST_F(PlotTables, CmykTableKeepsFourFields)
{
    Write("ARCHPLOT.CMYK.CSV", "h1\nh2\ncyan;100;0;0;0\nblack;0;0;0;100\n");
    ReadCmykTable();
    EXPECT_EQ(CmykHighest, 1);
    EXPECT_EQ(CmykTable[0], (Cmyk{"100", "0", "0", "0"}));
    EXPECT_EQ(CmykTable[1], (Cmyk{"0", "0", "0", "100"}));
}

TEST_F(PlotTables, ColourTableStopsAt161EntriesWithOneLogLine)
{
    std::string text = "h1\nh2\n";
    // Of 170 lines the first 161 fill the entries 0 to 160; the nine left over share one log row.
    for (int i = 0; i < 170; ++i)
        text += "c" + std::to_string(i) + ";" + std::to_string(i) + ";0;0\n";
    Write("ARCHPLOT.RGB.CSV", text);
    ReadRgbTable();
    EXPECT_EQ(RgbHighest, 160);
    EXPECT_EQ(RgbTable[160][0], "160");
    EXPECT_EQ(log->rows.size(), 1U);
}

TEST_F(PlotTables, HeadersOnlyGiveNoEntry)
{
    Write("ARCHPLOT.RGB.CSV", "h1\nh2\n");
    ReadRgbTable();
    // With no entry the highest index is -1, which sets an empty table apart from one whose only
    // entry is number 0.
    EXPECT_EQ(RgbHighest, -1);
}

TEST_F(PlotTables, FontRecordsFillTheirEntriesInAnyOrder)
{
    // A record is an entry number and three values, separated by blanks, tabs or line ends alike.
    // "$10" is hexadecimal and gives 16. Entry 1 is not named in the file and stays at zeros.
    Write("ARCHPLOT.FNT", "fonts\nnumber a b c\n"
                          "3 1 0 2\n"
                          "0 10 11\n12\n"  // a record across lines
                          "\t15   -4 $10 7\n");
    ReadFontTable();
    EXPECT_EQ(FontTable[3], (Font{1, 0, 2}));
    EXPECT_EQ(FontTable[0], (Font{10, 11, 12}));
    EXPECT_EQ(FontTable[15], (Font{-4, 16, 7}));
    EXPECT_EQ(FontTable[1], (Font{0, 0, 0}));
    EXPECT_TRUE(log->rows.empty());
}

TEST_F(PlotTables, BadFontRecordsAreSkippedAndLogged)
{
    const struct {
        const char* what;
        std::string records;
        std::size_t logged;
    } cases[] = {
        {"entry number above 15", "16 9 9 9\n", 1},
        {"negative entry number", "-1 9 9 9\n", 1},
        {"a text that is no integer", "2 x 9 9\n", 1},
        {"cut short by the end of the file", "2 9 9\n", 1},
        {"more than 16 records", std::string("1 9 9 9\n") + [] {
             // Fifteen records for entry 4 follow the one for entry 1, which makes sixteen; the
             // record for entry 6 is the seventeenth.
             std::string more;
             for (int i = 0; i < 15; ++i)
                 more += "4 5 5 5\n";
             return more + "6 6 6 6\n";
         }(),
         1},
    };
    for (const auto& c : cases) {
        log->rows.clear();
        // The table is emptied for each case, so the checks after the loop see just what the last
        // case left. That case must therefore stay the last one.
        FontTable.fill({});
        // Entry 2 gets known values, so a record that is refused halfway through would show if it
        // had already stored part of itself.
        FontTable[2] = {1, 2, 3};
        Write("ARCHPLOT.FNT", "h1\nh2\n" + c.records);
        ReadFontTable();
        EXPECT_EQ(FontTable[2], (Font{1, 2, 3})) << c.what;
        EXPECT_EQ(log->rows.size(), c.logged) << c.what;
    }
    // The sixteen records read before the cap are taken; the one after it is not.
    EXPECT_EQ(FontTable[1], (Font{9, 9, 9}));
    EXPECT_EQ(FontTable[4], (Font{5, 5, 5}));
    EXPECT_EQ(FontTable[6], (Font{0, 0, 0}));
}

TEST_F(PlotTables, AMissingFileIsLoggedByNameAndLeavesItsTable)
{
    // No table file is written in this test. The values set here must survive the failed reads,
    // and the rows must come in the order of the calls.
    RgbTable[0] = {"1", "2", "3"};
    RgbHighest = 0;
    FontTable[5] = {7, 7, 7};
    ReadRgbTable();
    ReadCmykTable();
    ReadFontTable();
    EXPECT_EQ(RgbHighest, 0);
    EXPECT_EQ(RgbTable[0], (Rgb{"1", "2", "3"}));
    EXPECT_EQ(CmykHighest, -1);
    EXPECT_EQ(FontTable[5], (Font{7, 7, 7}));
    EXPECT_EQ(log->Texts(), (std::vector<std::string>{"ARCHPLOT.RGB.CSV not found", "ARCHPLOT.CMYK.CSV not found",
                                                      "ARCHPLOT.FNT not found"}));
}
