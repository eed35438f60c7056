#include "entry/params/culture_mapping.h"

#include "core/tests/dialog_recorder.h"
#include "entry/params/tests/entry_test_support.h"

#include <gtest/gtest.h>

using namespace entry;
using entry_testing::BaseFolder;

namespace {

const char* const Mapping =
    "Project;Description;Thesaurus;Frequencies;SexTable\n"
    "Awaren;Avar cemeteries;Awaren;AwFreq;AwSex\n"
    "Keszthely;Keszthely culture;Awaren;KFreq;KSex\n"
    "Slavs;Early Slavs;Slavs;SlFreq;SlSex\n"
    "\n"
    "Merowinger;;Merowinger;MeFreq;MeSex\n";

CultureMapping ReadMapping(const std::string& text)
{
    BaseFolder base;
    base.WriteParam(CultureMappingFileName, text);
    CultureMapping mapping;
    EXPECT_TRUE(ReadCultureMapping(base.ParameterFiles(), mapping));
    return mapping;
}

}  // namespace

TEST(ReadCultureMapping, RowsSharingTheThesaurusShareOneCultureNumber)
{
    const auto mapping = ReadMapping(Mapping);
    ASSERT_EQ(mapping.CultureRowCount(), 4);  // the blank line is no row
    EXPECT_EQ(mapping.Rows[1].Culture, 1);
    EXPECT_EQ(mapping.Rows[2].Culture, 1);
    EXPECT_EQ(mapping.Rows[3].Culture, 2);
    EXPECT_EQ(mapping.Rows[4].Culture, 3);
    EXPECT_EQ(mapping.Rows[4].Field[2], "");
    EXPECT_EQ(mapping.Rows[4].Field[5], "MeSex");

    ASSERT_EQ(mapping.CultureCount(), 3);
    // The culture holds the folders of the first row that named it.
    EXPECT_EQ(mapping.Cultures[1].Thesaurus, "Awaren");
    EXPECT_EQ(mapping.Cultures[1].Frequencies, "AwFreq");
    EXPECT_EQ(mapping.Cultures[1].SexTable, "AwSex");
    EXPECT_EQ(mapping.Cultures[2].Thesaurus, "Slavs");
    EXPECT_EQ(mapping.Cultures[3].Thesaurus, "Merowinger");
}

TEST(ReadCultureMapping, ElevenCulturesAreAllKept)
{
    std::string text = "header\n";
    for (int i = 1; i <= 11; ++i) {
        const std::string number = std::to_string(i);
        text.append("P").append(number).append(";d;T").append(number).append(";F;S\n");
    }
    const auto mapping = ReadMapping(text);
    EXPECT_EQ(mapping.CultureCount(), 11);
    EXPECT_EQ(mapping.Rows[11].Culture, 11);
}

TEST(FindCulture, FindsTheFirstRowByExactKey)
{
    auto mapping = ReadMapping(Mapping);
    std::string f3, f4, f5;
    ASSERT_TRUE(mapping.FindCulture("Keszthely", f3, f4, f5));
    EXPECT_EQ(f3, "Awaren");
    EXPECT_EQ(f4, "KFreq");
    EXPECT_EQ(f5, "KSex");
    EXPECT_EQ(mapping.CurrentCultureRow, 2);
    EXPECT_EQ(mapping.CurrentCulture, 1);
    EXPECT_EQ(mapping.CurrentProject(), "Keszthely");

    f3 = "unchanged";
    EXPECT_FALSE(mapping.FindCulture("keszthely", f3, f4, f5));
    EXPECT_FALSE(mapping.FindCulture("", f3, f4, f5));
    EXPECT_EQ(f3, "unchanged");
    EXPECT_EQ(mapping.CurrentCultureRow, 2);
    EXPECT_EQ(mapping.CurrentCulture, 1);
}

TEST(GetCultureRow, GivesTheRowAndSetsItsCulture)
{
    auto mapping = ReadMapping(Mapping);
    std::string f1, f3, f4, f5;
    EXPECT_TRUE(mapping.GetCultureRow(3, f1, f3, f4, f5));
    EXPECT_EQ(f1, "Slavs");
    EXPECT_EQ(f3, "Slavs");
    EXPECT_EQ(f4, "SlFreq");
    EXPECT_EQ(f5, "SlSex");
    EXPECT_EQ(mapping.CurrentCulture, 2);

    EXPECT_TRUE(mapping.GetCultureRow(0, f1, f3, f4, f5));
    EXPECT_EQ(f1, "");
    EXPECT_EQ(mapping.CurrentCulture, 0);

    for (int row : {5, 200, -1}) {
        EXPECT_FALSE(mapping.GetCultureRow(row, f1, f3, f4, f5)) << row;
        EXPECT_EQ(f1, "");
        EXPECT_EQ(mapping.CurrentCulture, 0);
    }
}

TEST(ReadCultureMapping, MissingFileIsReportedAndFails)
{
    BaseFolder base;
    testing_support::DialogRecorder dialogs;
    CultureMapping mapping;
    EXPECT_FALSE(ReadCultureMapping(base.ParameterFiles(), mapping));
    EXPECT_EQ(mapping.CultureRowCount(), 0);
    ASSERT_EQ(dialogs.dialogs().size(), 1u);
    EXPECT_NE(dialogs.dialogs()[0].text.find(CultureMappingFileName), std::string::npos);
}
