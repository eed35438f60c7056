/*
 * Tests the resolving of references between project names, the table of file names built from them
 * and the lookup of message texts. Names are resolved first and the table is derived from the
 * result, so a change of names needs a rebuild; SetProjectNames does both in one call. Message
 * lookup depends on its own table, a loaded flag and the language setting.
 */
#include "browser/suite/project_list.h"
#include "browser/suite/suite_file_names.h"
#include "browser/suite/suite_messages.h"

#include "browser/suite/tests/suite_test_support.h"
#include "core/suite_records.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace browser;
using namespace suite_testing;

namespace {

class SuiteNames : public SuiteTest {};

bool HasEntry(const std::string& name)
{
    const auto& entries = SuiteFileNames.Entries;
    return std::find(entries.begin(), entries.end(), name) != entries.end();
}

}  // namespace

TEST_F(SuiteNames, ReferencesTakeOnlyEarlierNames)
{
    struct Case {
        const char* what;
        core::NAMES in;
        core::NAMES expected;
    };
    // The parameters follow the numbering of the references: dataName, fixed as "D", is 1, jobName
    // 2, and so on up to projectName, 7.
    auto names = [](std::string job, std::string excl, std::string coor, std::string site, std::string out,
                    std::string project) {
        core::NAMES n;
        n.dataName = "D";
        n.jobName = job;
        n.exclName = excl;
        n.coorName = coor;
        n.siteMapName = site;
        n.outName = out;
        n.projectName = project;
        return n;
    };
    // Names are resolved from first to last, so a reference sees earlier results: "=2" in coorName
    // gives "D" once jobName "=1" has become "D". A reference to the name itself or a later one
    // stays as text, as does "=7" in coorName.
    const Case cases[] = {
        {"empty and = take dataName", names("", "=", "C", "S", "O", "P"), names("D", "D", "C", "S", "O", "P")},
        {"=5 and =6", names("J", "E", "C", "S", "=5", "=6"), names("J", "E", "C", "S", "S", "S")},
        {"=2 through a resolved =", names("=", "=2", "C", "S", "O", "P"), names("D", "D", "C", "S", "O", "P")},
        {"=7 stays", names("J", "E", "=7", "S", "O", "P"), names("J", "E", "=7", "S", "O", "P")},
        {"no forward reference", names("=3", "=3", "=4", "=5", "=6", "=1"),
         names("=3", "=3", "=4", "=5", "=6", "D")},
        {"=1 from jobName", names("=1", "X", "=2", "=3", "=4", "=5"), names("D", "X", "D", "X", "D", "X")},
    };
    for (const Case& c : cases) {
        core::NAMES n = c.in;
        ResolveNameReferences(n);
        EXPECT_EQ(n, c.expected) << c.what;
    }
}

TEST_F(SuiteNames, TableIsBuiltFromTheNamesAndDefaultsTheLanguage)
{
    core::ProjectNames.dataName = "D";
    core::ProjectNames.projectName = "Alpha";
    core::ProjectNames.siteMapName = "Map";
    core::DataSetParas[1].Prefix = "Pre";
    CurrentDataSet.ProjectName = "Alpha";
    CurrentDataSet.dataName = "Cur";
    BuildSuiteFileNames();
    // Counts duplicates too: the same name may be entered twice, as D.FindInput.Temp is below.
    EXPECT_EQ(SuiteFileNames.Entries.size(), 221u);
    EXPECT_TRUE(HasEntry("D.Vantrel.CSV"));  // jobName empty: dataName
    EXPECT_TRUE(HasEntry("D.Pre.3DPlot.WMF"));
    EXPECT_TRUE(HasEntry("D.EPS.Temp"));  // the last outName ending, outName from dataName
    EXPECT_TRUE(HasEntry("Cur.Plesmar.Komplexe.FED2HTML"));
    EXPECT_TRUE(HasEntry("Pre.Listing.001.HTML"));
    EXPECT_TRUE(HasEntry("VANTREL.ValuesCount.CSV"));
    EXPECT_EQ(std::count(SuiteFileNames.Entries.begin(), SuiteFileNames.Entries.end(), "D.FindInput.Temp"), 2);
    EXPECT_EQ(SuiteFileNames.Redirect, "Alpha.Redirect");
    EXPECT_EQ(SuiteFileNames.ProjectFile, "Alpha.SPRO");
    EXPECT_EQ(SuiteFileNames.IndividualData, "Map.IndividualData.CSV");
    EXPECT_EQ(SuiteFileNames.ContentsListing, "Contents.Listing.001.HTML");

    // An empty language or exactly one blank becomes "G". Two blanks are kept, so the text is not
    // trimmed first.
    for (const auto& [language, expected] : {std::pair{"", "G"}, {" ", "G"}, {"E", "E"}, {"  ", "  "}}) {
        core::SuiteSettings.Language = language;
        BuildSuiteFileNames();
        EXPECT_EQ(core::SuiteSettings.Language, expected) << "'" << language << "'";
    }
}

TEST_F(SuiteNames, SetProjectNamesRebuildsTheTable)
{
    core::NAMES names;
    names.dataName = "First";
    names.projectName = "P1";
    SetProjectNames(names);
    EXPECT_EQ(SuiteFileNames.Redirect, "P1.Redirect");
    // jobName was left empty, so finding "First" here shows that references were resolved before
    // the names were stored.
    EXPECT_EQ(core::ProjectNames.jobName, "First");
    names.projectName = "P2";
    SetProjectNames(names);
    EXPECT_EQ(SuiteFileNames.Redirect, "P2.Redirect");
}

TEST_F(SuiteNames, MessageLookupIsEmptyUntilTheTableIsLoaded)
{
    // 25 groups of 40 messages make indexes 24 and 37 valid.
    MessageTable.Items.assign(25, std::vector<std::string>(40));
    // Four leading fields precede the texts, which stand in the order G, E, F, S, I, R.
    MessageTable.Items[24][37] = "24;37;x;y;Gtext;Etext;Ftext;Stext;Itext;Rtext;";
    // The text is already in place, so the empty result comes from MessagesLoaded alone.
    EXPECT_EQ(LookupMessage(24, 37), "");

    MessagesLoaded = true;
    // Language letters are matched with case, and an unknown or empty one falls back to the G
    // text.
    const std::pair<const char*, const char*> cases[] = {
        {"E", "Etext"}, {"R", "Rtext"}, {"G", "Gtext"}, {"e", "Gtext"}, {"", "Gtext"}, {"X", "Gtext"}};
    for (const auto& [language, expected] : cases) {
        core::SuiteSettings.Language = language;
        EXPECT_EQ(LookupMessage(24, 37), expected) << "'" << language << "'";
    }
    EXPECT_EQ(LookupMessage(30, 1), "");  // outside the table
}
