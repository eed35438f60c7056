#pragma once
// The state of KorvaneEntry's main definitions: settings and derived folders,
// job history, field mapping, parameter tables, the per-culture choice tables,
// the per-project site lists and the mask record. The program keeps one
// instance for the whole run (Defs()); tests make their own.

#include "entry/params/ages_countries.h"
#include "entry/params/base_folders.h"
#include "entry/params/culture_mapping.h"
#include "entry/params/culture_tables.h"
#include "entry/params/dataset.h"
#include "entry/params/field_mapping.h"
#include "entry/params/job_history.h"
#include "entry/params/mask_record.h"
#include "entry/params/settings.h"
#include "entry/params/site_names.h"

#include <vector>

namespace entry {

struct EnterKorvaneDefs {
    Settings settings;
    BaseFolders folders;
    JobHistoryTable jobs;

    FieldMapping fieldMapping;
    CultureMapping cultureMapping;
    AgeAndCountryTables agesAndCountries;
    // Indexed by culture number 1..CultureCount(); entry 0 stands for "no
    // culture" and stays empty.
    std::vector<CultureTables> cultureTables{1};
    // Indexed by culture-mapping row 0..CultureRowCount().
    std::vector<SiteList> siteLists{1};
    // The site list of the current culture-mapping row must be written.
    bool SitesChanged = false;
    // 2 once a thesaurus was read: image paths leave out the second site level.
    int SitePathMode = 0;

    MASKRECORD mask;
};

// The program's one instance.
EnterKorvaneDefs& Defs();

// BaseFolders from the ParamsPath setting.
void SetBaseFolders(EnterKorvaneDefs& defs);

// Loads every parameter table as the input mask needs them, in this order:
// the derived folders, the culture mapping, the field mapping, ages and
// countries, the site list of every culture-mapping row (sorted), the sex
// table, thesaurus and frequency file of every culture, and finally the
// culture-mapping row of the ProjectName setting (FindCulture). An
// unconfigured suite (no base folder) is reported once and nothing is read. A
// required file (culture mapping, field mapping, a thesaurus) that cannot be
// read is reported by its reader; the answer is then false and data entry
// must not start.
bool LoadParameterTables(EnterKorvaneDefs& defs);

// The tables of the current culture and the site list of the current
// culture-mapping row; entry 0 (no culture, row 0) when none is current.
CultureTables& CurrentCultureTables(EnterKorvaneDefs& defs);
SiteList& CurrentSiteList(EnterKorvaneDefs& defs);

// The site-list operations on the current culture-mapping row.
bool ReadSiteNames(EnterKorvaneDefs& defs, const std::string& project);
bool AddSiteName(EnterKorvaneDefs& defs, const SiteRow& row);
bool SortSiteNames(EnterKorvaneDefs& defs);
// Writes the current row's site list to the site-names file of the project
// that row names (field 1), never to another project's file.
bool WriteSiteNames(EnterKorvaneDefs& defs);

// MaskToRow / RowToMask with the loaded field mapping and the mask record.
bool MaskToRow(EnterKorvaneDefs& defs, DATASET& row);
bool RowToMask(EnterKorvaneDefs& defs, const DATASET& row);

}  // namespace entry
