/*
 * Tests the handlers that run when a control of the entry mask changes. A handler gets a
 * MaskContext and the new text, writes to the mask's slots and usually to the matching columns of
 * the row, and returns a MaskUpdate telling which texts, check marks and enabled states the
 * controls should take. ListsFixture supplies the slots, the row, the lists and the flags that
 * steer the handlers: the job's CountMode, editMode and filling. Tests set these first, call a
 * handler, then compare slots, columns and the returned update. Two small filters for typed text
 * are tested at the end.
 */
#include "entry/mask/field_editors.h"

#include "entry/mask/tests/lists_test_support.h"

#include <gtest/gtest.h>

namespace {

using entry::MaskContext;
using entry::MaskUpdate;
using entry_testing::ListsFixture;

using TextHandler = MaskUpdate (*)(const MaskContext&, const std::string&);

TEST(FieldEditors, StandardStepsKeepSlotAndColumnInStep)
{
    // Each case pairs a handler with the slot it writes and the row column that must follow. The
    // two numberings are independent, for example slot 23 goes with column 53, so the table is the
    // place to look when either changes.
    struct Case {
        const char* name;
        TextHandler handler;
        int slot;
        int column;  // 0: the slot only
    };
    const Case cases[] = {
        {"ArchSex", entry::ArchSexComboBoxChange, 10, 31},  {"AnthSex", entry::AnthSexComboBoxChange, 11, 32},
        {"KAlpha", entry::KAlphaEditChange, 9, 30},         {"Zitat", entry::ZitatEditChange, 23, 53},
        {"Bearbeiter", entry::BearbeiterEditChange, 24, 54}, {"Region", entry::RegionComboBoxChange, 4, 27},
        {"Prefix", entry::PrefixComboBoxChange, 7, 39},     {"Material", entry::MaterialComboBoxChange, 22, 0},
        {"Anzahl", entry::AnzahlEditChange, 18, 0},         {"Kommentar", entry::KommentarEditChange, 19, 0},
        {"SiteType", entry::SiteTypeComboBoxChange, 34, 26}, {"TAlpha", entry::TAlphaEditChange, 33, 38},
        {"Alter1", entry::Alter1EditChange, 28, 0},         {"Alter2", entry::Alter2EditChange, 29, 0},
        {"A2Alpha", entry::A2AlphaEditChange, 17, 44},
    };
    for (const auto& c : cases) {
        ListsFixture f;
        // With the other count modes, a new find-unit letter or prefix would also restart the
        // figures, which is not what this test is about.
        f.defs.jobs.CurrentJob.CountMode = entry::NormalCount;
        f.Slot(c.slot) = "old";
        f.Column(30) = f.Column(44) = "keep";
        // The slot already holds "old", so the handler must report no change and name no columns.
        // Without this rule, setting a control to the text it already has would mark the mask as
        // changed.
        MaskUpdate same = c.handler(f.Context(), "old");
        EXPECT_FALSE(same.maskChanged) << c.name;
        EXPECT_TRUE(same.columns.empty()) << c.name;

        MaskUpdate update = c.handler(f.Context(), "new");
        EXPECT_TRUE(update.maskChanged) << c.name;
        EXPECT_EQ(f.Slot(c.slot), "new") << c.name;
        EXPECT_TRUE(update.changedSlots.contains(c.slot)) << c.name;
        if (c.column > 0) {
            EXPECT_EQ(f.Column(c.column), "new") << c.name;
        }
    }
}

TEST(FieldEditors, PaddingRules)
{
    struct Case {
        const char* name;
        TextHandler handler;
        std::string control;
        std::string typed;
        int slot;
        int column;
        std::string slotAfter;
        std::string columnAfter;  // "untouched": the handler leaves the column
    };
    // The width depends on the field: four digits for the find unit, three for the plate, two for
    // batch and figures. A shorter number is filled with zeros, so plate "7" becomes "007" in
    // slot, column and control. Text that does not fit the rule, such as "12345", "7a" or a find
    // unit of "0", is kept in the slot as typed but does not reach the column.
    const Case cases[] = {
        {"find unit 12", entry::KomplexEditChange, "KomplexEdit", "12", 8, 29, "0012", "0012"},
        {"find unit 0", entry::KomplexEditChange, "KomplexEdit", "0", 8, 29, "0", "untouched"},
        {"find unit 12345", entry::KomplexEditChange, "KomplexEdit", "12345", 8, 29, "12345", "untouched"},
        {"plate 7", entry::TafelEditChange, "TafelEdit", "7", 6, 37, "007", "007"},
        {"plate 12", entry::TafelEditChange, "TafelEdit", "12", 6, 37, "012", "012"},
        {"plate 1234", entry::TafelEditChange, "TafelEdit", "1234", 6, 37, "1234", "untouched"},
        {"plate 7a", entry::TafelEditChange, "TafelEdit", "7a", 6, 37, "7a", "untouched"},
        {"batch 5", entry::ChargeEditChange, "ChargeEdit", "5", 32, 55, "05", "05"},
        {"batch 12", entry::ChargeEditChange, "ChargeEdit", "12", 32, 55, "12", "12"},
        {"figure 1 3", entry::Abb1EditChange, "Abb1Edit", "3", 13, 40, "03", "03"},
        {"figure 2 9", entry::Abb2EditChange, "Abb2Edit", "9", 16, 43, "09", "09"},
    };
    for (const auto& c : cases) {
        ListsFixture f;
        f.defs.jobs.CurrentJob.CountMode = entry::NormalCount;
        // The marker tells a handler that leaves the column alone from one that writes to it, even
        // if it were to write an empty text.
        f.Column(c.column) = "untouched";
        const MaskUpdate update = c.handler(f.Context(), c.typed);
        EXPECT_TRUE(update.maskChanged) << c.name;
        EXPECT_EQ(f.Slot(c.slot), c.slotAfter) << c.name;
        EXPECT_EQ(f.Column(c.column), c.columnAfter) << c.name;
        // A padded text is shown in its control.
        if (c.slotAfter != c.typed) {
            EXPECT_EQ(update.texts.at(c.control), c.slotAfter) << c.name;
        }
    }
}

TEST(FieldEditors, KomplexEditClearsTheFindUnitLetter)
{
    ListsFixture f;
    f.defs.jobs.CurrentJob.CountMode = entry::NormalCount;
    f.Slot(9) = "b";
    f.Column(30) = "b";
    // The letter belongs to the find unit typed before. It has to go from the slot, the row and
    // the control together; otherwise "13" would be shown or stored with the old "b".
    const MaskUpdate update = entry::KomplexEditChange(f.Context(), "13");
    EXPECT_EQ(f.Slot(9), "");
    EXPECT_EQ(f.Column(30), "");
    EXPECT_EQ(update.texts.at("KAlphaEdit"), "");
}

TEST(FieldEditors, FigureFieldsClearTheFieldsAfterThem)
{
    // Figure 1, its letter, the range sign, figure 2 and its letter form a chain. Entering one
    // link clears those after it and keeps those before it: with 05a-07c in place, typing "8" as
    // figure 2 leaves 05a-08, without the "c".
    struct Case {
        const char* name;
        TextHandler handler;
        std::string typed;
        std::array<std::string, 5> after;  // slots 13..17 = columns 40..44
    };
    const Case cases[] = {
        {"figure 1", entry::Abb1EditChange, "6", {"06", "", "", "", ""}},
        {"figure 1 letter", entry::A1AlphaEditChange, "b", {"05", "b", "", "", ""}},
        {"range sign", entry::bisComboBoxChange, ",", {"05", "a", ",", "", ""}},
        {"figure 2", entry::Abb2EditChange, "8", {"05", "a", "-", "08", ""}},
    };
    for (const auto& c : cases) {
        ListsFixture f;
        const std::array<std::string, 5> range{"05", "a", "-", "07", "c"};
        // Slot 13 + i and column 40 + i hold the same link of the chain, so one index serves both.
        for (int i = 0; i < 5; ++i)
            f.Slot(13 + i) = f.Column(40 + i) = range[static_cast<std::size_t>(i)];
        const MaskUpdate update = c.handler(f.Context(), c.typed);
        EXPECT_TRUE(update.maskChanged) << c.name;
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(f.Slot(13 + i), c.after[static_cast<std::size_t>(i)]) << c.name << " slot " << 13 + i;
            EXPECT_EQ(f.Column(40 + i), c.after[static_cast<std::size_t>(i)]) << c.name << " column " << 40 + i;
        }
    }
}

TEST(FieldEditors, FiguresRestartByCountModeOutsideEditMode)
{
    struct Case {
        const char* name;
        TextHandler handler;
        std::uint8_t mode;
        bool editMode;
        bool restarts;
    };
    // Which field restarts the figures depends on the count mode: find unit and its letter under
    // ComplexCount, plate, plate letter and prefix under PlateCount, none of the tested ones under
    // NormalCount. In edit mode the figures stay, so that correcting an existing row does not
    // renumber it.
    const Case cases[] = {
        {"find unit, complex", entry::KomplexEditChange, entry::ComplexCount, false, true},
        {"find unit, complex, edit mode", entry::KomplexEditChange, entry::ComplexCount, true, false},
        {"find unit, plate", entry::KomplexEditChange, entry::PlateCount, false, false},
        {"find-unit letter, complex", entry::KAlphaEditChange, entry::ComplexCount, false, true},
        {"find-unit letter, normal", entry::KAlphaEditChange, entry::NormalCount, false, false},
        {"plate, plate", entry::TafelEditChange, entry::PlateCount, false, true},
        {"plate, plate, edit mode", entry::TafelEditChange, entry::PlateCount, true, false},
        {"plate, complex", entry::TafelEditChange, entry::ComplexCount, false, false},
        {"plate letter, plate", entry::TAlphaEditChange, entry::PlateCount, false, true},
        {"prefix, plate", entry::PrefixComboBoxChange, entry::PlateCount, false, true},
        {"prefix, normal", entry::PrefixComboBoxChange, entry::NormalCount, false, false},
    };
    for (const auto& c : cases) {
        ListsFixture f;
        f.defs.jobs.CurrentJob.CountMode = c.mode;
        f.editMode = c.editMode;
        // Figure 1 starts as "05" with the letter "a", so a restart shows in both: the number goes
        // back to 1 and the letter is emptied.
        f.Slot(13) = f.Column(40) = "05";
        f.Slot(14) = f.Column(41) = "a";
        const MaskUpdate update = c.handler(f.Context(), "9");
        // The plate letter writes the shown figures back into the row.
        const std::string restarted = c.handler == entry::TAlphaEditChange ? "01" : "1";
        // After a restart, slot and control show the padded "01", while the row holds the plain
        // "1" unless the handler is the one for the plate letter. Comparing slot and column with
        // one expected text would therefore fail.
        EXPECT_EQ(f.Column(40), c.restarts ? restarted : "05") << c.name;
        EXPECT_EQ(f.Slot(13), c.restarts ? "01" : "05") << c.name;
        EXPECT_EQ(f.Column(41), c.restarts ? "" : "a") << c.name;
        EXPECT_EQ(update.texts.contains("Abb1Edit"), c.restarts) << c.name;
        if (c.restarts) {
            EXPECT_EQ(update.texts.at("Abb1Edit"), "01") << c.name;
        }
    }
}

TEST(FieldEditors, NoHandlerChangesAnythingWhileTheMaskIsFilled)
{
    // These handlers share the TextHandler signature. The ones for country and age group take a
    // list index as well, so they are called separately after the loop.
    const TextHandler handlers[] = {
        entry::ArchSexComboBoxChange, entry::AnthSexComboBoxChange, entry::KAlphaEditChange,
        entry::ZitatEditChange,       entry::BearbeiterEditChange,  entry::ChargeEditChange,
        entry::RegionComboBoxChange,  entry::PrefixComboBoxChange,  entry::HauptTypComboBoxChange,
        entry::UnterTypComboBoxChange, entry::MaterialComboBoxChange, entry::AnzahlEditChange,
        entry::KommentarEditChange,   entry::SiteTypeComboBoxChange, entry::TAlphaEditChange,
        entry::Alter1EditChange,      entry::Alter2EditChange,      entry::A2AlphaEditChange,
        entry::KomplexEditChange,     entry::TafelEditChange,       entry::Abb1EditChange,
        entry::A1AlphaEditChange,     entry::bisComboBoxChange,     entry::Abb2EditChange,
    };
    ListsFixture f;
    // A row with the range 05a-07c being shown.
    const std::array<std::string, 5> range{"05", "a", "-", "07", "c"};
    for (int i = 0; i < 5; ++i)
        f.Slot(13 + i) = f.Column(40 + i) = range[static_cast<std::size_t>(i)];
    // Both are copies taken before any handler runs. One fixture serves all the calls, so a write
    // by any of them would still show in the comparison at the end, unless a later one undid it.
    const entry::MASKRECORD mask = f.defs.mask;
    const entry::DATASET row = f.row;
    // Filling the controls from a row can itself trigger their change handlers. Without this flag,
    // showing "05" in the first figure field would clear the rest of the range 05a-07c that is
    // just being shown.
    f.filling = true;
    for (const auto handler : handlers) {
        // The figure slots all hold something other than "x", so for their handlers it is the
        // filling flag that prevents the change, not the rule that an unchanged text is ignored.
        const MaskUpdate update = handler(f.Context(), "x");
        EXPECT_FALSE(update.maskChanged);
        EXPECT_TRUE(update.texts.empty());
    }
    EXPECT_FALSE(entry::LandComboBoxChange(f.Context(), "Austria", 0).maskChanged);
    EXPECT_FALSE(entry::AlterComboBoxChange(f.Context(), "Infans", 0).maskChanged);
    EXPECT_EQ(f.defs.mask.Slot, mask.Slot);
    EXPECT_EQ(f.row, row);
}

TEST(FieldEditors, BurialSiteTypesEnableSexAndAge)
{
    // Declaring the loop variable as std::string makes the == below compare texts; with const
    // char* it would compare addresses. "mounds" is in the list because the match is exact, so the
    // lower-case form does not count as a burial site.
    for (const std::string type : {"Mounds", "Cemetery", "Single grave", "Settlement", "mounds"}) {
        ListsFixture f;
        const MaskUpdate update = entry::SiteTypeComboBoxChange(f.Context(), type);
        const bool burial = type == "Mounds" || type == "Cemetery" || type == "Single grave";
        for (const auto control : entry::SexAndAgeControls())
            EXPECT_EQ(update.enabled.at(std::string(control)), burial) << type << " " << control;
        // The update carries texts for the sex and age controls only when they are being disabled.
        // For a burial site it must carry none, so that values already entered there stay on show.
        for (const auto control : entry::SexAndAgeTexts())
            EXPECT_EQ(update.texts.contains(std::string(control)), !burial) << type << " " << control;
        EXPECT_EQ(f.Column(26), type);
    }
}

TEST(FieldEditors, AChosenCountrySetsTheCodeAndClearsTheSite)
{
    ListsFixture f;
    // The last argument is the position in the country list. Position 2 supplies the code "SK",
    // and the site is emptied because it was chosen for the country before.
    MaskUpdate update = entry::LandComboBoxChange(f.Context(), "Slovakia", 2);
    EXPECT_EQ(f.Slot(49), "Slovakia");
    EXPECT_EQ(update.texts.at("CodeEdit"), "SK");
    EXPECT_EQ(update.texts.at("FuOComboBox"), "");
    EXPECT_TRUE(update.maskChanged);

    // A typed country is kept, without a code from the table.
    update = entry::LandComboBoxChange(f.Context(), "Atlantis", -1);
    EXPECT_EQ(f.Slot(49), "Atlantis");
    EXPECT_FALSE(update.texts.contains("CodeEdit"));
}

TEST(FieldEditors, AChosenAgeGroupSetsBothAges)
{
    // Position 1 in the age list stands for 20 to 40 years. The handler writes the group to slot
    // 12 and the two limits to slots 28 and 29, and also sends the limits to their edit fields.
    ListsFixture f;
    MaskUpdate update = entry::AlterComboBoxChange(f.Context(), "Adultus", 1);
    EXPECT_EQ(f.Slot(12), "Adultus");
    EXPECT_EQ(f.Slot(28), "20");
    EXPECT_EQ(f.Slot(29), "40");
    EXPECT_EQ(update.texts.at("Alter2Edit"), "40");

    // With -1 only the group name is taken over. Slot 28 keeps the "20" from the call before, and
    // its control gets no new text.
    update = entry::AlterComboBoxChange(f.Context(), "Senilis", -1);
    EXPECT_EQ(f.Slot(12), "Senilis");
    EXPECT_EQ(f.Slot(28), "20");
    EXPECT_FALSE(update.texts.contains("Alter1Edit"));
}

TEST(FieldEditors, TypesFollowTheFrequenciesAndTheSexTheObject)
{
    ListsFixture f;
    // Choosing a main type also fills in the sub type and the material, here "Buckle" and "Iron",
    // so one handler writes several slots.
    MaskUpdate update = entry::HauptTypComboBoxChange(f.Context(), "Belt fitting");
    EXPECT_EQ(f.Slot(21), "Buckle");
    EXPECT_EQ(f.Slot(22), "Iron");

    // The click works as a toggle on lists.FromObject. It has to be switched on before the sub
    // type changes, because this test expects "Strap end" to set the sex to "male" in the slot and
    // in the anthropological sex box.
    EXPECT_TRUE(entry::SexCheckBoxClick(f.Context()).checked.at("SexCheckBox"));
    update = entry::UnterTypComboBoxChange(f.Context(), "Strap end");
    EXPECT_EQ(f.Slot(10), "male");
    EXPECT_EQ(update.texts.at("AnthSexComboBox"), "male");
    // The second click switches the toggle off again, which the check mark and FromObject must
    // both show.
    EXPECT_FALSE(entry::SexCheckBoxClick(f.Context()).checked.at("SexCheckBox"));
    EXPECT_FALSE(f.lists.FromObject);
    EXPECT_TRUE(entry::ImageViewEndDrag(f.Context()).texts.empty());
}

TEST(NumericFilters, StripNonDigits)
{
    // A text that reads as a number as a whole is kept, so "1.5", "-3" and "1e5" come back
    // unchanged. Digits are picked out only when it does not: "1a2" gives "12" and "abc" gives the
    // empty text. In "7ä" both bytes of the umlaut must go, or a broken character would remain.
    const std::pair<std::string, std::string> cases[] = {
        {"1a2", "12"}, {"1.5", "1.5"}, {"", ""}, {"-3", "-3"}, {"abc", ""}, {"1e5", "1e5"}, {"12 ", "12"},
        {"7ä", "7"},   {"0012", "0012"},
    };
    for (const auto& [typed, kept] : cases)
        EXPECT_EQ(entry::StripNonDigits(typed), kept) << typed;
    // The number of numeric edit fields is fixed here, so adding or removing one means changing
    // this line as well.
    EXPECT_EQ(entry::NumericEdits().size(), 8u);
}

TEST(NumericFilters, RangeSignTakesOnlyACommaOrAMinus)
{
    // The first character decides: ",-" is cut to ",", while "x-" gives the empty text although a
    // valid sign follows.
    const std::pair<std::string, std::string> cases[] = {
        {"-", "-"}, {",", ","}, {"x", ""}, {",-", ","}, {"x-", ""}, {"", ""},
    };
    for (const auto& [typed, kept] : cases)
        EXPECT_EQ(entry::BisPreventNonBisChar(typed), kept) << typed;
}

}  // namespace
