/*
 * Turns the mask's slots and the current culture's tables into the entries and texts of one
 * MaskUpdate. FillAllLists runs the whole chain: culture, country, then FillCultureLists, which
 * goes on to the sites, the sex and site-type lists and the typology. The typology fillers narrow
 * from main type to subtype to material and end by deriving the sex. The order matters, since a
 * later step may show another text in a control filled before. Some steps also write slots of the
 * mask at once through SetSlot, and later steps read those new values.
 */
#include "entry/mask/choice_lists.h"

#include "entry/mask/mask_fields.h"
#include "entry/params/pad_zeros.h"
#include "entry/params/thesaurus.h"

#include <utility>

namespace entry {

namespace {

// Direct indexes into the mask's Slot array, without an offset. FillAllLists also reaches slot 14
// as SlotFigure1 + 1 and names some other slots by plain number.
constexpr int SlotCode = 3, SlotPlate = 6, SlotPrefix = 7, SlotFindUnit = 8,
              SlotArchSex = 10, SlotAnthSex = 11, SlotAgeGroup = 12, SlotFigure1 = 13, SlotRangeSign = 15,
              SlotMain = 20, SlotSub = 21, SlotMaterial = 22, SlotFirstAge = 28, SlotSecondAge = 29,
              SlotSiteType = 34, SlotCountry = 49;
constexpr int RunningNumberColumn = 35;

// Answers a reference into the live mask, not a copy: a read after SetSlot gives the new value,
// and a reference held across a SetSlot on the same slot changes with it. The index is not
// checked.
const std::string& Slot(const MaskContext& ctx, int slot) { return ctx.mask().Slot[static_cast<std::size_t>(slot)]; }

bool Presets(const MaskContext& ctx) { return !ctx.searchMode; }

const std::vector<TypologyEntry>& Typology(const MaskContext& ctx)
{
    return CurrentCultureTables(ctx.defs).Typology;
}

// The row comes from the table's start, whatever main type is chosen; nullptr when the block is
// empty, so callers test it before use.
const FrequencyRow* FirstFrequencyRow(const MaskContext& ctx)
{
    const auto& block = CurrentCultureTables(ctx.defs).FrequencyBlock1;
    return block.empty() ? nullptr : &block.front();
}

// The subtype and material lists for main and sub (the run rule of the
// typology lists: a value equal to the previous entry's is not listed again).
std::vector<std::string> Subtypes(const MaskContext& ctx, const std::string& main)
{
    std::vector<std::string> entries;
    const std::string* previous = nullptr;
    for (const auto& entry : Typology(ctx)) {
        if (entry.MainType == main && (previous == nullptr || entry.SubType != *previous))
            entries.push_back(entry.SubType);
        // Moved on for every row, also for rows of another main type, so those end a run too. Rows
        // (A, x), (A, x), (B, y), (A, x) give x twice for main type A: the second row repeats its
        // neighbour, the fourth follows y.
        previous = &entry.SubType;
    }
    return entries;
}

std::vector<std::string> Materials(const MaskContext& ctx, const std::string& main, const std::string& sub)
{
    std::vector<std::string> entries;
    const std::string* previous = nullptr;
    for (const auto& entry : Typology(ctx)) {
        // Both values must match exactly. An empty sub is no wildcard: it finds just the rows
        // whose own subtype is empty.
        if (entry.MainType == main && entry.SubType == sub && (previous == nullptr || entry.Material != *previous))
            entries.push_back(entry.Material);
        previous = &entry.Material;
    }
    return entries;
}

}  // namespace

void FillCultureList(const MaskContext& ctx, const std::string& key, MaskUpdate& update)
{
    auto& entries = update.lists[std::string(CultureComboBoxName)];
    entries.clear();
    const auto& mapping = ctx.defs.cultureMapping;
    // Culture rows count from 1 and the last one is included: with a count of 3, Rows[1] to
    // Rows[3] are listed and Rows[0] is passed over. Rows must therefore hold one element more
    // than the count.
    for (int row = 1; row <= mapping.CultureRowCount(); ++row)
        entries.push_back(mapping.Rows[static_cast<std::size_t>(row)].Field[1]);
    ShowCulture(key.empty() && Presets(ctx) ? std::string(DefaultCultureKey) : key, update);
}

void ShowCulture(const std::string& key, MaskUpdate& update)
{
    update.Show(CultureComboBoxName, key);
}

void FillCountryList(const MaskContext& ctx, const std::string& country, MaskUpdate& update)
{
    auto& entries = update.lists[std::string(LandComboBoxName)];
    entries.clear();
    const auto& countries = ctx.defs.agesAndCountries.Countries;
    for (const auto& entry : countries)
        entries.push_back(entry.Name);
    std::string text = country;
    // The preset is the second element, so a table with a single country leaves the text empty
    // instead of reading past its end.
    if (text.empty() && Presets(ctx) && countries.size() > 1)
        text = countries[1].Name;
    update.Show(LandComboBoxName, text);
}

void FillTableList(const MaskContext& ctx, std::string_view control, const std::vector<std::string>& table,
                   const std::string& text, MaskUpdate& update)
{
    update.lists[std::string(control)] = table;
    std::string shown = text;
    if (shown.empty() && Presets(ctx) && !table.empty())
        shown = table.front();
    update.Show(control, shown);
}

void FillSiteTypeList(const MaskContext& ctx, const std::string& siteType, MaskUpdate& update)
{
    const auto& table = CurrentCultureTables(ctx.defs).SiteType;
    update.lists[std::string(SiteTypeComboBoxName)] = table;
    update.Show(SiteTypeComboBoxName, siteType.empty() && !table.empty() ? table.front() : siteType);
}

void FillAgeGroupList(const MaskContext& ctx, MaskUpdate& update)
{
    const auto& ages = ctx.defs.agesAndCountries;
    auto& entries = update.lists[std::string(AlterComboBoxName)];
    entries.clear();
    for (const auto& group : ages.Ages)
        entries.push_back(group.Group);
    std::string group = Slot(ctx, SlotAgeGroup);
    // Three cases: a group already in its slot is just shown; with neither group nor first age the
    // first table row is the preset; with a first age but no group the group is looked up. In
    // search mode an empty pair matches no branch and stays empty.
    if (group.empty() && Slot(ctx, SlotFirstAge).empty() && Presets(ctx)) {
        if (!ages.Ages.empty()) {
            group = ages.Ages.front().Group;
            update.SetSlot(ctx.mask(), SlotFirstAge, ages.Ages.front().LowerAge);
            update.SetSlot(ctx.mask(), SlotSecondAge, ages.Ages.front().UpperAge);
        }
    } else if (group.empty() && !Slot(ctx, SlotFirstAge).empty()) {
        // Runs in search mode too, because the group follows from ages already entered and is no
        // preset. When the lookup fails, the group's slot is left untouched.
        if (LookupAgeGroup(ages, Slot(ctx, SlotFirstAge), Slot(ctx, SlotSecondAge), group))
            update.SetSlot(ctx.mask(), SlotAgeGroup, group);
    }
    update.Show(AlterComboBoxName, group);
    // Read from the slots again, after the branches above, so that ages just set from the first
    // group are the ones shown.
    ShowAges(Slot(ctx, SlotFirstAge), Slot(ctx, SlotSecondAge), update);
}

void FillRangeSignList(const std::string& sign, MaskUpdate& update)
{
    update.lists[std::string(BisComboBoxName)] = {"", ",", "-"};
    ShowRangeSign(sign, update);
}

void FillSiteList(const MaskContext& ctx, std::string code, std::string site, MaskUpdate& update)
{
    const auto& sites = CurrentSiteList(ctx.defs).Sites;
    auto& entries = update.lists[std::string(FuOComboBoxName)];
    entries.clear();
    for (const auto& row : sites)
        entries.push_back(row.Slot[SiteNameSlot]);
    // Site and code are replaced as a pair, so a code passed in with an empty site is dropped for
    // the first site's code. Both parameters are copies; the mask's slots keep their values.
    if (site.empty() && Presets(ctx) && !sites.empty()) {
        site = sites.front().Slot[SiteNameSlot];
        code = sites.front().Slot[SiteCodeSlot];
    }
    update.Show(CodeEditName, code);
    // Uses the code as it stands after the preset. A code that no country has gives an empty
    // country text.
    UpdateComboBoxSites3(CountryOfCode(ctx.defs.agesAndCountries, code), update);
    ShowSite(site, update);
}

std::string CountryOfCode(const AgeAndCountryTables& tables, const std::string& code)
{
    // An empty code is compared like any other, so it finds a country whose own code is empty, if
    // the table has one.
    for (const auto& country : tables.Countries) {
        if (country.Code == code)
            return country.Name;
    }
    return {};
}

void FillTypeLists(const MaskContext& ctx, std::string main, std::string sub, const std::string& material,
                   MaskUpdate& update)
{
    const auto& typology = Typology(ctx);
    auto& mains = update.lists[std::string(HauptTypComboBoxName)];
    mains.clear();
    const std::string* previous = nullptr;
    for (const auto& entry : typology) {
        if (previous == nullptr || entry.MainType != *previous)
            mains.push_back(entry.MainType);
        previous = &entry.MainType;
    }
    // Must come before the call below, which selects the subtypes and materials by this main type.
    // Outside search mode an empty main type would otherwise leave them to rows with an empty main
    // type.
    if (main.empty() && Presets(ctx) && !typology.empty())
        main = typology.front().MainType;
    FillSubtypeLists(ctx, main, std::move(sub), material, update);
}

void FillSubtypeLists(const MaskContext& ctx, const std::string& main, std::string sub, const std::string& material,
                      MaskUpdate& update)
{
    update.Show(HauptTypComboBoxName, main);
    update.lists[std::string(UnterTypComboBoxName)] = Subtypes(ctx, main);
    // Settled before the material list is built, since that list depends on the subtype. The
    // preset ignores main: it is the subtype of the block's first row even if that row belongs to
    // another main type. ApplyTypeFrequencies turns presets off for this reason when it finds no
    // row.
    if (sub.empty() && Presets(ctx)) {
        if (const FrequencyRow* first = FirstFrequencyRow(ctx))
            sub = first->SubType;
    }
    update.Show(UnterTypComboBoxName, sub);
    update.lists[std::string(MaterialComboBoxName)] = Materials(ctx, main, sub);
    // The material is shown as given, with no preset and no test that it is among the entries;
    // only FillMaterialList presets an empty one.
    update.Show(MaterialComboBoxName, material);
    DeriveSexFromObject(ctx, main, sub, update);
}

void FillMaterialList(const MaskContext& ctx, const std::string& main, const std::string& sub, std::string material,
                      MaskUpdate& update)
{
    update.lists[std::string(MaterialComboBoxName)] = Materials(ctx, main, sub);
    if (material.empty() && Presets(ctx)) {
        if (const FrequencyRow* first = FirstFrequencyRow(ctx))
            material = first->Material;
    }
    update.Show(MaterialComboBoxName, material);
    DeriveSexFromObject(ctx, main, sub, update);
}

void ApplyTypeFrequencies(const MaskContext& ctx, const std::string& main, MaskUpdate& update)
{
    update.Show(HauptTypComboBoxName, main);
    // A later matching row overrides an earlier one, so only the last counts.
    const FrequencyRow* match = nullptr;
    // With rows (A, x, m), (B, y, n), (A, z, o) and main type A, match ends on the third row, so
    // slot 21 becomes z and slot 22 becomes o.
    for (const auto& row : CurrentCultureTables(ctx.defs).FrequencyBlock1) {
        if (row.MainType == main)
            match = &row;
    }
    if (match != nullptr) {
        update.SetSlot(ctx.mask(), SlotSub, match->SubType);
        update.SetSlot(ctx.mask(), SlotMaterial, match->Material);
        // The slots were set just above, so these reads give the matched row's values. If its
        // subtype is empty, the usual preset still applies outside search mode.
        FillSubtypeLists(ctx, main, Slot(ctx, SlotSub), Slot(ctx, SlotMaterial), update);
        return;
    }
    // No usual subtype: the lists offer the new main type's entries, and no
    // subtype of another type is preset.
    MaskContext plain = ctx;
    // Set on a copy of the context, so that the caller's mode stays as it is while Presets answers
    // false in the calls below.
    plain.searchMode = true;
    FillSubtypeLists(plain, main, Slot(ctx, SlotSub), Slot(ctx, SlotMaterial), update);
}

void ApplySubtypeFrequencies(const MaskContext& ctx, const std::string& main, const std::string& sub,
                             MaskUpdate& update)
{
    // As in ApplyTypeFrequencies the last matching row wins. Without a match nothing is put into
    // the update, so the material list and its text stay, and no sex is derived.
    const FrequencyRow* match = nullptr;
    for (const auto& row : CurrentCultureTables(ctx.defs).FrequencyBlock2) {
        if (row.MainType == main && row.SubType == sub)
            match = &row;
    }
    if (match != nullptr)
        FillMaterialList(ctx, main, sub, match->Material, update);
}

void DeriveSexFromObject(const MaskContext& ctx, const std::string& main, const std::string& sub,
                         MaskUpdate& update)
{
    const auto& tables = CurrentCultureTables(ctx.defs);
    // There is no test for search mode here: the option and a filled sex table alone decide
    // whether the lookup is made.
    if (!ctx.lists.FromObject || tables.SexTable.empty())
        return;
    std::string sex;
    // No hit and an empty hit are treated alike: slots and texts keep the sex they had, rather
    // than being cleared.
    if (!LookupArchSex(tables, main, sub, sex) || sex.empty())
        return;
    // Slots and controls are set together, so that record and display agree. This overwrites a sex
    // entered before, each time the subtype or material lists are refilled.
    update.SetSlot(ctx.mask(), SlotArchSex, sex);
    update.SetSlot(ctx.mask(), SlotAnthSex, sex);
    update.Show(ArchSexComboBoxName, sex);
    update.Show(AnthSexComboBoxName, sex);
}

void ShowSite(const std::string& site, MaskUpdate& update) { update.Show(FuOComboBoxName, site); }

void UpdateComboBoxSites3(const std::string& country, MaskUpdate& update) { update.Show(LandComboBoxName, country); }

void ShowRangeSign(const std::string& sign, MaskUpdate& update) { update.Show(BisComboBoxName, sign); }

void SetTextIfNotEmpty(std::string_view control, const std::string& text, MaskUpdate& update)
{
    // An empty text adds nothing to the update, whereas Show with an empty string would ask for an
    // empty control.
    if (!text.empty())
        update.Show(control, text);
}

void ShowAges(const std::string& first, const std::string& second, MaskUpdate& update)
{
    update.Show("Alter1Edit", first);
    update.Show("Alter2Edit", second);
}

MaskUpdate FillAllLists(const MaskContext& ctx)
{
    // The call is more than a read: besides building the update it can change the mask, namely the
    // ages or age group, both sex slots and the padded figure number.
    MaskUpdate update;
    auto& mask = ctx.mask();
    FillCultureList(ctx, ctx.defs.settings.ProjectName, update);
    const auto mode = ctx.countMode();
    update.checked["TafelRadioButton"] = mode == PlateCount;
    update.checked["KomplexRadioButton"] = mode == ComplexCount;
    update.checked["NormalRadioButton"] = mode == NormalCount;
    update.checked["SexCheckBox"] = ctx.lists.FromObject;
    update.Show(LfdNrEditName, ctx.row.Cell[RunningNumberColumn]);
    update.Show(GesamtEditName, std::to_string(ctx.workbookRows));
    // The radio buttons show the mode: edit mode refills the lists too.
    update.checked["InputRadioButton"] = !ctx.editMode;
    update.checked["EditRadioButton"] = ctx.editMode;
    // The country first: the site list shows the country of its code.
    FillCountryList(ctx, Slot(ctx, SlotCountry), update);
    FillCultureLists(ctx, Slot(ctx, SlotCode), Slot(ctx, SlotSite), CultureListTexts::Presets, update);
    SetTextIfNotEmpty("TafelEdit", Slot(ctx, SlotPlate), update);
    SetTextIfNotEmpty("KomplexEdit", Slot(ctx, SlotFindUnit), update);
    SetTextIfNotEmpty("KAlphaEdit", Slot(ctx, SlotFindUnitLetter), update);
    FillAgeGroupList(ctx, update);
    if (!Slot(ctx, SlotFigure1).empty()) {
        // Written straight into the slot, which is both source and target, so the change must be
        // noted in changedSlots by hand; it is noted even if the text was already wide enough.
        // This comes before the edit below, which shows the slot.
        PadZeros(Slot(ctx, SlotFigure1), 2, mask.Slot[SlotFigure1]);
        update.changedSlots.insert(SlotFigure1);
    }
    SetTextIfNotEmpty("Abb1Edit", Slot(ctx, SlotFigure1), update);
    SetTextIfNotEmpty("A1AlphaEdit", Slot(ctx, SlotFigure1 + 1), update);
    FillRangeSignList(Slot(ctx, SlotRangeSign), update);
    SetTextIfNotEmpty("Abb2Edit", Slot(ctx, 16), update);
    SetTextIfNotEmpty("A2AlphaEdit", Slot(ctx, 17), update);
    SetTextIfNotEmpty("AnzahlEdit", Slot(ctx, 18), update);
    SetTextIfNotEmpty("KommentarEdit", Slot(ctx, 19), update);
    SetTextIfNotEmpty("ZitatEdit", Slot(ctx, 23), update);
    SetTextIfNotEmpty("BearbeiterEdit", Slot(ctx, 24), update);
    SetTextIfNotEmpty("ChargeEdit", Slot(ctx, 32), update);
    SetTextIfNotEmpty("RecordEdit", Slot(ctx, 26), update);
    return update;
}

void FillCultureLists(const MaskContext& ctx, const std::string& code, const std::string& site,
                      CultureListTexts texts, MaskUpdate& update)
{
    // The tables are those of the culture that is current now, so a caller changing the culture
    // has to switch it before this call.
    const auto& tables = CurrentCultureTables(ctx.defs);
    FillSiteList(ctx, code, site, update);
    if (texts == CultureListTexts::Presets) {
        FillTableList(ctx, PrefixComboBoxName, tables.Prefix, Slot(ctx, SlotPrefix), update);
        FillTableList(ctx, ArchSexComboBoxName, tables.ArchSex, Slot(ctx, SlotArchSex), update);
        FillTableList(ctx, AnthSexComboBoxName, tables.AnthSex, Slot(ctx, SlotAnthSex), update);
        FillSiteTypeList(ctx, Slot(ctx, SlotSiteType), update);
    } else {
        // Entries alone, without Show, keep the user's texts. The sex texts can still change in
        // this mode, through the derivation at the end of FillTypeLists.
        update.lists[std::string(PrefixComboBoxName)] = tables.Prefix;
        update.lists[std::string(ArchSexComboBoxName)] = tables.ArchSex;
        update.lists[std::string(AnthSexComboBoxName)] = tables.AnthSex;
        update.lists[std::string(SiteTypeComboBoxName)] = tables.SiteType;
    }
    // After the sex lists: a sex derived from the object wins over their texts.
    FillTypeLists(ctx, Slot(ctx, SlotMain), Slot(ctx, SlotSub), Slot(ctx, SlotMaterial), update);
    const auto& mapping = ctx.defs.cultureMapping;
    const int row = mapping.CurrentCultureRow;
    // The current row may lie outside the table: with 3 cultures, rows 1 to 3 give their name,
    // while 0 or 4 shows an empty text instead of indexing Rows.
    update.Show(ThesaurusEditName, row >= 1 && row <= mapping.CultureRowCount()
                                       ? mapping.Rows[static_cast<std::size_t>(row)].Field[3]
                                       : std::string());
}

}  // namespace entry
