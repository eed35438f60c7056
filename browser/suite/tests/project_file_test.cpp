/*
 * Writes project files into the test folder, reads them with ReadProjectFile and checks the result
 * code, the global records, the two derived structure files and the log. A read that succeeds
 * fills the data set and site map records, sets the names in use and writes the derived files; one
 * that fails returns a code and leaves the counts and files as they were. Section texts come from
 * two builder functions, and a failing case is made by changing a valid section. The later tests
 * deal with file times, odd names and symbolic links.
 */
#include "browser/suite/project_file.h"

#include "browser/suite/project_list.h"
#include "browser/suite/suite_file_names.h"
#include "browser/suite/tests/suite_test_support.h"
#include "core/suite_records.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>

using namespace browser;
using namespace suite_testing;
namespace fs = std::filesystem;

namespace {

// The key lines of a data set; a starred one has no limits.
std::string DataSetSection(const std::string& head, const std::string& prefix, bool starred = false)
{
    // The keys stand in the order the reader expects, so a line must not be moved or added here
    // without looking at the codes in the tests below.
    std::string text = head + "\n";
    // The irregular spacing and the second "=" are deliberate: the title is expected to be read as
    // "A", since a value stops at the next "=", and the author without the blanks around it.
    text += "Prefix = " + prefix + "\nTitle = A = B\n  Author=  Someone  \n\n";
    text += "Structure1 = St1\nStructure2 = St2\nStructure3 = St3\n";
    text += "firstFind = ff\nfirstType = ft\ndataName = " + prefix + "Data\njobName = \nexclName = =1\n";
    text += "coorName = co\nsiteMapName = Map\noutName = out\nreportName = rep\ndataDirectory = dd\n";
    // "On" is stored as false, and "Off" as well as the unknown word "maybe" as true.
    text += "FindExclude = On\nTypeExclude = Off\nFiTyExclude = maybe\n";
    if (!starred)
        text += "FindExLim = 2.5\nTypeExLim = -1e1\n";
    text += "[TopoMapping]\nElimDoble = 3\nEqualMapFreq = Off\nKonfNivC = 95\nKonfNivN = 90\n";
    // "x5" is no number: the reader stores 0, logs a row and goes on, so each data set made here
    // adds one row to the log.
    text += "NextNeiC = 4\nNextNeiN = x5\nSexDiff = On\nSplitAnalysis = Off\n";
    return text;
}

std::string SiteMapSection(const std::string& head)
{
    // Gives the site map values of each kind, whole numbers, fractions, switches and plain text,
    // over its three key groups.
    std::string text = head + "\n";
    text += "MapType = Local\nJPEGRes = 300\nJPEGSizeX = 800\nJPEGSizeY = 600\n";
    text += "Structure1 = M1\nStructure2 = M2\nStructure3 = M3\nShortName = sm\n";
    text += "TranslateX = 1.5\nTranslateY = -2\nScaleX = 0.25\nScaleY = 4\n";
    text += "TranslateImageMapX = 10\nTranslateImageMapY = 20\n[TopoMapping]\n";
    text += "MaxFindPerMap = 1\nMaxMapZahl = 2\nMaxMissZahl = 3\nMaxNeigZahl = 4\nMaxVarPerType = 5\n";
    text += "TypeOfCoordinates = 6\n[ArchPlot]\nCheckOverWriteLabels = On\nCheckOverWriteSymbols = 7\n";
    text += "ColorHead = 8\nColorLabel = 9\nColorSet = rainbow\nColorSymbol = 10\nFrame = Off\nGrid = On\n";
    text += "HeadHeight = 3.25\nLegend = On\nLinksBetweenNN = Off\nMaxGroups = 11\nMaxColors = 12\n";
    text += "MaxLegeLength = 13\nMaxLegeNumberPerColumn = 14\nPlotAllSizes = On\nPlotBox1 = 15\nPlotBox2 = 16\n";
    text += "SiteLabelHeight = 0.5\nSiteSymbolHeight = 17\nSubpressText = Off\nUseObjects = On\nUseThumbs = Off\n";
    text += "WriteObjectLabels = 18\nWritePointLabels = On\n";
    return text;
}

class ProjectFile : public SuiteTest {
protected:
    // The derived files take their names from this global, as in "Alpha.Structure", and not from
    // the name of the project file that is read.
    ProjectFile() { core::ProjectNames.projectName = "Alpha"; }

    std::int32_t ReadProject(const std::string& text)
    {
        // Each call writes the project file anew, which also renews its time; a test that depends
        // on file times has to call ReadProjectFile itself.
        Write("Alpha.SPRO", text);
        return ReadProjectFile("Alpha.SPRO");
    }
};

// Two data sets and one site map, with stray text between the sections that the reader passes
// over. The second head has extra "=" signs and the site map's head a third part; the names must
// still come out as "Second" and "Region".
const std::string kValid = "[Project Alpha]\nsome text between sections\n\n" +
                           DataSetSection("[DataSet =First]", "P1") + "\n" +
                           DataSetSection("[DataSet* ==Second=]", "P2", true) +
                           SiteMapSection("[SiteMap:Region:x]");

}  // namespace

TEST_F(ProjectFile, ValidProjectFillsTheRecordsAndWritesTheDerivedFiles)
{
    // An assertion, because the checks below would mean little on records that were not filled.
    ASSERT_EQ(ReadProject(kValid), 0);
    EXPECT_EQ(DataSetCount, 2);
    EXPECT_EQ(SiteMapCount, 1);

    // Data sets and site maps are stored from index 1.
    const core::DATASETPARA& first = core::DataSetParas[1];
    EXPECT_FALSE(first.Starred);
    EXPECT_EQ(first.Name, "First");
    EXPECT_EQ(first.Prefix, "P1");
    EXPECT_EQ(first.Title, "A");
    EXPECT_EQ(first.Author, "Someone");
    // The three structure keys are joined with "=" into one value, the same text that goes into
    // the structure file.
    EXPECT_EQ(first.Structure, "St1=St2=St3");
    EXPECT_EQ(first.jobName, "");
    EXPECT_EQ(first.exclName, "");  // "=1": the value stops at the next "="
    EXPECT_FALSE(first.FindExclude);
    EXPECT_TRUE(first.TypeExclude);
    EXPECT_TRUE(first.FiTyExclude);
    EXPECT_EQ(first.FindExLim, 2.5L);
    EXPECT_EQ(first.TypeExLim, -10.0L);
    EXPECT_EQ(first.ElimDoble, 3);
    EXPECT_TRUE(first.EqualMapFreq);
    EXPECT_EQ(first.KonfNivC, 95);
    EXPECT_EQ(first.NextNeiN, 0);  // no number
    EXPECT_FALSE(first.SexDiff);
    EXPECT_EQ(first.ProjectName, "Alpha");

    const core::DATASETPARA& second = core::DataSetParas[2];
    EXPECT_TRUE(second.Starred);
    EXPECT_EQ(second.Name, "Second");
    EXPECT_EQ(second.Prefix, "P2");

    const core::SITEMAPPARA& map = core::SiteMapParas[1];
    EXPECT_EQ(map.Name, "Region");
    EXPECT_TRUE(map.MapType);
    EXPECT_EQ(map.JPEGRes, "300");
    EXPECT_EQ(map.Structure, "M1=M2=M3");
    EXPECT_EQ(map.TranslateX, 1.5L);
    EXPECT_EQ(map.TranslateY, -2.0L);
    EXPECT_EQ(map.TypeOfCoordinates, 6);
    EXPECT_FALSE(map.ArchPlot.CheckOverWriteLabels);
    EXPECT_EQ(map.ArchPlot.ColorSet, "rainbow");
    EXPECT_EQ(map.ArchPlot.HeadHeight, 3.25L);
    EXPECT_EQ(map.ArchPlot.SiteLabelHeight, 0.5L);
    EXPECT_EQ(map.ArchPlot.WriteObjectLabels, 18);
    EXPECT_FALSE(map.ArchPlot.WritePointLabels);

    // The project record is set to the browser's defaults and is not filled from the file.
    EXPECT_EQ(core::ProjectPara, core::BrowserProjectDefaults());
    EXPECT_EQ(Read("Alpha.Structure"), "St1=St2=St3\n");
    EXPECT_EQ(Read("Alpha.SiteMap.Structure"), "M1=M2=M3\n");
    // With several data sets in the file, the first one becomes the current one.
    EXPECT_EQ(CurrentDataSet, first);
    EXPECT_EQ(core::ProjectNames.dataName, "P1Data");
    // The key is empty in the file and stays empty in the record; only the names in use take the
    // data name in its place.
    EXPECT_EQ(core::ProjectNames.jobName, "P1Data");  // resolved
    EXPECT_EQ(SuiteFileNames.ProjectFile, "Alpha.SPRO");
    // The front part comes from the data set's siteMapName, "Map", and not from the site map
    // section, which is called "Region".
    EXPECT_EQ(SuiteFileNames.IndividualData, "Map.IndividualData.CSV");
    // Two rows, one for the "x5" in each data set.
    EXPECT_EQ(log->Texts(), std::vector<std::string>(2, "NextNeiN = x5: no number, 0 stored"));
}

TEST_F(ProjectFile, CrlfLinesReadAlike)
{
    std::string crlf;
    // Turns each line feed of the valid text into a carriage return and a line feed and leaves the
    // other characters alone.
    for (const char c : kValid)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    ASSERT_EQ(ReadProject(crlf), 0);
    EXPECT_EQ(core::DataSetParas[1].Author, "Someone");
    EXPECT_EQ(Read("Alpha.Structure"), "St1=St2=St3\n");
}

TEST_F(ProjectFile, BrokenFilesGiveTheirCodeAndWriteNothing)
{
    // Built like a starred section, without the two limit keys, but under a head that has no star,
    // so the reader misses them.
    std::string noLimits = DataSetSection("[DataSet =X]", "P", true);
    std::string wrongOrder = DataSetSection("[DataSet =X]", "P");
    // Changes the key and keeps its length, so the rest of the section stays valid and this line
    // alone fails.
    wrongOrder.replace(wrongOrder.find("Title"), 5, "Tytle");
    std::string many = "[Project A]\n";
    for (int i = 0; i < 101; ++i)
        many += DataSetSection("[DataSet* =D]", "P", true);
    std::string maps = "[Project A]\n";
    for (int i = 0; i < 11; ++i)
        maps += SiteMapSection("[SiteMap:M]");
    const std::string truncated = DataSetSection("[DataSet =X]", "P");
    struct Case {
        const char* what;
        std::string text;
        std::int32_t code;
    };
    // The codes 3, 21 and 24 match the place of the failing line in its section, with the head
    // counted as 1 and blank lines left out: "Title" is the third line, "FindExLim" the 21st and
    // "ElimDoble" the 24th. Trouble with the project head gives 1, and too many sections have
    // codes of their own.
    const Case cases[] = {
        {"empty", "", 1},
        {"blank before the head", " [Project A]\n" + kValid, 1},
        {"another head", "[Projekt A]\n" + kValid, 1},
        {"limit keys missing", "[Project A]\n" + noLimits.replace(0, 13, "[DataSet =X]\n"), 21},
        {"wrong key", "[Project A]\n" + wrongOrder, 3},
        {"truncated section", "[Project A]\n" + truncated.substr(0, truncated.find("ElimDoble")), 24},
        {"first failing section wins", "[Project A]\n" + wrongOrder + DataSetSection("[DataSet =Y]", "Q"), 3},
        {"101 data sets", many, kTooManyDataSets},
        {"11 site maps", maps, kTooManySiteMaps},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log->rows.clear();
        EXPECT_EQ(ReadProject(c.text), c.code);
        // No case in this loop succeeds, so a derived file found here could only come from a
        // failed read.
        EXPECT_FALSE(Exists("Alpha.Structure"));
        EXPECT_FALSE(Exists("Alpha.SiteMap.Structure"));
        EXPECT_TRUE(SuiteFileNames.Redirect.empty());  // names not set
        ASSERT_FALSE(log->rows.empty());
        // The code is the last row of the log, padded with a blank to two characters: 3 is logged
        // as " 3", while 21 stays as it is.
        std::string code = std::to_string(c.code);
        EXPECT_EQ(log->rows.back().text, code.size() < 2 ? " " + code : code);
    }
}

TEST_F(ProjectFile, UnopenableFileStopsAtOnce)
{
    EXPECT_EQ(ReadProjectFile("Missing.SPRO"), kProjectFileNotOpened);
    // The file is reported first and the code after it; the reader returns without looking for
    // sections.
    EXPECT_EQ(log->Texts(), (std::vector<std::string>{"file..Missing.SPRO not found!!!!!!", "-1"}));
    EXPECT_EQ(ReadProjectFile(""), kProjectFileNotOpened);
    // The failure goes to the log alone. An empty name gives the same result as a missing file.
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(ProjectFile, SiteMapStructureIsWrittenOnlyWhenMissingOrOlder)
{
    const auto now = fs::file_time_type::clock::now();
    struct Case {
        const char* what;
        bool exists;
        std::chrono::hours age;  // of the structure file relative to the project file
        bool rewritten;
    };
    // The project file is set to five hours ago. The "older" structure file is then six hours old
    // and is rewritten; the "newer" one is four hours old and is kept.
    const Case cases[] = {
        {"missing", false, {}, true},
        {"older", true, std::chrono::hours(-1), true},
        {"newer", true, std::chrono::hours(1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(Path("Alpha.SiteMap.Structure"));
        Write("Alpha.SPRO", kValid);
        // Set after the file is written, because writing would renew the time. The same goes for
        // the structure file below.
        fs::last_write_time(Path("Alpha.SPRO"), now - std::chrono::hours(5));
        if (c.exists) {
            Write("Alpha.SiteMap.Structure", "old\n");
            fs::last_write_time(Path("Alpha.SiteMap.Structure"), now - std::chrono::hours(5) + c.age);
        }
        ASSERT_EQ(ReadProjectFile("Alpha.SPRO"), 0);
        EXPECT_EQ(Read("Alpha.SiteMap.Structure"), c.rewritten ? "M1=M2=M3\n" : "old\n");
    }
}

TEST_F(ProjectFile, NameWithANulByteNeverReachesTheFileItsFrontNames)
{
    // The system would read "Alpha.SPRO<NUL>x..." as "Alpha.SPRO".
    const std::string cut("Alpha.SPRO\0x", 12);
    struct Case {
        const char* what;
        std::string fileName;
        std::int32_t result;
    };
    // In the first case the name of the project file itself holds the NUL and must not be opened.
    // In the second that file is fine, but the derived names are built from the global with the
    // NUL; cut short, they would overwrite "Alpha.SPRO".
    const Case cases[] = {
        {"the project file", cut + ".SPRO", kProjectFileNotOpened},
        {"the derived files", "Beta.SPRO", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write("Alpha.SPRO", kValid);
        Write("Beta.SPRO", kValid);
        core::ProjectNames.projectName = cut;
        EXPECT_EQ(ReadProjectFile(c.fileName), c.result);
        EXPECT_EQ(Read("Alpha.SPRO"), kValid);
        // Lists the whole folder, since a file written under a shortened name could be called
        // anything. The names are sorted because a directory iterator promises no order.
        std::vector<std::string> files;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            files.push_back(entry.path().filename().string());
        std::sort(files.begin(), files.end());
        EXPECT_EQ(files, (std::vector<std::string>{"Alpha.SPRO", "Beta.SPRO"}));
    }
}

TEST_F(ProjectFile, FailedReadLeavesTheCountsOfTheLastWholeRead)
{
    std::string wrongKey = DataSetSection("[DataSet =X]", "P");
    wrongKey.replace(wrongKey.find("Title"), 5, "Tytle");
    struct Step {
        const char* what;
        std::string text;
        bool read;
        std::int32_t dataSets, siteMaps;
    };
    // The steps build on one another and must keep their order. The third reads three data sets
    // and two site maps before it fails, yet the counts must stay at 2 and 1 from the step before;
    // the last shows that a whole read can also lower them.
    const Step steps[] = {
        {"failing first read", "[Project A]\n" + DataSetSection("[DataSet =A]", "P") + wrongKey, false, 0, 0},
        {"whole read", kValid, true, 2, 1},
        {"three sections, then one that fails",
         kValid + SiteMapSection("[SiteMap:Second]") + DataSetSection("[DataSet =Third]", "P") + wrongKey, false, 2,
         1},
        {"another whole read", "[Project A]\n" + DataSetSection("[DataSet =Only]", "P"), true, 1, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(ReadProject(s.text) == 0, s.read);
        EXPECT_EQ(DataSetCount, s.dataSets);
        EXPECT_EQ(SiteMapCount, s.siteMaps);
    }
}

TEST_F(ProjectFile, DerivedFilesAreNeverWrittenThroughASymbolicLink)
{
    const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(5);
    struct Case {
        const char* what;
        std::string link;
        bool dangling;
    };
    const Case cases[] = {
        {"structure file", "Alpha.Structure", false},
        {"site-map structure file", "Alpha.SiteMap.Structure", false},
        {"structure file, dangling link", "Alpha.Structure", true},
        {"site-map structure file, dangling link", "Alpha.SiteMap.Structure", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with an empty folder. Removing a symbolic link takes away the link
        // itself and not the file it leads to.
        for (const auto& entry : fs::directory_iterator(dir.path()))
            fs::remove_all(entry.path());
        log->rows.clear();
        if (!c.dangling) {
            Write("victim.txt", "precious\n");
            // The site map's structure file is written only if it is missing or older than the
            // project file. A fresh target would be left alone for that reason, and the case would
            // prove nothing about links.
            fs::last_write_time(Path("victim.txt"), longAgo);  // older than the project file
        }
        fs::create_symlink(Path("victim.txt"), Path(c.link));
        // The read still counts as successful when a derived file can't be written.
        EXPECT_EQ(ReadProject(kValid), 0);
        EXPECT_TRUE(fs::is_symlink(Path(c.link)));
        // With a dangling link the danger is the other way round: opening it for writing would
        // create the file it points to.
        if (c.dangling)
            EXPECT_FALSE(Exists("victim.txt"));
        else
            EXPECT_EQ(Read("victim.txt"), "precious\n");
        const auto texts = log->Texts();
        // Searched for among all rows, because the valid project also logs its two "no number"
        // rows.
        EXPECT_NE(std::find(texts.begin(), texts.end(), "file.." + c.link + " cannot be opened!!!!!!"), texts.end());
    }
}

TEST_F(ProjectFile, UnexpectedTextIsLoggedWithItsFirstHundredCharacters)
{
    // One character of two bytes. The long word thus has 10,000 bytes, and its first hundred
    // characters take 200, so a cut that counted bytes would keep only half of them.
    const std::string ae = "\xC3\xA4";
    std::string longWord;
    for (int i = 0; i < 5000; ++i)
        longWord += ae;
    std::string hundred;
    for (int i = 0; i < 100; ++i)
        hundred += ae;
    struct Case {
        const char* what;
        std::string from, to;  // replaced in a valid data-set section
        std::int32_t result;
        std::string logged;
    };
    // An unexpected line ends the read with a code and is logged as the expected key, "#" and the
    // text found. A value that is no number is logged too, but the read goes on and gives 0. The
    // dots are added only where text was cut off.
    const Case cases[] = {
        {"a line with another key", "Title = A = B", longWord, 3, "Title#" + hundred + "..."},
        {"a value that is no number", "NextNeiN = x5", "NextNeiN = " + longWord, 0,
         "NextNeiN = " + hundred + "...: no number, 0 stored"},
        {"a short line whole", "Title = A = B", "Tytle = A", 3, "Title#Tytle = A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log->rows.clear();
        std::string section = DataSetSection("[DataSet =X]", "P");
        // Replaces the first match only; each text to be replaced must occur in the section, or
        // find() returns npos and replace() throws.
        section.replace(section.find(c.from), c.from.size(), c.to);
        EXPECT_EQ(ReadProject("[Project A]\n" + section), c.result);
        ASSERT_FALSE(log->rows.empty());
        EXPECT_EQ(log->rows.front().text, c.logged);
    }
}
