/*
 * Turns the text of a control file into a ControlFile and back, and holds the rules for the
 * versions and file names in it. ParseControlFile cuts the text into lines and each line into
 * fields at its tabs, and gives up at the first bad one with a sentence that names the line. The
 * pieces are views into the caller's text until they are copied into an entry, so that text has to
 * stay alive during the parse. Nothing is kept between calls.
 */
#include "entry/update/control_file.h"

#include "core/text_encoding.h"

#include <algorithm>
#include <charconv>
#include <set>

namespace entry::update {
namespace {

// The lines of text without their line ends; a last line without one counts.
std::vector<std::string_view> Lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    // An empty text gives no lines and a final line end adds none: "a\nb\n" gives "a" and "b". An
    // empty line in the middle is kept, and ParseControlFile refuses it as an entry.
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// Keeps empty parts, so there is always one part more than there are separators: "a//b" gives "a",
// "" and "b". The callers need this to count fields and to find empty name parts.
std::vector<std::string_view> Split(std::string_view line, char separator)
{
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = line.find(separator);
        parts.push_back(line.substr(0, at));
        if (at == std::string_view::npos)
            return parts;
        line.remove_prefix(at + 1);
    }
}

template <typename Number>
bool ParseNumber(std::string_view text, Number& value)
{
    // Twenty digits are enough for the largest 64-bit number. A smaller Number has its range
    // checked by from_chars, so "65536" fails as a version part; leading zeros pass.
    if (text.empty() || text.size() > 20)
        return false;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

bool IsSha256Text(std::string_view text)
{
    if (text.size() != 64)
        return false;
    // Upper-case digits are refused, so a digest has one spelling only.
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

}  // namespace

std::string VersionName(const UpdateVersion& version)
{
    return std::to_string(version[0]) + "." + std::to_string(version[1]) + "." + std::to_string(version[2]) + "." +
           std::to_string(version[3]);
}

std::optional<UpdateVersion> ParseVersion(std::string_view text)
{
    const std::vector<std::string_view> parts = Split(text, '.');
    // "5.0.0" gives three parts and "5.0.0.10." five, the last one empty; both are refused.
    if (parts.size() != 4)
        return std::nullopt;
    UpdateVersion version{};
    for (std::size_t i = 0; i < 4; ++i) {
        if (!ParseNumber(parts[i], version[i]))
            return std::nullopt;
    }
    return version;
}

bool IsNewer(const UpdateVersion& candidate, const UpdateVersion& installed)
{
    // Arrays compare from the front and the first difference decides, so major outweighs build;
    // equal versions are not newer.
    return candidate > installed;
}

std::string NameFault(std::string_view name)
{
    // The order matters: the name is quoted in a message only after the UTF-8 and control
    // character checks, and front() below needs a name that is not empty.
    if (name.empty())
        return "names no file.";
    if (!core::IsValidUtf8(name))
        return "names a file with bytes that are not UTF-8.";
    for (const unsigned char c : name) {
        if (c < 0x20 || c == 0x7F)
            return "names a file with a control character.";
    }
    const std::vector<std::string_view> parts = Split(name, '/');
    // ".." counts only as a whole part: "a..b" passes, "a/../b" does not, although it would stay
    // inside.
    if (name.front() == '/' || std::find(parts.begin(), parts.end(), "..") != parts.end())
        return "names a file outside the version's folder: " + std::string(name);
    for (const std::string_view part : parts) {
        if (part.empty() || part == ".")
            return "names a file with a part the control file does not allow (\".\" or an empty part): " +
                   std::string(name);
    }
    return {};
}

bool IsSafeRelativeName(std::string_view name)
{
    return NameFault(name).empty();
}

std::optional<ControlFile> ParseControlFile(std::string_view text, std::string& error)
{
    const std::vector<std::string_view> lines = Lines(text);
    ControlFile control;
    if (lines.empty() || !ParseVersion(lines.front())) {
        error = "The control file does not start with a version.";
        return std::nullopt;
    }
    control.version = *ParseVersion(lines.front());
    std::set<std::string_view> names;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string lineText = "Line " + std::to_string(i + 1) + " of the control file ";
        const std::vector<std::string_view> fields = Split(lines[i], '\t');
        ControlEntry entry;
        // The count is tested first because the other conditions index into fields.
        if (fields.size() != 4 || !ParseNumber(fields[1], entry.size) || !IsSha256Text(fields[2]) ||
            (fields[3] != "x" && fields[3] != "-")) {
            error = lineText + "is not a file entry.";
            return std::nullopt;
        }
        if (const std::string fault = NameFault(fields[0]); !fault.empty()) {
            error = lineText + fault;
            return std::nullopt;
        }
        // Names are compared byte by byte, so "A" and "a" are two files.
        if (!names.insert(fields[0]).second) {
            error = lineText + "names " + std::string(fields[0]) + " a second time.";
            return std::nullopt;
        }
        entry.name = fields[0];
        entry.sha256 = fields[2];
        entry.executable = fields[3] == "x";
        control.files.push_back(std::move(entry));
    }
    return control;
}

std::string FormatControlFile(const ControlFile& control)
{
    // Writes the entries unchecked; the text reads back only if the names and digests already
    // follow the format.
    std::string text = VersionName(control.version) + "\n";
    for (const ControlEntry& entry : control.files) {
        text += entry.name + "\t" + std::to_string(entry.size) + "\t" + entry.sha256 + "\t" +
                (entry.executable ? "x" : "-") + "\n";
    }
    return text;
}

}  // namespace entry::update
