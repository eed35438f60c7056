/*
 * Reads a suite project file into the core parameter records. ReadProjectFile lets a
 * ProjectFileReader open the file, check its first line and walk the sections; each section is
 * read against a table of key lines, whose entries name the key, the conversion of its value and
 * the member that receives it. The sections share one file, one current line and one line counter.
 * After a full reading the structure files are written, the counts published and the first data
 * set made current. core::ProjectNames.projectName must be set beforehand: it names the structure
 * files and is copied into the data sets.
 */
#include "browser/suite/project_file.h"

#include "browser/suite/project_list.h"
#include "browser/suite/redirected_files.h"
#include "browser/suite/suite_file_names.h"
#include "browser/suite/suite_log.h"
#include "browser/suite/suite_messages.h"
#include "core/fio.h"
#include "core/redirection.h"
#include "core/suite_records.h"
#include "core/text_encoding.h"
#include "core/text_numbers.h"

#include <span>
#include <string_view>
#include <variant>

namespace browser {
namespace {

// The member's type alone does not settle the conversion: Flag and Scope both fill a bool, Text
// and the three Structure kinds a string. Section marks a line that has to be present but stores
// nothing.
enum class Kind { Text, Integer, Real, Flag, Scope, Section, Structure1, Structure2, Structure3 };

template <class R>
using Field = std::variant<std::monostate, std::string R::*, std::int32_t R::*, long double R::*, bool R::*>;

template <class R>
struct KeyLine {
    std::string_view key;
    Kind kind;
    Field<R> field;
};

using DS = core::DATASETPARA;
using SM = core::SITEMAPPARA;
using AP = core::SITEMAPPARAARCHPLOT;

// The key lines of a "[DataSet " section; a "[DataSet* " section has the same
// without the two limits.
const KeyLine<DS> kDataSetKeys[] = {
    {"Prefix", Kind::Text, &DS::Prefix},
    {"Title", Kind::Text, &DS::Title},
    {"Author", Kind::Text, &DS::Author},
    {"Structure1", Kind::Structure1, &DS::Structure},
    {"Structure2", Kind::Structure2, &DS::Structure},
    {"Structure3", Kind::Structure3, &DS::Structure},
    {"firstFind", Kind::Text, &DS::firstFind},
    {"firstType", Kind::Text, &DS::firstType},
    {"dataName", Kind::Text, &DS::dataName},
    {"jobName", Kind::Text, &DS::jobName},
    {"exclName", Kind::Text, &DS::exclName},
    {"coorName", Kind::Text, &DS::coorName},
    {"siteMapName", Kind::Text, &DS::siteMapName},
    {"outName", Kind::Text, &DS::outName},
    {"reportName", Kind::Text, &DS::reportName},
    {"dataDirectory", Kind::Text, &DS::dataDirectory},
    {"FindExclude", Kind::Flag, &DS::FindExclude},
    {"TypeExclude", Kind::Flag, &DS::TypeExclude},
    {"FiTyExclude", Kind::Flag, &DS::FiTyExclude},
    {"FindExLim", Kind::Real, &DS::FindExLim},
    {"TypeExLim", Kind::Real, &DS::TypeExLim},
    {"[TopoMapping]", Kind::Section, {}},
    {"ElimDoble", Kind::Integer, &DS::ElimDoble},
    {"EqualMapFreq", Kind::Flag, &DS::EqualMapFreq},
    {"KonfNivC", Kind::Integer, &DS::KonfNivC},
    {"KonfNivN", Kind::Integer, &DS::KonfNivN},
    {"NextNeiC", Kind::Integer, &DS::NextNeiC},
    {"NextNeiN", Kind::Integer, &DS::NextNeiN},
    {"SexDiff", Kind::Flag, &DS::SexDiff},
    {"SplitAnalysis", Kind::Flag, &DS::SplitAnalysis},
};

// Key lines of a "[SiteMap" section in file order. "[ArchPlot]" closes the table because
// kArchPlotKeys goes on right after it, with another record type.
const KeyLine<SM> kSiteMapKeys[] = {
    {"MapType", Kind::Scope, &SM::MapType},
    {"JPEGRes", Kind::Text, &SM::JPEGRes},
    {"JPEGSizeX", Kind::Text, &SM::JPEGSizeX},
    {"JPEGSizeY", Kind::Text, &SM::JPEGSizeY},
    {"Structure1", Kind::Structure1, &SM::Structure},
    {"Structure2", Kind::Structure2, &SM::Structure},
    {"Structure3", Kind::Structure3, &SM::Structure},
    {"ShortName", Kind::Text, &SM::ShortName},
    {"TranslateX", Kind::Real, &SM::TranslateX},
    {"TranslateY", Kind::Real, &SM::TranslateY},
    {"ScaleX", Kind::Real, &SM::ScaleX},
    {"ScaleY", Kind::Real, &SM::ScaleY},
    {"TranslateImageMapX", Kind::Real, &SM::TranslateImageMapX},
    {"TranslateImageMapY", Kind::Real, &SM::TranslateImageMapY},
    {"[TopoMapping]", Kind::Section, {}},
    {"MaxFindPerMap", Kind::Integer, &SM::MaxFindPerMap},
    {"MaxMapZahl", Kind::Integer, &SM::MaxMapZahl},
    {"MaxMissZahl", Kind::Integer, &SM::MaxMissZahl},
    {"MaxNeigZahl", Kind::Integer, &SM::MaxNeigZahl},
    {"MaxVarPerType", Kind::Integer, &SM::MaxVarPerType},
    {"TypeOfCoordinates", Kind::Integer, &SM::TypeOfCoordinates},
    {"[ArchPlot]", Kind::Section, {}},
};

// The lines after "[ArchPlot]", stored in the ArchPlot member of the site map. A new key here or
// in the tables above also has to be in the project files at the same place, or reading fails
// there.
const KeyLine<AP> kArchPlotKeys[] = {
    {"CheckOverWriteLabels", Kind::Flag, &AP::CheckOverWriteLabels},
    {"CheckOverWriteSymbols", Kind::Integer, &AP::CheckOverWriteSymbols},
    {"ColorHead", Kind::Integer, &AP::ColorHead},
    {"ColorLabel", Kind::Integer, &AP::ColorLabel},
    {"ColorSet", Kind::Text, &AP::ColorSet},
    {"ColorSymbol", Kind::Integer, &AP::ColorSymbol},
    {"Frame", Kind::Flag, &AP::Frame},
    {"Grid", Kind::Flag, &AP::Grid},
    {"HeadHeight", Kind::Real, &AP::HeadHeight},
    {"Legend", Kind::Flag, &AP::Legend},
    {"LinksBetweenNN", Kind::Flag, &AP::LinksBetweenNN},
    {"MaxGroups", Kind::Integer, &AP::MaxGroups},
    {"MaxColors", Kind::Integer, &AP::MaxColors},
    {"MaxLegeLength", Kind::Integer, &AP::MaxLegeLength},
    {"MaxLegeNumberPerColumn", Kind::Integer, &AP::MaxLegeNumberPerColumn},
    {"PlotAllSizes", Kind::Flag, &AP::PlotAllSizes},
    {"PlotBox1", Kind::Integer, &AP::PlotBox1},
    {"PlotBox2", Kind::Integer, &AP::PlotBox2},
    {"SiteLabelHeight", Kind::Real, &AP::SiteLabelHeight},
    {"SiteSymbolHeight", Kind::Integer, &AP::SiteSymbolHeight},
    {"SubpressText", Kind::Flag, &AP::SubpressText},
    {"UseObjects", Kind::Flag, &AP::UseObjects},
    {"UseThumbs", Kind::Flag, &AP::UseThumbs},
    {"WriteObjectLabels", Kind::Integer, &AP::WriteObjectLabels},
    {"WritePointLabels", Kind::Flag, &AP::WritePointLabels},
};

// A text of the project file as the log shows it: a line that is not what was
// expected can be of any length, a log row keeps its first characters.
constexpr std::size_t kLoggedCharacters = 100;

// A text of 150 characters comes back as its first 100 and "..."; one of 100 or fewer comes back
// unchanged.
std::string Logged(const std::string& text)
{
    std::string shown = core::FirstCharacters(text, kLoggedCharacters);
    if (shown.size() < text.size())
        shown += "...";
    return shown;
}

bool IsBlank(const std::string& line)
{
    return line.find_first_not_of(' ') == std::string::npos;
}

// The text after the first run of mark up to the next mark or "]" (or the end).
std::string HeadName(const std::string& line, char mark)
{
    const auto first = line.find(mark);
    if (first == std::string::npos)
        return {};
    // Skips a whole run of marks, so with the mark "=" the line "[DataSet ==North==]" gives
    // "North".
    const auto begin = line.find_first_not_of(mark, first);
    if (begin == std::string::npos)
        return {};
    const char stops[] = {mark, ']', '\0'};
    const auto end = line.find_first_of(stops, begin);
    return line.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

// The reader's state while one project file is read.
class ProjectFileReader {
public:
    std::int32_t Read(const std::string& fileName);

private:
    bool ReadNonBlankLine();
    std::int32_t ReadKeyValue(std::string_view key, std::string& value);
    template <class R>
    std::int32_t ReadKeys(std::span<const KeyLine<R>> keys, R& record, bool starred = false);
    std::int32_t ReadDataSetSection(bool starred);
    std::int32_t ReadSiteMapSection();
    std::int32_t ParseProjectSections();
    void WriteStructureFile();
    void WriteSiteMapStructureFile();
    template <class R>
    void Store(const KeyLine<R>& line, R& record, const std::string& value);
    void LogTooMany(const std::string& what);

    core::FileM2 file_;
    std::string line_;
    // Position within the current section, handed back as the error code when a line does not
    // match.
    std::int32_t counter_ = 0;
    // The sections read so far; DataSetCount and SiteMapCount are set from
    // them only when the whole file was read.
    std::int32_t dataSets_ = 0;
    std::int32_t siteMaps_ = 0;
    bool writeSiteMapStructure_ = false;
};

// Reads at least one line and tests it before the end of the file, so a last line that reaches Eof
// still counts. On false, line_ holds a blank line.
bool ProjectFileReader::ReadNonBlankLine()
{
    do {
        core::RdStr(file_, line_);
        if (!IsBlank(line_))
            return true;
    } while (!file_.Eof);
    return false;
}

// Expects the next non-blank line to carry key and gives back its value, or returns the line's
// number in the section as the error. The key is compared exactly, case included, after the blanks
// around it are cut off.
std::int32_t ProjectFileReader::ReadKeyValue(std::string_view key, std::string& value)
{
    ++counter_;
    // The result can be ignored: at the end of the file line_ is blank, and no key of the tables
    // is empty, so the comparison below fails.
    ReadNonBlankLine();
    std::string line = line_;
    core::TrimBlanks(line);
    const auto equals = line.find('=');
    // Without "=" equals is npos and the whole line is the key; this is how "[TopoMapping]"
    // matches, with an empty value.
    std::string found = line.substr(0, equals);
    core::TrimBlanks(found);
    if (found != key) {
        LogWrite(LookupMessage(24, 37) + std::string(key) + "#" + Logged(line));
        LogLn();
        LogWrite(LookupMessage(24, 38));
        LogLn();
        return counter_;
    }
    value.clear();
    if (equals != std::string::npos) {
        // The value runs from behind the first run of "=" to the next one: "Title == Abc = x"
        // gives "Abc". With no further "=" the length is huge and substr stops at the end of the
        // line.
        const auto begin = line.find_first_not_of('=', equals);
        if (begin != std::string::npos)
            value = line.substr(begin, line.find('=', begin) - begin);
    }
    core::TrimBlanks(value);
    return 0;
}

// The std::monostate of a section line matches no branch, so nothing is stored for it. A value
// that is no number is logged but is no error.
template <class R>
void ProjectFileReader::Store(const KeyLine<R>& line, R& record, const std::string& value)
{
    bool isNumber = true;
    bool ok = true;
    std::visit(
        [&](auto member) {
            using M = decltype(member);
            if constexpr (std::is_same_v<M, std::string R::*>) {
                // The structure is put together from three consecutive lines: a, b and c give
                // "a=b=c". The first assigns, which drops what an earlier reading left in the
                // record, so Structure1 has to come before the others.
                if (line.kind == Kind::Structure1)
                    record.*member = value + "=";
                else if (line.kind == Kind::Structure2)
                    record.*member += value + "=";
                else if (line.kind == Kind::Structure3)
                    record.*member += value;
                else
                    record.*member = value;
            } else if constexpr (std::is_same_v<M, std::int32_t R::*>) {
                record.*member = static_cast<std::int32_t>(core::TextToCardinal(value, isNumber));
            } else if constexpr (std::is_same_v<M, long double R::*>) {
                record.*member = core::TextToReal(value, isNumber);
            } else if constexpr (std::is_same_v<M, bool R::*>) {
                record.*member = line.kind == Kind::Scope ? ParseScope(value, ok) : ParseOnOff(value, ok);
            }
        },
        line.field);
    if (!isNumber) {
        LogWrite(std::string(line.key) + " = " + Logged(value) + ": no number, 0 stored");
        LogLn();
    }
}

// Reads the lines in table order and stops at the first that fails; values stored before it stay
// in the record. Lines left out for a starred section are not counted, so the error numbers of
// later lines are two lower there.
template <class R>
std::int32_t ProjectFileReader::ReadKeys(std::span<const KeyLine<R>> keys, R& record, bool starred)
{
    std::string value;
    for (const KeyLine<R>& key : keys) {
        if (starred && (key.key == "FindExLim" || key.key == "TypeExLim"))
            continue;
        if (const std::int32_t error = ReadKeyValue(key.key, value))
            return error;
        Store(key, record, value);
    }
    return 0;
}

std::int32_t ProjectFileReader::ReadDataSetSection(bool starred)
{
    DS& dataSet = core::DataSetParas[static_cast<std::size_t>(++dataSets_)];
    dataSet.Starred = starred;
    ++counter_;
    // Has to come before ReadKeys, which overwrites line_.
    dataSet.Name = HeadName(line_, '=');
    if (const std::int32_t error = ReadKeys<DS>(kDataSetKeys, dataSet, starred))
        return error;
    dataSet.ProjectName = core::ProjectNames.projectName;
    return 0;
}

std::int32_t ProjectFileReader::ReadSiteMapSection()
{
    SM& siteMap = core::SiteMapParas[static_cast<std::size_t>(++siteMaps_)];
    siteMap.Name = HeadName(line_, ':');
    if (const std::int32_t error = ReadKeys<SM>(kSiteMapKeys, siteMap))
        return error;
    // The counter runs on from the 22 lines of kSiteMapKeys, so a wrong first ArchPlot line gives
    // 23.
    return ReadKeys<AP>(kArchPlotKeys, siteMap.ArchPlot);
}

void ProjectFileReader::LogTooMany(const std::string& what)
{
    LogWrite("more than " + what + " sections in the project file, reading stopped");
    LogLn();
}

// Lines are skipped until one starts with a section head in its first column. After an error in a
// section the walk goes on, so that errors in later sections are logged too, but the first error
// is the one returned, and then neither the structure files nor the counts are written.
std::int32_t ProjectFileReader::ParseProjectSections()
{
    writeSiteMapStructure_ = RedNeedsUpdateFrom(file_, core::ProjectNames.projectName + ".SiteMap.Structure");
    std::int32_t error = 0;
    while (!file_.Eof && ReadNonBlankLine()) {
        const bool siteMap = line_.starts_with("[SiteMap");
        const bool dataSet = line_.starts_with("[DataSet ");
        const bool starred = line_.starts_with("[DataSet* ");
        if (!siteMap && !dataSet && !starred)
            continue;
        if (siteMap ? siteMaps_ >= core::kMaxSiteMaps : dataSets_ >= core::kMaxDataSets) {
            // The numbers in these texts are written by hand; a change of core::kMaxSiteMaps or
            // core::kMaxDataSets needs them changed as well.
            LogTooMany(siteMap ? "10 [SiteMap" : "100 [DataSet");
            if (error == 0)
                error = siteMap ? kTooManySiteMaps : kTooManyDataSets;
            break;
        }
        counter_ = 0;
        const std::int32_t result = siteMap ? ReadSiteMapSection() : ReadDataSetSection(starred);
        if (error == 0)
            error = result;
    }
    if (error != 0)
        return error;
    WriteStructureFile();
    if (writeSiteMapStructure_) {
        WriteSiteMapStructureFile();
        writeSiteMapStructure_ = false;
    }
    DataSetCount = dataSets_;
    SiteMapCount = siteMaps_;
    return 0;
}

void ProjectFileReader::WriteStructureFile()
{
    std::string name = core::ProjectNames.projectName + ".Structure";
    core::FileM2 out;
    RedOpenWrite(name, out, core::FioLinks::Refuse);
    core::FioWriteStr(out, core::DataSetParas[1].Structure);
    core::FioWriteLn(out);
    RedClose(out);
}

void ProjectFileReader::WriteSiteMapStructureFile()
{
    std::string name = core::ProjectNames.projectName + ".SiteMap.Structure";
    core::FileM2 out;
    RedOpenWrite(name, out, core::FioLinks::Refuse);
    for (std::int32_t i = 1; i <= siteMaps_; ++i) {
        core::FioWriteStr(out, core::SiteMapParas[static_cast<std::size_t>(i)].Structure);
        core::FioWriteLn(out);
    }
    RedClose(out);
}

std::int32_t ProjectFileReader::Read(const std::string& fileName)
{
    SuiteFileNames.ProjectFile = fileName;
    std::string name = fileName;
    core::FioIOFailed(file_);  // forget an earlier result: the open below is tested
    RedOpenRead(name, file_);
    std::int32_t result = 0;
    if (file_.Slot == 0 || core::FioIOFailed(file_)) {
        result = kProjectFileNotOpened;
    } else {
        ReadNonBlankLine();
        if (!line_.starts_with("[Project ")) {
            result = kProjectHeadMissing;
        } else {
            // Only a file with a project head resets core::ProjectPara; a wrong file leaves it as
            // it was.
            SetProjectDefaults();
            result = ParseProjectSections();
        }
    }
    RedClose(file_);
    return result;
}

}  // namespace

std::int32_t SetProjectDefaults()
{
    core::ProjectPara = core::BrowserProjectDefaults();
    return 0;
}

// On an error the code is logged and returned, and CurrentDataSet and the project names stay as
// they were; the records in core::DataSetParas may already be overwritten.
std::int32_t ReadProjectFile(const std::string& fileName)
{
    ProjectFileReader reader;
    const std::int32_t result = reader.Read(fileName);
    if (result != 0) {
        LogWrite(LookupMessage(23, 1));
        LogWritePadded(std::to_string(result), 2);
        LogLn();
        return result;
    }
    CurrentDataSet = core::DataSetParas[1];
    const DS& d = CurrentDataSet;
    core::NAMES names;
    names.reportName = d.reportName;
    names.projectName = d.ProjectName;
    names.jobName = d.jobName;
    names.dataName = d.dataName;
    names.exclName = d.exclName;
    names.coorName = d.coorName;
    names.siteMapName = d.siteMapName;
    names.dataDirectory = d.dataDirectory;
    names.Structure = d.Structure;
    names.outName = d.outName;
    names.Title = d.Title;
    names.Author = d.Author;
    SetProjectNames(names);
    return 0;
}

}  // namespace browser
