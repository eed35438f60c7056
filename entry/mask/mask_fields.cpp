/*
 * Moves the input mask's texts between control names and the slots of the mask record. Both
 * directions walk the same static table, so a slot and its control are tied in one place only. The
 * spans handed out view constants with static storage, so callers may keep them.
 */
#include "entry/mask/mask_fields.h"

#include "entry/mask/field_checks.h"

#include <algorithm>
#include <array>

namespace entry {

namespace {

constexpr SlotControl Table[] = {
    {1, "CultureComboBox"}, {2, "LfdNrEdit"},        {3, "CodeEdit"},         {4, "RegionComboBox"},
    {5, "FuOComboBox"},     {6, "TafelEdit"},        {7, "PrefixComboBox"},   {8, "KomplexEdit"},
    {9, "KAlphaEdit"},      {10, "ArchSexComboBox"}, {11, "AnthSexComboBox"}, {12, "AlterComboBox"},
    {13, "Abb1Edit"},       {14, "A1AlphaEdit"},     {15, "bisComboBox"},     {16, "Abb2Edit"},
    {17, "A2AlphaEdit"},    {18, "AnzahlEdit"},      {19, "KommentarEdit"},   {20, "HauptTypComboBox"},
    {21, "UnterTypComboBox"}, {22, "MaterialComboBox"}, {23, "ZitatEdit"},    {24, "BearbeiterEdit"},
    {26, "RecordEdit"},     {27, "RecordEdit"},      {30, "RecordEdit"},      {31, "RecordEdit"},
    {28, "Alter1Edit"},     {29, "Alter2Edit"},      {32, "ChargeEdit"},      {33, "TAlphaEdit"},
    {34, "SiteTypeComboBox"}, {49, "LandComboBox"},
};

constexpr auto Controls = [] {
    // The size is the number of distinct names: 34 rows, less three repeats of RecordEdit. One
    // distinct name more would write past the end, which stops the build because this runs at
    // compile time; one fewer would leave an empty name at the end of FieldControls().
    std::array<std::string_view, 31> controls{};
    std::size_t n = 0;
    for (const auto& entry : Table) {
        bool seen = false;
        for (std::size_t i = 0; i < n; ++i)
            seen = seen || controls[i] == entry.control;
        if (!seen)
            controls[n++] = entry.control;
    }
    return controls;
}();

// Order matters: SexAndAgeTexts() returns the first five entries, so the check box and the group
// boxes have to stay behind them.
constexpr std::array<std::string_view, 8> SexAndAge = {"ArchSexComboBox", "AnthSexComboBox", "AlterComboBox",
                                                        "Alter1Edit",      "Alter2Edit",      "SexCheckBox",
                                                        "SexGroupBox",     "AlterGroupBox"};

std::string WithoutTrailingBlanks(std::string text)
{
    // back() on an empty string is undefined, hence the test before it; a text of blanks only ends
    // as "". Tabs are kept.
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

}  // namespace

std::span<const SlotControl> SlotControls()
{
    return Table;
}

std::span<const std::string_view> FieldControls()
{
    return Controls;
}

std::span<const std::string_view> SexAndAgeControls()
{
    return SexAndAge;
}

std::span<const std::string_view> SexAndAgeTexts()
{
    return {SexAndAge.data(), 5};
}

// The text of RecordEdit goes into slots 26, 27, 30 and 31 alike. Slots without a table row, such
// as 25, are not written by this loop.
void GetAllFromMask(const MaskFields& fields, std::string_view projectName, MASKRECORD& mask)
{
    for (const auto& [slot, control] : SlotControls()) {
        const auto it = fields.find(control);
        const std::string text = it == fields.end() ? std::string() : it->second;
        if (slot == SlotRegion)
            CollectRegion(projectName, text, mask);
        else if (slot == SlotSite)
            mask.Slot[slot] = WithoutTrailingBlanks(text);
        else
            mask.Slot[slot] = text;
    }
}

// Builds the map from nothing, so each control of the table gets an entry, and a later row for the
// same control overwrites the earlier one.
MaskFields SlotsToFields(const MASKRECORD& mask, std::string_view projectName)
{
    MaskFields fields;
    for (const auto& [slot, control] : SlotControls()) {
        // A project without regions shows none: the control is empty rather
        // than keeping the region of a record shown before.
        if (slot == SlotRegion && !ProjectTakesRegion(projectName))
            fields[std::string(control)].clear();
        else
            fields[std::string(control)] = mask.Slot[slot];
    }
    return fields;
}

bool IsBurialSiteType(std::string_view siteType)
{
    return std::find(BurialSiteTypes.begin(), BurialSiteTypes.end(), siteType) != BurialSiteTypes.end();
}

}  // namespace entry
