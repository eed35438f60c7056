#pragma once
// The suite's writer of HTML pages for the result listings of its analyses:
// the texts, links, head, heading and banner of a page and its end with a
// date stamp. The title page, the frameset and the contents pages built from
// these are in html_contents.h.
//
// Pages are opened through the redirection table under plain names, never
// through a symbolic link, so a page stays in the folder the table gives it.
// A page is staged (RedOpenWriteStaged): it appears, complete, in one atomic
// step when it is closed, and a page whose writing failed leaves the one
// before it as it was. Every text that is not markup of this module (titles,
// names, captions, headings, the version text, message texts) is escaped
// ("&", "<", ">", '"') before it is joined with the markup; everything written
// passes the entity table, and the characters beyond ASCII it leaves are
// written as numeric references, so a page is plain ASCII and needs no
// character set.
//
// The page formats and their German texts are those of the suite's pages,
// whose readers know them.
//
// GUI thread only.

#include "core/fio.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace browser {

// The page being written.
inline core::FileM2 HtmlPage;

inline constexpr const char* kBannerTemplateName = "Vantrel.Banner.HTML";
inline constexpr const char* kLogoName = "Vantrel.Logo.Jif";
inline constexpr int kMaxBannerLines = 2000;

// Replaces each of the 65 characters with a named entity of HTML 4 by it:
// U+00C0 to U+00FF but the multiplication and division signs ("&Agrave;" ..
// "&yuml;"), U+00AE "&reg;", U+00A9 "&copy;" and U+2122 "&trade;". Nothing
// else is touched (neither "&" nor "<").
void HtmlEntities(std::string& text);
// "&" "&amp;", "<" "&lt;", ">" "&gt;", '"' "&quot;".
std::string HtmlEscape(std::string_view text);
// Every byte but the letters, digits, "-", ".", "_" and "~" as "%" and two
// upper-case hexadecimal digits.
std::string PercentEncode(std::string_view name);

// The product text of the pages (core::VersionLine).
std::string ProductText();

// text through the entity table, other characters beyond ASCII as "&#n;",
// without a line end. A failed write marks a staged page (RedNoteWrite), as
// in WriteHtmlLineEnd.
void WriteHtmlText(core::FileM2& page, std::string_view text);
void WriteHtmlLineEnd(core::FileM2& page);
// On a line of its own: an H5 link to target (a URL made of encoded names,
// escaped here) with the text (escaped here), in green.
void WriteHtmlLink(core::FileM2& page, const std::string& text, const std::string& target);
// "<HTML>", "<HEAD>", the title, the author and generator lines, "</HEAD>",
// and "<PRE>" when withPre.
void WriteHtmlHead(core::FileM2& page, const std::string& title, bool withPre);
// The rest of a head, the body and the first heading: text in the colour,
// Times New Roman of the size ("+" or "-" and its amount).
void WriteHtmlHeading(core::FileM2& page, const std::string& text, int size, const std::string& colour);
// Opens fileName as the page (staged), copies the suite's logo (SuiteSettings.ProgDir
// + "/Files/Images/Vantrel.Logo.Jif") to "Images" below the page's folder
// (a missing logo is skipped without a word; a folder "Images" that leads out
// of the page's folder is refused) and writes the banner template's lines
// (at most 2000) with "%Version%" made the product text; a missing template
// gives no banner lines, without a word.
void WriteHtmlBanner(core::FileM2& page, std::string fileName);
// The banner when withBanner (which opens the page; otherwise the page is
// written as it is), the product heading, a rule and the heading in colour
// and size, then CloseHtmlPage with mode 0.
void WriteHtmlPageStart(core::FileM2& page, const std::string& fileName, const std::string& heading, bool withBanner,
                        const std::string& colour, int size);
// The page end: messages 29/4 and 29/5 with the product text and the date
// and time of the suite's clock ("dd.mm.yyyy" and "hh:mm.").
void WriteHtmlPageEnd(core::FileM2& page);
// When the page is open: the page end, then RedClose with RedirectedBank set
// to mode (restored afterwards).
void CloseHtmlPage(core::FileM2& page, std::uint8_t mode);

}  // namespace browser
