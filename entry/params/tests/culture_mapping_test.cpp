/*
 * Checks the table that assigns each project to a culture. Reading skips the header, numbers the
 * rows from 1 and gives rows with the same thesaurus the same culture number, in order of first
 * appearance. FindCulture then selects a row by project name and GetCultureRow by number, and both
 * set the current culture. A missing file fails the reading, whereas a line with an unusable
 * folder name is only dropped and reported.
 */
#include "entry/params/culture_mapping.h"

#include "core/tests/dialog_recorder.h"
#include "entry/params/tests/entry_test_support.h"

#include <gtest/gtest.h>

using namespace entry;
using entry_testing::BaseFolder;

namespace {

// Awaren and Keszthely share the thesaurus Awaren, so the four rows get the cultures 1, 1, 2 and
// 3. The blank line stands before the last row to show that it does not end the list.
const char* const Mapping =
    "Project;Description;Thesaurus;Frequencies;SexTable\n"
    "Awaren;Avar cemeteries;Awaren;AwFreq;AwSex\n"
    "Keszthely;Keszthely culture;Awaren;KFreq;KSex\n"
    "Slavs;Early Slavs;Slavs;SlFreq;SlSex\n"
    "\n"
    "Merowinger;;Merowinger;MeFreq;MeSex\n";

// Reads text through a real file in a temporary folder. The first line of text has to be a header,
// since it is not taken as a row. The mapping stays usable after the folder object is gone.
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
    // Fields are numbered from 1 like the columns: the empty description is field 2, and the sex
    // table stays in field 5.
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
        // Every row names a thesaurus of its own, T1 to T11, so culture and row numbers agree up
        // to 11.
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
    // The folders come from the row, not from its culture: row 2 gives KFreq and KSex, while
    // culture 1 holds AwFreq and AwSex.
    ASSERT_TRUE(mapping.FindCulture("Keszthely", f3, f4, f5));
    EXPECT_EQ(f3, "Awaren");
    EXPECT_EQ(f4, "KFreq");
    EXPECT_EQ(f5, "KSex");
    EXPECT_EQ(mapping.CurrentCultureRow, 2);
    EXPECT_EQ(mapping.CurrentCulture, 1);
    EXPECT_EQ(mapping.CurrentProject(), "Keszthely");

    // A failed search must leave the output strings as well as the current row and culture as they
    // were.
    f3 = "unchanged";
    EXPECT_FALSE(mapping.FindCulture("keszthely", f3, f4, f5));
    // An empty key must not hit row 0, whose project name is empty.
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

    // Row 0 is accepted: it gives an empty project and resets the current culture to 0.
    EXPECT_TRUE(mapping.GetCultureRow(0, f1, f3, f4, f5));
    EXPECT_EQ(f1, "");
    EXPECT_EQ(mapping.CurrentCulture, 0);

    // With four rows, 5 is the first number past the end. The calls follow the one for row 0, so
    // f1 is already empty and the culture already 0, and both have to stay so.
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
    // Unlike the age and country files, this one is required.
    EXPECT_FALSE(ReadCultureMapping(base.ParameterFiles(), mapping));
    EXPECT_EQ(mapping.CultureRowCount(), 0);
    ASSERT_EQ(dialogs.dialogs().size(), 1u);
    EXPECT_NE(dialogs.dialogs()[0].text.find(CultureMappingFileName), std::string::npos);
}

// A folder name that could lead out of the parameter folder, or that holds a
// control character, is never used as a path: its line is left out, and one
// message names every such line.
TEST(ReadCultureMapping, LinesWhoseFolderNamesAreNoSingleFolderAreLeftOutAndNamed)
{
    BaseFolder base;
    base.WriteParam(CultureMappingFileName, "Project;Description;Thesaurus;Frequencies;SexTable\n"
                                            "Awaren;d;Awaren;AwFreq;AwSex\n"
                                            "Up;d;../Secrets;F;S\n"
                                            "Deep;d;T;a/b;S\n"
                                            "Odd;d;T;F;S\x01X\n"
                                            "../up;d;T;F;S\n"
                                            "Dot;d;.;F;S\n"
                                            "Back;d;A\\B;F;S\n"
                                            "Slavs;;Slavs;;\n");
    testing_support::DialogRecorder dialogs;
    CultureMapping mapping;
    // Dropped lines do not fail the reading as long as the file itself can be read.
    ASSERT_TRUE(ReadCultureMapping(base.ParameterFiles(), mapping));
    ASSERT_EQ(mapping.CultureRowCount(), 2);
    EXPECT_EQ(mapping.Rows[1].Field[1], "Awaren");
    // Empty frequency and sex table names are allowed. The dropped lines use up neither row nor
    // culture numbers, so Slavs is 2 in both.
    EXPECT_EQ(mapping.Rows[2].Field[1], "Slavs");
    ASSERT_EQ(mapping.CultureCount(), 2);
    EXPECT_EQ(mapping.Cultures[2].Thesaurus, "Slavs");

    ASSERT_EQ(dialogs.dialogs().size(), 1u);
    const std::string& text = dialogs.dialogs()[0].text;
    EXPECT_NE(text.find(CultureMappingFileName), std::string::npos);
    // The control character is shown as the readable text \x01, while the backslash in "A\B"
    // appears as it stands.
    for (const char* line : {"line 3, field 3: \"../Secrets\"", "line 4, field 4: \"a/b\"",
                             "line 5, field 5: \"S\\x01X\"", "line 6, field 1: \"../up\"", "line 7, field 3: \".\"",
                             "line 8, field 3: \"A\\B\""})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    // Only refused lines are named, not the good ones around them.
    EXPECT_EQ(text.find("Awaren"), std::string::npos);
}
