#pragma once
// The suite names every working file of a project after one of the project's
// base names (core::ProjectNames) followed by a fixed ending. The table is
// rebuilt whenever the names change.

#include "core/suite_records.h"

#include <string>
#include <vector>

namespace browser {

struct SuiteFileNameTable {
    // Every entry in the order of assignment (221 texts).
    std::vector<std::string> Entries;
    // The entries this program reads.
    std::string Redirect;         // projectName + ".Redirect"
    std::string ProjectFile;      // ProjectName of the current data set + ".SPRO"
    std::string IndividualData;   // siteMapName + ".IndividualData.CSV"
    std::string KomplexeHeader;   // "Plesmar.Komplexe.Header.HTML"
    std::string TypologieHeader;  // "Plesmar.Typologie.Header.HTML"
    std::string ContentsListing;  // "Contents.Listing.001.HTML"
};

// Empty until the first BuildSuiteFileNames.
inline SuiteFileNameTable SuiteFileNames;

// In the order jobName, exclName, coorName, siteMapName, outName,
// projectName: "" or "=" takes dataName; "=1".."=6" take dataName, jobName,
// exclName, coorName, siteMapName, outName as already resolved, each only
// when it names a field before; any other text stays.
void ResolveNameReferences(core::NAMES& names);

// ResolveNameReferences(core::ProjectNames), then every entry from the names,
// CurrentDataSet and data set 1's Prefix; an empty or blank
// core::SuiteSettings.Language becomes "G".
void BuildSuiteFileNames();

}  // namespace browser
