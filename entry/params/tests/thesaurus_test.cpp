/*
 * Checks the indentation and section rules of the thesaurus, the sex table and the lookup that
 * rests on it. The parser tests hand lines straight to ParseThesaurus or ParseSexTable and need no
 * files; the ReadThesaurus tests put files into culture folders and also watch messages and
 * dialogs. LookupArchSex finds something only in tables that ParseSexTable has filled before.
 */
#include "entry/params/thesaurus.h"

#include "core/tests/dialog_recorder.h"
#include "entry/params/tests/entry_test_support.h"

#include <gtest/gtest.h>

using namespace entry;
using entry_testing::BaseFolder;

namespace {

// Starts from new tables, so whatever a test finds comes from its own lines. The sex table stays
// empty, as ParseThesaurus does not touch it.
CultureTables Parse(const std::vector<std::string>& lines)
{
    CultureTables tables;
    ParseThesaurus(lines, tables);
    return tables;
}

}  // namespace

TEST(ParseThesaurus, ThreeLevelsMakeOneTypologyEntryAndListsAreSeparate)
{
    // Only the third level makes an entry; "Axe" and "Flat" alone just set its first two parts.
    // "ArchSex" has no indentation, so it ends the typology and opens the next section.
    const auto tables = Parse({"Typologie", "  Axe", "    Flat", "      Bronze", "ArchSex", "  male", "  female"});
    ASSERT_EQ(tables.Typology.size(), 1u);
    EXPECT_EQ(tables.Typology[0], (TypologyEntry{"Axe", "Flat", "Bronze"}));
    EXPECT_EQ(tables.ArchSex, (std::vector<std::string>{"male", "female"}));
    EXPECT_TRUE(tables.AnthSex.empty());
}

TEST(ParseThesaurus, MainTypesAndSubtypesCarryOverToTheirMaterials)
{
    // Silver takes over the type and subtype last read. The blanks behind the first "Iron  " are
    // cut before the entry is stored.
    const auto tables = Parse({"Typologie", "  Fibula", "    Bow fibula", "      Bronze", "      Silver", "    Disc fibula",
                               "      Gold", "  Weapon", "      Iron  ", "    Seax", "      Iron"});
    const std::vector<TypologyEntry> expected{{"Fibula", "Bow fibula", "Bronze"},
                                              {"Fibula", "Bow fibula", "Silver"},
                                              {"Fibula", "Disc fibula", "Gold"},
                                              {"Weapon", "Disc fibula", "Iron"},  // subtype not yet renewed
                                              {"Weapon", "Seax", "Iron"}};
    EXPECT_EQ(tables.Typology, expected);
}

TEST(ParseThesaurus, LevelIsTwoCharactersOfWhichOnlyTheFirstMustBeABlank)
{
    // Cut into pairs, " x" leaves "Axe" at level 1, " -" and "  " leave "Flat" at level 2, and "
    // ", " ." and " x" leave "Bronze" at level 3.
    const auto tables = Parse({"Typologie", " xAxe", " -  Flat", "   . xBronze"});
    ASSERT_EQ(tables.Typology.size(), 1u);
    EXPECT_EQ(tables.Typology[0], (TypologyEntry{"Axe", "Flat", "Bronze"}));
}

TEST(ParseThesaurus, FourOrMoreLevelsAreIgnored)
{
    // Eight and ten blanks both count as level 4, which stores nothing but does not end the
    // section either.
    const auto tables = Parse({"Typologie", "  A", "    B", "      C", "        deeper", "          deepest"});
    ASSERT_EQ(tables.Typology.size(), 1u);
}

TEST(ParseThesaurus, EmptyLinesEndSectionsAndIndentedLinesAfterThemAreSkipped)
{
    // After an empty line the parser looks for a section name again. "      lost" and "  skipped"
    // match none, so they are passed over until the next known name.
    const auto tables = Parse({"Typologie", "  A", "    B", "      C", "", "      lost", "ArchSex", "  male", "",
                               "  skipped", "AnthSex", "  female", "Prefix", "  T", "  Abb", "SiteType",
                               "  Cemetery", "  Mounds"});
    EXPECT_EQ(tables.Typology.size(), 1u);
    EXPECT_EQ(tables.ArchSex, (std::vector<std::string>{"male"}));
    EXPECT_EQ(tables.AnthSex, (std::vector<std::string>{"female"}));
    EXPECT_EQ(tables.Prefix, (std::vector<std::string>{"T", "Abb"}));
    EXPECT_EQ(tables.SiteType, (std::vector<std::string>{"Cemetery", "Mounds"}));
}

TEST(ParseThesaurus, ALineOfBlanksInAListIsAnEmptyEntryAndNothingAfterItIsLost)
{
    // The first character is tested before trailing blanks are cut. The other order would turn "
    // " into an empty line, end the section and lose "female".
    const struct {
        const char* name;
        std::vector<std::string> lines;
        std::vector<std::string> archSex;
    } cases[] = {
        {"two blanks", {"ArchSex", "  male", "  ", "  female"}, {"male", "", "female"}},
        {"one blank", {"ArchSex", "  male", " ", "  female"}, {"male", "", "female"}},
        {"many blanks", {"ArchSex", "  male", "       ", "  female"}, {"male", "", "female"}},
        {"at the end of the section", {"ArchSex", "  male", "  female", "   ", "Prefix", "  T"}, {"male", "female", ""}},
        {"first in the section", {"ArchSex", "  ", "  male"}, {"", "male"}},
        {"an empty line still ends it", {"ArchSex", "  male", "", "  female"}, {"male"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Parse(c.lines).ArchSex, c.archSex);
    }
    // The blank entry must neither end the Prefix list early nor keep the SiteType section after
    // it from being found.
    EXPECT_EQ(Parse({"Prefix", "  T", "   ", "  Abb", "SiteType", "  Cemetery"}).Prefix,
              (std::vector<std::string>{"T", "", "Abb"}));
    EXPECT_EQ(Parse({"Prefix", "  T", "   ", "  Abb", "SiteType", "  Cemetery"}).SiteType,
              (std::vector<std::string>{"Cemetery"}));
}

TEST(ParseThesaurus, SectionNamesAreCaseSensitiveAndUnknownLinesArePassedOver)
{
    // "archsex" opens no section, so "male" is stored nowhere, while "Prefix  " is recognised
    // because blanks at its end do not count.
    const auto tables = Parse({"Comment line", "archsex", "  male", "Prefix  ", "  T  ", "    Tx"});
    EXPECT_TRUE(tables.ArchSex.empty());
    EXPECT_EQ(tables.Prefix, (std::vector<std::string>{"T", "  Tx"}));  // one level removed per entry
}

TEST(ParseThesaurus, MoreThanAThousandEntriesAreAllKept)
{
    std::vector<std::string> lines{"Typologie", "  Bead", "    Glass bead"};
    // Each line is a third level below the same two heads and so makes one entry of its own.
    for (int i = 1; i <= 1200; ++i)
        lines.push_back("      colour " + std::to_string(i));
    EXPECT_EQ(Parse(lines).Typology.size(), 1200u);
}

TEST(LookupArchSex, FindsTheSexOfTypeAndSubtypeThroughTheIndex)
{
    CultureTables tables;
    ParseSexTable({"Type;Subtype;ArchSex", "Axe;Flat;male", "Earring;Ring;female  ", "Bead;;female", "", "Axe;Flat;other"},
                  tables);
    // Six lines give four rows: the header and the empty line make none, and the second Axe;Flat
    // row is stored although the lookup answers with the first.
    ASSERT_EQ(tables.SexTable.size(), 4u);
    std::string sex = "stale";
    EXPECT_TRUE(LookupArchSex(tables, "Axe", "Flat", sex));
    EXPECT_EQ(sex, "male");  // the first row of a key wins
    EXPECT_TRUE(LookupArchSex(tables, "Earring", "Ring", sex));
    EXPECT_EQ(sex, "female");
    EXPECT_TRUE(LookupArchSex(tables, "Bead", "", sex));
    EXPECT_EQ(sex, "female");
    // Case matters in the key, and a miss empties sex, which still held "female" from the lookup
    // before.
    EXPECT_FALSE(LookupArchSex(tables, "axe", "Flat", sex));
    EXPECT_EQ(sex, "");
    // These tables never had an index built, so the lookup has to answer before it uses one.
    EXPECT_FALSE(LookupArchSex(CultureTables{}, "Axe", "Flat", sex));
}

TEST(ReadThesaurus, ReadsSexTableAndThesaurusOfTheCultureFolders)
{
    BaseFolder base;
    base.WriteParam("Bronze/KorvaneEntry.Thesaurus", "Typologie\n  Axe\n    Flat\n      Bronze\nArchSex\n  female\n");
    base.WriteParam("Sex/KorvaneEntry.ArchSex.CSV", "Type;Subtype;ArchSex\nAxe;Flat;male\n");
    testing_support::MessageRecorder messages;
    CultureTables tables;
    int sitePathMode = 0;
    // The first name of the Culture selects the thesaurus folder and the third the folder of the
    // sex table. No "Freq" folder exists, and none is needed here.
    ASSERT_TRUE(ReadThesaurus(base.ParameterFiles(), Culture{"Bronze", "Freq", "Sex"}, tables, sitePathMode));
    EXPECT_EQ(sitePathMode, 2);
    EXPECT_EQ(tables.Typology.size(), 1u);
    std::string sex;
    EXPECT_TRUE(LookupArchSex(tables, "Axe", "Flat", sex));
    EXPECT_EQ(sex, "male");  // from the sex table, not from the thesaurus list
    EXPECT_EQ(tables.ArchSex, (std::vector<std::string>{"female"}));
    EXPECT_TRUE(messages.messages().empty());
}

TEST(ReadThesaurus, MissingSexTableIsNoErrorButAMissingThesaurusIs)
{
    BaseFolder base;
    base.WriteParam("Bronze/KorvaneEntry.Thesaurus", "Prefix\n  T\n");
    {
        testing_support::MessageRecorder messages;
        CultureTables tables;
        int mode = 0;
        EXPECT_TRUE(ReadThesaurus(base.ParameterFiles(), Culture{"Bronze", "", "NoSex"}, tables, mode));
        EXPECT_TRUE(tables.SexTable.empty());
        EXPECT_TRUE(messages.messages().empty());
    }
    testing_support::DialogRecorder dialogs;
    CultureTables tables;
    // The failed read below must not leave the entries of an earlier culture behind.
    tables.Prefix = {"stale"};
    int mode = 0;
    EXPECT_FALSE(ReadThesaurus(base.ParameterFiles(), Culture{"Iron", "", ""}, tables, mode));
    EXPECT_TRUE(tables.Prefix.empty());
    ASSERT_EQ(dialogs.dialogs().size(), 1u);
    // ParameterFiles() is joined to the folder name directly, so it has to end with a separator.
    EXPECT_NE(dialogs.dialogs()[0].text.find(base.ParameterFiles() + "Iron/KorvaneEntry.Thesaurus"),
              std::string::npos);
}
