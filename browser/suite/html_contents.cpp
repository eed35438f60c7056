/*
 * Writes the closing HTML pages of a run: for each directory level a title page, the start of a
 * listing page, a frameset joining them and a contents page with links to the neighbouring
 * folders. FinishHtmlPages closes the page still open and then goes through the levels. The pages
 * share the global HtmlPage, while the frameset has its own HtmlFrameset, so it can be written
 * with a page in progress. File names are dotted names that the redirection turns into paths. A
 * finished frameset then takes the place of its folder's index.html.
 */
#include "browser/suite/html_contents.h"

#include "browser/suite/html_writer.h"
#include "browser/suite/project_file.h"
#include "browser/suite/redirect_templates.h"
#include "browser/suite/redirected_files.h"
#include "browser/suite/suite_file_names.h"
#include "browser/suite/suite_log.h"
#include "core/current_folder.h"
#include "core/errors.h"
#include "core/number_padding.h"
#include "core/safe_files.h"
#include "core/suite_records.h"
#include "core/text_encoding.h"
#include "core/text_file.h"
#include "core/version_strings.h"

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <vector>

namespace browser {
namespace {

namespace fs = std::filesystem;

inline constexpr std::size_t kCaptionBreakAfter = 20;
// Bounds the folders taken from one base folder. Each may give two links, so a contents page has
// at most 4000 of them besides the two fixed ones.
inline constexpr std::size_t kMaxContentsFolders = 2000;
inline constexpr const char* kIndexName = "index.html";

void Log(const std::string& text)
{
    LogWrite(text);
    LogLn();
}

// The text must be finished markup: names and captions from the project go through HtmlEscape
// before they are joined into a line.
void WriteLine(core::FileM2& page, std::string_view text)
{
    WriteHtmlText(page, text);
    WriteHtmlLineEnd(page);
}

// The caption escaped; one of more than 20 characters with "<BR>" before its
// last blank among the characters 2 to 20.
std::string CaptionMarkup(const std::string& caption)
{
    const std::u32string characters = core::Characters(caption);
    if (characters.size() > kCaptionBreakAfter) {
        // position counts characters from 1. In "Vantrel 5.0 Build: 12, Inhalt" (29 characters)
        // the 20th is "1" and the 19th a blank, so the break falls after "Build:". A blank in
        // first place is not used, as it would leave an empty first line. Without a blank in the
        // range the caption stays whole.
        for (std::size_t position = kCaptionBreakAfter; position >= 2; --position) {
            if (characters[position - 1] != U' ')
                continue;
            // The cut is turned from characters into bytes, because a character may take several
            // bytes and substr counts bytes. The blank stays at the head of the second part. The
            // parts are escaped apart from the "<BR>", which would otherwise be shown as text.
            const std::size_t cut = core::CharactersPrefixLength(caption, position - 1);
            return HtmlEscape(caption.substr(0, cut)) + "<BR>" + HtmlEscape(caption.substr(cut));
        }
    }
    return HtmlEscape(caption);
}

// A page named in a frame: its plain file name, encoded.
std::string FrameSource(std::string page)
{
    // RedCleanName changes its argument, hence the parameter by value. Percent encoding comes
    // first, for the address, and escaping second, for the attribute; in the other order the
    // encoding would work on the entities.
    RedCleanName(page);
    return HtmlEscape(PercentEncode(page));
}

// Puts the frameset at framesetPath in the place of "index.html" of its folder.
void ReplaceIndexPage(const std::string& framesetPath)
{
    const fs::path frameset = core::ResolvePath(framesetPath);
    // An empty path could not be resolved, and a frameset already called index.html is in its
    // place; removing it at the end would delete the page itself.
    if (frameset.empty() || frameset.filename() == kIndexName)
        return;
    const std::string index = (frameset.parent_path() / kIndexName).string();
    struct stat info {};
    // lstat does not follow links, so a symbolic link named index.html counts as no plain file and
    // is left alone, as a folder would be. When nothing exists there the call fails and the page
    // is written.
    if (::lstat(index.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        Log(index + " is no plain file and is left alone; the frameset stays in " + frameset.string());
        return;
    }
    std::string contents;
    try {
        contents = core::ReadWholeFile(frameset.string());
    } catch (const core::IoError& error) {
        Log(error.what());
        return;
    }
    if (const std::error_code error = core::AtomicWriteFile(index, contents)) {
        Log(index + ": " + error.message());
        return;
    }
    // Removed only once the index page has been written. On each earlier failure the function
    // returns first, so the frameset remains under its own name.
    core::RemoveRegularFile(frameset.string());
}

// Whether the index page beside the published pages named D + "." + header
// exists.
bool PublishedIndexExists(const std::string& folder, const std::string& header)
{
    std::string name = folder + "." + header;
    RedCleanName(name);
    std::string dir;
    LookupFirstRedirection(dir, name);
    // An empty folder means that the redirection has no place for this name, so there is nothing
    // to look for.
    if (dir.empty())
        return false;
    std::string index;
    RedJoinPath(dir, kIndexName, index);
    return core::FioFileExists(index);
}

// The folder two levels above path ("" when that is no folder below the root).
std::string BaseFolder(const std::string& path)
{
    // "/data/W1/HTML/list.html" gives "/data/W1". "/W1/list.html" would give the root, which is
    // answered with "", so that the contents page never goes through the whole file system.
    const fs::path base = fs::path(core::ResolvePath(path)).parent_path().parent_path();
    return base.empty() || base == base.root_path() ? std::string() : base.string();
}

// The subfolders of base that the contents page may link, in byte order.
std::vector<std::string> ContentsFolders(const std::string& base)
{
    std::vector<std::string> folders;
    if (base.empty())
        return folders;
    core::FioSearch search;
    core::DirEntry entry;
    // The limit is tested before the next folder is added. Names starting with a dot, "." and ".."
    // among them, are passed over and do not count towards it.
    for (bool found = core::FioFindFirst(search, base + "/*", core::kFaDirectory, entry);
         found && folders.size() < kMaxContentsFolders; found = core::FioFindNext(search, entry)) {
        if (!entry.Name.starts_with(".") && entry.Name != "Contents")
            folders.push_back(entry.Name);
    }
    return folders;
}

// The title of the data set named folder, or folder when there is none.
std::string DataSetTitle(const std::string& folder)
{
    // The data sets are numbered from 1, so entry 0 is not looked at. With two sets of the same
    // name the first gives the title.
    for (std::int32_t i = 1; i <= DataSetCount; ++i) {
        const core::DATASETPARA& dataSet = core::DataSetParas[static_cast<std::size_t>(i)];
        if (dataSet.Name == folder)
            return dataSet.Title;
    }
    return folder;
}

// Pages are looked up below base, but the links climb with "../..", so the two agree where the
// page being written lies two folders below base. An empty base leaves just the two Plesmar links.
void WriteContentsLinks(const std::string& folder, const std::string& base)
{
    if (PublishedIndexExists(folder, SuiteFileNames.KomplexeHeader))
        WriteHtmlLink(HtmlPage, "Plesmar Komplexe", "../../Plesmar/Komplexe/index.html");
    if (PublishedIndexExists(folder, SuiteFileNames.TypologieHeader))
        WriteHtmlLink(HtmlPage, "Plesmar Typologie", "../../Plesmar/Typologie/index.html");
    for (const std::string& name : ContentsFolders(base)) {
        // Plesmar is covered by the two fixed links above and gets no entry as an ordinary folder.
        if (name == "Plesmar")
            continue;
        // Encoded for the link only; the file checks below need the name as it is on disk. A
        // folder with both pages gets two links, the first under its data set's title, the second
        // under its folder name.
        const std::string target = "../../" + PercentEncode(name);
        if (core::FioFileExists(base + "/" + name + "/HTML/index.html"))
            WriteHtmlLink(HtmlPage, DataSetTitle(name), target + "/HTML/index.html");
        if (core::FioFileExists(base + "/" + name + "/Contents/HTML/index.html"))
            WriteHtmlLink(HtmlPage, name, target + "/Contents/HTML/index.html");
    }
}

}  // namespace

void WriteHtmlTitlePage(const std::string& caption, const std::string& fileName, const std::string& dataSetTitle)
{
    std::string name = fileName;
    RedOpenWriteStaged(name, HtmlPage);
    WriteHtmlHead(HtmlPage, "TitleFrame", false);
    const core::PROJECTPARA& project = core::ProjectPara;
    const std::string white = "<FONT color=#ffffff FACE=\"Times New Roman\" SIZE=\"+1\">";
    const std::string black = "<FONT COLOR=black FACE=\"Times New Roman\" SIZE=\"+1\">";
    // The elements must share one type for the list to be deduced, hence std::string around the
    // plain literals. The table has five columns: the caption cell spans the three rows, and each
    // row fills the other four, either as 1 + 3 or as four single cells.
    for (const std::string& line : {
             std::string("<CENTER>"),
             std::string("<TABLE WIDTH=\"100%\" BORDER=\"6\" BORDERCOLOR=RED>"),
             std::string("<TR bgcolor=#003366>"),
             "<TD ROWSPAN=3>" + white + "<B>" + CaptionMarkup(caption) + "</B></font></TD>",
             "<TD COLSPAN=1>" + white + "<B>Titel:</B></font></TD>",
             "<TD ALIGN=center COLSPAN=3>" + white + "<B>",
             HtmlEscape(project.ProjectName),
             std::string("</B></font></TD>"),
             std::string("</TR>"),
             std::string("<TR bgcolor=#eeeecc>"),
             "<TD ALIGN=left COLSPAN=1>" + black,
             std::string("Datensatz:</font></TD>"),
             "<TD ALIGN=center COLSPAN=3>" + black + HtmlEscape(dataSetTitle),
             std::string("</font></TD>"),
             std::string("</TR>"),
             std::string("<TR bgcolor=#E7E7FF>"),
             "<TD>" + black + "Autor:</TD><TD ALIGN=center>" + black,
             HtmlEscape(project.FirstPersonName),
             std::string("</TD>"),
             "<TD ALIGN=left>" + black + "Koordinator:</font></TD>",
             "<TD ALIGN=center>" + black + HtmlEscape(project.SecondPersonName),
             std::string("</TR>"),
             std::string("</TABLE>"),
             std::string("</CENTER>"),
         })
        WriteLine(HtmlPage, line);
    CloseHtmlPage(HtmlPage, 0);
}

void WriteHtmlFrameset(const std::string& fileName, const std::string& navigationPage, const std::string& titlePage,
                       int columnPercent, int rowPercent, const std::string& mainPage)
{
    // The frameset is written with bank 0 whatever bank is in use; the old value is put back after
    // the close for the caller's further files.
    const std::uint8_t saved = RedirectedBank;
    RedirectedBank = 0;
    std::string name = fileName;
    RedOpenWriteStaged(name, HtmlFrameset);
    // Taken before RedClose, while the slot still tells whether the file was opened. The path is
    // likewise worked out while bank 0 is in force, so that it names the file just written.
    const bool opened = HtmlFrameset.Slot != 0;
    const std::string path = RedWritePath(name);
    std::string rows;
    core::IntToZeroStr(rowPercent, 2, rows);
    // Begins with the quote that closes src, so it has to follow directly on a FrameSource. With
    // 25 for both percentages the title takes the upper quarter, and the navigation the left
    // quarter of the rest.
    const std::string frame = "\" marginwidth=\"10\" marginheight=\"10\" scrolling=\"auto\" frameborder=\"yes\">";
    for (const std::string& line : {
             std::string("<!-- frames -->"),
             "<frameset  rows=\"" + rows + "%,*\">   <frame name=\"TITLE\" src=\"" + FrameSource(titlePage) +
                 "\" marginwidth=\"0\" marginheight=\"0\" scrolling=\"NO\" frameborder=\"NO\" NORESIZE>",
             "     <frameset  cols=\"" + std::to_string(columnPercent) + "%,*\">",
             "        <frame name=\"NAV\" src=\"" + FrameSource(navigationPage) + frame,
             "        <frame name=\"MAIN\" src=\"" + FrameSource(mainPage) + frame,
             std::string("     </frameset>"),
             std::string("     </noframes>"),
             std::string("</frameset>"),
             std::string("</HTML>"),
             std::string(),
         })
        WriteLine(HtmlFrameset, line);
    RedClose(HtmlFrameset);
    RedirectedBank = saved;
    // Waits until the file is closed, because ReplaceIndexPage reads it back from disk. A frameset
    // that was not opened must not let an older file at that path replace the index.
    if (opened && core::FioFileExists(path))
        ReplaceIndexPage(path);
}

void WriteContentsPages()
{
    // The levels are stored from index 1, and the count is held to the table's limit so that the
    // loop cannot read past it. A count of 0 writes nothing.
    const std::int32_t count = std::min(DirectoryLevelCount, kMaxDirectoryLevels);
    const std::string caption = core::SuiteName + core::VersionText + " Build: " + core::BuildText + ", Inhalt";
    for (std::int32_t i = 1; i <= count; ++i) {
        const std::string& folder = DirectoryLevels[static_cast<std::size_t>(i)];
        std::string listing = folder + "." + SuiteFileNames.ContentsListing;
        const std::string frameset = folder + ".Contents.FrameSet.HTML";
        const std::string contents = folder + ".Contents.Contents.HTML";
        const std::string title = folder + ".Contents.Title.HTML";
        // A copy goes to RedWritePath, so listing keeps its dotted form for the page start and the
        // frameset below. For the folder "W1" the frameset is "W1.Contents.FrameSet.HTML".
        std::string listingPath = listing;
        const std::string base = BaseFolder(RedWritePath(listingPath));

        WriteHtmlTitlePage(caption, title, DirectoryNames[static_cast<std::size_t>(i)]);
        WriteHtmlPageStart(HtmlPage, listing, "Inhaltsverzeichnis", true, "#FF0088", 3);
        // The frameset merely names its three pages, so it can be written before the contents page
        // exists. The contents go into the navigation frame and the listing into the main one.
        WriteHtmlFrameset(frameset, contents, title, 25, 25, listing);
        std::string contentsName = contents;
        RedOpenWriteStaged(contentsName, HtmlPage);
        WriteHtmlHeading(HtmlPage, "Inhaltsverzeichnis", 3, "#FF0088");
        WriteContentsLinks(folder, base);
        CloseHtmlPage(HtmlPage, 0);
    }
}

void FinishHtmlPages()
{
    // Must come first: WriteContentsPages opens its title page in the same HtmlPage, so the last
    // page of the run has to be ended before that.
    CloseHtmlPage(HtmlPage, 0);
    WriteContentsPages();
}

}  // namespace browser
