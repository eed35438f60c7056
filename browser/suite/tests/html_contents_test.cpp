/*
 * Writes the title page, the frameset and the contents page into the test folder and compares them
 * as text once they are read back. Golden tests compare a page from its first to its last
 * character, while the others pick out single lines through the fixture's helpers. The writers
 * take much of their input from globals, such as the project record, the directory levels, the
 * data set records and the loaded redirection, so a test fills these before it calls a writer. The
 * last two tests run larger passes: WriteContentsPages over a small folder tree, and the stop that
 * follows a reported error.
 */
#include "browser/suite/html_contents.h"

#include "browser/suite/html_writer.h"
#include "browser/suite/project_file.h"
#include "browser/suite/redirect_templates.h"
#include "browser/suite/redirected_files.h"
#include "browser/suite/suite_arrays.h"
#include "browser/suite/suite_file_names.h"
#include "browser/suite/suite_log.h"
#include "browser/suite/tests/html_test_support.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

using namespace browser;
using namespace suite_testing;
namespace fs = std::filesystem;

namespace {

// Puts the same three names into the global project record before each test. The title page takes
// its cells "Titel", "Autor" and "Koordinator" from them, so a test that changes one and writes
// several pages has to put it back itself.
class HtmlContents : public HtmlTest {
protected:
    HtmlContents()
    {
        core::ProjectPara.ProjectName = "Projekt";
        core::ProjectPara.FirstPersonName = "Anna";
        core::ProjectPara.SecondPersonName = "Ben";
    }

    // The lines of a page that hold a link.
    std::vector<std::string> Links(const std::string& name) const
    {
        // Works line by line, which finds the links because the writer puts each one on a line of
        // its own that begins with "<H5". The order of the page is kept, so a comparison with this
        // list checks the order too.
        std::vector<std::string> links;
        std::istringstream page(Read(name));
        for (std::string line; std::getline(page, line);)
            if (line.starts_with("<H5"))
                links.push_back(line);
        return links;
    }

    // Text and target go in unchanged: the caller passes the text already escaped and the target
    // already percent-encoded, as they should appear in the page.
    static std::string Link(const std::string& text, const std::string& target)
    {
        return "<H5 ALIGN=LEFT><A HREF=\"" + target + "\" TARGET=\"_TOP\"><FONT COLOR=\"#008000\">" + text +
               "</A></H5>";
    }

    // The line of the title page that holds the caption.
    std::string CaptionLine(const std::string& caption)
    {
        WriteHtmlTitlePage(caption, "Title.HTML", "Set");
        std::istringstream page(Read("Title.HTML"));
        std::string line;
        // The body is empty because the condition does the work: it reads on until the line that
        // opens the caption's cell and leaves that line in the variable.
        while (std::getline(page, line) && !line.starts_with("<TD ROWSPAN=3>")) {
        }
        return line;
    }
};

// Opening font tags of the title page's cells, white for the dark first row and black for the two
// light rows below it. They end without a line feed, because some cells go on in the same line and
// others don't.
const std::string kWhite = "<FONT color=#ffffff FACE=\"Times New Roman\" SIZE=\"+1\">";
const std::string kBlack = "<FONT COLOR=black FACE=\"Times New Roman\" SIZE=\"+1\">";

}  // namespace

TEST_F(HtmlContents, TitlePageGoldenText)
{
    core::ProjectPara.ProjectName = "<b>Tom & Jerry</b> ü";
    // The caption has 23 characters and its last blank within the first 20 is the 15th, so the
    // break comes before "Nordhang". Project name and data set title carry markup characters and
    // umlauts, which must come out as entities.
    WriteHtmlTitlePage("Grabungen 2024 Nordhang", "Set1.Contents.Title.HTML", "Gräber \"Süd\"");
    // The footer's date and time are part of the expected text, so this holds only while the clock
    // the writer uses stands still. Line feeds count as well: some cells start their text on a new
    // line, others directly after the font tag.
    EXPECT_EQ(Read("Set1.Contents.Title.HTML"),
              "<HTML>\n<HEAD>\n  <TITLE>\"TitleFrame\"</TITLE>\n<META NAME=\"Author\" CONTENT=\"" +
                  std::string(kProduct) +
                  "\"<META NAME=\"GENERATOR\" CONTENT=\"WinVantrel\">\n</HEAD>\n"
                  "<CENTER>\n"
                  "<TABLE WIDTH=\"100%\" BORDER=\"6\" BORDERCOLOR=RED>\n"
                  "<TR bgcolor=#003366>\n"
                  "<TD ROWSPAN=3>" +
                  kWhite + "<B>Grabungen 2024<BR> Nordhang</B></font></TD>\n" + "<TD COLSPAN=1>" + kWhite +
                  "<B>Titel:</B></font></TD>\n" + "<TD ALIGN=center COLSPAN=3>" + kWhite +
                  "<B>\n"
                  "&lt;b&gt;Tom &amp; Jerry&lt;/b&gt; &uuml;\n"
                  "</B></font></TD>\n"
                  "</TR>\n"
                  "<TR bgcolor=#eeeecc>\n"
                  "<TD ALIGN=left COLSPAN=1>" +
                  kBlack +
                  "\n"
                  "Datensatz:</font></TD>\n"
                  "<TD ALIGN=center COLSPAN=3>" +
                  kBlack +
                  "Gr&auml;ber &quot;S&uuml;d&quot;\n"
                  "</font></TD>\n"
                  "</TR>\n"
                  "<TR bgcolor=#E7E7FF>\n"
                  "<TD>" +
                  kBlack + "Autor:</TD><TD ALIGN=center>" + kBlack +
                  "\n"
                  "Anna\n"
                  "</TD>\n"
                  "<TD ALIGN=left>" +
                  kBlack +
                  "Koordinator:</font></TD>\n"
                  "<TD ALIGN=center>" +
                  kBlack +
                  "Ben\n"
                  "</TR>\n"
                  "</TABLE>\n"
                  "</CENTER>\n"
                  "\n"
                  "<BR><P ALIGN=CENTER><I><FONT COLOR=\"#000000\"><FONT FACE=\"Times New Roman\" SIZE=\"-1\">" +
                  kProduct +
                  "\n"
                  "17.12.202609:00.</FONT><FONT FACE=\"Courier New\" SIZE=\"-1\"></I></P></PRE></BODY>\n"
                  "</HTML>\n");
}

TEST_F(HtmlContents, EveryNameOnTheTitlePageIsWrittenAsText)
{
    // Holds the four characters that HTML gives a meaning: the two angle brackets, the ampersand
    // and the double quote.
    const std::string name = "Anna <Ann> & \"Bea\"";
    const std::string text = "Anna &lt;Ann&gt; &amp; &quot;Bea&quot;";
    // The pointer to a member lets one loop put the name into a different field of the record on
    // each pass.
    struct Case {
        const char* field;
        std::string core::PROJECTPARA::*name;
    };
    const Case cases[] = {
        {"project", &core::PROJECTPARA::ProjectName},
        {"author", &core::PROJECTPARA::FirstPersonName},
        {"coordinator", &core::PROJECTPARA::SecondPersonName},
    };
    for (const Case& c : cases) {
        // The record is saved and restored within the pass, so that just one field holds the
        // marked-up name. Otherwise a field changed earlier could supply the escaped text and hide
        // that the current one is missing.
        const core::PROJECTPARA saved = core::ProjectPara;
        core::ProjectPara.*c.name = name;
        WriteHtmlTitlePage("Caption", "Title.HTML", "Set");
        core::ProjectPara = saved;
        const std::string page = Read("Title.HTML");
        // The line feed is part of the search because the page ends each of these names with one.
        EXPECT_NE(page.find(text + "\n"), std::string::npos) << c.field;
        // The raw name must be absent as well; finding the escaped form alone would not show that
        // the name isn't also written unescaped elsewhere.
        EXPECT_EQ(page.find(name), std::string::npos) << c.field;
    }
    // The data set's title reaches the writer as an argument and not through the record, so it is
    // checked apart from the loop.
    WriteHtmlTitlePage("Caption", "Title.HTML", name);
    EXPECT_NE(Read("Title.HTML").find(text + "\n"), std::string::npos) << "data set";
}

TEST_F(HtmlContents, ALongCaptionBreaksBeforeItsLastBlankUpToCharacter20)
{
    // A caption of more than 20 characters gets its break before the last blank among characters 2
    // to 20, and the blank stays after the tag. In the third case blanks stand at each even place,
    // so the 20th is taken. The umlaut case breaks at character 19, which is byte 22, so
    // characters are counted and not bytes. The case with "&" breaks at 18 of the plain text;
    // counted in the escaped text, the break would already come after "Jerry".
    const std::pair<std::string, std::string> cases[] = {
        {"Twenty char caption.", "Twenty char caption."},          // 20 characters: no break
        {"Elevenchars andfourteen12", "Elevenchars<BR> andfourteen12"},  // 25, the only blank the 12th
        {"a b c d e f g h i j k l", "a b c d e f g h i j<BR> k l"},
        {" NoBlankInTwoToTwenty x", " NoBlankInTwoToTwenty x"},  // blanks only at 1 and 22
        {"Gräber über Äckern und Wiesen", "Gr&auml;ber &uuml;ber &Auml;ckern<BR> und Wiesen"},
        {"Tom & Jerry <und> Co. KG", "Tom &amp; Jerry &lt;und&gt;<BR> Co. KG"},
    };
    for (const auto& [caption, markup] : cases)
        EXPECT_EQ(CaptionLine(caption), "<TD ROWSPAN=3>" + kWhite + "<B>" + markup + "</B></font></TD>") << caption;
}

TEST_F(HtmlContents, FramesetGoldenTextReplacesTheIndexPage)
{
    // An ordinary file named index.html is there beforehand, to show that the frameset replaces
    // it.
    Write("index.html", "old index\n");
    // The numbers are the width of the left column and the height of the top row in percent; 5 is
    // written with two digits as "05%". The blank in the title page's name becomes "%20", and the
    // slashes in the main page's name become "-", so the frame's source holds no path.
    WriteHtmlFrameset("Set1.Contents.FrameSet.HTML", "Set1.Contents.Contents.HTML", "a b.Contents.Title.HTML", 25, 5,
                      "/x/Set1.Listing.HTML");
    EXPECT_EQ(Read("index.html"),
              "<!-- frames -->\n"
              "<frameset  rows=\"05%,*\">   <frame name=\"TITLE\" src=\"a%20b.Contents.Title.HTML\" marginwidth=\"0\" "
              "marginheight=\"0\" scrolling=\"NO\" frameborder=\"NO\" NORESIZE>\n"
              "     <frameset  cols=\"25%,*\">\n"
              "        <frame name=\"NAV\" src=\"Set1.Contents.Contents.HTML\" marginwidth=\"10\" marginheight=\"10\" "
              "scrolling=\"auto\" frameborder=\"yes\">\n"
              "        <frame name=\"MAIN\" src=\"-x-Set1.Listing.HTML\" marginwidth=\"10\" marginheight=\"10\" "
              "scrolling=\"auto\" frameborder=\"yes\">\n"
              "     </frameset>\n"
              "     </noframes>\n"
              "</frameset>\n"
              "</HTML>\n"
              "\n");
    // The frameset's own name stays unused when it can go to index.html.
    EXPECT_FALSE(Exists("Set1.Contents.FrameSet.HTML"));
    EXPECT_TRUE(log->rows.empty());
}

TEST_F(HtmlContents, AnIndexPageThatIsNoFileIsLeftAlone)
{
    Write("mine.html", "mine\n");
    // First obstacle: index.html is a symbolic link, and writing through it would overwrite
    // mine.html.
    fs::create_symlink(Path("mine.html"), Path("index.html"));
    // Second obstacle: index.html is a folder. It lies in "pages", where the redirection below
    // sends names that begin with "Folder.", so both obstacles fit into one test.
    fs::create_directories(Path("pages/index.html"));
    Write("VANTREL.RED", "Folder.*=" + Path("pages") + "\n");
    LoadRedirection("VANTREL.RED", 0);

    WriteHtmlFrameset("Link.FrameSet.HTML", "n", "t", 25, 25, "m");
    WriteHtmlFrameset("Folder.FrameSet.HTML", "n", "t", 25, 25, "m");

    EXPECT_TRUE(fs::is_symlink(Path("index.html")));
    EXPECT_EQ(Read("mine.html"), "mine\n");
    // With index.html blocked, the frameset is written under the name that was passed in. The two
    // calls together leave two log rows.
    EXPECT_TRUE(Read("Link.FrameSet.HTML").starts_with("<!-- frames -->"));
    EXPECT_TRUE(fs::is_directory(Path("pages/index.html")));
    EXPECT_TRUE(Exists("pages/Folder.FrameSet.HTML"));
    EXPECT_EQ(log->rows.size(), 2U);
}

TEST_F(HtmlContents, ContentsPageLinksOnlyWhereIndexPagesExist)
{
    // The listings in "HTML", the contents pages in "Contents/HTML" of the
    // base folder, the published pages in "Plesmar" beside them.
    const std::string base = "publ/Proj";
    // The three specific patterns stand before "*.HTML", which their names fit too. Together they
    // put the listing into "HTML" and the contents pages into "Contents/HTML", two levels below
    // the base folder; the relative links expected further down depend on that depth.
    Write("VANTREL.RED", "*.Plesmar.Komplexe.Header.HTML=" + Path(base + "/Plesmar/Komplexe") +
                             "\n*.Plesmar.Typologie.Header.HTML=" + Path(base + "/Plesmar/Typologie") +
                             "\n*.Contents.Listing.001.HTML=" + Path(base + "/HTML") + "\n*.HTML=" +
                             Path(base + "/Contents/HTML") + "\n");
    LoadRedirection("VANTREL.RED", 0);
    SuiteFileNames.ContentsListing = "Contents.Listing.001.HTML";
    SuiteFileNames.KomplexeHeader = "Plesmar.Komplexe.Header.HTML";
    SuiteFileNames.TypologieHeader = "Plesmar.Typologie.Header.HTML";
    // Levels, directory names and data set records are filled from index 1 here. The level "Set1"
    // becomes the front part of the page names, as in "Set1.Contents.Title.HTML".
    DirectoryLevelCount = 1;
    DirectoryLevels[1] = "Set1";
    DirectoryNames[1] = "Funde";
    DataSetCount = 1;
    // Matches the folder "A" created below, whose link then shows this title. "B" has no record
    // and is shown under its folder name.
    core::DataSetParas[1].Name = "A";
    core::DataSetParas[1].Title = "Funde & Befunde";

    // Only the Komplexe page gets an index file, so the Typologie link has to be missing from the
    // result.
    Write(base + "/Plesmar/Komplexe/index.html", "");
    // The first three are to be linked: an index page in "HTML", one in "Contents/HTML", and a
    // folder name full of characters that need encoding. The rest must be left out: a hidden
    // folder, the two folders "Plesmar" and "Contents" of the project itself, and "C", which has
    // an HTML folder without an index page.
    for (const std::string page : {"A/HTML/index.html", "B/Contents/HTML/index.html", "a b#\"<\\/HTML/index.html",
                                   ".hidden/HTML/index.html", "Plesmar/HTML/index.html", "C/HTML/other.html",
                                   "Contents/HTML/index.html"})
        Write(base + "/" + page, "");
    // A second way to the same pages; if links were followed, "A" would be listed twice.
    fs::create_directory_symlink(Path(base + "/A"), Path(base + "/Linked"));

    WriteContentsPages();

    const std::string pages = base + "/Contents/HTML/";
    // The Plesmar link comes first, then the folders with capitals before small letters. Each link
    // text is escaped for HTML while its target is percent-encoded, so the same folder name
    // appears in two forms.
    EXPECT_EQ(Links(pages + "Set1.Contents.Contents.HTML"),
              (std::vector<std::string>{
                  Link("Plesmar Komplexe", "../../Plesmar/Komplexe/index.html"),
                  Link("Funde &amp; Befunde", "../../A/HTML/index.html"),
                  Link("B", "../../B/Contents/HTML/index.html"),
                  Link("a b#&quot;&lt;\\", "../../a%20b%23%22%3C%5C/HTML/index.html"),
              }));
    EXPECT_TRUE(Read(pages + "index.html").starts_with("<!-- frames -->"));
    EXPECT_TRUE(Read(pages + "Set1.Contents.Title.HTML").find("Funde") != std::string::npos);
    EXPECT_TRUE(Read(base + "/HTML/Set1.Contents.Listing.001.HTML").find(">Inhaltsverzeichnis") != std::string::npos);
    EXPECT_TRUE(Read(pages + "Set1.Contents.Contents.HTML").starts_with("<META NAME=\"Author\""));
    for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
        EXPECT_FALSE(entry.path().filename().string().ends_with(".part")) << entry.path();  // no staging file left
    // The streamed text is evaluated only if the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(log->rows.empty()) << log->Texts().front();
}

TEST_F(HtmlContents, TheStopAfterAnErrorFinishesTheRunsPagesThroughEndRun)
{
    Write("VANTREL.RED", "*.HTML=" + Path("publ/Contents/HTML") + "\n");
    LoadRedirection("VANTREL.RED", 0);
    SuiteFileNames.ContentsListing = "Contents.Listing.001.HTML";
    // Registers the function that completes the open pages; without it the stop would have no way
    // to reach the page writer.
    SetPageFinisher(FinishHtmlPages);
    RunInProgress = true;
    std::string name = "Run.HTML";
    // Opens the run's page staged and leaves it open, so the stop finds a half-written page to
    // finish.
    RedOpenWriteStaged(name, HtmlPage);
    WriteHtmlText(HtmlPage, "listing so far");
    DirectoryLevelCount = 1;
    DirectoryLevels[1] = "Set1";
    core::SuiteSettings.KillOnError = false;  // a report stops

    // Sets off the whole chain: the open page gets its end and is closed, then the contents pages
    // and the frameset are there. The call returns here, so the checks below can look at the
    // result.
    RedReportError("broken");

    // The run's page is finished with its end, the contents pages written,
    // and nothing is left open or staged.
    const std::string run = Read("publ/Contents/HTML/Run.HTML");
    // The text written before had no line feed, so the footer must begin with one.
    EXPECT_TRUE(run.starts_with("listing so far\n<BR><P ALIGN=CENTER>")) << run;
    EXPECT_TRUE(run.ends_with("</HTML>\n"));
    EXPECT_TRUE(Exists("publ/Contents/HTML/Set1.Contents.Contents.HTML"));
    EXPECT_TRUE(Exists("publ/Contents/HTML/Set1.Contents.Title.HTML"));
    EXPECT_TRUE(Read("publ/Contents/HTML/index.html").starts_with("<!-- frames -->"));
    EXPECT_FALSE(core::FioIsValid(HtmlPage));
    for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
        EXPECT_FALSE(entry.path().filename().string().ends_with(".part")) << entry.path();
    // The reported error is the only row; finishing the pages adds none.
    EXPECT_EQ(log->Texts(), std::vector<std::string>{"broken"});
}
