#pragma once
// The redirection table: a list of entries, each a file-name pattern
// (pattern_compiler.h) and the folder in which files of that name are kept,
// read from redirection files of lines "pattern = folder". Given a plain
// file name, the lookup tries the folders of the entries whose pattern
// matches the whole name (case-sensitively) and answers the first folder that
// holds the file. Entries are only ever appended, file after file, up to
// kMaxRedirections.
//
// Also CloseFileChecked, the checked close of a text-file handle.
//
// All of it is module-wide state of the GUI thread.

#include "core/fio.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace core {

inline constexpr int kMaxRedirections = 2000;
// A folder keeps at most this many characters of its line.
inline constexpr int kMaxRedirectionFolderLength = 256;

// Entries 1..RedirectionCount (index 0 unused).
extern std::array<std::string, kMaxRedirections + 1> RedirectionNames;   // the patterns
extern std::array<std::string, kMaxRedirections + 1> RedirectionValues;  // the folders
extern std::uint16_t RedirectionCount;
// The kept lines 1..RedirectionLineCount of the file being read.
extern std::array<std::string, kMaxRedirections + 1> RedirectionLines;
extern std::int32_t RedirectionLineCount;
extern bool UseRedirection;                  // a read gave entries (the browser windows also set it)
extern std::string CurrentRedirectionFile;   // the redirection file last loaded, as named
extern std::string RedirectedDir;            // the folder found by the last FindRedirected
extern std::string FoundPath;                // the path found by the last successful folder test
extern bool Found;                           // the result of the lookup's last folder test

// Reads fileName into the table when it differs from CurrentRedirectionFile,
// or again (appending its entries a second time) when reload is 1. The file
// is taken from the table's folders when it is found there, else as named;
// a file found nowhere leaves everything unchanged. Answers whether a file
// was read.
bool LoadRedirection(const std::string& fileName, std::uint8_t reload);
// Reads the redirection file fileName (from readFrom when given) and appends
// its entries. Empty lines and lines beginning with "(*" are skipped. Lines
// and entries beyond kMaxRedirections are ignored and reported once. Throws
// IoError when the file cannot be read.
void ReadRedirectionFile(const std::string& fileName, const std::string& readFrom = {});
// Turns the kept lines into entries after the existing ones: the pattern
// before the first "=", the folder after it (at most 256 characters), both
// without leading and trailing blanks. A line without "=" gives no entry.
void SplitRedirectionLines();
// The count parts of a line "a = b = ...": the text before each of the first
// count - 1 "=" and then the rest of the line, at most 256 characters (a
// folder's length); each without leading and trailing blanks. Parts past the
// last "=" of the line are empty. A redirection line has two parts, a line of
// a structure file three.
std::vector<std::string> SplitEqualsLine(std::string_view line, std::size_t count);
// dir := "." for an empty table; otherwise the folder of the first matching
// entry that holds name, else of the last matching entry (Found false), else
// empty.
void LookupRedirection(std::string& dir, const std::string& name);
// Whether name is found through the table; the full path is left in FoundPath.
bool FindRedirected(const std::string& name);
// path := dir + "/" + name and true when that file exists; else empty and
// false. separator and flag are not used.
bool FindInDir(const std::string& name, const std::string& dir, const std::string& separator, int flag,
               std::string& path);

// Blanks only; tabs stay.
void TrimLeftBlanks(std::string& s);
void TrimRightBlanks(std::string& s);
void TrimBlanks(std::string& s);

// Closes a valid handle; for an invalid one that carries a name, shows
// "Illegal File" followed by that name. Either way the handle is left with
// Slot 0 and an empty Name.
void CloseFileChecked(FileM2& file);

// Empties the table and resets the module state to its start values (program
// start and tests; nothing in the programs empties a loaded table).
void ResetRedirection();

}  // namespace core
