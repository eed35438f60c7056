#pragma once
// The parameter records of the wider analysis suite that the programs carry:
// the project, its site maps and data sets, the current project's file names
// and the suite settings, with the program's global tables of them.
//
// Each program has its own tables, and they start empty (every text empty,
// every number 0, every flag clear). KorvaneEntry never fills them, so the
// fields it reads stay 0 there (PathLevelCount and SitePathMode in
// particular); KorvaneEntryBrowser sets the project defaults
// (BrowserProjectDefaults) and reads its project and settings into them.
//
// Fields are in the suite's declaration order. Fields of PROJECTPARA that no
// code of the programs reads by name carry numbered names.

#include <array>
#include <cstdint>
#include <string>

namespace core {

struct PROJECTPARA {
    std::string ProjectName;
    std::string FirstPersonName;
    std::string SecondPersonName;
    std::int32_t Integer1 = 0;
    bool Flag1 = false;
    bool Flag2 = false;
    std::int32_t SitePathMode = 0;          // 2: site level 2 is left out of image paths
    bool IndividualDataMissing = false;
    std::int32_t Integer2 = 0;
    bool Flag3 = false;
    bool Flag4 = false;
    std::int32_t Integer3 = 0;
    bool NoCultureLevel = false;             // image paths have no culture folder
    bool KeepTypeGaps = false;               // clear: the first empty type level takes the last one
    bool NoLetterSeparator = false;          // clear: "_" before the letter of figure 2
    bool Flag5 = false;
    long double Real1 = 0;
    bool NoSiteKeyLevels = false;            // set: the folder key holds only the find unit
    std::int32_t Integer4 = 0;
    bool Flag6 = false;
    bool Flag7 = false;
    bool Flag8 = false;
    std::int32_t Integer5 = 0;
    std::int32_t PathLevelCount = 0;         // number of type path levels
    bool Flag9 = false;

    bool operator==(const PROJECTPARA&) const = default;
};

struct SITEMAPPARAARCHPLOT {
    bool CheckOverWriteLabels = false;
    std::int32_t CheckOverWriteSymbols = 0;
    std::int32_t ColorHead = 0;
    std::int32_t ColorLabel = 0;
    std::string ColorSet;
    std::int32_t ColorSymbol = 0;
    bool Frame = false;
    bool Grid = false;
    long double HeadHeight = 0;
    bool Legend = false;
    bool LinksBetweenNN = false;
    std::int32_t MaxGroups = 0;
    std::int32_t MaxColors = 0;
    std::int32_t MaxLegeLength = 0;
    std::int32_t MaxLegeNumberPerColumn = 0;
    bool PlotAllSizes = false;
    std::int32_t PlotBox1 = 0;
    std::int32_t PlotBox2 = 0;
    long double SiteLabelHeight = 0;
    std::int32_t SiteSymbolHeight = 0;
    bool SubpressText = false;
    bool UseObjects = false;
    bool UseThumbs = false;
    std::int32_t WriteObjectLabels = 0;
    bool WritePointLabels = false;

    bool operator==(const SITEMAPPARAARCHPLOT&) const = default;
};

struct SITEMAPPARA {
    std::string Name;
    bool MapType = false;  // 0 global, 1 local
    std::string JPEGRes;
    std::string JPEGSizeX;
    std::string JPEGSizeY;
    std::string Structure;
    std::string ShortName;
    long double TranslateX = 0;
    long double TranslateY = 0;
    long double ScaleX = 0;
    long double ScaleY = 0;
    long double TranslateImageMapX = 0;
    long double TranslateImageMapY = 0;
    std::int32_t MaxFindPerMap = 0;
    std::int32_t MaxMapZahl = 0;
    std::int32_t MaxMissZahl = 0;
    std::int32_t MaxNeigZahl = 0;
    std::int32_t MaxVarPerType = 0;
    std::int32_t TypeOfCoordinates = 0;
    SITEMAPPARAARCHPLOT ArchPlot;

    bool operator==(const SITEMAPPARA&) const = default;
};

struct DATASETPARA {
    bool Starred = false;
    std::string Name;
    std::string Prefix;
    std::string Title;
    std::string Author;
    std::string Structure;
    std::string firstFind;
    std::string firstType;
    std::string dataName;
    std::string jobName;
    std::string exclName;
    std::string coorName;
    std::string siteMapName;
    std::string outName;
    std::string reportName;
    std::string dataDirectory;
    std::int32_t ElimDoble = 0;
    bool EqualMapFreq = false;
    std::int32_t KonfNivC = 0;
    std::int32_t KonfNivN = 0;
    std::int32_t NextNeiC = 0;
    std::int32_t NextNeiN = 0;
    bool SexDiff = false;
    bool SplitAnalysis = false;
    std::int32_t Reserved = 0;  // not set by the project file reader
    std::string ProjectName;
    bool FindExclude = false;
    bool FiTyExclude = false;
    bool TypeExclude = false;
    long double FindExLim = 0;
    long double TypeExLim = 0;

    bool operator==(const DATASETPARA&) const = default;
};

// The current project's names, from which the suite's file names are built.
struct NAMES {
    std::string reportName;
    std::string otherName;  // not set by the programs
    std::string projectName;
    std::string jobName;
    std::string dataName;
    std::string exclName;
    std::string coorName;
    std::string siteMapName;
    std::string dataDirectory;
    std::string Structure;
    std::string outName;
    std::string Title;
    std::string Author;

    bool operator==(const NAMES&) const = default;
};

// The suite settings read from the suite's part of the settings store.
struct VantrelPara {
    std::string ACDSee;
    std::int32_t Broadth = 0;
    std::string Browser;
    std::string Editor;
    bool Frequency = false;
    std::string GhostScript;
    std::string GhostScriptFolder;
    std::string GhostScriptFonts;
    std::string GSView;
    bool Help = false;
    bool KillOnError = false;
    std::string Language;
    std::string MainDirPerm;
    std::string MainDirKorvane;
    std::string MainDirPubl;
    std::string MainDirTemp;
    std::string ProgDir;
    std::string PSPrinter;
    bool Security = false;
    bool SplashScreen = false;
    std::string HavrikDir;
    std::string PlesmarDir;

    bool operator==(const VantrelPara&) const = default;
};

inline constexpr int kMaxSiteMaps = 10;   // site maps 0..10
inline constexpr int kMaxDataSets = 100;  // data sets 0..100

// The program's tables; they live for the whole run.
extern PROJECTPARA ProjectPara;
extern std::array<SITEMAPPARA, kMaxSiteMaps + 1> SiteMapParas;
extern std::array<DATASETPARA, kMaxDataSets + 1> DataSetParas;
extern NAMES ProjectNames;
extern VantrelPara SuiteSettings;

// The project defaults that KorvaneEntryBrowser sets: project "Standard",
// SitePathMode 2, IndividualDataMissing 1, PathLevelCount 20, KeepTypeGaps 1,
// NoLetterSeparator 1, NoCultureLevel 0, NoSiteKeyLevels 0, and the suite's
// defaults for the other fields.
PROJECTPARA BrowserProjectDefaults();

}  // namespace core
