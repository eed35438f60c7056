/*
 * Builds the HTML pages of the result listings line by line in a core::FileM2. Titles, headings
 * and message texts pass HtmlEscape before they are joined with markup; WriteLine then hands the
 * joined line to WriteHtmlText, which turns what is beyond ASCII into entities or numeric
 * references, and ends it with WriteHtmlLineEnd. WriteHtmlBanner opens a page, WriteHtmlPageStart
 * calls it on request and finishes the page, and CloseHtmlPage writes the page end before it
 * closes. RedirectedBank is shared with the redirected file code, so CloseHtmlPage puts the old
 * value back.
 */
#include "browser/suite/html_writer.h"

#include "browser/suite/redirect_templates.h"
#include "browser/suite/redirected_files.h"
#include "browser/suite/suite_log.h"
#include "browser/suite/suite_messages.h"
#include "core/current_folder.h"
#include "core/errors.h"
#include "core/my_lib.h"
#include "core/redirection.h"
#include "core/safe_files.h"
#include "core/suite_records.h"
#include "core/text_encoding.h"
#include "core/version_strings.h"

#include <array>
#include <cstdlib>
#include <filesystem>

namespace browser {
namespace {

// The entities of U+00C0 .. U+00FF; "" for the two signs that have none here.
constexpr std::array<const char*, 64> kLatinEntities = {
    "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",
    "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde",
    "Ouml",   "",       "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",  "agrave",
    "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",
    "igrave", "iacute", "icirc",  "iuml",   "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",
    "",       "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
};

// Gives the bare entity name, without ampersand and semicolon, or nullptr when the character has
// none; the empty strings of the table are turned into nullptr so that callers need one test only.
const char* EntityOf(char32_t cp)
{
    if (cp >= 0xC0 && cp <= 0xFF) {
        // The table starts at U+00C0: U+00E4 takes index 0xE4 - 0xC0 = 36, "auml", and U+00D7
        // takes index 23, which is empty.
        const char* name = kLatinEntities[cp - 0xC0];
        return *name != '\0' ? name : nullptr;
    }
    switch (cp) {
    case 0xAE: return "reg";
    case 0xA9: return "copy";
    case 0x2122: return "trade";
    default: return nullptr;
    }
}

void Log(const std::string& text)
{
    LogWrite(text);
    LogLn();
}

// "+" or "-" and the amount of size.
std::string Size(int size)
{
    return (size < 0 ? "-" : "+") + std::to_string(std::abs(size));
}

// A line of markup joined with escaped texts, and its line end.
void WriteLine(core::FileM2& page, std::string_view text)
{
    WriteHtmlText(page, text);
    WriteHtmlLineEnd(page);
}

// Copies the suite's logo to "Images" below the folder of the page at pagePath.
void CopyLogo(const std::string& pagePath)
{
    const std::string& programFolder = core::SuiteSettings.ProgDir;
    if (programFolder.empty())
        return;
    const std::string source = programFolder + "/Files/Images/" + kLogoName;
    if (!core::FioFileExists(source))
        return;
    const std::string folder = std::filesystem::path(core::ResolvePath(pagePath)).parent_path().string();
    std::string target = folder + "/Images/" + kLogoName;
    core::CleanFileName(target);  // as the copy names it
    // The test has to follow CleanFileName, since that call can change the path; on a path outside
    // the folder only the log gets an entry and the page goes on.
    if (!core::IsBelow(folder, target)) {
        Log(target + " lies outside the page's folder, the logo is not copied");
        return;
    }
    try {
        RedCopyWithDirectories(source, target);
    } catch (const core::KorvaneError& error) {
        Log(error.what());
    }
}

}  // namespace

void HtmlEntities(std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        // NextCodePoint moves i past the whole character, so start keeps its first byte; a
        // character without an entity is copied as its original bytes from start to i.
        const std::size_t start = i;
        const char32_t cp = core::NextCodePoint(text, i);
        if (const char* entity = EntityOf(cp); entity != nullptr)
            out.append("&").append(entity).append(";");
        else
            out.append(text, start, i - start);
    }
    text = std::move(out);
}

std::string HtmlEscape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // One pass over the input, so the ampersand of an inserted entity is not escaped again: "a<b"
    // gives "a&lt;b". A text that is already escaped must not come here a second time, "&lt;"
    // would become "&amp;lt;".
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c; break;
        }
    }
    return out;
}

std::string PercentEncode(std::string_view name)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : name) {
        // The shift and the table index below need an unsigned value; a plain char can be
        // negative. The byte 0xE4 gives 0x0E and 0x04, so "%E4"; a blank (0x20) gives "%20".
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                           (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

std::string ProductText()
{
    std::string text;
    core::VersionLine(text);
    return text;
}

void WriteHtmlText(core::FileM2& page, std::string_view text)
{
    // Named entities come first; only characters without a name reach the numeric form in the
    // loop, as U+20AC becomes "&#8364;". ASCII bytes pass unchanged, markup included, so callers
    // must have escaped their texts already.
    std::string named(text);
    HtmlEntities(named);
    std::string out;
    out.reserve(named.size());
    for (std::size_t i = 0; i < named.size();) {
        if (static_cast<unsigned char>(named[i]) < 0x80) {
            out += named[i++];
            continue;
        }
        out += "&#" + std::to_string(static_cast<std::uint32_t>(core::NextCodePoint(named, i))) + ";";
    }
    core::FioWriteStr(page, out);
    RedNoteWrite(page);
}

void WriteHtmlLineEnd(core::FileM2& page)
{
    core::FioIOFailed(page);  // the result of this write alone
    core::FioWriteLn(page);
    RedNoteWrite(page);
}

void WriteHtmlLink(core::FileM2& page, const std::string& text, const std::string& target)
{
    WriteHtmlLineEnd(page);
    WriteLine(page, "<H5 ALIGN=LEFT><A HREF=\"" + HtmlEscape(target) + "\" TARGET=\"_TOP\"><FONT COLOR=\"#008000\">" +
                        HtmlEscape(text) + "</A></H5>");
}

void WriteHtmlHead(core::FileM2& page, const std::string& title, bool withPre)
{
    WriteLine(page, "<HTML>");
    WriteLine(page, "<HEAD>");
    WriteLine(page, "  <TITLE>\"" + HtmlEscape(title) + "\"</TITLE>");
    WriteLine(page, "<META NAME=\"Author\" CONTENT=\"" + HtmlEscape(ProductText()) + "\"" +
                        "<META NAME=\"GENERATOR\" CONTENT=\"WinVantrel\">");
    WriteLine(page, "</HEAD>");
    if (withPre)
        WriteLine(page, "<PRE>");
}

void WriteHtmlHeading(core::FileM2& page, const std::string& text, int size, const std::string& colour)
{
    WriteLine(page, "<META NAME=\"Author\" CONTENT=\"" + HtmlEscape(ProductText()) + "\"" +
                        "<META NAME=\"GENERATOR\" CONTENT=\"Mozilla/3.04Gold (Win95; I) [Netscape]\">");
    WriteLine(page, "</HEAD>");
    WriteLine(page, "<BODY TEXT=\"#000000\" BGCOLOR=\"#FFFFFF\" LINK=\"#0000EE\" VLINK=\"#551A8B\" ALINK=\"#FF0000\">");
    WriteLine(page, "<H1 ALIGN=CENTER><FONT COLOR=\"" + HtmlEscape(colour) +
                        "\"><FONT FACE=\"Times New Roman\" SIZE=\"" + Size(size) + "\">" + HtmlEscape(text) +
                        "</FONT></H1> <FONT FACE=\"Courier New\" SIZE=\"-1\">");
}

void WriteHtmlBanner(core::FileM2& page, std::string fileName)
{
    RedOpenWriteStaged(fileName, page);
    if (page.Slot == 0)
        return;  // reported by the open
    // The logo's folder is derived from the opened page's own name, so this has to come after the
    // open.
    CopyLogo(page.Name);
    std::string banner = kBannerTemplateName;
    if (!core::FindRedirected(banner))
        return;
    const std::string version = HtmlEscape(ProductText());
    for (std::string line : ReadRedirectedLines(banner, kMaxBannerLines)) {
        core::ReplaceAll(line, "%Version%", version);
        WriteLine(page, line);
    }
}

void WriteHtmlPageStart(core::FileM2& page, const std::string& fileName, const std::string& heading, bool withBanner,
                        const std::string& colour, int size)
{
    // Without the banner nothing opens the page here, so the caller must have done it.
    if (withBanner)
        WriteHtmlBanner(page, fileName);
    WriteHtmlHeading(page, ProductText(), 3, "#FF0088");
    WriteHtmlLineEnd(page);
    WriteHtmlLineEnd(page);
    WriteLine(page, "<HR WIDTH=\"100%\">");
    WriteLine(page, "<H1 ALIGN=LEFT><FONT COLOR=\"" + HtmlEscape(colour) + "\"><FONT FACE=\"Times New Roman\" SIZE=\"" +
                        Size(size) + "\">" + HtmlEscape(LookupMessage(29, 10)) + HtmlEscape(heading));
    WriteLine(page, "</FONT></H1> <FONT FACE=\"Courier New\" SIZE=\"-1\">");
    // This also writes the page end and closes the file, so nothing more can be added to the page
    // through this open.
    CloseHtmlPage(page, 0);
}

void WriteHtmlPageEnd(core::FileM2& page)
{
    std::string date;
    std::string time;
    // Date and time come from one reading of the clock, so they belong together even at midnight.
    core::GetDateTimeStrings(SuiteNow(), date, time);
    WriteHtmlLineEnd(page);
    WriteLine(page, "<BR><P ALIGN=CENTER><I><FONT COLOR=\"#000000\"><FONT FACE=\"Times New Roman\" SIZE=\"-1\">" +
                        HtmlEscape(LookupMessage(29, 4)) + HtmlEscape(ProductText()));
    WriteLine(page, date + HtmlEscape(LookupMessage(29, 5)) + time.substr(0, 5) + "." +
                        "</FONT><FONT FACE=\"Courier New\" SIZE=\"-1\"></I></P></PRE></BODY>");
    WriteLine(page, "</HTML>");
}

void CloseHtmlPage(core::FileM2& page, std::uint8_t mode)
{
    // The mode is in force for the page end as well as for RedClose, and the previous value
    // returns afterwards, so other redirected files keep their mode. RedClose runs even for a page
    // that is not open; only the page end is left out then.
    const std::uint8_t saved = RedirectedBank;
    RedirectedBank = mode;
    if (core::FioIsValid(page))
        WriteHtmlPageEnd(page);
    RedClose(page);
    RedirectedBank = saved;
}

}  // namespace browser
