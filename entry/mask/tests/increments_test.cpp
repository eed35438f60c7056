/*
 * Checks how the mask's increment and count buttons change a row, calling their functions directly
 * on a fixture without a running window. A value can land in up to three places, the row's column,
 * the slot and the texts of the returned MaskUpdate, and these may hold different spellings of one
 * number. The count mode and edit mode set before the click decide whether the figure fields
 * restart as well. Loops build a new fixture for each case, while the last two tests carry state
 * from click to click.
 */
#include "entry/mask/increments.h"

#include "entry/mask/tests/lists_test_support.h"

#include <gtest/gtest.h>

namespace {

using entry::MaskUpdate;
using entry_testing::ListsFixture;

TEST(Increments, DecimalTextOfAnyLength)
{
    // Text that is not digits throughout counts as zero, so "1.5" gives "1" and not "2". Leading
    // zeros are lost, and the 25-digit cases exceed a 64-bit integer.
    const std::pair<std::string, std::string> cases[] = {
        {"", "1"},
        {"9", "10"},
        {"0012", "13"},
        {"abc", "1"},
        {"1.5", "1"},
        {"9999999999999999999999999", "10000000000000000000000000"},
        {"1234567890123456789012345", "1234567890123456789012346"},
    };
    for (const auto& [text, next] : cases)
        EXPECT_EQ(entry::IncrementDecimalText(text), next) << text;
}

TEST(Increments, FindUnitLetterAdvancesItsLastCharacterWithoutCarry)
{
    // The last character moves to the next code point, even out of the alphabet: "az" gives "a{",
    // never "ba". "ÿ" and "Strf" stay as they are.
    const std::pair<std::string, std::string> cases[] = {
        {"", "a"},   {"a", "b"},         {"z", "{"},           {"Strf", "Strf"}, {"az", "a{"},
        {"é", "ê"},  {"xé", "xê"},       {"ÿ", "ÿ"},           {"ž", "ſ"},       {".", "/"},
    };
    for (const auto& [letter, next] : cases) {
        ListsFixture f;
        f.defs.jobs.CurrentJob.CountMode = entry::NormalCount;
        f.Column(30) = letter;
        MaskUpdate update;
        entry::IncrementFindUnitLetter(f.Context(), update);
        EXPECT_EQ(f.Column(30), next) << letter;
    }
}

TEST(Increments, PlateLetterCarriesAndDropsTheCarryOutOfTheFirstCharacter)
{
    // Each character wraps within its own kind and carries to the left: in "b9" the 9 becomes 0
    // and b becomes c. "Zz" wraps twice and stays two characters long.
    const std::pair<std::string, std::string> cases[] = {
        {"", "a"}, {"a", "b"}, {"z", "a"}, {"b9", "c0"}, {"az", "ba"}, {"Zz", "Aa"},
    };
    for (const auto& [letter, next] : cases) {
        ListsFixture f;
        f.defs.jobs.CurrentJob.CountMode = entry::NormalCount;
        f.Column(38) = letter;
        const MaskUpdate update = entry::IncTAlphaClick(f.Context());
        EXPECT_EQ(f.Column(38), next) << letter;
        EXPECT_EQ(update.texts.at("TAlphaEdit"), next) << letter;
        EXPECT_TRUE(update.maskChanged);
    }
}

TEST(Increments, BatchWrapsAndBecomesTheSetting)
{
    // The result has two digits: "5" is padded to "06", and "99" loses its carry and becomes "00".
    const std::pair<std::string, std::string> cases[] = {{"9", "10"}, {"09", "10"}, {"99", "00"}, {"5", "06"}};
    for (const auto& [batch, next] : cases) {
        ListsFixture f;
        const MaskUpdate update = entry::IncChargeClick(f.Context(), batch);
        EXPECT_EQ(f.Slot(32), next) << batch;
        EXPECT_EQ(f.Column(55), next) << batch;
        EXPECT_EQ(f.defs.settings.Charge, next) << batch;
        EXPECT_EQ(update.texts.at("ChargeEdit"), next) << batch;
    }
}

TEST(Increments, FindUnitButtonRestartsTheFiguresUnderComplexCountOnly)
{
    for (const auto mode : {entry::ComplexCount, entry::NormalCount}) {
        ListsFixture f;
        f.defs.jobs.CurrentJob.CountMode = mode;
        f.Column(29) = "0012";
        f.Column(30) = "b";
        // Column and slot start alike, so the normal count pass can show that neither was touched.
        f.Column(40) = f.Slot(13) = "05";
        const MaskUpdate update = entry::IncKomplexClick(f.Context());
        // The width of four is kept here, unlike IncrementDecimalText, which turns "0012" into
        // "13".
        EXPECT_EQ(f.Slot(8), "0013");
        EXPECT_EQ(f.Column(29), "0013");
        EXPECT_EQ(f.Slot(9), "");
        EXPECT_EQ(f.Column(30), "");
        EXPECT_EQ(update.texts.at("KomplexEdit"), "0013");
        const bool complex = mode == entry::ComplexCount;
        // A restarted figure is "01" in the slot but "1" in the column.
        EXPECT_EQ(f.Slot(13), complex ? "01" : "05");
        EXPECT_EQ(f.Column(40), complex ? "1" : "05");
        EXPECT_EQ(update.texts.contains("Abb1Edit"), complex);
    }
}

TEST(Increments, FindUnitButtonsInEditModeKeepTheFigures)
{
    ListsFixture f;
    // This mode would restart the figures outside edit mode, so an unchanged "05" is due to
    // editMode alone.
    f.defs.jobs.CurrentJob.CountMode = entry::ComplexCount;
    f.editMode = true;
    f.Column(29) = "12";
    f.Column(30) = "a";
    f.Column(40) = "05";
    const MaskUpdate update = entry::IncKAlphaClick(f.Context());
    // The letter button pads the number to four digits without advancing it; only the letter
    // moves, from a to b.
    EXPECT_EQ(f.Slot(8), "0012");
    EXPECT_EQ(f.Slot(9), "b");
    EXPECT_EQ(f.Column(40), "05");
    EXPECT_EQ(update.texts.at("Abb1Edit"), "05");
}

TEST(Increments, PlateButtonClearsItsLetterAndRestartsUnderPlateCount)
{
    ListsFixture f;
    f.defs.jobs.CurrentJob.CountMode = entry::PlateCount;
    f.Column(37) = "7";
    f.Column(38) = "c";
    f.Column(40) = "05";
    f.Column(41) = "a";
    const MaskUpdate update = entry::IncTafelClick(f.Context());
    // The column takes the bare number, while slot and edit pad it to three digits.
    EXPECT_EQ(f.Column(37), "8");
    EXPECT_EQ(f.Slot(6), "008");
    EXPECT_EQ(f.Column(38), "");
    EXPECT_EQ(update.texts.at("TafelEdit"), "008");
    EXPECT_EQ(f.Column(40), "1");
    EXPECT_EQ(update.texts.at("Abb1Edit"), "01");
    EXPECT_EQ(update.texts.at("A1AlphaEdit"), "");
}

TEST(Increments, FigureButtons)
{
    // One fixture serves all the clicks, so each expectation builds on the state left by the click
    // before.
    ListsFixture f;
    f.Column(40) = f.Slot(13) = "03";
    // With no second figure yet, the click takes the first plus one, 03 to 04, and joins the
    // neighbours with a comma.
    MaskUpdate update = entry::IncAbb2Click(f.Context());
    EXPECT_EQ(f.Slot(15), ",");
    EXPECT_EQ(f.Slot(16), "04");
    EXPECT_EQ(update.texts.at("bisComboBox"), ",");
    // The second figure goes from 04 to 05; 03 and 05 are no longer neighbours, so the separator
    // becomes a dash.
    update = entry::IncAbb2Click(f.Context());
    EXPECT_EQ(f.Slot(15), "-");
    EXPECT_EQ(f.Column(42), "-");
    EXPECT_EQ(update.texts.at("Abb2Edit"), "05");

    // Advancing the first figure drops the separator and the second figure.
    update = entry::IncAbb1Click(f.Context());
    EXPECT_EQ(f.Slot(13), "04");
    EXPECT_EQ(f.Column(40), "04");
    EXPECT_EQ(f.Slot(16), "");
    EXPECT_EQ(f.Column(43), "");
    EXPECT_EQ(update.texts.at("bisComboBox"), "");

    // Filled again so that the letter click has a second figure to clear.
    f.Slot(16) = "07";
    update = entry::IncA1AlphaClick(f.Context(), "a");
    EXPECT_EQ(f.Slot(14), "b");
    EXPECT_EQ(f.Slot(16), "");
    EXPECT_EQ(update.texts.at("Abb2Edit"), "");
    update = entry::IncA2AlphaClick(f.Context(), "");
    EXPECT_EQ(f.Slot(17), "a");
    EXPECT_TRUE(update.maskChanged);
}

TEST(CountButton, CountsTheFiguresOfTheRange)
{
    ListsFixture f;
    testing_support::DialogRecorder dialogs;
    std::uint32_t count = 0;
    f.Column(40) = "03";
    f.Column(42) = "-";
    f.Column(43) = "06";
    MaskUpdate update = entry::AnzahlButtonClick(f.Context(), "1", count);
    // Both ends count: 03, 04, 05 and 06 make four.
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(f.Column(36), "4");
    EXPECT_EQ(f.Slot(18), "4");
    EXPECT_EQ(update.texts.at("AnzahlEdit"), "4");
    EXPECT_TRUE(update.maskChanged);
    EXPECT_TRUE(dialogs.dialogs().empty());

    // A count the edit already shows changes nothing there.
    update = entry::AnzahlButtonClick(f.Context(), "4", count);
    EXPECT_FALSE(update.maskChanged);

    // A descending range is refused with its message; the count stays.
    f.Column(40) = "06";
    f.Column(43) = "03";
    update = entry::AnzahlButtonClick(f.Context(), "4", count);
    EXPECT_EQ(dialogs.dialogs().size(), 1u);
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(f.Column(36), "4");
    EXPECT_TRUE(update.texts.empty());
}

}  // namespace
