/*
 * Defines the program's shared parameter tables and builds the browser's project defaults.
 * BrowserProjectDefaults returns a new record and leaves ProjectPara untouched.
 */
#include "core/suite_records.h"

namespace core {

PROJECTPARA ProjectPara;
std::array<SITEMAPPARA, kMaxSiteMaps + 1> SiteMapParas;
std::array<DATASETPARA, kMaxDataSets + 1> DataSetParas;
NAMES ProjectNames;
VantrelPara SuiteSettings;

PROJECTPARA BrowserProjectDefaults()
{
    // Starts from the record's zero defaults, so Flag1 to Flag4, Flag6 and Flag8 stay clear.
    PROJECTPARA p;
    p.ProjectName = "Standard";
    p.FirstPersonName = "Korvane";
    p.SecondPersonName = "Korvane";
    p.Integer1 = 1000;
    p.SitePathMode = 2;
    p.IndividualDataMissing = true;
    p.Integer2 = 1;
    p.Integer3 = 4;
    p.NoCultureLevel = false;
    p.KeepTypeGaps = true;
    p.NoLetterSeparator = true;
    p.Flag5 = true;
    p.Real1 = 1.0L;
    p.NoSiteKeyLevels = false;
    p.Integer4 = 2;
    p.Flag7 = true;
    p.Integer5 = 0;
    p.PathLevelCount = 20;
    p.Flag9 = true;
    return p;
}

}  // namespace core
