/*
 * Keeps a project's site list in memory and in its CSV file. ReadSiteNames fills the list,
 * AddSiteName and SortSiteNames change it in memory only, and WriteSiteNames stores the whole list
 * again, so a new site lasts only once it is written. The Unread flag ties reading to writing:
 * after a failed read the list is empty and the write is refused, which keeps the sites in the
 * file. Texts are made storable both when added and when written.
 */
#include "entry/params/site_names.h"

#include "core/errors.h"
#include "core/fio.h"
#include "core/mem_file.h"
#include "core/sort_driver.h"
#include "entry/params/parameter_files.h"

#include <system_error>

namespace entry {
namespace {

std::string Reason(const core::IoError& error)
{
    return error.code() != 0 ? std::system_category().message(error.code()) : error.what();
}

SiteRow ParseSiteLine(const std::string& line)
{
    // Field n goes to slot n: "A1;;Nord;" gives code "A1", an empty region, site "Nord" and an
    // empty fourth field.
    const auto fields = SplitParameterLine(WithoutTrailingBlanks(line), 4);
    SiteRow row;
    for (int slot = SiteCodeSlot; slot <= SiteFourthSlot; ++slot)
        row.Slot[static_cast<std::size_t>(slot)] = fields[static_cast<std::size_t>(slot - 1)];
    return row;
}

std::string StoredField(const std::string& text)
{
    const std::string stored = SiteFieldText(text);
    // The blank keeps the column visible in the file, and SplitParameterLine reads it back as
    // empty.
    return stored.empty() ? " " : stored;
}

}  // namespace

std::string SiteNamesPath(const std::string& paramsPath, const std::string& project)
{
    return paramsPath + "/" + project + "/" + project + ".Names.CSV";
}

bool ReadSiteNames(const std::string& paramsPath, const std::string& project, SiteList& list)
{
    list.Sites.clear();
    // Reset before the early returns, so a failure with one project does not block writing for the
    // next.
    list.Unread = false;
    if (!IsSingleFolderName(project))
        return true;
    std::string path = SiteNamesPath(paramsPath, project);
    // A missing file is no error: the list stays empty and writable, and the first write creates
    // the file.
    if (!ParameterFileExists(path))
        return true;
    core::MemFile file;
    try {
        core::MemOpenRead(path, file);
        std::string line;
        core::MemReadLine(file, line);  // the header
        while (!file.Eof) {
            core::MemReadLine(file, line);
            // Blank lines would otherwise become rows without a site.
            if (!WithoutTrailingBlanks(line).empty())
                list.Sites.push_back(ParseSiteLine(line));
        }
        core::CloseMemFile(file);
    } catch (const core::IoError& error) {
        core::CloseMemFile(file);
        // Rows read before the failure are dropped, so a partial list is never taken for the whole
        // one.
        list.Sites.clear();
        list.Unread = true;
        ReportParameterFile(path, Reason(error));
    }
    return true;
}

bool WriteSiteNames(const std::string& paramsPath, const std::string& project, const SiteList& list)
{
    std::string path = SiteNamesPath(paramsPath, project);
    // Checked before any folder is created, because the name becomes part of the path.
    if (!IsSingleFolderName(project)) {
        ReportParameterFileNotWritten(path, "the project name \"" + project + "\" is not a single folder name");
        return false;
    }
    if (list.Unread) {
        ReportParameterFileNotWritten(path, "its sites could not be read, and writing now would lose them");
        return false;
    }
    // Only the project folder is created on demand; the parameter folder itself must already
    // exist.
    if (paramsPath.empty() || !core::FioDirectoryExists(paramsPath)) {
        ReportParameterFileNotWritten(path, paramsPath.empty() ? "no parameter folder is configured"
                                                               : "the parameter folder does not exist");
        return false;
    }
    const std::string folder = paramsPath + "/" + project;
    if (!core::FioDirectoryExists(folder)) {
        core::FioCreateDir(folder);
        // Success is judged by looking for the folder again, not by an answer from FioCreateDir.
        if (!core::FioDirectoryExists(folder)) {
            ReportParameterFileNotWritten(path, "the folder " + folder + " cannot be created");
            return false;
        }
    }
    core::MemFile file;
    try {
        core::MemOpenWrite(path, file);
        core::MemWriteStr(file, SiteNamesHeader);
        core::MemWriteLn(file);
        for (const auto& row : list.Sites) {
            for (int slot = SiteCodeSlot; slot <= SiteFourthSlot; ++slot) {
                // Code "A1" and site "Nord" with the other two fields empty are written as "A1;
                // ;Nord; ;".
                core::MemWriteStr(file, StoredField(row.Slot[static_cast<std::size_t>(slot)]));
                core::MemWriteStr(file, ";");
            }
            core::MemWriteLn(file);
        }
        // Closing stands inside the try, so an IoError raised here is reported and answers false
        // as well.
        core::CloseMemFile(file);
    } catch (const core::IoError& error) {
        core::CloseMemFile(file);
        ReportParameterFileNotWritten(path, Reason(error));
        return false;
    }
    return true;
}

std::string SiteFieldText(const std::string& text)
{
    std::string stored = text;
    // Characters are replaced one for one, so a CR LF pair becomes two blanks and the length stays
    // the same.
    for (char& ch : stored) {
        if (ch == ';')
            ch = ',';
        else if (ch == '\r' || ch == '\n')
            ch = ' ';
    }
    return stored;
}

bool AddSiteName(SiteList& list, const SiteRow& row)
{
    SiteRow stored;
    // Converted before the comparison, so "Nord;Ost" is recognised as the "Nord,Ost" already in
    // the list.
    for (int slot = SiteCodeSlot; slot <= SiteFourthSlot; ++slot)
        stored.Slot[static_cast<std::size_t>(slot)] = SiteFieldText(row.Slot[static_cast<std::size_t>(slot)]);
    const std::string& site = stored.Slot[SiteNameSlot];
    if (site.empty())
        return false;
    for (const auto& existing : list.Sites)
        if (existing.Slot[SiteNameSlot] == site)
            return false;
    // The reference site points into stored and must not be used after this move.
    list.Sites.push_back(std::move(stored));
    return true;
}

bool SortSiteNames(SiteList& list)
{
    auto& sites = list.Sites;
    // The sort driver counts from 1, hence the - 1, and orEqual selects between <= and <. Byte
    // order puts "Zell" before "aach".
    const auto CompareSites = [&sites](std::uint32_t i, std::uint32_t j, bool orEqual) {
        const auto& a = sites[i - 1].Slot[SiteNameSlot];
        const auto& b = sites[j - 1].Slot[SiteNameSlot];
        return orEqual ? a <= b : a < b;
    };
    const auto SwapSites = [&sites](std::uint32_t i, std::uint32_t j) { std::swap(sites[i - 1], sites[j - 1]); };
    core::QuickSort(static_cast<std::uint32_t>(sites.size()), CompareSites, SwapSites);
    return true;
}

}  // namespace entry
