/*
 * Drives the culture-dependent parts of the entry mask against real project folders on disk and
 * checks what the user would see and what the files hold. A fixture supplies the definitions, the
 * lists and the record's slots and columns. A call such as CultureComboBoxExit or PutListsToMask
 * changes that shared state and returns a MaskUpdate with the new lists. The tests compare both
 * sides, because a list can be refilled while a text or a stored value has to stay. Expected
 * dialogs are counted by a recorder created before the call that raises them.
 */
#include "entry/mask/culture_change.h"

#include "entry/mask/choice_lists.h"
#include "entry/mask/tests/lists_test_support.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using entry::MaskUpdate;
using entry_testing::Entries;
using entry_testing::ListsFixture;

entry::SiteRow Site(const std::string& code, const std::string& name)
{
    entry::SiteRow row;
    row.Slot[entry::SiteCodeSlot] = code;
    row.Slot[entry::SiteNameSlot] = name;
    return row;
}

// The project key serves as both folder and file prefix, so "Slavs" gives
// Params()/Slavs/Slavs.Names.CSV.
std::string NamesFile(const ListsFixture& f, const std::string& project)
{
    return f.Params() + "/" + project + "/" + project + ".Names.CSV";
}

TEST(CultureChange, WritesANewSiteToTheOldKeysFileOnly)
{
    ListsFixture f;
    testing_support::DialogRecorder dialogs;
    // Read before the change, so that the later comparison shows the new project's file kept its
    // exact content.
    const std::string slavs = testing_support::ReadFile(NamesFile(f, "Slavs"));
    // The site is added while Awaren is still the current key. It therefore belongs in Awaren's
    // file, even though the write only happens once Slavs has been chosen.
    ASSERT_TRUE(entry::AddSiteName(f.defs, Site("H", "Zamardi")));
    f.defs.SitesChanged = true;

    const MaskUpdate update = entry::CultureComboBoxExit(f.Context(), "Slavs", "H", "Zamardi");

    EXPECT_NE(testing_support::ReadFile(NamesFile(f, "Awaren")).find("Zamardi"), std::string::npos);
    EXPECT_EQ(testing_support::ReadFile(NamesFile(f, "Slavs")), slavs);
    EXPECT_TRUE(dialogs.dialogs().empty());
    EXPECT_FALSE(f.defs.SitesChanged);
    EXPECT_TRUE(update.maskChanged);
    // The new key with its thesaurus's first entry as the record's types.
    EXPECT_EQ(f.defs.settings.ProjectName, "Slavs");
    // The first main type is stored twice, in slot 20 and column 4, and the material in slot 22
    // and column 45. Both copies have to follow the new thesaurus, or the record would mix two
    // cultures.
    EXPECT_EQ(f.Slot(1), "Slavs");
    EXPECT_EQ(f.Slot(20), "Pot");
    EXPECT_EQ(f.Slot(21), "Hand-made pot");
    EXPECT_EQ(f.Slot(22), "Clay");
    EXPECT_EQ(f.Column(4), "Pot");
    EXPECT_EQ(f.Column(45), "Clay");
    EXPECT_EQ(update.lists.at("HauptTypComboBox"), (Entries{"Pot"}));
    EXPECT_EQ(update.lists.at("FuOComboBox"), (Entries{"Nitra-Lupka"}));
    EXPECT_EQ(update.texts.at("ThesaurusEdit"), "SlavThes");
    EXPECT_EQ(update.texts.at("CultureComboBox"), "Slavs");
    // The site shown stays: it is offered to the new project at Save.
    EXPECT_EQ(update.texts.at("FuOComboBox"), "Zamardi");
}

TEST(CultureChange, RefillsEveryListTheCultureOwnsAsEnteringEditModeDoes)
{
    // The start key differs from the target in each case, because choosing the current key refills
    // nothing. Keszthely expects the same choices as Awaren, while Slavs has fewer.
    const struct {
        const char* from;
        const char* to;
        Entries prefixes, archSex, siteTypes;
    } cases[] = {
        {"Awaren", "Slavs", {"T"}, {"male"}, {"Settlement", "Hoard"}},
        {"Slavs", "Awaren", {"T", "Abb", "Pl"}, {"male", "female", "child"}, {"Cemetery", "Settlement", "Mounds"}},
        {"Slavs", "Keszthely", {"T", "Abb", "Pl"}, {"male", "female", "child"}, {"Cemetery", "Settlement", "Mounds"}},
    };
    const char* const cultureLists[] = {"FuOComboBox",      "PrefixComboBox",   "ArchSexComboBox",
                                        "AnthSexComboBox",  "SiteTypeComboBox", "HauptTypComboBox",
                                        "UnterTypComboBox", "MaterialComboBox"};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        ListsFixture f(c.from);
        f.Slot(7) = "Obr";
        const MaskUpdate changed = entry::CultureComboBoxExit(f.Context(), c.to, "", "");
        // Stops here if the change was refused: the update would then hold no lists, and the at()
        // calls below would throw.
        ASSERT_EQ(f.defs.settings.ProjectName, c.to);
        EXPECT_EQ(changed.lists.at("PrefixComboBox"), c.prefixes);
        EXPECT_EQ(changed.lists.at("ArchSexComboBox"), c.archSex);
        EXPECT_EQ(changed.lists.at("SiteTypeComboBox"), c.siteTypes);
        // The texts the user sees in these lists stay.
        for (const char* list : {"PrefixComboBox", "ArchSexComboBox", "AnthSexComboBox", "SiteTypeComboBox"})
            EXPECT_FALSE(changed.texts.contains(list)) << list;
        // The same lists as the refill of entering edit mode in that culture.
        const MaskUpdate entered = entry::FillAllLists(f.Context());
        for (const char* list : cultureLists)
            EXPECT_EQ(changed.lists.at(list), entered.lists.at(list)) << list;
    }
}

TEST(CultureChange, AFailedWriteIsReportedKeptForItsRowAndWrittenAtExit)
{
    ListsFixture f;
    testing_support::DialogRecorder dialogs;
    entry::AddSiteName(f.defs, Site("H", "Zamardi"));
    f.defs.SitesChanged = true;
    // A folder where the file should be makes the write fail.
    fs::remove(NamesFile(f, "Awaren"));
    // The old file has to be removed first, since create_directory cannot put a folder where a
    // file stands.
    fs::create_directory(NamesFile(f, "Awaren"));

    entry::CultureComboBoxExit(f.Context(), "Slavs", "", "");
    EXPECT_EQ(dialogs.dialogs().size(), 1u);
    // The failed write is remembered by the mapping row it belongs to, here row 1 for Awaren. The
    // culture change itself still goes through.
    EXPECT_EQ(f.lists.UnwrittenSiteRows, (std::set<int>{1}));
    EXPECT_EQ(f.defs.settings.ProjectName, "Slavs");

    // The folder is still in the way, so this attempt fails too. The row has to stay in the set,
    // or the retry below would have nothing left to write.
    EXPECT_FALSE(entry::WriteChangedSiteLists(f.defs, f.lists));
    EXPECT_EQ(f.lists.UnwrittenSiteRows, (std::set<int>{1}));

    fs::remove(NamesFile(f, "Awaren"));
    // Slavs is current by now, so the target file has to come from the remembered row and not from
    // the current key. Success empties the set.
    EXPECT_TRUE(entry::WriteChangedSiteLists(f.defs, f.lists));
    EXPECT_TRUE(f.lists.UnwrittenSiteRows.empty());
    EXPECT_NE(testing_support::ReadFile(NamesFile(f, "Awaren")).find("Zamardi"), std::string::npos);
}

TEST(CultureComboBoxExit, TextThatIsNoEntryOrTheCurrentKeyChangesNothing)
{
    // An unknown key, the current key in another case and the current key itself. "awaren" counts
    // as no entry, so the match is case-sensitive.
    for (const std::string text : {"Nowhere", "awaren", "Awaren"}) {
        ListsFixture f;
        // A marker: a real change would replace slot 20 with the first entry of a thesaurus.
        f.Slot(20) = "Earring";
        const MaskUpdate update = entry::CultureComboBoxExit(f.Context(), text, "", "");
        EXPECT_EQ(f.defs.settings.ProjectName, "Awaren") << text;
        EXPECT_EQ(f.Slot(20), "Earring") << text;
        EXPECT_FALSE(update.maskChanged) << text;
        EXPECT_TRUE(update.lists.empty()) << text;
        // A typed text gives way to the current key again.
        if (text != "Awaren") {
            EXPECT_EQ(update.texts.at("CultureComboBox"), "Awaren") << text;
        }
    }
}

TEST(CultureChange, RowsSharingAThesaurusShareItsTables)
{
    ListsFixture f;
    const int culture = f.defs.cultureMapping.CurrentCulture;
    const MaskUpdate update = entry::CultureComboBoxExit(f.Context(), "Keszthely", "", "");
    // Awaren and Keszthely use the same thesaurus, so CurrentCulture stays as it was and only
    // CurrentCultureRow moves, to 2. The two indexes must not be used for one another.
    EXPECT_EQ(f.defs.cultureMapping.CurrentCulture, culture);
    EXPECT_EQ(f.defs.cultureMapping.CurrentCultureRow, 2);
    // "Belt fitting" appears twice because repeated entries are kept, in their order.
    EXPECT_EQ(update.lists.at("HauptTypComboBox"), (Entries{"Belt fitting", "Earring", "Belt fitting"}));
    // A project without sites still gets an entry in the update, with an empty list, which clears
    // the sites of the previous project from the box.
    EXPECT_TRUE(update.lists.at("FuOComboBox").empty());
}

TEST(MaskFormCreate, AMissingThesaurusEndsTheStartWithNothingWritten)
{
    // The start key is Awaren, whose thesaurus is AvarThes, but the file removed below belongs to
    // SlavThes. A missing thesaurus ends the start even when its culture is not the current one.
    ListsFixture f("Awaren", false);
    fs::remove(f.Params() + "/SlavThes/KorvaneEntry.Thesaurus");
    std::vector<std::pair<std::string, std::string>> before;
    for (const auto& file : fs::recursive_directory_iterator(f.Params()))
        if (file.is_regular_file())
            before.emplace_back(file.path().string(), testing_support::ReadFile(file.path().string()));
    testing_support::DialogRecorder dialogs;

    EXPECT_FALSE(entry::MaskFormCreate(f.defs));

    ASSERT_FALSE(dialogs.dialogs().empty());
    const std::string text = "Filename for thesaurus does not exist!!. Press ok to finish program!";
    EXPECT_NE(dialogs.dialogs().back().text.find(text), std::string::npos);
    std::vector<std::pair<std::string, std::string>> after;
    for (const auto& file : fs::recursive_directory_iterator(f.Params()))
        if (file.is_regular_file())
            after.emplace_back(file.path().string(), testing_support::ReadFile(file.path().string()));
    // Compares paths together with contents, so an added, deleted or rewritten file would show.
    EXPECT_EQ(before, after);
}

TEST(MaskFormCreate, SetsSlotOneToTheKeyAndFindsItsRow)
{
    ListsFixture f("Slavs");
    EXPECT_EQ(f.Slot(1), "Slavs");
    EXPECT_EQ(f.defs.cultureMapping.CurrentCultureRow, 3);
}

TEST(PutListsToMask, ARowOfAnotherCultureKeepsItsTypesAndGetsItsCountry)
{
    ListsFixture f("Slavs");
    // Set directly in the slot, as when a stored row is shown, so the project has to follow the
    // record and not a choice in the culture box.
    f.Slot(1) = "Awaren";
    f.Slot(3) = "H";
    f.Slot(5) = "Szentes";
    f.Slot(20) = "Earring";
    f.Slot(21) = "Ring earring";
    f.Slot(22) = "Gold";
    f.Column(4) = "Earring";
    // Taken only after the slots are set, because the fields are built from them.
    entry::MaskFields fields = entry::SlotsToFields(f.defs.mask, "Awaren");

    const MaskUpdate update = entry::PutListsToMask(f.Context(), fields);

    EXPECT_EQ(f.defs.settings.ProjectName, "Awaren");
    // Unlike a change made in the culture box, showing a row must not reset its types to the
    // thesaurus's first entry, as that would alter stored data.
    EXPECT_EQ(f.Slot(20), "Earring");
    EXPECT_EQ(f.Slot(21), "Ring earring");
    EXPECT_EQ(f.Column(4), "Earring");
    // The test never sets slot 49; the country is derived from the site code "H" in slot 3.
    EXPECT_EQ(f.Slot(49), "Hungary");
    EXPECT_EQ(fields.at("HauptTypComboBox"), "Earring");
    EXPECT_EQ(fields.at("MaterialComboBox"), "Gold");
    EXPECT_EQ(fields.at("LandComboBox"), "Hungary");
    EXPECT_EQ(fields.at("FuOComboBox"), "Szentes");
    EXPECT_EQ(fields.at("ThesaurusEdit"), "AvarThes");
    EXPECT_EQ(update.lists.at("UnterTypComboBox"), (Entries{"Ring earring"}));
    EXPECT_EQ(update.lists.at("FuOComboBox"), (Entries{"Budapest", "Szentes"}));
    EXPECT_FALSE(update.maskChanged);
}

TEST(PutListsToMask, ARowOfTheRegionProjectShowsItsRegion)
{
    ListsFixture f;
    f.Slot(1) = "Slavs";
    f.Slot(4) = "Nitra";
    entry::MaskFields fields = entry::SlotsToFields(f.defs.mask, "Awaren");
    // Converted under the key Awaren, the region stays empty although slot 4 holds "Nitra". The
    // value expected at the end can therefore only come from PutListsToMask.
    ASSERT_EQ(fields.at("RegionComboBox"), "");
    entry::PutListsToMask(f.Context(), fields);
    EXPECT_EQ(f.defs.settings.ProjectName, "Slavs");
    EXPECT_EQ(fields.at("RegionComboBox"), "Nitra");
}

// A row of a project without regions shown after one of the region project
// shows no region, whatever its region cell holds.
TEST(PutListsToMask, ARowOfAnotherProjectShowsNoRegion)
{
    ListsFixture f("Slavs");
    f.Slot(1) = "Awaren";
    f.Slot(4) = "Nitra";
    entry::MaskFields fields = entry::SlotsToFields(f.defs.mask, "Slavs");
    // The reverse start: the conversion under Slavs has already filled in the region, so
    // PutListsToMask has to clear it.
    ASSERT_EQ(fields.at("RegionComboBox"), "Nitra");
    entry::PutListsToMask(f.Context(), fields);
    EXPECT_EQ(f.defs.settings.ProjectName, "Awaren");
    EXPECT_EQ(fields.at("RegionComboBox"), "");
    // Only the displayed field is cleared. The stored cell keeps its value, so looking at a row
    // loses nothing.
    EXPECT_EQ(f.Slot(4), "Nitra");
}

}  // namespace

namespace {

TEST(PutListsToMask, ACodeWithoutCountryKeepsTheRecordsCountry)
{
    ListsFixture f;
    f.Slot(1) = "Awaren";
    f.Slot(3) = "X1";
    // "X1" leads to no country, so the stored one has to survive in both slot and field instead of
    // being overwritten with an empty text.
    f.Slot(49) = "Atlantis";
    entry::MaskFields fields = entry::SlotsToFields(f.defs.mask, "Awaren");
    entry::PutListsToMask(f.Context(), fields);
    EXPECT_EQ(f.Slot(49), "Atlantis");
    EXPECT_EQ(fields.at("LandComboBox"), "Atlantis");
}

}  // namespace
