/*
 * Runs the functions that fill the mask's choice lists, each on a fresh ListsFixture, and compares
 * what they produce with the fixture's tables. Results come out two ways: a MaskUpdate gathers
 * what the controls are to show, keyed by control name, while the record itself is read back
 * through the fixture's slots. Several tests check both, because a preset may reach a control
 * without being written to the record. The expected names follow from the fixture's tables, so a
 * change there shifts expectations in many tests at once.
 */
#include "entry/mask/choice_lists.h"

#include "entry/mask/tests/lists_test_support.h"

#include <gtest/gtest.h>

namespace {

using entry::MaskUpdate;
using entry_testing::Entries;
using entry_testing::ListsFixture;

TEST(TypologyLists, RunsOfEqualValuesAreListedOnceAndARepeatLaterAgain)
{
    ListsFixture f;
    MaskUpdate update;
    entry::FillTypeLists(f.Context(), "", "", "", update);
    // Only neighbouring equal values merge: "Belt fitting" comes back as a third entry because
    // "Earring" stands between its runs.
    EXPECT_EQ(update.lists["HauptTypComboBox"], (Entries{"Belt fitting", "Earring", "Belt fitting"}));
    EXPECT_EQ(update.texts["HauptTypComboBox"], "Belt fitting");
    // Subtypes of every entry of the main type, also after the repeat.
    EXPECT_EQ(update.lists["UnterTypComboBox"], (Entries{"Strap end", "Mount", "Buckle"}));
    // The subtype preset is row 1 of frequency block 1; the material is not preset.
    EXPECT_EQ(update.texts["UnterTypComboBox"], "Mount");
    // The materials are those of the preset pair "Belt fitting" and "Mount"; "Strap end" would
    // give Bronze and Silver, "Buckle" Iron.
    EXPECT_EQ(update.lists["MaterialComboBox"], (Entries{"Bronze"}));
    EXPECT_EQ(update.texts["MaterialComboBox"], "");
    // Presets set the controls only.
    EXPECT_TRUE(update.changedSlots.empty());
}

TEST(TypologyLists, MaterialsOfASubtypeWithTheBlockOnePreset)
{
    ListsFixture f;
    MaskUpdate update;
    // Called directly with an empty material, this does preset one, whereas FillTypeLists above
    // leaves the material empty.
    entry::FillMaterialList(f.Context(), "Belt fitting", "Strap end", "", update);
    EXPECT_EQ(update.lists["MaterialComboBox"], (Entries{"Bronze", "Silver"}));
    EXPECT_EQ(update.texts["MaterialComboBox"], "Bronze");
}

TEST(ApplyTypeFrequencies, TheLastMatchingRowOfBlockOneGivesSubtypeAndMaterial)
{
    ListsFixture f;
    MaskUpdate update;
    entry::ApplyTypeFrequencies(f.Context(), "Belt fitting", update);
    // Unlike the plain filling of the type lists, applying frequencies writes the record too: slot
    // 21 takes the subtype and slot 22 the material, and the controls must show the same values.
    EXPECT_EQ(f.Slot(21), "Buckle");
    EXPECT_EQ(f.Slot(22), "Iron");
    EXPECT_EQ(update.texts["UnterTypComboBox"], "Buckle");
    EXPECT_EQ(update.texts["MaterialComboBox"], "Iron");
    // The material list is rebuilt for the subtype just chosen, so it holds Buckle's single
    // material.
    EXPECT_EQ(update.lists["MaterialComboBox"], (Entries{"Iron"}));
}

TEST(ApplyTypeFrequencies, WithoutAMatchTheListsFollowTheNewMainTypeWithoutPresets)
{
    ListsFixture f;
    f.Slot(21) = "Mount";
    f.Slot(22) = "Bronze";
    MaskUpdate update;
    entry::ApplyTypeFrequencies(f.Context(), "Earring", update);
    EXPECT_EQ(update.lists["UnterTypComboBox"], (Entries{"Ring earring"}));
    // "Mount" is no subtype of "Earring", yet the text stays: without a frequency match the old
    // value is neither cleared nor replaced, and its slot is not reported as changed.
    EXPECT_EQ(update.texts["UnterTypComboBox"], "Mount");
    EXPECT_EQ(update.texts["MaterialComboBox"], "Bronze");
    EXPECT_EQ(f.Slot(21), "Mount");
    EXPECT_FALSE(update.changedSlots.contains(21));
}

TEST(ApplySubtypeFrequencies, BlockTwoGivesTheMaterial)
{
    ListsFixture f;
    MaskUpdate update;
    entry::ApplySubtypeFrequencies(f.Context(), "Earring", "Ring earring", update);
    EXPECT_EQ(update.texts["MaterialComboBox"], "Gold");
    // A second, empty update is needed, since the first already holds "Gold" and would hide
    // whether this call set a material.
    MaskUpdate none;
    entry::ApplySubtypeFrequencies(f.Context(), "Belt fitting", "Mount", none);
    EXPECT_FALSE(none.texts.contains("MaterialComboBox"));
}

TEST(DeriveSexFromObject, OnlyWithFromObjectAndASexTable)
{
    struct Case {
        const char* name;
        std::string project;
        bool fromObject;
        std::string main, sub;
        std::string expected;
    };
    const Case cases[] = {
        {"on, listed", "Awaren", true, "Belt fitting", "Strap end", "male"},
        {"on, not listed", "Awaren", true, "Belt fitting", "Mount", "keep"},
        {"off", "Awaren", false, "Earring", "Ring earring", "keep"},
        {"empty sex table", "Slavs", true, "Pot", "Hand-made pot", "keep"},
    };
    for (const auto& c : cases) {
        ListsFixture f(c.project);
        f.lists.FromObject = c.fromObject;
        // "keep" marks both sex slots, so a case that must derive nothing can be told from one
        // that writes an empty or different value.
        f.Slot(10) = "keep";
        f.Slot(11) = "keep";
        MaskUpdate update;
        entry::FillSubtypeLists(f.Context(), c.main, c.sub, "", update);
        EXPECT_EQ(f.Slot(10), c.expected) << c.name;
        EXPECT_EQ(f.Slot(11), c.expected) << c.name;
        // The control's text is reported only when a sex was derived; otherwise the key must be
        // absent.
        EXPECT_EQ(update.texts.contains("ArchSexComboBox"), c.expected != "keep") << c.name;
    }
}

TEST(FillAllLists, EveryListShowsEveryEntryOfItsTable)
{
    ListsFixture f;
    const MaskUpdate update = entry::FillAllLists(f.Context());
    EXPECT_EQ(update.lists.at("CultureComboBox"), (Entries{"Awaren", "Keszthely", "Slavs"}));
    EXPECT_EQ(update.lists.at("PrefixComboBox"), (Entries{"T", "Abb", "Pl"}));
    EXPECT_EQ(update.lists.at("ArchSexComboBox"), (Entries{"male", "female", "child"}));
    EXPECT_EQ(update.lists.at("AnthSexComboBox"), (Entries{"male", "female"}));
    EXPECT_EQ(update.lists.at("SiteTypeComboBox"), (Entries{"Cemetery", "Settlement", "Mounds"}));
    // The empty string is a real entry of this list and must not be dropped.
    EXPECT_EQ(update.lists.at("bisComboBox"), (Entries{"", ",", "-"}));
    EXPECT_EQ(update.lists.at("FuOComboBox"), (Entries{"Budapest", "Szentes"}));
    EXPECT_EQ(update.lists.at("AlterComboBox"), (Entries{"Infans", "Adultus"}));
    EXPECT_EQ(update.texts.at("ThesaurusEdit"), "AvarThes");
    EXPECT_EQ(update.texts.at("GesamtEdit"), "7");
}

TEST(FillAllLists, TheCountryListIndexIsTheCountryTableIndex)
{
    ListsFixture f;
    const MaskUpdate update = entry::FillAllLists(f.Context());
    const auto& list = update.lists.at("LandComboBox");
    const auto& countries = f.defs.agesAndCountries.Countries;
    // The sizes must match before the loop, which indexes both containers with the same i. Sorting
    // the list or merging its entries would break the pairing.
    ASSERT_EQ(list.size(), countries.size());
    for (std::size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(list[i], countries[i].Name);
    EXPECT_EQ(entry::CountryOfCode(f.defs.agesAndCountries, "SK"), "Slovakia");
    // An unknown code gives an empty name.
    EXPECT_EQ(entry::CountryOfCode(f.defs.agesAndCountries, "XX"), "");
}

TEST(FillAllLists, EmptyFieldsArePresetOutsideSearchModeOnly)
{
    struct Expect {
        const char* control;
        const char* preset;
    };
    // Most presets equal the first entry of their list; the subtype is "Mount" and not the first
    // entry "Strap end", because it comes from the frequencies.
    const Expect expects[] = {
        {"FuOComboBox", "Budapest"},   {"CodeEdit", "H"},           {"LandComboBox", "Hungary"},
        {"PrefixComboBox", "T"},       {"ArchSexComboBox", "male"}, {"AnthSexComboBox", "male"},
        {"AlterComboBox", "Infans"},   {"Alter1Edit", "0"},         {"Alter2Edit", "6"},
        {"HauptTypComboBox", "Belt fitting"}, {"UnterTypComboBox", "Mount"},
        {"SiteTypeComboBox", "Cemetery"},
    };
    for (const bool search : {false, true}) {
        // Each pass needs its own fixture: FillAllLists writes presets into the record, so a
        // second pass on the same one would find fields already filled.
        ListsFixture f;
        f.defs.settings.ProjectName.clear();
        const MaskUpdate update = entry::FillAllLists(f.Context(search));
        EXPECT_EQ(update.texts.at("CultureComboBox"), search ? "" : "Awaren");
        for (const auto& e : expects) {
            // The site type is preset in search mode too.
            const bool preset = !search || std::string(e.control) == "SiteTypeComboBox";
            // Reading with at() also demands that the control is reported in search mode, with an
            // empty text.
            EXPECT_EQ(update.texts.at(e.control), preset ? e.preset : "") << e.control << " search " << search;
        }
    }
}

TEST(FillAllLists, AgeGroupPresetsBothWays)
{
    ListsFixture f;
    // An empty group and first age take group 1 with its ages.
    entry::FillAllLists(f.Context());
    EXPECT_EQ(f.Slot(28), "0");
    EXPECT_EQ(f.Slot(29), "6");
    // The ages 0 and 6 are written to the record, but the group's own slot stays empty.
    EXPECT_EQ(f.Slot(12), "");

    // Ages without a group find their group.
    ListsFixture g;
    // Ages 20 and 40 select "Adultus", and here the group is written to slot 12 as well as shown.
    g.Slot(28) = "20";
    g.Slot(29) = "40";
    const MaskUpdate update = entry::FillAllLists(g.Context());
    EXPECT_EQ(g.Slot(12), "Adultus");
    EXPECT_EQ(update.texts.at("AlterComboBox"), "Adultus");
    EXPECT_EQ(update.texts.at("Alter1Edit"), "20");
}

TEST(FillAllLists, ShowsTheRecordWithFigureOnePaddedAndTheCountMode)
{
    ListsFixture f;
    f.defs.jobs.CurrentJob.CountMode = entry::PlateCount;
    f.lists.FromObject = true;
    f.Slot(13) = "5";
    f.Slot(6) = "007";
    f.Column(35) = "8";
    const MaskUpdate update = entry::FillAllLists(f.Context());
    // The padding changes the stored value too, "5" becoming "05", while the plate "007" is shown
    // as it is.
    EXPECT_EQ(f.Slot(13), "05");
    EXPECT_EQ(update.texts.at("Abb1Edit"), "05");
    EXPECT_EQ(update.texts.at("TafelEdit"), "007");
    EXPECT_EQ(update.texts.at("LfdNrEdit"), "8");
    EXPECT_TRUE(update.checked.at("TafelRadioButton"));
    EXPECT_FALSE(update.checked.at("KomplexRadioButton"));
    EXPECT_TRUE(update.checked.at("SexCheckBox"));
    EXPECT_TRUE(update.checked.at("InputRadioButton"));
    // Empty edits are left as they are.
    EXPECT_FALSE(update.texts.contains("KomplexEdit"));
}

}  // namespace
