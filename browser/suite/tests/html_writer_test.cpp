/*
 * Pins the text that the page writer produces, from single escapes up to a whole page with banner,
 * heading and footer. Small pieces are written through the fixture into a throw-away file, while
 * whole pages go through the global HtmlPage, which a banner or page start opens and CloseHtmlPage
 * ends. Until that close the new text is not visible under the page's name. Several tests also
 * count the log rows, to tell a quiet skip from a reported failure.
 */
#include "browser/suite/html_writer.h"

#include "browser/suite/redirected_files.h"
#include "browser/suite/tests/html_test_support.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace browser;
using namespace suite_testing;
namespace fs = std::filesystem;

namespace {

// Adds a helper for page fragments and the two texts that the golden comparisons share.
class HtmlWriter : public HtmlTest {
protected:
    // What write puts into a fresh page.
    template <typename Write>
    std::string Page(Write write)
    {
        // Each call uses a new file variable and rewrites the same file, so nothing carries over
        // from an earlier call. The file is closed before it is read, and closed plainly, so no
        // footer gets into the result.
        core::FileM2 page;
        core::FioRewrite(Path("page.HTML"), page);
        write(page);
        core::FioClose(page);
        return Read("page.HTML");
    }

    // A std::string copy of the constant, so that it can be joined to literals with "+". It must
    // stay declared before the heading, which is built from it, since members are initialised in
    // the order of their declaration.
    const std::string product = kProduct;
    const std::string heading =
        "<META NAME=\"Author\" CONTENT=\"" + product +
        "\"<META NAME=\"GENERATOR\" CONTENT=\"Mozilla/3.04Gold (Win95; I) [Netscape]\">\n"
        "</HEAD>\n"
        "<BODY TEXT=\"#000000\" BGCOLOR=\"#FFFFFF\" LINK=\"#0000EE\" VLINK=\"#551A8B\" ALINK=\"#FF0000\">\n";
};

}  // namespace

TEST_F(HtmlWriter, EntityTableNamesTheAccentedLettersAndTouchesNothingElse)
{
    // "&" and "<" stay as they are, so the function can run over text that already holds markup.
    // The signs × and ÷ lie among the accented letters in the character set but are not named, and
    // a byte that is no valid UTF-8 passes through unchanged.
    const std::pair<std::string, std::string> cases[] = {
        {"Grüße aus Köln", "Gr&uuml;&szlig;e aus K&ouml;ln"},
        {"ÀÁÆÇÐÑØÝÞàæðøýþÿ", "&Agrave;&Aacute;&AElig;&Ccedil;&ETH;&Ntilde;&Oslash;&Yacute;&THORN;&agrave;&aelig;"
                            "&eth;&oslash;&yacute;&thorn;&yuml;"},
        {"® © ™", "&reg; &copy; &trade;"},
        {"a & b < c × d ÷ e", "a & b < c × d ÷ e"},
        {"€ ¿ \xff", "€ ¿ \xff"},
        {"", ""},
    };
    for (const auto& [text, named] : cases) {
        // The function changes its argument in place, hence the copy.
        std::string s = text;
        HtmlEntities(s);
        EXPECT_EQ(s, named) << text;
    }
}

TEST_F(HtmlWriter, TextIsWrittenAsAscii)
{
    // Tags pass through and letters with a name get it. Other characters beyond ASCII become
    // decimal references: × is U+00D7, which is 215, and € is U+20AC, which is 8364. The invalid
    // byte turns into 65533, the replacement character U+FFFD.
    EXPECT_EQ(Page([](core::FileM2& page) { WriteHtmlText(page, "<B>Süd × 3 € \xff</B>"); }),
              "<B>S&uuml;d &#215; 3 &#8364; &#65533;</B>");
}

TEST_F(HtmlWriter, EscapingAndEncodingOfNames)
{
    EXPECT_EQ(HtmlEscape("<b>Tom & \"Jerry\"</b>"), "&lt;b&gt;Tom &amp; &quot;Jerry&quot;&lt;/b&gt;");
    // Letters, digits and "-", "_", ".", "~" are kept, as the next check shows; other bytes become
    // "%" and two hex digits.
    EXPECT_EQ(PercentEncode("a b#\"<"), "a%20b%23%22%3C");
    EXPECT_EQ(PercentEncode("Set-1_a.x~"), "Set-1_a.x~");
    // Encoding works on bytes, so ü gives two groups, C3 and BC. The slash is encoded too, so a
    // name can't add a level to a path.
    EXPECT_EQ(PercentEncode("ü/../"), "%C3%BC%2F..%2F");
}

TEST_F(HtmlWriter, LinkStandsOnALineOfItsOwn)
{
    EXPECT_EQ(Page([](core::FileM2& page) {
                  WriteHtmlText(page, "x");
                  // The text is escaped by the writer, but the target is taken as it is: "%20" is
                  // not encoded a second time. The "x" before it has no line feed, so the link
                  // must add one.
                  WriteHtmlLink(page, "Tom & Jerry", "../../a%20b/HTML/index.html");
              }),
              "x\n<H5 ALIGN=LEFT><A HREF=\"../../a%20b/HTML/index.html\" TARGET=\"_TOP\"><FONT COLOR=\"#008000\">"
              "Tom &amp; Jerry</A></H5>\n");
}

TEST_F(HtmlWriter, HeadAndHeadingGoldenTexts)
{
    // The last argument decides whether the head is followed by "<PRE>"; the next check covers the
    // case without it.
    EXPECT_EQ(Page([](core::FileM2& page) { WriteHtmlHead(page, "Tom & Jerry", true); }),
              "<HTML>\n"
              "<HEAD>\n"
              "  <TITLE>\"Tom &amp; Jerry\"</TITLE>\n"
              "<META NAME=\"Author\" CONTENT=\"" +
                  product +
                  "\"<META NAME=\"GENERATOR\" CONTENT=\"WinVantrel\">\n"
                  "</HEAD>\n"
                  "<PRE>\n");
    EXPECT_EQ(Page([](core::FileM2& page) { WriteHtmlHead(page, "T", false); }).ends_with("</HEAD>\n"), true);
    // A negative size is written with its own sign, while the page start below gets a "+" before
    // its positive sizes.
    EXPECT_EQ(Page([](core::FileM2& page) { WriteHtmlHeading(page, "Gräber <1>", -2, "#FF0088"); }),
              heading +
                  "<H1 ALIGN=CENTER><FONT COLOR=\"#FF0088\"><FONT FACE=\"Times New Roman\" SIZE=\"-2\">"
                  "Gr&auml;ber &lt;1&gt;</FONT></H1> <FONT FACE=\"Courier New\" SIZE=\"-1\">\n");
}

TEST_F(HtmlWriter, PageStartWithBannerGoldenText)
{
    // The logo's source lies in the program folder, the banner in the test folder. "%Version%" in
    // the banner stands for the product text, which is put in already escaped.
    Write("prog/Files/Images/Vantrel.Logo.Jif", "GIF89a logo");
    Write("Vantrel.Banner.HTML", "<P>%Version%</P>\n<IMG SRC=\"Images/Vantrel.Logo.Jif\">\n");

    // Banner, product heading, rule and title follow one another; colour and size apply to the
    // title only, and the product keeps its own.
    WriteHtmlPageStart(HtmlPage, "Listing.HTML", "Inhalt & mehr", true, "#008000", 4);

    EXPECT_EQ(Read("Listing.HTML"),
              "<P>" + product + "</P>\n<IMG SRC=\"Images/Vantrel.Logo.Jif\">\n" + heading +
                  "<H1 ALIGN=CENTER><FONT COLOR=\"#FF0088\"><FONT FACE=\"Times New Roman\" SIZE=\"+3\">" + product +
                  "</FONT></H1> <FONT FACE=\"Courier New\" SIZE=\"-1\">\n"
                  "\n"
                  "\n"
                  "<HR WIDTH=\"100%\">\n"
                  "<H1 ALIGN=LEFT><FONT COLOR=\"#008000\"><FONT FACE=\"Times New Roman\" SIZE=\"+4\">Inhalt &amp; mehr\n"
                  "</FONT></H1> <FONT FACE=\"Courier New\" SIZE=\"-1\">\n"
                  "\n"
                  "<BR><P ALIGN=CENTER><I><FONT COLOR=\"#000000\"><FONT FACE=\"Times New Roman\" SIZE=\"-1\">" +
                  product +
                  "\n"
                  "17.12.202609:00.</FONT><FONT FACE=\"Courier New\" SIZE=\"-1\"></I></P></PRE></BODY>\n"
                  "</HTML>\n");
    // The logo is copied beside the page, because the banner refers to it by a relative path.
    EXPECT_EQ(Read("Images/Vantrel.Logo.Jif"), "GIF89a logo");
    EXPECT_FALSE(core::FioIsValid(HtmlPage));  // closed
    EXPECT_TRUE(log->rows.empty());
}

TEST_F(HtmlWriter, AMissingLogoAndBannerAreSkippedWithoutAWord)
{
    // Neither file exists, yet the page is opened all the same and holds just the footer once
    // closed. Not even an empty image folder is created.
    WriteHtmlBanner(HtmlPage, "Listing.HTML");
    CloseHtmlPage(HtmlPage, 0);
    EXPECT_TRUE(Read("Listing.HTML").starts_with("\n<BR><P ALIGN=CENTER>"));
    EXPECT_FALSE(Exists("Images"));
    EXPECT_TRUE(log->rows.empty());
}

TEST_F(HtmlWriter, TheLogoNeverLeavesThePagesFolder)
{
    Write("prog/Files/Images/Vantrel.Logo.Jif", "logo");
    fs::create_directories(Path("pages"));
    fs::create_directories(Path("elsewhere"));
    // The image folder beside the page is a link that leads out of "pages", so a copied logo would
    // end up in "elsewhere".
    fs::create_directory_symlink(Path("elsewhere"), Path("pages/Images"));
    Write("VANTREL.RED", "*.HTML=" + Path("pages") + "\n");
    LoadRedirection("VANTREL.RED", 0);

    WriteHtmlBanner(HtmlPage, "Listing.HTML");
    CloseHtmlPage(HtmlPage, 0);
    // Only the logo is given up, with one log row; the page itself is still written.
    EXPECT_TRUE(Exists("pages/Listing.HTML"));
    EXPECT_FALSE(Exists("elsewhere/Vantrel.Logo.Jif"));
    EXPECT_EQ(log->rows.size(), 1U);
}

TEST_F(HtmlWriter, ClosingRestoresTheCloseMode)
{
    std::string name = "Listing.HTML";
    RedOpenWrite(name, HtmlPage);
    // Differs from the 0 passed to the close, so the check notices if the global is left at the
    // argument's value.
    RedirectedBank = 2;
    CloseHtmlPage(HtmlPage, 0);
    EXPECT_EQ(RedirectedBank, 2);
    EXPECT_FALSE(core::FioIsValid(HtmlPage));
    EXPECT_TRUE(Read("Listing.HTML").ends_with("</HTML>\n"));
}

TEST_F(HtmlWriter, APageAppearsOnlyWhenClosedAndAFailedOneLeavesThePageBefore)
{
    std::string banner;
    // Each line comes to at least 57 bytes once the product text is in, so the banner exceeds
    // 5,700 bytes, far more than the limit of 1,000 set below.
    for (int line = 0; line < 100; ++line)
        banner += "<P>banner line " + std::to_string(line) + " %Version%</P>\n";
    Write("Vantrel.Banner.HTML", banner);
    Write("Listing.HTML", "old page\n");

    WriteHtmlBanner(HtmlPage, "Listing.HTML");
    // The new page is under way here, but a reader still gets the old one.
    EXPECT_EQ(Read("Listing.HTML"), "old page\n");
    CloseHtmlPage(HtmlPage, 0);
    const std::string complete = Read("Listing.HTML");
    EXPECT_TRUE(complete.starts_with("<P>banner line 0 ")) << complete;
    EXPECT_TRUE(complete.ends_with("</HTML>\n"));
    EXPECT_FALSE(Exists(".Listing.HTML.part"));

    {
        // The inner block ends the life of this object before the files are checked.
        const FileSizeLimit full(1000);  // the disk fills up within the banner
        WriteHtmlPageStart(HtmlPage, "Listing.HTML", "Inhalt", true, "#008000", 4);
    }
    EXPECT_EQ(Read("Listing.HTML"), complete);
    EXPECT_FALSE(Exists(".Listing.HTML.part"));
    // Stops the test here if there is no row, since the next line reads the first one.
    ASSERT_EQ(log->rows.size(), 1U);
    EXPECT_TRUE(log->Texts()[0].starts_with("file..Listing.HTML not written")) << log->Texts()[0];
}
