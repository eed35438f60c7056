/*
 * Exercises reading the country and age tables from a parameter folder and looking up an age
 * group. The reading tests set up a fresh BaseFolder, pass its ParameterFiles() path to
 * ReadAgeAndCountries and inspect the tables it fills. A file that is absent gives an empty table
 * without a message, while one that exists but cannot be opened is reported. The lookup test fills
 * Ages by hand and needs no files.
 */
#include "entry/params/ages_countries.h"

#include "entry/params/tests/entry_test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace entry;
using entry_testing::BaseFolder;

TEST(ReadCountries, CountIsTheNumberOfEntriesRead)
{
    const struct {
        const char* name;
        const char* contents;
        const char* codes;  // the codes read, each followed by "|"
    } cases[] = {
        {"three lines", "H;Hungary\nA;Austria\nD;Germany", "H|A|D|"},
        {"three lines with line end", "H;Hungary\nA;Austria\nD;Germany\n", "H|A|D|"},
        {"trailing blank line", "H;Hungary\nA;Austria\nD;Germany\n\n", "H|A|D|"},
        {"empty line ends the list", "H;Hungary\n\nA;Austria\n", "H|"},
        {"empty line with CR ends the list", "H;Hungary\r\n\r\nA;Austria\r\n", "H|"},
        // A line of blanks is an entry, not the end: nothing after it is lost.
        {"line of blanks inside", "H;Hungary\n   \nA;Austria\nD;Germany\n", "H|   |A|D|"},
        {"trailing line of blanks", "H;Hungary\nA;Austria\nD;Germany\n  \r\n", "H|A|D|  |"},
        {"CRLF", "H;Hungary\r\nA;Austria\r\n", "H|A|"},
        {"empty file", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BaseFolder base;
        base.WriteParam(CountryFileName, c.contents);
        AgeAndCountryTables tables;
        // No age file is written here; its absence does not disturb the country list.
        ReadAgeAndCountries(base.ParameterFiles(), tables);
        std::string codes;
        // The closing bar makes blanks visible: the line of three blanks gives "H|   |A|D|", so
        // such a code is kept untrimmed.
        for (const auto& country : tables.Countries)
            codes += country.Code + "|";
        EXPECT_EQ(codes, c.codes);
        EXPECT_EQ(tables.CountryCount(), static_cast<int>(tables.Countries.size()));
        // The empty file leaves no first row to index. In the CRLF cases the name also shows that
        // the CR is stripped.
        if (!tables.Countries.empty()) {
            EXPECT_EQ(tables.Countries[0].Name, "Hungary");
        }
    }
}

TEST(ReadAgeAndCountries, MissingFilesGiveEmptyTablesWithoutMessage)
{
    BaseFolder base;
    testing_support::MessageRecorder messages;
    AgeAndCountryTables tables;
    // A row left from earlier use has to go even though there is no file to replace it.
    tables.Countries.push_back({"X", "stale"});
    EXPECT_TRUE(ReadAgeAndCountries(base.ParameterFiles(), tables));
    EXPECT_EQ(tables.CountryCount(), 0);
    EXPECT_EQ(tables.AgeCount(), 0);
    EXPECT_TRUE(messages.messages().empty());
}

TEST(ReadAgeTable, SkipsTheHeaderAndKeepsEmptyFieldsInPlace)
{
    BaseFolder base;
    // The trailing blanks of "39  " are cut, and "Infans;;6" keeps 6 as the upper age because the
    // empty field still counts. Unlike in the country list, the blank line is skipped and Senilis
    // becomes the third row.
    base.WriteParam(AgeFileName, "Group;From;To\nAdultus;20;39  \nInfans;;6\n\nSenilis;60;99\n");
    AgeAndCountryTables tables;
    ReadAgeAndCountries(base.ParameterFiles(), tables);
    ASSERT_EQ(tables.AgeCount(), 3);
    EXPECT_EQ(tables.Ages[0].Group, "Adultus");
    EXPECT_EQ(tables.Ages[0].UpperAge, "39");
    EXPECT_EQ(tables.Ages[1].LowerAge, "");
    EXPECT_EQ(tables.Ages[1].UpperAge, "6");
    EXPECT_EQ(tables.Ages[2].Group, "Senilis");
}

TEST(LookupAgeGroup, MatchesBothAgesExactly)
{
    AgeAndCountryTables tables;
    // Rows one and three share the ages 20 and 39, so only the order of the rows decides between
    // them.
    tables.Ages = {{"Adultus", "20", "39"}, {"Adult", "20", "99"}, {"Second", "20", "39"}};
    std::string group = "unchanged";
    EXPECT_TRUE(LookupAgeGroup(tables, "20", "39", group));
    EXPECT_EQ(group, "Adultus");  // the first match
    EXPECT_TRUE(LookupAgeGroup(tables, "20", "99", group));
    EXPECT_EQ(group, "Adult");
    group = "unchanged";
    EXPECT_FALSE(LookupAgeGroup(tables, "20", "40", group));
    // Ages are compared as text: "20 " with a blank is not "20". A failed lookup leaves group
    // untouched.
    EXPECT_FALSE(LookupAgeGroup(tables, "20 ", "39", group));
    EXPECT_EQ(group, "unchanged");
}

TEST(ReadAgeAndCountries, UnreadableFileIsReported)
{
    // Permission bits do not keep root from opening the file, so the failure could not be
    // provoked.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    BaseFolder base;
    base.WriteParam(CountryFileName, "H;Hungary\n");
    ::chmod((base.ParameterFiles() + CountryFileName).c_str(), 0);
    testing_support::MessageRecorder messages;
    AgeAndCountryTables tables;
    ReadAgeAndCountries(base.ParameterFiles(), tables);
    EXPECT_EQ(tables.CountryCount(), 0);
    // One message only: the age file, which is missing, adds none.
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_NE(messages.messages()[0].find(CountryFileName), std::string::npos);
}
