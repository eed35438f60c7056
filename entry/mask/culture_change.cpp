/*
 * Ties the input mask to one culture at a time. A key, typed in the list or read from a row, is
 * looked up in the culture mapping, and the row number found drives CultureChange, through which
 * both ways of switching pass. The state they share is the project name in the settings, the
 * mapping's current row, the SitesChanged flag and the set of rows whose site list is still
 * unwritten. A switch tries to write the old culture's site list before the settings and folders
 * move on, and WriteChangedSiteLists later retries what failed.
 */
#include "entry/mask/culture_change.h"

#include "entry/mask/choice_lists.h"
#include "entry/params/bilingual_message.h"
#include "entry/params/parameter_files.h"
#include "entry/params/thesaurus.h"
#include "platform/translation.h"

namespace entry {

namespace {

// A record's types are held in mask slots 20 to 22 and again in row columns 4, 5 and 45 below, so
// code that sets or restores a type has to treat both.
constexpr int SlotCode = 3, SlotMain = 20, SlotSub = 21, SlotMaterial = 22, SlotCountry = 49;
constexpr int MainTypeColumn = 4, SubTypeColumn = 5, MaterialColumn = 45;

constexpr platform::FormText Texts[] = {
    {"IDS_101", "Filename for thesaurus does not exist!!. Press ok to finish program!", ""},
    {"IDS_102", "Filename for thesaurus does not exist!!. Press ok to finish program!", ""},
    {"RequiredFileMissing",
     "A required parameter file cannot be used (see the previous message). Press ok to finish program!",
     "Eine benötigte Parameterdatei kann nicht verwendet werden (siehe die vorige Meldung). OK beendet das Programm!"},
};
// The form name here has to match the one ListText asks for.
const platform::FormTextsAtStart TextsAtStart{"TMask", Texts};

std::string ListText(std::string_view id, int language)
{
    return platform::TrIn(language, "TMask", id);
}

// Run only after loading has failed, to choose the message: true as soon as one culture's
// thesaurus file is absent. Cultures are counted from 1. The parameter folder is joined to the
// culture's folder without a separator, so it has to end in one.
bool ThesaurusMissing(const EnterKorvaneDefs& defs)
{
    const auto& mapping = defs.cultureMapping;
    for (int culture = 1; culture <= mapping.CultureCount(); ++culture) {
        const auto& folders = mapping.Cultures[static_cast<std::size_t>(culture)];
        if (!ParameterFileExists(defs.folders.ParameterFiles + folders.Thesaurus + "/" + ThesaurusFileName))
            return true;
    }
    return false;
}

// Gives an empty text when the current row lies outside 1 to the row count, so a mapping without a
// chosen culture is never indexed.
std::string CultureName(const CultureMapping& mapping)
{
    const int row = mapping.CurrentCultureRow;
    return row >= 1 && row <= mapping.CultureRowCount() ? mapping.Rows[static_cast<std::size_t>(row)].Field[3]
                                                        : std::string();
}

// Rows count from 1, which leaves 0 free to mean "no such key". With the same key in rows 2 and 5
// the answer is 2.
int RowOfKey(const CultureMapping& mapping, const std::string& key)
{
    for (int row = 1; row <= mapping.CultureRowCount(); ++row) {
        if (mapping.Rows[static_cast<std::size_t>(row)].Field[1] == key)
            return row;
    }
    return 0;
}

}  // namespace

bool MaskFormCreate(EnterKorvaneDefs& defs)
{
    // Set before loading, so the slot holds the key even when a table fails.
    defs.mask.Slot[SlotCulture] = defs.settings.ProjectName;
    if (LoadParameterTables(defs))
        return true;
    if (!defs.folders.Configured())
        return false;  // already said, and nothing was read
    if (ThesaurusMissing(defs)) {
        ShowBilingualError(ListText("IDS_101", platform::kEnglish), ListText("IDS_102", platform::kEnglish));
    } else {
        ShowBilingualError(ListText("RequiredFileMissing", platform::kEnglish),
                           ListText("RequiredFileMissing", platform::kGerman));
    }
    return false;
}

MaskUpdate CultureComboBoxExit(const MaskContext& ctx, const std::string& text, const std::string& code,
                               const std::string& site)
{
    // This is a reference into the settings: once CultureChange has run, it reads as the new key.
    const std::string& key = ctx.defs.settings.ProjectName;
    if (text == key)
        return {};
    const int row = RowOfKey(ctx.defs.cultureMapping, text);
    // The text is no key of the mapping, so the update only puts the current key back and
    // maskChanged is not set here.
    if (row == 0) {
        MaskUpdate update;
        ShowCulture(key, update);
        return update;
    }
    MaskUpdate update = CultureChange(ctx, row, code, site);
    update.maskChanged = true;
    return update;
}

MaskUpdate CultureChangeFromFile(const MaskContext& ctx, const std::string& key, const std::string& code,
                                 const std::string& site)
{
    // A workbook cell names a parameter folder: only a mapping key that is
    // one folder name is taken.
    const int row = IsSingleFolderName(key) ? RowOfKey(ctx.defs.cultureMapping, key) : 0;
    // Unlike CultureComboBoxExit this does not set maskChanged, since the key came from the row
    // itself and not from the user.
    return row == 0 ? MaskUpdate{} : CultureChange(ctx, row, code, site);
}

MaskUpdate CultureChange(const MaskContext& ctx, int row, const std::string& code, const std::string& site)
{
    MaskUpdate update;
    EnterKorvaneDefs& defs = ctx.defs;
    auto& mapping = defs.cultureMapping;
    // Checked before anything is written or changed, so a bad row leaves the old culture wholly in
    // place.
    if (row < 1 || row > mapping.CultureRowCount())
        return update;
    const int oldRow = mapping.CurrentCultureRow;
    // This has to come before the project name and folders change, while defs still describes the
    // old culture. A failed write does not stop the switch: the old row's number goes into the set
    // and WriteChangedSiteLists tries it again.
    if (defs.SitesChanged) {
        if (WriteSiteNames(defs))
            ctx.lists.UnwrittenSiteRows.erase(oldRow);
        else
            ctx.lists.UnwrittenSiteRows.insert(oldRow);
    }
    std::string key, thesaurus, frequencies, sexTable;
    mapping.GetCultureRow(row, key, thesaurus, frequencies, sexTable);
    defs.settings.ProjectName = key;
    SetBaseFolders(defs);
    mapping.CurrentCultureRow = row;
    // The flag speaks for the current row only. It can be cleared even after a failed write,
    // because the set now remembers the old row.
    defs.SitesChanged = false;

    const auto& typology = CurrentCultureTables(defs).Typology;
    // An empty typology yields an empty entry, so the three types are blanked instead of keeping
    // values of the old culture.
    const TypologyEntry first = typology.empty() ? TypologyEntry{} : typology.front();
    update.SetColumn(ctx.row, MainTypeColumn, first.MainType);
    update.SetColumn(ctx.row, SubTypeColumn, first.SubType);
    update.SetColumn(ctx.row, MaterialColumn, first.Material);
    // The row keeps its main type and subtype outside its cells too, and these copies have to
    // follow.
    ctx.row.MainType = first.MainType;
    ctx.row.SubType = first.SubType;
    update.SetSlot(defs.mask, SlotMain, first.MainType);
    update.SetSlot(defs.mask, SlotSub, first.SubType);
    update.SetSlot(defs.mask, SlotMaterial, first.Material);
    update.SetSlot(defs.mask, SlotCulture, key);
    ShowCulture(key, update);
    // Every list of the new culture, as entering edit mode fills them; the
    // prefix, sex and site-type lists keep the texts they show.
    FillCultureLists(ctx, code, site, CultureListTexts::KeepTexts, update);
    return update;
}

bool WriteChangedSiteLists(EnterKorvaneDefs& defs, MaskListState& lists)
{
    const int current = defs.cultureMapping.CurrentCultureRow;
    // On failure the flag stays set, which the loop and the result below both rely on.
    if (defs.SitesChanged && WriteSiteNames(defs)) {
        defs.SitesChanged = false;
        lists.UnwrittenSiteRows.erase(current);
    }
    // Example: the current row is 2, its write has just failed and the set is {1, 2}. Row 1 is
    // tried, row 2 is passed over, and the answer is false even if row 1 succeeds.
    for (auto it = lists.UnwrittenSiteRows.begin(); it != lists.UnwrittenSiteRows.end();) {
        const int row = *it;
        // With the flag clear, the current row can still be in the set, after a return to a
        // culture whose earlier write failed; it is then retried like the others.
        if (row == current && defs.SitesChanged) {
            ++it;  // its write just failed again
            continue;
        }
        const bool known = row >= 1 && row <= defs.cultureMapping.CultureRowCount() &&
                           static_cast<std::size_t>(row) < defs.siteLists.size();
        // A row that the mapping or the site lists no longer cover is dropped without a write, as
        // it could never succeed and would keep the answer false for good.
        if (!known || WriteSiteNames(defs.settings.ParamsPath,
                                     defs.cultureMapping.Rows[static_cast<std::size_t>(row)].Field[1],
                                     defs.siteLists[static_cast<std::size_t>(row)]))
            it = lists.UnwrittenSiteRows.erase(it);
        else
            ++it;
    }
    return !defs.SitesChanged && lists.UnwrittenSiteRows.empty();
}

MaskUpdate PutListsToMask(const MaskContext& ctx, MaskFields& fields)
{
    MaskUpdate update;
    auto& mask = ctx.mask();
    // A copy, because CultureChange writes to this slot.
    const std::string key = mask.Slot[SlotCulture];
    if (!key.empty() && key != ctx.defs.settings.ProjectName) {
        // The row keeps its own types; only the culture's tables change.
        const std::array<std::string, 3> types{mask.Slot[SlotMain], mask.Slot[SlotSub], mask.Slot[SlotMaterial]};
        // CultureChange overwrites slots, cells and copies with the first typology entry, so all
        // three are saved before it and put back after it.
        const std::array<std::string, 3> columns{ctx.row.Cell[MainTypeColumn], ctx.row.Cell[SubTypeColumn],
                                                 ctx.row.Cell[MaterialColumn]};
        const std::string mainCopy = ctx.row.MainType, subCopy = ctx.row.SubType;
        update = CultureChangeFromFile(ctx, key, mask.Slot[SlotCode], mask.Slot[SlotSite]);
        mask.Slot[SlotMain] = types[0];
        mask.Slot[SlotSub] = types[1];
        mask.Slot[SlotMaterial] = types[2];
        ctx.row.Cell[MainTypeColumn] = columns[0];
        ctx.row.Cell[SubTypeColumn] = columns[1];
        ctx.row.Cell[MaterialColumn] = columns[2];
        ctx.row.MainType = mainCopy;
        ctx.row.SubType = subCopy;
        // The restored types are no change, so the traces of the first entry have to leave the
        // update as well. The culture slot's own change stays.
        update.columns.clear();
        update.changedSlots.erase(SlotMain);
        update.changedSlots.erase(SlotSub);
        update.changedSlots.erase(SlotMaterial);
    }
    // A code without a country in the table keeps the record's own country,
    // so a row shown and saved again does not lose it.
    const std::string country = CountryOfCode(ctx.defs.agesAndCountries, mask.Slot[SlotCode]);
    if (!country.empty()) {
        mask.Slot[SlotCountry] = country;
        update.changedSlots.insert(SlotCountry);
    }
    // Runs after the types are restored, so that the lists belong to the row's types and not to
    // the thesaurus's first entry.
    FillSubtypeLists(ctx, mask.Slot[SlotMain], mask.Slot[SlotSub], mask.Slot[SlotMaterial], update);
    update.Show(ThesaurusEditName, CultureName(ctx.defs.cultureMapping));
    // The slots win over the shown texts of the culture change, except for
    // the lists' own presets.
    for (const auto& [name, text] : fields) {
        // Only names the update lacks are taken over, so fields can be replaced by the update's
        // texts at the end without losing an entry.
        if (!update.texts.contains(name))
            update.texts[name] = text;
    }
    update.Show(LandComboBoxName, mask.Slot[SlotCountry]);
    update.Show(CodeEditName, mask.Slot[SlotCode]);
    update.Show(FuOComboBoxName, mask.Slot[SlotSite]);
    // Shows the project name, not the slot: when the row's key was not accepted, the list names
    // the culture that is really in force.
    update.Show(CultureComboBoxName, ctx.defs.settings.ProjectName);
    // A row of the region project shows its region, also after a change to
    // it; a row of another project shows none, also after a change from it.
    update.Show(RegionComboBoxName,
                ProjectTakesRegion(ctx.defs.settings.ProjectName) ? mask.Slot[SlotRegion] : std::string());
    fields = update.texts;
    return update;
}

}  // namespace entry
