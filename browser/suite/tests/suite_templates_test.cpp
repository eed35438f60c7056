/*
 * Runs the suite's start-up against a small installation in a temporary folder and checks what it
 * leaves behind: the redirect file, the redirection in force, the plot tables, the log and the
 * files on disk. The fixture's constructor writes the settings, templates and project file;
 * StartInSuiteMode then calls the set-up steps, later ones relying on global state that earlier
 * ones fill. The fixture's values replace the %...% names of the templates, so they and the
 * expected texts in the test have to be changed together.
 */
#include "browser/suite/suite_templates.h"

#include "browser/suite/plot_tables.h"
#include "browser/suite/project_file.h"
#include "browser/suite/project_list.h"
#include "browser/suite/redirected_files.h"
#include "browser/suite/suite_file_names.h"
#include "browser/suite/suite_messages.h"
#include "browser/suite/suite_registry.h"
#include "browser/suite/tests/suite_test_support.h"
#include "core/current_folder.h"
#include "core/redirection.h"
#include "core/suite_records.h"
#include "platform/registry.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

using namespace browser;
using namespace suite_testing;
namespace fs = std::filesystem;

namespace {

// Keys written to the data set section, in this order. The name in brackets becomes a bare line
// without a value.
const char* const kDataSetKeys[] = {
    "Prefix",      "Title",       "Author",      "Structure1", "Structure2",    "Structure3",   "firstFind",
    "firstType",   "dataName",    "jobName",     "exclName",   "coorName",      "siteMapName",  "outName",
    "reportName",  "dataDirectory", "FindExclude", "TypeExclude", "FiTyExclude", "FindExLim",   "TypeExLim",
    "[TopoMapping]", "ElimDoble", "EqualMapFreq", "KonfNivC",  "KonfNivN",      "NextNeiC",     "NextNeiN",
    "SexDiff",     "SplitAnalysis",
};
const char* const kSiteMapKeys[] = {
    "MapType", "JPEGRes", "JPEGSizeX", "JPEGSizeY", "Structure1", "Structure2", "Structure3", "ShortName",
    "TranslateX", "TranslateY", "ScaleX", "ScaleY", "TranslateImageMapX", "TranslateImageMapY", "[TopoMapping]",
    "MaxFindPerMap", "MaxMapZahl", "MaxMissZahl", "MaxNeigZahl", "MaxVarPerType", "TypeOfCoordinates", "[ArchPlot]",
    "CheckOverWriteLabels", "CheckOverWriteSymbols", "ColorHead", "ColorLabel", "ColorSet", "ColorSymbol", "Frame",
    "Grid", "HeadHeight", "Legend", "LinksBetweenNN", "MaxGroups", "MaxColors", "MaxLegeLength",
    "MaxLegeNumberPerColumn", "PlotAllSizes", "PlotBox1", "PlotBox2", "SiteLabelHeight", "SiteSymbolHeight",
    "SubpressText", "UseObjects", "UseThumbs", "WriteObjectLabels", "WritePointLabels",
};

// A section of a project file: the head, then each key with its value from
// values, "0" for the others.
template <std::size_t N>
std::string Section(const std::string& head, const char* const (&keys)[N],
                    const std::map<std::string, std::string>& values)
{
    std::string text = head + "\n";
    // The lookup goes by keys alone, so an entry of values whose name is not in keys is dropped
    // without notice. With {"Prefix", "P1"} the data set's lines begin "Prefix = P1", "Title = 0".
    for (const char* key : keys) {
        const std::string name = key;
        text += name.starts_with("[") ? name : name + " = " + (values.contains(name) ? values.at(name) : "0");
        text += "\n";
    }
    return text;
}

// An expected line of the redirect file: the pattern filled with blanks to 100 columns, then "="
// and the folder. "*.Typen" has 7 characters and gets 93 blanks. A pattern must not be longer than
// 100, or the unsigned difference wraps round.
std::string Entry(const std::string& pattern, const std::string& folder)
{
    return pattern + std::string(100 - pattern.size(), ' ') + "=" + folder + "\n";
}

// A suite installation in the test folder: the settings store, the program
// folder with "VANTREL.RED", the templates and the plot files, and the
// project's folder with its project file.
class SuiteModeStart : public SuiteTest {
protected:
    SuiteModeStart()
        : store(std::make_shared<platform::SettingsStore>(platform::RootKey::HKEY_CURRENT_USER,
                                                          Path("settings/user.reg"), true))
    {
        fs::create_directories(Path("settings"));
        // MainDirPubl is left unset here, and the test depends on that: the template line using it
        // must be left out.
        Set("Software\\Vantrel Ltd\\Vantrel\\Params",
            {{"ProgDir", Path("prog")}, {"MainDirPerm", Path("perm")}, {"KillOnError", "On"}, {"Language", "G"}});
        Set("Software\\Vantrel Ltd\\Vantrel\\Projects", {{"activeProjects", "1"}, {"Project001", "Alpha"}});

        // Bare file names are found through these lines: "Alpha.SPRO" matches *.SPRO and leads to
        // perm/Alpha, although the current folder is prog/Programm.
        Write("prog/Programm/VANTREL.RED", "(* the suite's folders\n*Template.Redirect=" + Path("prog/Templates") +
                                               "\n*.SPRO=" + Path("perm/Alpha") + "\n*.Structure=" +
                                               Path("perm/Alpha") + "\n*.Redirect=" + Path("perm/Alpha") +
                                               "\nARCHPLOT*=" + Path("prog/Plot") + "\n");
        Write("prog/Templates/SiteMap.Template.Redirect",
              "(* site maps of %DataName%\n*.SiteMap.DXF=%MainDirPerm%/Alpha/%SiteDir%\n*.HTML=%MainDirPubl%/" +
                  kRootFolder + "\n");
        // %DataDirectory% is the set's Structure3, data/Proj/Set1. The names ending in 1 stand for
        // the level above, folder data/Proj and name Proj, which gives data/Proj/ProjTypen.
        Write("prog/Templates/Template.Redirect",
              "%ProjectName%.%DataName%.*=%DataDirectory%\n*.Typen=%DataDirectory1%/%DataName1%Typen\n");
        // Two heading lines precede the entries in the plot files, so red is entry 0 and blue
        // entry 1.
        Write("prog/Plot/ARCHPLOT.RGB.CSV", "Name;R;G;B\nheader\nred;255;0;0\nblue;0;0;255\n");
        Write("prog/Plot/ARCHPLOT.CMYK.CSV", "Name;C;M;Y;K\nheader\ncyan;100;0;0;0\n");
        Write("prog/Plot/ARCHPLOT.FNT", "fonts\nheader\n0 1 2 3\n");
        // The key dataName differs from the set's name Set1, so a mix-up of the two would show in
        // the written pattern Alpha.Set1.* of the redirect file.
        Write("perm/Alpha/Alpha.SPRO",
              "[Project Alpha]\n" +
                  Section("[DataSet =Set1]", kDataSetKeys,
                          {{"Prefix", "P1"},
                           {"Structure1", "Set1"},
                           {"Structure2", "site1"},
                           {"Structure3", Path("data/Proj/Set1")},
                           {"dataName", "Alpha"}}) +
                  Section("[SiteMap:Region]", kSiteMapKeys,
                          {{"MapType", "Local"}, {"Structure1", "Map1"}, {"Structure2", "sites"},
                           {"Structure3", Path("maps")}}));
        // LoadRedirection is given the bare name "VANTREL.RED", which lies in this folder.
        core::SetCurrentFolder(Path("prog/Programm"));
    }

    // A void function of its own, because the ASSERT macros return from the function they stand in
    // and cannot be used in the constructor that calls this.
    void Set(const std::string& key, const std::map<std::string, std::string>& values)
    {
        platform::Registry registry(store);
        ASSERT_TRUE(registry.OpenKey(key, true));
        for (const auto& [name, value] : values)
            ASSERT_TRUE(registry.WriteString(name, value));
    }

    // The suite set-up under another program name than the browser's own, in
    // its order; the steps of the templates and tables are those the
    // program's set-up calls.
    void StartInSuiteMode()
    {
        core::FioInit();
        ArchPlotDefaults();
        LoadRedirection("VANTREL.RED", 1);
        // Switched on before the project file is read: that file is not in the current folder and
        // is reached by its redirection entry.
        core::UseRedirection = true;
        platform::Registry registry(store);
        ReadSuiteRegistry(registry);
        core::SetCurrentFolder(core::SuiteSettings.ProgDir + "/Programm");
        ReadProjectList(registry, [this] { return Path("diagnostics"); });
        // The project name comes from the settings read above: Project001 is Alpha, so this reads
        // Alpha.SPRO.
        ASSERT_EQ(ReadProjectFile(core::ProjectNames.projectName + ".SPRO"), 0);
        BuildSuiteFileNames();
        MessagesLoaded = false;
        RunSuiteTemplatesAndTables();
    }

    // Every file below the test folder but the settings, relative to it.
    std::vector<std::string> Files() const
    {
        std::vector<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
            if (!entry.is_directory())
                files.push_back(fs::relative(entry.path(), dir.path()).string());
        std::erase_if(files, [](const std::string& file) { return file.starts_with("settings/"); });
        // Directory iteration has no fixed order. Sorting by bytes puts Alpha.SPRO before
        // Alpha.SiteMap.Structure, as the test lists them.
        std::sort(files.begin(), files.end());
        return files;
    }

    inline static const std::string kRootFolder = "KorvaneSuiteStartTest";
    std::shared_ptr<platform::SettingsStore> store;
};

}  // namespace

TEST_F(SuiteModeStart, WritesAndLoadsTheRedirectFileAndReadsThePlotTables)
{
    StartInSuiteMode();

    // The line from the site map template comes first, then the two from the other template. The
    // templates' opening "(*" lines do not appear in the result.
    ASSERT_EQ(Read("perm/Alpha/Alpha.Redirect"), Entry("*.SiteMap.DXF", Path("perm") + "/Alpha/sites") +
                                                      Entry("Alpha.Set1.*", Path("data/Proj/Set1")) +
                                                      Entry("*.Typen", Path("data/Proj") + "/ProjTypen"));
    EXPECT_EQ(SuiteFileNames.Redirect, "Alpha.Redirect");
    EXPECT_EQ(core::CurrentRedirectionFile, "Alpha.Redirect");

    // The loaded table sends the data set's files to its folder.
    std::string listing = "Alpha.Set1.Listing";
    core::FileM2 file;
    RedOpenWrite(listing, file);
    RedClose(file);
    EXPECT_TRUE(Exists("data/Proj/Set1/Alpha.Set1.Listing"));

    // These hold the highest index in use, one less than the number of entries: two colours give
    // 1, one gives 0.
    EXPECT_EQ(RgbHighest, 1);
    EXPECT_EQ(RgbTable[1], (std::array<std::string, 3>{"0", "0", "255"}));
    EXPECT_EQ(CmykHighest, 0);
    EXPECT_EQ(FontTable[0], (std::array<std::int32_t, 3>{1, 2, 3}));

    // The only report: the line whose folder an unset setting would have put
    // at the file-system root.
    EXPECT_EQ(log->Texts(), std::vector<std::string>{"Redirect line left out, its folder begins with an empty value: "
                                                     "*.HTML=%MainDirPubl%/" +
                                                     kRootFolder});
    EXPECT_FALSE(fs::exists("/" + kRootFolder));
    // The whole list is compared, so an unexpected file fails the test too. The start-up adds the
    // Redirect file and two Structure files, which the redirection sends to perm/Alpha; the
    // listing is the test's own.
    EXPECT_EQ(Files(), (std::vector<std::string>{
                           "data/Proj/Set1/Alpha.Set1.Listing",
                           "perm/Alpha/Alpha.Redirect",
                           "perm/Alpha/Alpha.SPRO",
                           "perm/Alpha/Alpha.SiteMap.Structure",
                           "perm/Alpha/Alpha.Structure",
                           "prog/Plot/ARCHPLOT.CMYK.CSV",
                           "prog/Plot/ARCHPLOT.FNT",
                           "prog/Plot/ARCHPLOT.RGB.CSV",
                           "prog/Programm/VANTREL.RED",
                           "prog/Templates/SiteMap.Template.Redirect",
                           "prog/Templates/Template.Redirect",
                       }));
}
