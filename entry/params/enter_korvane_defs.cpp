/*
 * Holds the program's one set of definitions, fills it from the parameter folder and hands the
 * rest of the program the tables that are current. LoadParameterTables has to run first: it
 * rebuilds the folders, the mappings and the tables per culture and per project row. After that
 * the current culture and row numbers in cultureMapping decide which entry the other functions
 * work on. Entry 0 of both vectors is the fallback, so a lookup has something to refer to even
 * before a load.
 */
#include "entry/params/enter_korvane_defs.h"

#include "entry/params/bilingual_message.h"
#include "entry/params/frequencies.h"
#include "entry/params/thesaurus.h"

namespace entry {

EnterKorvaneDefs& Defs()
{
    // Built on the first call and shared by all later ones, so references to it stay valid for the
    // run.
    static EnterKorvaneDefs defs;
    return defs;
}

void SetBaseFolders(EnterKorvaneDefs& defs) { defs.folders = SetBaseFolders(defs.settings.ParamsPath); }

bool LoadParameterTables(EnterKorvaneDefs& defs)
{
    SetBaseFolders(defs);
    // Emptied before the folder check, so a load that stops early leaves no tables from an earlier
    // parameter folder. One entry stays in each vector as the fallback.
    defs.fieldMapping = FieldMapping{};
    defs.cultureMapping = CultureMapping{};
    defs.agesAndCountries = AgeAndCountryTables{};
    defs.cultureTables.assign(1, CultureTables{});
    defs.siteLists.assign(1, SiteList{});
    defs.SitesChanged = false;
    if (!defs.folders.Configured()) {
        if (HasBackslash(defs.settings.ParamsPath))
            return false;  // SetBaseFolders showed why
        ShowBilingualError(
            "KorvaneEntry is not configured: no parameter folder is set. Choose the parameter folder first.",
            "KorvaneEntry ist nicht eingerichtet: es ist kein Parameterordner eingestellt. Bitte zuerst den "
            "Parameterordner wählen.");
        return false;
    }
    const std::string& parameterFiles = defs.folders.ParameterFiles;

    bool complete = ReadCultureMapping(parameterFiles, defs.cultureMapping);
    // The reader stands left of && so that it runs even when complete is already false; swapped,
    // the first bad file would hide the reports on the later ones.
    complete = ReadFieldMapping(parameterFiles, defs.fieldMapping) && complete;
    ReadAgeAndCountries(parameterFiles, defs.agesAndCountries);

    auto& mapping = defs.cultureMapping;
    // One more than the row count, because rows count from 1 and entry 0 stays empty: 3 rows give
    // indexes 0 to 3.
    defs.siteLists.resize(static_cast<std::size_t>(mapping.CultureRowCount()) + 1);
    for (int row = 1; row <= mapping.CultureRowCount(); ++row) {
        auto& list = defs.siteLists[static_cast<std::size_t>(row)];
        entry::ReadSiteNames(defs.settings.ParamsPath, mapping.Rows[static_cast<std::size_t>(row)].Field[1], list);
        entry::SortSiteNames(list);
    }

    defs.cultureTables.resize(static_cast<std::size_t>(mapping.CultureCount()) + 1);
    for (int culture = 1; culture <= mapping.CultureCount(); ++culture) {
        const auto& folders = mapping.Cultures[static_cast<std::size_t>(culture)];
        auto& tables = defs.cultureTables[static_cast<std::size_t>(culture)];
        complete = ReadThesaurus(parameterFiles, folders, tables, defs.SitePathMode) && complete;
        // The answer is dropped on purpose: a culture without a frequency file must not block data
        // entry.
        ReadFrequencyFile(defs.settings.ParamsPath, folders, tables);
    }

    std::string field3;
    std::string field4;
    std::string field5;
    // The three texts are not used afterwards; the call is made for the row it selects in mapping.
    mapping.FindCulture(defs.settings.ProjectName, field3, field4, field5);
    return complete;
}

CultureTables& CurrentCultureTables(EnterKorvaneDefs& defs)
{
    if (defs.cultureTables.empty())
        defs.cultureTables.resize(1);
    const int culture = defs.cultureMapping.CurrentCulture;
    // With 3 cultures the vector has 4 entries, so culture 4 or -1 falls back to entry 0 instead
    // of indexing outside it.
    const bool known = culture >= 1 && static_cast<std::size_t>(culture) < defs.cultureTables.size();
    return defs.cultureTables[known ? static_cast<std::size_t>(culture) : 0];
}

SiteList& CurrentSiteList(EnterKorvaneDefs& defs)
{
    if (defs.siteLists.empty())
        defs.siteLists.resize(1);
    const int row = defs.cultureMapping.CurrentCultureRow;
    const bool known = row >= 0 && static_cast<std::size_t>(row) < defs.siteLists.size();
    return defs.siteLists[known ? static_cast<std::size_t>(row) : 0];
}

// Fills the list of the current row whatever project is named, so the caller must have made that
// project's row current first.
bool ReadSiteNames(EnterKorvaneDefs& defs, const std::string& project)
{
    return ReadSiteNames(defs.settings.ParamsPath, project, CurrentSiteList(defs));
}

bool AddSiteName(EnterKorvaneDefs& defs, const SiteRow& row) { return AddSiteName(CurrentSiteList(defs), row); }

bool SortSiteNames(EnterKorvaneDefs& defs) { return SortSiteNames(CurrentSiteList(defs)); }

bool WriteSiteNames(EnterKorvaneDefs& defs)
{
    return WriteSiteNames(defs.settings.ParamsPath, defs.cultureMapping.CurrentProject(), CurrentSiteList(defs));
}

bool MaskToRow(EnterKorvaneDefs& defs, DATASET& row) { return MaskToRow(defs.fieldMapping, defs.mask, row); }

bool RowToMask(EnterKorvaneDefs& defs, const DATASET& row) { return RowToMask(defs.fieldMapping, row, defs.mask); }

}  // namespace entry
