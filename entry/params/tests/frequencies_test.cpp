#include "entry/params/frequencies.h"

#include "core/tests/dialog_recorder.h"
#include "entry/params/tests/entry_test_support.h"

#include <gtest/gtest.h>

using namespace entry;
using entry_testing::BaseFolder;

namespace {

const Culture Avars{"Awaren", "AwarenFreq", "Awaren"};

CultureTables ReadFile(const BaseFolder& base, const std::string& contents, bool expectRead = true)
{
    base.WriteParam("AwarenFreq/KorvaneEntry.Frequencies", contents);
    CultureTables tables;
    EXPECT_EQ(ReadFrequencyFile(base.ParamsPath(), Avars, tables), expectRead);
    return tables;
}

}  // namespace

TEST(ReadFrequencies, ReadsBothBlocksAfterTheirRowCounts)
{
    BaseFolder base;
    const auto tables = ReadFile(base,
                                 "2\n1\n"
                                 "Belt fitting;Strap end;Bronze;412\n"
                                 "Earring;Ring earring;Silver;163\n"
                                 "Belt fitting;Mount;Bronze;733\n");
    ASSERT_EQ(tables.FrequencyBlock1.size(), 2u);
    ASSERT_EQ(tables.FrequencyBlock2.size(), 1u);
    EXPECT_EQ(tables.FrequencyBlock1[1].MainType, "Earring");
    EXPECT_EQ(tables.FrequencyBlock1[1].SubType, "Ring earring");
    EXPECT_EQ(tables.FrequencyBlock1[1].Material, "Silver");
    EXPECT_EQ(tables.FrequencyBlock1[1].Count, 163u);
    EXPECT_EQ(tables.FrequencyBlock2[0].SubType, "Mount");
    EXPECT_EQ(tables.FrequencyBlock2[0].Count, 733u);
}

TEST(ReadFrequencies, CountsOnOneLineAndTrailingBlanksInBothBlocks)
{
    BaseFolder base;
    const auto tables = ReadFile(base, "1 1\nAxe;Flat;Bronze;12 \nAxe;Socketed;Bronze;7  \n");
    ASSERT_EQ(tables.FrequencyBlock1.size(), 1u);
    ASSERT_EQ(tables.FrequencyBlock2.size(), 1u);
    EXPECT_EQ(tables.FrequencyBlock1[0].Count, 12u);
    EXPECT_EQ(tables.FrequencyBlock2[0].Count, 7u);
}

TEST(ReadFrequencies, EmptyFieldKeepsItsPlace)
{
    BaseFolder base;
    const auto tables = ReadFile(base, "1\n0\nPottery;;Clay;5\n");
    ASSERT_EQ(tables.FrequencyBlock1.size(), 1u);
    EXPECT_EQ(tables.FrequencyBlock1[0].SubType, "");
    EXPECT_EQ(tables.FrequencyBlock1[0].Material, "Clay");
    EXPECT_EQ(tables.FrequencyBlock1[0].Count, 5u);
}

TEST(ReadFrequencies, BlocksEndAtTheEndOfTheFile)
{
    BaseFolder base;
    const auto tables = ReadFile(base, "3\n4\nA;B;C;1\nD;E;F;2\n");
    EXPECT_EQ(tables.FrequencyBlock1.size(), 2u);
    EXPECT_TRUE(tables.FrequencyBlock2.empty());
}

TEST(ReadFrequencyFile, MissingFileIsNoErrorButABadCountIsReported)
{
    BaseFolder base;
    {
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
