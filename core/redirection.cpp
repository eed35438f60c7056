/*
 * Loads pattern-to-folder entries into module-wide arrays and finds the folder that holds a given
 * file name. LoadRedirection decides which file to read, ReadRedirectionFile keeps its usable
 * lines, and AppendEntries splits them into entries behind those of earlier files. A lookup runs
 * from FindRedirected through LookupRedirection to FindInDir and leaves its answer in
 * RedirectedDir, FoundPath and Found, which the next lookup overwrites. Once UseRedirection is
 * set, the name of a redirection file may itself be looked up this way, so loading one can change
 * those results too.
 */
#include "core/redirection.h"

#include "core/mem_file.h"
#include "core/messages.h"
#include "core/pattern_matcher.h"
#include "core/text_encoding.h"

#include <algorithm>
#include <string_view>

namespace core {

std::array<std::string, kMaxRedirections + 1> RedirectionNames;
std::array<std::string, kMaxRedirections + 1> RedirectionValues;
std::uint16_t RedirectionCount = 0;
std::array<std::string, kMaxRedirections + 1> RedirectionLines;
std::int32_t RedirectionLineCount = 0;
bool UseRedirection = false;
std::string CurrentRedirectionFile;
std::string RedirectedDir;
std::string FoundPath;
bool Found = false;

namespace {

// The folder a matching entry gives when no entry matched: never a real
// folder, so nothing is looked for on the disk.
constexpr std::string_view kNoRedirection = ".;";

// Appends the entries of the kept lines; answers false when the table was
// full and some were left out.
bool AppendEntries()
{
    RedirectedDir.clear();
    bool complete = true;
    for (int k = 1; k <= RedirectionLineCount; ++k) {
        const std::string& line = RedirectionLines[static_cast<std::size_t>(k)];
        // Lines without "=" are passed over before the limit is tested, so a full table counts as
        // incomplete only when a real entry is left out.
        const auto equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        if (RedirectionCount >= kMaxRedirections) {
            complete = false;
            break;
        }
        const std::size_t i = ++RedirectionCount;
        // Only the first "=" splits: "*.CSV = data = old" gives the pattern "*.CSV" and the folder
        // "data = old".
        std::vector<std::string> parts = SplitEqualsLine(line, 2);
        RedirectionNames[i] = std::move(parts[0]);
        RedirectionValues[i] = std::move(parts[1]);
    }
    return complete;
}

}  // namespace

void ReadRedirectionFile(const std::string& fileName, const std::string& readFrom)
{
    RedirectionLineCount = 0;
    MemFile file;
    MemOpen(readFrom.empty() ? fileName : readFrom, file);
    bool complete = true;
    std::string line;
    try {
        do {
            MemReadLine(file, line);
            // In a do-while, continue goes on to the Eof test, so a skipped last line still ends
            // the loop.
            if (line.empty() || line.starts_with("(*"))
                continue;
            if (RedirectionLineCount >= kMaxRedirections) {
                complete = false;
                continue;
            }
            RedirectionLines[static_cast<std::size_t>(++RedirectionLineCount)] = line;
        } while (!file.Eof);
        // AppendEntries stands first so that it runs even when lines were already dropped; with
        // the operands swapped, a false complete would skip it and the kept lines would give no
        // entries.
        complete = AppendEntries() && complete;
        // The count includes entries of earlier files, so a file that adds none still becomes the
        // current one when the table is not empty.
        if (RedirectionCount != 0) {
            UseRedirection = true;
            CurrentRedirectionFile = fileName;
        }
    } catch (...) {
        MemClose(file);
        throw;
    }
    MemClose(file);
    if (!complete)
        ShowMessage("Redirection table full: entries after " + std::to_string(kMaxRedirections) + " in " + fileName +
                    " were ignored");
}

void SplitRedirectionLines()
{
    // The kept lines stay after a read, so a call following ReadRedirectionFile appends the same
    // entries again. A full table is not reported here.
    AppendEntries();
}

std::vector<std::string> SplitEqualsLine(std::string_view line, std::size_t count)
{
    std::vector<std::string> parts(std::max<std::size_t>(count, 1));
    std::size_t begin = 0;
    // With count 3, "a = b" gives "a", "b" and an empty part: the second search finds no "=",
    // begin becomes npos and the loop ends.
    for (std::size_t k = 0; k < parts.size() && begin != std::string_view::npos; ++k) {
        const bool last = k + 1 == parts.size();
        const std::size_t equals = last ? std::string_view::npos : line.find('=', begin);
        const std::string_view part = line.substr(begin, equals == std::string_view::npos ? equals : equals - begin);
        // The cut comes before the trimming, so blanks right after the "=" use up part of the 256
        // characters.
        parts[k] = last ? FirstCharacters(part, kMaxRedirectionFolderLength) : std::string(part);
        TrimBlanks(parts[k]);
        begin = equals == std::string_view::npos ? equals : equals + 1;
    }
    return parts;
}

void LookupRedirection(std::string& dir, const std::string& name)
{
    dir.clear();
    if (RedirectionCount == 0) {
        dir.assign(1, '.');
        return;
    }
    for (std::size_t i = 1; i <= RedirectionCount; ++i) {
        // Match rewrites SM_INDEX_RECORD, so captures of an earlier Match must be read before a
        // lookup.
        if (!Match(name, RedirectionNames[i], 1))
            continue;
        dir = RedirectionValues[i];
        Found = FindInDir(name, dir, ";", 0, FoundPath);
        if (Found)
            return;
    }
}

bool FindRedirected(const std::string& name)
{
    LookupRedirection(RedirectedDir, name);
    if (RedirectedDir.empty()) {
        RedirectedDir = kNoRedirection;
        FoundPath.clear();
        Found = false;
        return false;
    }
    // For an empty table this is the first test on the disk: LookupRedirection gave "." untested,
    // so "./" + name is tried.
    Found = FindInDir(name, RedirectedDir, ";", 0, FoundPath);
    return Found;
}

bool FindInDir(const std::string& name, const std::string& dir, const std::string& /*separator*/, int /*flag*/,
               std::string& path)
{
    std::string candidate = dir + "/" + name;
    if (FioFileExists(candidate)) {
        path = std::move(candidate);
        return true;
    }
    path.clear();
    return false;
}

bool LoadRedirection(const std::string& fileName, std::uint8_t reload)
{
    if (fileName == CurrentRedirectionFile && reload != 1)
        return false;
    if (UseRedirection && FindRedirected(fileName)) {
        const std::string path = FoundPath;
        // Set here too because ReadRedirectionFile sets it only when the table holds entries; a
        // file without any is thus not read again unless reload is 1.
        CurrentRedirectionFile = fileName;
        ReadRedirectionFile(fileName, path);
        return true;
    }
    if (FioFileExists(fileName)) {
        CurrentRedirectionFile = fileName;
        ReadRedirectionFile(fileName);
        return true;
    }
    return false;
}

void TrimLeftBlanks(std::string& s)
{
    const auto first = s.find_first_not_of(' ');
    s.erase(0, first == std::string::npos ? s.size() : first);
}

void TrimRightBlanks(std::string& s)
{
    const auto last = s.find_last_not_of(' ');
    s.erase(last == std::string::npos ? 0 : last + 1);
}

void TrimBlanks(std::string& s)
{
    TrimLeftBlanks(s);
    TrimRightBlanks(s);
}

void CloseFileChecked(FileM2& file)
{
    if (FioIsValid(file))
        FioClose(file);
    else if (file.Slot >= 0 && file.Slot <= kFioLastSlot && !file.Name.empty())
        ShowMessage("Illegal File" + file.Name);
    file.Slot = 0;
    file.Name.clear();
}

void ResetRedirection()
{
    for (std::size_t i = 1; i <= kMaxRedirections; ++i) {
        RedirectionNames[i].clear();
        RedirectionValues[i].clear();
        RedirectionLines[i].clear();
    }
    RedirectionCount = 0;
    RedirectionLineCount = 0;
    UseRedirection = false;
    // With the name cleared, the same file can be loaded again without reload being 1.
    CurrentRedirectionFile.clear();
    RedirectedDir.clear();
    FoundPath.clear();
    Found = false;
}

}  // namespace core
