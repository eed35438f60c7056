/*
 * Turns two templates into one redirect file by putting a project's folders and names into their
 * placeholders. ExpandRedirectTemplate drives it: it decides whether the file is outdated, opens
 * it staged, and for each section reads a template into TemplateLines, replaces one placeholder
 * after the other there and writes the lines. The sections share TemplateLines and the structure
 * tables, so a section must be written before the next is filled. A value that cannot be used only
 * marks its lines during replacement; the writing step then leaves them out and logs why.
 */
#include "browser/suite/redirect_templates.h"

#include "browser/suite/redirected_files.h"
#include "browser/suite/suite_log.h"
#include "core/current_folder.h"
#include "core/redirection.h"
#include "core/suite_records.h"
#include "core/text_encoding.h"

namespace browser {
namespace {

inline constexpr std::int32_t kPatternColumns = 100;
inline constexpr std::size_t kMaxFolderCharacters = 1000;

void Log(const std::string& text)
{
    LogWrite(text);
    LogLn();
}

// "a*=/x=y" gives the pattern "a*" and the folder "/x=y". The result is a fresh record, so no mark
// from an earlier template stays on it.
TemplateLine SplitTemplateLine(const std::string& text)
{
    TemplateLine line;
    line.Text = text;
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) {
        line.Pattern = text;
        return line;
    }
    line.Pattern = text.substr(0, equals);
    line.Folder = text.substr(equals + 1);
    line.HasFolder = equals + 1 < text.size();
    return line;
}

std::string WithoutLeadingBlanks(std::string text)
{
    core::TrimLeftBlanks(text);
    return text;
}

// Why a line that has a folder is not written; "" when it is.
std::string LeftOutBecause(const TemplateLine& line)
{
    if (!line.LeftOut.empty())
        return line.LeftOut;
    std::string folder = line.Folder;
    core::TrimBlanks(folder);
    if (folder.empty())
        return "its folder is empty";
    // The mark alone drops nothing: an empty value before "data" just leaves "data". A folder that
    // the template itself begins with "/" is kept too.
    if (line.EmptyAtStart && (folder.front() == '/' || folder.front() == '\\'))
        return "its folder begins with an empty value";
    return {};
}

// Whether the file name is found through the table.
bool FoundThroughTable(std::string name)
{
    RedCleanName(name);
    return core::FindRedirected(name);
}

// The value of entry 1 of a structure table, "" when the file gave none.
const std::string& First(const std::array<std::string, kMaxStructureLines + 1>& table)
{
    // A reference is returned, so the empty string must outlive the call. The count decides,
    // because table[1] can still hold a value from an earlier file.
    static const std::string none;
    return StructureCount >= 1 ? table[1] : none;
}

void ReplaceSettings(std::int32_t count, TemplateLineTable& lines)
{
    const core::VantrelPara& settings = core::SuiteSettings;
    ReplaceInLines(count, lines, settings.MainDirPerm, "%MainDirPerm%");
    ReplaceInLines(count, lines, settings.MainDirKorvane, "%MainDirKorvane%");
    ReplaceInLines(count, lines, settings.MainDirTemp, "%MainDirTemp%");
    ReplaceInLines(count, lines, settings.MainDirPubl, "%MainDirPubl%");
}

// The site-map section, filled from entry 1 of the site-map structure file.
void FillSiteMapSection()
{
    ReadTemplateLines(kSiteMapTemplateName, TemplateLineCount, TemplateLines);
    ReplaceInLines(TemplateLineCount, TemplateLines, First(DataName), "%DataName%");
    ReplaceInLines(TemplateLineCount, TemplateLines, First(SiteDir), "%SiteDir%");
    // The settings come after SiteDir, so a SiteDir of "%MainDirPubl%/maps" is itself expanded
    // here.
    ReplaceSettings(TemplateLineCount, TemplateLines);
    ReplaceInLines(TemplateLineCount, TemplateLines, First(DataDirectory), "%DataDirectory%");
}

// The section of structure entry i.
void FillDataSetSection(std::size_t i)
{
    SplitDataDirectory(DataDirectory[i], DirectoryLevelCount, DirectoryLevels, DirectoryNames);
    // Read anew for each entry, because the replacements for the entry before have used up the
    // placeholders.
    ReadTemplateLines(kDataSetTemplateName, TemplateLineCount, TemplateLines);
    const std::int32_t count = TemplateLineCount;
    ReplaceInLines(count, TemplateLines, core::ProjectNames.projectName, "%ProjectName%");
    ReplaceInLines(count, TemplateLines, DataName[i], "%DataName%");
    ReplaceInLines(count, TemplateLines, SiteDir[i], "%SiteDir%");
    ReplaceSettings(count, TemplateLines);
    ReplaceInLines(count, TemplateLines, core::DataSetParas[1].Prefix, "%Prefix%");
    ReplaceInLines(count, TemplateLines, DirectoryLevels[1], "%DataDirectory%");
    ReplaceInLines(count, TemplateLines, DirectoryNames[1], "%DataName%");
    // Level 2 fills "%DataDirectory1%" and "%DataName1%": for "/data/a/b" these are "/data/a" and
    // "a".
    for (std::int32_t j = 2; j <= DirectoryLevelCount; ++j) {
        const std::string k = std::to_string(j - 1);
        const auto level = static_cast<std::size_t>(j);
        ReplaceInLines(count, TemplateLines, DirectoryLevels[level], "%DataDirectory" + k + "%");
        ReplaceInLines(count, TemplateLines, DirectoryNames[level], "%DataName" + k + "%");
    }
    ReplaceInLines(count, TemplateLines, core::SuiteSettings.HavrikDir, "%HavrikDir%");
    ReplaceInLines(count, TemplateLines, core::SuiteSettings.PlesmarDir, "%PlesmarDir%");
}

}  // namespace

std::vector<std::string> ReadRedirectedLines(std::string name, std::size_t maxLines)
{
    core::FileM2 file;
    core::FioIOFailed(file);  // forget an earlier result: the open below is tested
    RedOpenRead(name, file);
    std::vector<std::string> lines;
    // Slot 0 means that RedOpenRead has already reported the file, so nothing more is logged for
    // it.
    if (file.Slot != 0 && core::FioIOFailed(file)) {
        Log("file.." + name + " cannot be read!!!!!!");
    } else if (file.Slot != 0) {
        std::size_t dropped = 0;
        std::string line;
        // The first read comes before the test of Eof; that is how an empty file gives its one
        // line.
        do {
            core::RdStr(file, line);
            if (lines.size() < maxLines)
                lines.push_back(line);
            else
                ++dropped;
        } while (!file.Eof);
        if (dropped > 0)
            Log(name + ": " + std::to_string(dropped) + " lines after line " + std::to_string(maxLines) +
                " ignored");
    }
    RedClose(file);
    return lines;
}

void ReadTemplateLines(const std::string& name, std::int32_t& count, TemplateLineTable& lines)
{
    count = 0;
    // Entry 0 stays unused, and the limit on lines keeps count within the table. Entries after
    // count keep older lines, so readers must stop at count.
    for (const std::string& text : ReadRedirectedLines(name, kMaxTemplateLines))
        lines[static_cast<std::size_t>(++count)] = SplitTemplateLine(text);
}

void ReplaceInLines(std::int32_t count, TemplateLineTable& lines, const std::string& value,
                    const std::string& placeholder)
{
    const bool control = core::HasControlCharacter(value);
    // In a pattern an "=" would end the pattern when the file is read back.
    const bool equals = value.find('=') != std::string::npos;
    for (std::int32_t i = 1; i <= count; ++i) {
        TemplateLine& line = lines[static_cast<std::size_t>(i)];
        const bool inPattern = line.Pattern.find(placeholder) != std::string::npos;
        // Passed over before the value is judged, so an unusable value costs only the lines that
        // would have held it.
        if (!inPattern && line.Folder.find(placeholder) == std::string::npos)
            continue;
        if (control || (equals && inPattern)) {
            if (line.LeftOut.empty())
                line.LeftOut = "the value of " + placeholder + " holds " + (control ? "a control character" : "\"=\"");
            continue;
        }
        // Must be seen before the replacement removes the placeholder: with an empty value "
        // %MainDirPubl%/web" becomes " /web", which looks like a folder written that way.
        if (value.empty() && WithoutLeadingBlanks(line.Folder).starts_with(placeholder))
            line.EmptyAtStart = true;
        core::ReplaceAll(line.Pattern, placeholder, value);
        core::ReplaceAll(line.Folder, placeholder, value);
    }
}

void WriteRedirectLines(core::FileM2& file, std::int32_t count, const TemplateLineTable& lines)
{
    for (std::int32_t i = 1; i <= count; ++i) {
        const TemplateLine& line = lines[static_cast<std::size_t>(i)];
        if (line.Text.empty()) {
            core::FioIOFailed(file);  // the result of this write alone
            core::FioWriteLn(file);
            RedNoteWrite(file);
            continue;
        }
        // HasFolder comes from the template text: "a=" is passed over silently, while "a=%X%" with
        // an empty value gets past here and is logged below.
        if (!line.HasFolder)
            continue;
        if (const std::string reason = LeftOutBecause(line); !reason.empty()) {
            Log("Redirect line left out, " + reason + ": " + line.Text);
            continue;
        }
        core::FioIOFailed(file);
        core::FioWritePadded(file, line.Pattern, -kPatternColumns);
        RedNoteWrite(file);
        // The limit counts the "=" too, so at most 999 characters of the folder are written.
        core::FioWriteStr(file, core::FirstCharacters("=" + line.Folder, kMaxFolderCharacters));
        core::FioWriteLn(file);
        RedNoteWrite(file);
    }
}

// "/data/a/b" gives the levels "/data/a/b", "/data/a", "/data" and the names "b", "a", "data". An
// empty path still gives one level, so count is at least 1.
void SplitDataDirectory(const std::string& path, std::int32_t& count, DirectoryTable& levels,
                        DirectoryTable& names)
{
    count = 0;
    std::string rest = path;
    while (true) {
        // Tested before a level is stored, so a path of exactly 10 levels ends below without a log
        // line.
        if (count == kMaxDirectoryLevels) {
            Log(path + ": more than " + std::to_string(kMaxDirectoryLevels) +
                " folder levels, the levels after the 10th ignored");
            return;
        }
        // The last separator among all characters but the final one.
        const std::size_t cut = rest.size() < 2 ? std::string::npos : rest.find_last_of("/\\", rest.size() - 2);
        const auto level = static_cast<std::size_t>(++count);
        levels[level] = rest;
        if (cut == std::string::npos) {
            names[level] = rest;
            return;
        }
        names[level] = rest.substr(cut + 1);
        rest.erase(cut);
        if (rest.empty())
            return;  // a path from the root: its first name was the last level
    }
}

void ExpandRedirectTemplate(std::string& redirectName, bool force)
{
    RedCleanName(redirectName);
    const std::string siteMapStructure = core::ProjectNames.projectName + ".SiteMap.Structure";
    const std::string structure = core::ProjectNames.projectName + ".Structure";

    const bool siteMapsFound = FoundThroughTable(siteMapStructure);
    if (siteMapsFound)
        ReadStructureFile(siteMapStructure);
    if (!force && FoundThroughTable(redirectName)) {
        bool outdated = false;
        // One newer input is enough. RedNeedsUpdate answers false for an input that is not found,
        // so a missing structure file does not make the redirect file outdated.
        for (const std::string& input :
             {std::string(kSiteMapTemplateName), std::string(kDataSetTemplateName), std::string(kSuiteConfigName),
              siteMapStructure, structure})
            outdated = RedNeedsUpdate(input, redirectName) || outdated;
        if (!outdated)
            return;
    }
    // Otherwise the count of an earlier call would stand, and First would put its values into this
    // project's site-map section.
    if (!siteMapsFound)
        StructureCount = 0;

    FillSiteMapSection();
    core::FileM2 file;
    RedOpenWriteStaged(redirectName, file);
    if (file.Slot == 0)
        return;  // reported by the open
    WriteRedirectLines(file, TemplateLineCount, TemplateLines);

    // This read overwrites the tables that the site-map section was filled from, so it has to wait
    // until that section is done.
    if (FoundThroughTable(structure))
        ReadStructureFile(structure);
    else
        StructureCount = 0;
    for (std::size_t i = 1; i <= StructureCount; ++i) {
        FillDataSetSection(i);
        WriteRedirectLines(file, TemplateLineCount, TemplateLines);
    }
    // The staged file takes its place here; after a write marked as failed the old redirect file
    // stays.
    RedClose(file);
}

void ResetRedirectTemplates()
{
    TemplateLines.fill({});
    TemplateLineCount = 0;
    DirectoryLevels.fill({});
    DirectoryNames.fill({});
    DirectoryLevelCount = 1;
}

}  // namespace browser
