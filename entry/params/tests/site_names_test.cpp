/*
 * Checks how a project's site list travels between memory and the semicolon-separated file
 * <project>/<project>.Names.CSV below the params path. Most tests build rows with Site(), pass
 * them through AddSiteName, WriteSiteNames or ReadSiteNames, and compare whole rows or the exact
 * bytes of the file. Reading and writing treat trouble differently: a missing file gives an empty
 * list without a message, while a failed write answers false and raises one dialog. A failed read
 * also has a lasting effect on its SiteList: writing that list is refused until a later read
 * succeeds.
 */
#include "entry/params/site_names.h"

#include "core/mem_file.h"
#include "core/tests/dialog_recorder.h"
#include "entry/params/enter_korvane_defs.h"
#include "entry/params/tests/entry_test_support.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace entry;
using entry_testing::BaseFolder;
using testing_support::ReadFile;

namespace {

// Leaving out the fourth field stores an empty string, which is also what a blank field gives when
// read, so such rows compare equal to rows read back.
SiteRow Site(const std::string& code, const std::string& region, const std::string& site,
             const std::string& fourth = "")
{
    SiteRow row;
    row.Slot[SiteCodeSlot] = code;
    row.Slot[SiteRegionSlot] = region;
    row.Slot[SiteNameSlot] = site;
    row.Slot[SiteFourthSlot] = fourth;
    return row;
}

std::vector<std::string> SiteNames(const SiteList& list)
{
    std::vector<std::string> names;
    for (const auto& row : list.Sites)
        names.push_back(row.Slot[SiteNameSlot]);
    return names;
}

}  // namespace

TEST(ReadSiteNames, SkipsTheHeaderAndReadsFourFields)
{
    BaseFolder base;
    // The rows mix CRLF line ends, an empty code and fields of a single blank. A blank field has
    // to come back empty: "SK; ;Devín; ;" gives region "" and fourth field "".
    base.WriteParam("Awaren/Awaren.Names.CSV",
                    "FuO1;FuO2;FuO3;FuO4\r\nH;Csongrád;Szentes-Kaján;x;\r\n;Somogy;Zamárdi;;\r\nSK; ;Devín; ;\r\n");
    SiteList list;
    // A row that was in the list before has to vanish; if reading appended, the count below would
    // be 4.
    list.Sites.push_back(Site("stale", "", "stale"));
    ASSERT_TRUE(ReadSiteNames(base.ParamsPath(), "Awaren", list));
    ASSERT_EQ(list.SiteCount(), 3);
    EXPECT_EQ(list.Sites[0], Site("H", "Csongrád", "Szentes-Kaján", "x"));
    EXPECT_EQ(list.Sites[1], Site("", "Somogy", "Zamárdi"));  // an empty code keeps its place
    EXPECT_EQ(list.Sites[2], Site("SK", "", "Devín"));
}

TEST(ReadSiteNames, HeaderOnlyOrMissingFileOrUnsafeProjectGiveNoRows)
{
    BaseFolder base;
    base.WriteParam("Slavs/Slavs.Names.CSV", "FuO1;FuO2;FuO3;FuO4\n");
    // This file holds a site directly in the params folder, so a project name that led the read
    // there would show up as a row.
    base.WriteParam("Names.CSV", "FuO1;FuO2;FuO3;FuO4\nH;R;S;;\n");
    testing_support::MessageRecorder messages;
    // "Slavs" has a file with only a header, "Merowinger" has no file, and the other three are no
    // plain folder names. None of this counts as an error, so each read answers true but still
    // empties the list.
    for (const char* project : {"Slavs", "Merowinger", "", "..", "a/b"}) {
        SiteList list;
        list.Sites.push_back(Site("stale", "", "stale"));
        EXPECT_TRUE(ReadSiteNames(base.ParamsPath(), project, list));
        EXPECT_EQ(list.SiteCount(), 0) << project;
    }
    EXPECT_TRUE(messages.messages().empty());
}

TEST(WriteSiteNames, RoundTripKeepsTheFourFields)
{
    BaseFolder base;
    SiteList list;
    list.Sites = {Site("H", "Csongrád", "Szentes-Kaján", "fourth"), Site("", "Somogy", "Zamárdi")};
    ASSERT_TRUE(WriteSiteNames(base.ParamsPath(), "Awaren", list));
    // An empty field is written as one blank, so the second row becomes " ;Somogy;Zamárdi; ;".
    // Reading turns the blank into an empty string again, which closes the round trip.
    EXPECT_EQ(ReadFile(base.ParamsPath() + "/Awaren/Awaren.Names.CSV"),
              "FuO1;FuO2;FuO3;FuO4\nH;Csongrád;Szentes-Kaján;fourth;\n ;Somogy;Zamárdi; ;\n");
    SiteList back;
    ReadSiteNames(base.ParamsPath(), "Awaren", back);
    EXPECT_EQ(back.Sites, list.Sites);
}

TEST(WriteSiteNames, CreatesAMissingProjectFolderAndReplacesTheOldFile)
{
    BaseFolder base;
    SiteList list;
    list.Sites = {Site("D", "Bayern", "Schretzheim")};
    ASSERT_TRUE(WriteSiteNames(base.ParamsPath(), "Merowinger", list));
    list.Sites.push_back(Site("F", "Normandie", "Frénouville"));
    // The second write meets a file with one row. Appending would leave three rows, Schretzheim
    // twice, and the comparison below would fail.
    ASSERT_TRUE(WriteSiteNames(base.ParamsPath(), "Merowinger", list));
    SiteList back;
    ReadSiteNames(base.ParamsPath(), "Merowinger", back);
    EXPECT_EQ(back.Sites, list.Sites);
}

TEST(WriteSiteNames, RefusesProjectNamesThatAreNoSingleFolderName)
{
    BaseFolder base;
    SiteList list;
    list.Sites = {Site("D", "Bayern", "Schretzheim")};
    for (const char* project : {"", ".", "..", "../x", "a/b", "a\\b"}) {
        // A new recorder for each name starts counting at zero, so exactly one dialog is expected
        // per refusal.
        testing_support::DialogRecorder dialogs;
        EXPECT_FALSE(WriteSiteNames(base.ParamsPath(), project, list)) << project;
        EXPECT_EQ(dialogs.dialogs().size(), 1u) << project;
    }
    // The name "../x" climbs out of the params folder, so the base folder is searched for a stray
    // folder or file.
    EXPECT_FALSE(testing_support::Exists(base.path() + "/x"));
    EXPECT_FALSE(testing_support::Exists(base.path() + "/x.Names.CSV"));
}

TEST(WriteSiteNames, FailuresAreReportedWithTheFileName)
{
    SiteList list;
    list.Sites = {Site("PL", "Małopolska", "Kraków")};
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*prepare)(const BaseFolder&);
    };
    // Both cases put the wrong kind of entry in the way, which stops the write for root too,
    // unlike missing permissions. The "keep" file turns the name of the site-names file into a
    // folder that is not empty.
    const Case cases[] = {
        {"project folder is a file", [](const BaseFolder& base) { base.WriteParam("Slavs", "not a folder"); }},
        {"site-names file is a folder",
         [](const BaseFolder& base) { base.WriteParam("Slavs/Slavs.Names.CSV/keep", "kept"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BaseFolder base;
        c.prepare(base);
        testing_support::DialogRecorder dialogs;
        EXPECT_FALSE(WriteSiteNames(base.ParamsPath(), "Slavs", list));
        ASSERT_EQ(dialogs.dialogs().size(), 1u);
        EXPECT_NE(dialogs.dialogs()[0].text.find("Slavs/Slavs.Names.CSV"), std::string::npos)
            << dialogs.dialogs()[0].text;
    }

    // Without a params path there is no file name to look for in the text, so only the number of
    // dialogs is checked.
    testing_support::DialogRecorder unconfigured;
    EXPECT_FALSE(WriteSiteNames("", "Slavs", list));
    EXPECT_EQ(unconfigured.dialogs().size(), 1u);
}

TEST(WriteSiteNames, UnwritableFolderLeavesTheOldFile)
{
    // Root is not bound by the folder's permission bits, so the write would succeed and the test
    // would prove nothing.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes everywhere";
    BaseFolder base;
    base.WriteParam("Slavs/Slavs.Names.CSV", "FuO1;FuO2;FuO3;FuO4\nCZ;R;Mikulčice;;\n");
    ::chmod((base.ParamsPath() + "/Slavs").c_str(), 0555);
    // Mode 0555 lets the folder be read and entered, but no entry in it can be created, renamed or
    // removed. The permissions of the old file itself stay as they were.
    SiteList list;
    list.Sites = {Site("PL", "Małopolska", "Kraków")};
    testing_support::DialogRecorder dialogs;
    EXPECT_FALSE(WriteSiteNames(base.ParamsPath(), "Slavs", list));
    EXPECT_EQ(dialogs.dialogs().size(), 1u);
    EXPECT_EQ(ReadFile(base.ParamsPath() + "/Slavs/Slavs.Names.CSV"), "FuO1;FuO2;FuO3;FuO4\nCZ;R;Mikulčice;;\n");
}

TEST(WriteSiteNames, NeverReplacesAFileWhoseSitesCouldNotBeRead)
{
    BaseFolder base;
    const std::string stored = "FuO1;FuO2;FuO3;FuO4\nCZ;R;Mikulčice;;\nSK;Nitra;Nitra-Lupka;;\n";
    base.WriteParam("Slavs/Slavs.Names.CSV", stored);

    // The read fails (here: no in-memory file slot is free; in practice also an
    // unreadable file in a folder the user may write to).
    std::vector<core::MemFile> taken(core::MemSlotCount);
    for (std::size_t i = 0; i < taken.size(); ++i)
        core::MemCreate(base.path() + "/slot" + std::to_string(i), taken[i]);
    SiteList list;
    // This recorder lives to the end of the test, so its count adds up: 1 after the failed read, 2
    // after the refused write.
    testing_support::DialogRecorder dialogs;
    ReadSiteNames(base.ParamsPath(), "Slavs", list);
    // The slots are given back before the write is tried, so its refusal comes from the failed
    // read and not from a lack of slots.
    for (auto& file : taken)
        core::MemClose(file);
    ASSERT_EQ(dialogs.dialogs().size(), 1u);
    EXPECT_EQ(list.SiteCount(), 0);

    // A site added afterwards must not replace the sites that were not read.
    ASSERT_TRUE(AddSiteName(list, Site("PL", "Małopolska", "Kraków")));
    EXPECT_FALSE(WriteSiteNames(base.ParamsPath(), "Slavs", list));
    EXPECT_EQ(dialogs.dialogs().size(), 2u);
    EXPECT_EQ(ReadFile(base.ParamsPath() + "/Slavs/Slavs.Names.CSV"), stored);

    // Read again successfully, the list can be written as usual.
    ReadSiteNames(base.ParamsPath(), "Slavs", list);
    // The two stored rows have replaced the row added above, so the count is 2 and not 3, and
    // Kraków can be added again without being a duplicate.
    ASSERT_EQ(list.SiteCount(), 2);
    ASSERT_TRUE(AddSiteName(list, Site("PL", "Małopolska", "Kraków")));
    EXPECT_TRUE(WriteSiteNames(base.ParamsPath(), "Slavs", list));
}

TEST(AddSiteName, AddsEachSiteOnceAndStoresSemicolonsAsCommas)
{
    SiteList list;
    EXPECT_TRUE(AddSiteName(list, Site("H", "Baranya", "Kölked")));
    // The site name alone decides what a duplicate is; another code and region do not make a new
    // row.
    EXPECT_FALSE(AddSiteName(list, Site("A", "other region", "Kölked")));
    EXPECT_TRUE(AddSiteName(list, Site("H", "Baranya", "kölked")));  // case-sensitive
    EXPECT_TRUE(AddSiteName(list, Site("H;U", "Pest;Buda", "Site;2")));
    EXPECT_FALSE(AddSiteName(list, Site("H", "", "Site,2")));  // the stored form is compared
    EXPECT_FALSE(AddSiteName(list, Site("H", "", "")));       // no site, no row
    ASSERT_EQ(list.SiteCount(), 3);
    // The refused second Kölked must not have changed the region of the row already stored.
    EXPECT_EQ(list.Sites[0].Slot[SiteRegionSlot], "Baranya");
    EXPECT_EQ(list.Sites[2], Site("H,U", "Pest,Buda", "Site,2"));
}

TEST(AddSiteName, ListGrowsBeyondFiveThousandSites)
{
    SiteList list;
    // The names all differ, so none of the 5100 may be refused as a duplicate.
    for (int i = 1; i <= 5100; ++i)
        ASSERT_TRUE(AddSiteName(list, Site("H", "", "Site " + std::to_string(i))));
    EXPECT_EQ(list.SiteCount(), 5100);
}

TEST(AddSiteName, TypedSemicolonSurvivesWritingAndReading)
{
    BaseFolder base;
    SiteList list;
    // A semicolon kept in a field would split the row into more fields on reading. Stored as a
    // comma, "Óbuda, Kiscelli" stays one field.
    AddSiteName(list, Site("H", "Pest;Buda", "Óbuda; Kiscelli"));
    ASSERT_TRUE(WriteSiteNames(base.ParamsPath(), "Awaren", list));
    SiteList back;
    ReadSiteNames(base.ParamsPath(), "Awaren", back);
    ASSERT_EQ(back.SiteCount(), 1);
    EXPECT_EQ(back.Sites[0], Site("H", "Pest,Buda", "Óbuda, Kiscelli"));
}

TEST(SortSiteNames, SortsBySiteInByteOrder)
{
    SiteList list;
    for (const char* site : {"Zamárdi", "Kölked", "alpha", "Kiskőrös", "Basel", "Zamárdi-Rétiföldek", "Éprave",
                             "Bled", "Devín", "Nitra", "Brno", "Dessau", "Čelarevo", "Aachen"})
        list.Sites.push_back(Site("X", "", site));
    // In byte order capitals come before small letters, so "alpha" follows the names with Z.
    // "Kiskőrös" comes before "Kölked" because "i" is 69 and "ö" starts with C3, and a name that
    // begins another one, like "Zamárdi", comes first.
    SortSiteNames(list);
    // UTF-8 bytes: "É" is C3 89 and "Č" is C4 8C, so both sort after the ASCII letters.
    EXPECT_EQ(SiteNames(list),
              (std::vector<std::string>{"Aachen", "Basel", "Bled", "Brno", "Dessau", "Devín", "Kiskőrös", "Kölked",
                                        "Nitra", "Zamárdi", "Zamárdi-Rétiföldek", "alpha", "Éprave", "Čelarevo"}));
}

TEST(WriteSiteNames, GoesToTheProjectOfTheCurrentCultureMappingRow)
{
    BaseFolder base;
    EnterKorvaneDefs defs;
    defs.settings.ParamsPath = base.ParamsPath();
    defs.settings.ProjectName = "Slavs";  // may differ from the row in use
    defs.cultureMapping.Rows.resize(3);
    defs.cultureMapping.Rows[1].Field[1] = "Awaren";
    defs.cultureMapping.Rows[2].Field[1] = "Slavs";
    defs.siteLists.resize(3);
    // This one index selects both the project name in Rows[1].Field[1], "Awaren", and the list
    // siteLists[1], which is why both vectors have three elements.
    defs.cultureMapping.CurrentCultureRow = 1;
    ASSERT_TRUE(AddSiteName(defs, Site("H", "Csongrád", "Szentes")));
    ASSERT_TRUE(WriteSiteNames(defs));
    EXPECT_TRUE(testing_support::Exists(base.ParamsPath() + "/Awaren/Awaren.Names.CSV"));
    // A writer that went by settings.ProjectName would have created this file.
    EXPECT_FALSE(testing_support::Exists(base.ParamsPath() + "/Slavs/Slavs.Names.CSV"));
    EXPECT_EQ(defs.siteLists[1].SiteCount(), 1);
    EXPECT_EQ(defs.siteLists[2].SiteCount(), 0);
}
