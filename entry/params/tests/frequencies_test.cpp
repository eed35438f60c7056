/*
 * Checks the reading of a culture's frequency file into the two row blocks of CultureTables.
 * ReadFile writes a text to the place where the reader looks for it, calls ReadFrequencyFile and
 * hands back the tables. The file begins with two row counts, followed by the rows of the first
 * block and then those of the second.
 */
#include "entry/params/frequencies.h"

#include "core/tests/dialog_recorder.h"
#include "entry/params/tests/entry_test_support.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

using namespace entry;
using entry_testing::BaseFolder;

namespace entry {

// GoogleTest finds this function by argument-dependent lookup, so it has to stand in the namespace
// of FrequencyRow. In the unnamed namespace below it would not be found, and failures would not
// show the rows in this form.
void PrintTo(const FrequencyRow& row, std::ostream* out)
{
    *out << '{' << row.MainType << ';' << row.SubType << ';' << row.Material << ';' << row.Count << '}';
}

}  // namespace entry

namespace {

// The second text is the folder name below Params, as the expected path in the last test shows.
const Culture Avars{"Awaren", "AwarenFreq", "Awaren"};

CultureTables ReadFile(const BaseFolder& base, const std::string& contents, bool expectRead = true)
{
    // The folder must match the second text of Avars; otherwise the reader finds no file and
    // returns false.
    base.WriteParam("AwarenFreq/KorvaneEntry.Frequencies", contents);
    CultureTables tables;
    EXPECT_EQ(ReadFrequencyFile(base.ParamsPath(), Avars, tables), expectRead);
    return tables;
}

}  // namespace

TEST(ReadFrequencies, ReadsBothBlocksAfterTheirRowCounts)
{
    using Rows = std::vector<FrequencyRow>;
    // The last case announces 3 and 4 rows but has two: the first block takes both, the second
    // stays empty, and the read still succeeds.
    const struct {
        const char* name;
        const char* contents;
        Rows block1;
        Rows block2;
    } cases[] = {
        {"counts on two lines",
         "2\n1\n"
         "Belt fitting;Strap end;Bronze;412\n"
         "Earring;Ring earring;Silver;163\n"
         "Belt fitting;Mount;Bronze;733\n",
         {{"Belt fitting", "Strap end", "Bronze", 412}, {"Earring", "Ring earring", "Silver", 163}},
         {{"Belt fitting", "Mount", "Bronze", 733}}},
        {"counts on one line, trailing blanks in both blocks", "1 1\nAxe;Flat;Bronze;12 \nAxe;Socketed;Bronze;7  \n",
         {{"Axe", "Flat", "Bronze", 12}},
         {{"Axe", "Socketed", "Bronze", 7}}},
        {"an empty field keeps its place", "1\n0\nPottery;;Clay;5\n", {{"Pottery", "", "Clay", 5}}, {}},
        {"blocks end at the end of the file", "3\n4\nA;B;C;1\nD;E;F;2\n", {{"A", "B", "C", 1}, {"D", "E", "F", 2}},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BaseFolder base;
        const auto tables = ReadFile(base, c.contents);
        EXPECT_EQ(tables.FrequencyBlock1, c.block1);
        EXPECT_EQ(tables.FrequencyBlock2, c.block2);
    }
}

TEST(ReadFrequencyFile, MissingFileIsNoErrorButABadCountIsReported)
{
    BaseFolder base;
    {
        // This recorder ends with its block, before the dialog recorder for the second half
        // starts.
        testing_support::MessageRecorder messages;
        CultureTables tables;
        EXPECT_FALSE(ReadFrequencyFile(base.ParamsPath(), Avars, tables));
        EXPECT_TRUE(messages.messages().empty());
    }
    testing_support::DialogRecorder dialogs;
    const auto tables = ReadFile(base, "two\n1\nA;B;C;1\n", false);
    EXPECT_TRUE(tables.FrequencyBlock1.empty());
    ASSERT_EQ(dialogs.dialogs().size(), 1u);
    EXPECT_NE(dialogs.dialogs()[0].text.find("KorvaneEntry.Frequencies"), std::string::npos);
}

TEST(FrequencyFilePath, LiesBelowTheParameterFolder)
{
    EXPECT_EQ(FrequencyFilePath("/data/Params", Avars), "/data/Params/AwarenFreq/KorvaneEntry.Frequencies");
}
