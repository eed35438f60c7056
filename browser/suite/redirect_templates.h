#pragma once
// The project's redirect file (project name + ".Redirect"), made from two
// templates in which placeholders such as "%DataDirectory%" stand for the
// project's folders: a site-map section from "SiteMap.Template.Redirect",
// filled from the first line of the site-map structure file, then one section
// per line of the structure file from "Template.Redirect", each from a fresh
// reading of the template. Every file is found through the redirection table
// (redirected_files.h); all sections go into the one file that the site-map
// section opened, which is staged (RedOpenWriteStaged): the redirect file is
// replaced only by a complete one, in one atomic step.
//
// A template line "pattern=folder" is split at its first "=" before anything
// is put into it, so no value moves the split. The output line is the pattern
// filled to 100 columns, then "=" and the folder (at most 1000 characters). A
// line without "=", or whose only "=" ends it, is not written; an empty line
// stays an empty line. A line is left out, and logged, when a value put into
// it holds a control character (a line break would make two entries of one),
// when its folder is empty, or when a placeholder at the start of its folder
// was empty and left a path from the file-system root (an unset MainDirPubl),
// so no folder is ever made at the root through a missing setting.
//
// GUI thread only; the module state is global like that of the table.

#include "core/fio.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace browser {

inline constexpr const char* kSiteMapTemplateName = "SiteMap.Template.Redirect";
inline constexpr const char* kDataSetTemplateName = "Template.Redirect";
// The suite's configuration file; only its age counts, as an input of the
// redirect file.
inline constexpr const char* kSuiteConfigName = "VANTREL.CFG";

// One line of a template.
struct TemplateLine {
    std::string Text;           // the line as read
    std::string Pattern;        // the text before its first "=" (the whole line without one)
    std::string Folder;         // the text after that "="
    bool HasFolder = false;     // it has an "=" that is not its last character
    bool EmptyAtStart = false;  // a placeholder at the start of the folder was empty
    std::string LeftOut;        // why the line is not written ("" when it is)
};

inline constexpr int kMaxTemplateLines = 1999;
using TemplateLineTable = std::array<TemplateLine, kMaxTemplateLines + 1>;
// Lines 1..TemplateLineCount of the template read last.
inline TemplateLineTable TemplateLines;
inline std::int32_t TemplateLineCount = 0;

inline constexpr int kMaxDirectoryLevels = 10;
using DirectoryTable = std::array<std::string, kMaxDirectoryLevels + 1>;
// The split of the data folder of the last structure line (SplitDataDirectory),
// entries 1..DirectoryLevelCount; the page writer takes them as its data
// folders and their titles.
inline DirectoryTable DirectoryLevels;
inline DirectoryTable DirectoryNames;
inline std::int32_t DirectoryLevelCount = 1;

// The lines of the file name (made a plain name and opened through the table,
// RedOpenRead), at most maxLines; more are dropped with one log line. A file
// that cannot be found or read gives no line (and is logged); an empty file
// gives one empty line.
std::vector<std::string> ReadRedirectedLines(std::string name, std::size_t maxLines);

// lines[1..count] := the lines of the template name (at most 1999, split at
// their first "=").
void ReadTemplateLines(const std::string& name, std::int32_t& count, TemplateLineTable& lines);

// Replaces every placeholder by value in the pattern and the folder of lines
// 1..count (core::ReplaceAll, so a value holding the placeholder is put in
// once). A value with a control character is not put in: the lines holding
// the placeholder are left out; so are the lines holding it in their pattern
// when the value holds an "=", which would split the line there when the
// file is read back.
void ReplaceInLines(std::int32_t count, TemplateLineTable& lines, const std::string& value,
                    const std::string& placeholder);

// Writes lines 1..count to the open file by the output rule above; each line
// left out is logged. A failed write marks a staged file (RedNoteWrite).
void WriteRedirectLines(core::FileM2& file, std::int32_t count, const TemplateLineTable& lines);

// Splits path at "/" and "\" from the end: levels[1] is path, names[1] its
// last name (a final separator stays with it), levels[2] path without that
// name, and so on; the last level has no separator left in it, except a path
// from the root, whose last level is "/" + the first name (never an empty
// level). At most 10 levels; a deeper path is logged, its levels after the
// 10th dropped.
void SplitDataDirectory(const std::string& path, std::int32_t& count, DirectoryTable& levels,
                        DirectoryTable& names);

// Writes the redirect file redirectName (made a plain name in the caller's
// variable) for the current project. Unless force is set, nothing is written
// when the file is found and none of the templates, "VANTREL.CFG" and the two
// structure files is newer.
void ExpandRedirectTemplate(std::string& redirectName, bool force);

// Empties the tables; the level count is 1 again (tests).
void ResetRedirectTemplates();

}  // namespace browser
