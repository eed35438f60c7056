/*
 * Builds the table of the suite's file names by joining the project's base names with fixed lists
 * of endings. BuildSuiteFileNames first has ResolveNameReferences replace empty names and "=k"
 * references in core::ProjectNames, because the joined names are plain copies that do not follow a
 * later change. It then appends group after group to Entries, so the order of the calls and the
 * length of each list fix the position of every name. The finished table replaces SuiteFileNames
 * in one move, and an unset language gets its default.
 */
#include "browser/suite/suite_file_names.h"

#include "browser/suite/project_list.h"

#include <array>
#include <string_view>

namespace browser {
namespace {

// The endings of each base name, in their order of assignment.
constexpr std::array<std::string_view, 3> kProjectEndings = {
    ".Redirect", ".Kennlinie.Temp", ".Debug",
};
// The repeated endings are kept on purpose of position: each takes a place of its own in Entries,
// and dropping one would move all names after it.
constexpr std::array<std::string_view, 25> kDataEndings = {
    ".FindInput.Temp", ".FindInput.Temp", ".TypeInput.Temp", ".TypeInput.Temp", ".FindLabels", ".TypeLabels",
    ".FindEdit.CSV", ".FindEdit.CSV", ".TypeEdit.CSV", ".TypeEdit.CSV", ".FindLabels.CSV", ".TypeLabels.CSV",
    ".TypeEdit.FindEdit.CSV", ".Chronology.CSV", ".Head", ".StepWiseParams.Temp", ".ActiveFinds.Temp",
    ".Statistics.Temp", ".Join", ".Join.Temp", ".MissingLabels.CSV", ".History", ".FindEdit", ".TypeEdit",
    ".Legend",
};
constexpr std::array<std::string_view, 1> kJobEndings = {
    ".Vantrel.CSV",
};
// Ends in a dot with nothing after it: reportName "R" gives the entry "R.Listing.".
constexpr std::array<std::string_view, 1> kReportEndings = {
    ".Listing.",
};
constexpr std::array<std::string_view, 3> kExclEndings = {
    ".TypeExclude.CSV", ".FindExclude.CSV", ".FindTypeExclude.CSV",
};
constexpr std::array<std::string_view, 8> kCoorEndings = {
    ".Coordinates.xls", ".CoordinatesWithData.xls", ".0_On.NNextNeighbors.CSV", ".0_Off.NNextNeighbors.CSV",
    ".1_On.NNextNeighbors.CSV", ".1_Off.NNextNeighbors.CSV", ".2_On.NNextNeighbors.CSV",
    ".2_Off.NNextNeighbors.CSV",
};
constexpr std::array<std::string_view, 2> kSiteMapEndings = {
    ".IndividualData.CSV", ".DXF",
};
// The array length is part of the table's layout. Too many endings for it do not compile, but too
// few leave empty ones at the end, and each of those would add the bare outName as an entry.
constexpr std::array<std::string_view, 153> kOutEndings = {
    ".SortKey.Temp", ".FileA.Temp", ".FileB.Temp", ".FindVector.Temp", ".TypeVector.Temp", ".MemoryUse.Temp",
    ".TypeInput.Reduced.CSV", ".TypeLabels.Reduced.CSV", ".FindVector.Petrif.Temp", ".FindVector.Conden.Temp",
    ".FindVector.Triang.Temp", ".FindVector.Reciav.Temp", ".FindVector.Recico.Temp", ".FindSequence.Temp",
    ".LinePrinterMatrix.Temp", ".RankReal.Petrif.Temp", ".RankReal.Conden.Temp", ".RankReal.Triang.Temp",
    ".RankReal.Recipr.Temp", ".RankReal.Recico.Temp", ".RanksReal.Petrif.Temp", ".RanksReal.Recipr.Temp",
    ".EigenvectorAndRank.Recipr.Temp", ".EigenvectorAndRank.Recico.Temp", ".SpecialChars.Temp",
    ".TopoSeri.Petrif.CSV", ".TopoSeri.Conden.CSV", ".TopoSeri.Triang.CSV", ".TopoSeri.Reciav.CSV",
    ".TopoSeri.Recico.CSV", ".TopoSeri.Petrif.Red.CSV", ".TopoSeri.Reciav.Red.CSV", ".MonoClus.CSV",
    ".BiClus.CSV", ".TopoSeri.Petrif.TypeLabels.CSV", ".TopoSeri.Conden.TypeLabels.CSV",
    ".TopoSeri.Triang.TypeLabels.CSV", ".TopoSeri.Reciav.TypeLabels.CSV", ".TopoSeri.Recico.TypeLabels.CSV",
    ".TopoSeri.Petrif.Red.TypeLabels.CSV", ".TopoSeri.Reciav.Red.TypeLabels.CSV", ".MonoClus.TypeLabels.CSV",
    ".BiClus.TypeLabels.CSV", ".Overlay.Temp", ".Havrik.Temp", ".RunStatistics.Temp",
    ".TypeBreaks.Recipr.CSV", ".FindBreaks.Recipr.CSV", ".TypeBreaks.Recico.CSV", ".FindBreaks.Recico.CSV",
    ".SignificantMaps", ".SignificantCombinations", ".SignificantCombinationsWithControl",
    ".SignificantMaps.CSV", ".SignificantMaps.01.CSV", ".SignificantMaps.02.CSV", ".SignificantMaps.03.CSV",
    ".SignificantMaps.04.CSV", ".SignificantMaps.05.CSV", ".SignificantMaps.06.CSV",
    ".SignificantMaps.07.CSV", ".SignificantMaps.08.CSV", ".SignificantMaps.09.CSV",
    ".SignificantMaps.10.CSV", ".SignificantCombinations.CSV", ".SignificantCombinationsWithControl.CSV",
    ".SignificantMaps.TypeLabels.CSV", ".SignificantMaps.TypeLabels.01.CSV",
    ".SignificantMaps.TypeLabels.02.CSV", ".SignificantMaps.TypeLabels.03.CSV",
    ".SignificantMaps.TypeLabels.04.CSV", ".SignificantMaps.TypeLabels.05.CSV",
    ".SignificantMaps.TypeLabels.06.CSV", ".SignificantMaps.TypeLabels.07.CSV",
    ".SignificantMaps.TypeLabels.08.CSV", ".SignificantMaps.TypeLabels.09.CSV",
    ".SignificantMaps.TypeLabels.10.CSV", ".SignificantCombinations.TypeLabels.CSV",
    ".SignificantCombinationsWithControl.TypeLabels.CSV", ".Relations1.Temp.CSV", ".Relations2.Temp.CSV",
    ".Relations3.Temp.CSV", ".Relations1.Distances.Temp.CSV", ".Relations2.Distances.Temp.CSV",
    ".Relations3.Distances.Temp.CSV", ".AnalyzeNextNeighbors1.ArchPlot", ".AnalyzeNextNeighbors2.ArchPlot",
    ".FindSequence.FindInput.Recipr.Temp.CSV", ".FindSequence.FindInput.Petrif.Temp.CSV",
    ".FindSequence.FindInput.Recico.Temp.CSV", ".FindSequence.FindInput.Conden.Temp.CSV",
    ".FindSequence.FindInput.Triang.Temp.CSV", ".TypeSequence.TypeInput.Recipr.Temp.CSV",
    ".TypeSequence.TypeInput.Petrif.Temp.CSV", ".TypeSequence.TypeInput.Recico.Temp.CSV",
    ".TypeSequence.TypeInput.Conden.Temp.CSV", ".TypeSequence.TypeInput.Triang.Temp.CSV",
    ".FindSequence.FindInput.Recipr.Red.Temp.CSV", ".FindSequence.FindInput.Petrif.Red.Temp.CSV",
    ".FindSequence.FindInput.Recico.Red.Temp.CSV", ".FindSequence.FindInput.Conden.Red.Temp.CSV",
    ".FindSequence.FindInput.Triang.Red.Temp.CSV", ".TypeSequence.TypeInput.Recipr.Red.Temp.CSV",
    ".TypeSequence.TypeInput.Petrif.Red.Temp.CSV", ".TypeSequence.TypeInput.Recico.Red.Temp.CSV",
    ".TypeSequence.TypeInput.Conden.Red.Temp.CSV", ".TypeSequence.TypeInput.Triang.Red.Temp.CSV",
    ".Rank.Petrif.Temp", ".Rank.Conden.Temp", ".Rank.Triang.Temp", ".Rank.Recipr.Temp", ".Rank.Recico.Temp",
    ".IncidenceEigenvectors.CSV", ".JoinedMaps.ArchPlot", ".ClusterFind.Temp", ".ClusterType.Temp",
    ".SignificantRelations.Temp", ".IncidenceBreaks.CSV", ".FindSequence.Petrif.CSV",
    ".FindSequence.Conden.CSV", ".FindSequence.Triang.CSV", ".FindSequence.Recipr.CSV",
    ".FindSequence.Recico.CSV", ".TypeSequence.Petrif.CSV", ".TypeSequence.Conden.CSV",
    ".TypeSequence.Triang.CSV", ".TypeSequence.Recipr.CSV", ".TypeSequence.Recico.CSV",
    ".TypeSequence.Petrif.TypeStats.CSV", ".TypeSequence.Conden.TypeStats.CSV",
    ".TypeSequence.Triang.TypeStats.CSV", ".TypeSequence.Recipr.TypeStats.CSV",
    ".TypeSequence.Recico.TypeStats.CSV", ".TypeExcludeByMapping1.CSV", ".TypeExcludeByMapping2.CSV",
    ".TypeExcludeByMapping3.CSV", ".RuntimeDoc.Temp", ".Legend.Temp", ".Labels.Temp", ".CSV", ".Reduce.Temp",
    ".Coins.Temp", ".ReciaverMatrix.Temp", ".UnknownSite.Temp", ".Errors.Temp", ".TimeUsed.Temp",
    ".FindVector.Recipr.CSV", ".LinksBetweenNN.ArchPlot", ".Structogramm", ".CorrPlot", ".SRT",
    ".Hash.Listing.Temp", ".EPS.Temp",
};
constexpr std::array<std::string_view, 7> kCurrentDataEndings = {
    ".Plesmar.Typologie.TED2HTML", ".Plesmar.Typologie.CSV", ".HavrikData.xls", ".HavrikData.CSV",
    ".Plesmar.Komplexe.FED2HTML", ".Plesmar.Komplexe.Komplexe", ".TypeLabels",
};
// Used without a base name, so these entries are the same for every project, also those that begin
// with a dot.
constexpr std::array<std::string_view, 14> kFixedNames = {
    "Vantrel.Job.Params.xls", "Vantrel.Messages.xls", "Vantrel.Banner.HTML", "Vantrel.StudentsT.CSV",
    "VANTREL.ValuesCount.CSV", "Plesmar.Komplexe.Header.HTML", "Plesmar.Typologie.Header.HTML",
    "Contents.Listing.001.HTML", ".KOR", ".Scale", ".EPS", ".Legend", ".HTML", ".DXF",
};

// N is deduced from the list, so a list may grow without a change here, though every group
// appended after it then moves up.
template <std::size_t N>
void AddAll(std::vector<std::string>& entries, const std::string& base, const std::array<std::string_view, N>& endings)
{
    // The ending is made a std::string first, as C++20 has no operator+ that joins a std::string
    // and a string_view.
    for (const std::string_view ending : endings)
        entries.push_back(base + std::string(ending));
}

}  // namespace

// Works in place, from the second field on; dataName is the base of the others and is left as it
// is. reportName is not in the list, so it is not resolved. With dataName "D", jobName empty and
// exclName "=2", jobName becomes "D" first and exclName then takes "D" from it.
void ResolveNameReferences(core::NAMES& names)
{
    // The fields in the order of resolution; "=k" names fields[k - 1].
    std::string* const fields[] = {&names.dataName,    &names.jobName, &names.exclName,   &names.coorName,
                                   &names.siteMapName, &names.outName, &names.projectName};
    for (std::size_t i = 1; i < std::size(fields); ++i) {
        std::string& field = *fields[i];
        // The continue keeps a copied dataName from being read as a reference itself, should it
        // have the form "=k".
        if (field.empty() || field == "=") {
            field = names.dataName;
            continue;
        }
        // Only one digit 1..6 counts: projectName is the seventh and last field, so no field after
        // it could refer to it. Other text stays an ordinary name.
        if (field.size() == 2 && field[0] == '=' && field[1] >= '1' && field[1] <= '6') {
            const std::size_t target = static_cast<std::size_t>(field[1] - '1');
            // Only earlier fields are copied, as they are already resolved; this also rules out
            // cycles. A reference to the field itself or to a later one, such as "=6" in coorName,
            // stays as text.
            if (target < i)
                field = *fields[target];
        }
    }
}

void BuildSuiteFileNames()
{
    core::NAMES& names = core::ProjectNames;
    // Changes the global names themselves. An empty jobName that became "D" is no longer empty on
    // the next call, so it stays "D" even if dataName has changed by then, unless it is set anew.
    ResolveNameReferences(names);
    // Filled apart from SuiteFileNames, so an exception on the way leaves the former table whole.
    SuiteFileNameTable table;
    std::vector<std::string>& e = table.Entries;
    // The three project names take indices 0..2 and the 25 data names 3..27; the two 3DPlot names
    // follow at 28 and 29.
    AddAll(e, names.projectName, kProjectEndings);
    AddAll(e, names.dataName, kDataEndings);
    const std::string& prefix = core::DataSetParas[1].Prefix;
    e.push_back(names.dataName + "." + prefix + ".3DPlot");
    e.push_back(names.dataName + "." + prefix + ".3DPlot.WMF");
    AddAll(e, names.jobName, kJobEndings);
    AddAll(e, names.reportName, kReportEndings);
    AddAll(e, names.exclName, kExclEndings);
    AddAll(e, names.coorName, kCoorEndings);
    AddAll(e, names.siteMapName, kSiteMapEndings);
    // These 153 names start at index 45, after one job, one report, three exclusion, eight
    // coordinate and two site map names, and end at 197.
    AddAll(e, names.outName, kOutEndings);
    // Takes the name from CurrentDataSet as it stands; the resolution above covered
    // core::ProjectNames only.
    AddAll(e, CurrentDataSet.dataName, kCurrentDataEndings);
    e.push_back(CurrentDataSet.ProjectName + ".SPRO");
    e.push_back(prefix + ".Listing.001.HTML");
    // emplace_back can build the string in place; push_back would not compile, since the
    // conversion from string_view is explicit. The last name lands at index 220.
    for (const std::string_view fixed : kFixedNames)
        e.emplace_back(fixed);

    // The named fields repeat texts that are also in Entries: Redirect equals entry 0 and
    // IndividualData entry 43. A changed ending must be changed in both places.
    table.Redirect = names.projectName + ".Redirect";
    table.ProjectFile = CurrentDataSet.ProjectName + ".SPRO";
    table.IndividualData = names.siteMapName + ".IndividualData.CSV";
    table.KomplexeHeader = "Plesmar.Komplexe.Header.HTML";
    table.TypologieHeader = "Plesmar.Typologie.Header.HTML";
    table.ContentsListing = "Contents.Listing.001.HTML";
    // The reference e points into table, so it must not be used for the names after this move.
    SuiteFileNames = std::move(table);

    // Written back into the settings, so later readers find "G" in place of an empty or
    // single-blank language.
    std::string& language = core::SuiteSettings.Language;
    if (language.empty() || language == " ")
        language = "G";
}

}  // namespace browser
