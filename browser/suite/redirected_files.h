#pragma once
// The browser program's suite files opened by plain name through the
// redirection table (core/redirection.h), as text-file handles of the
// quiet file layer. The path of every handle opened here is recorded, so
// RedClose and the stop after an error (RedCloseAll) close exactly these.
//
// Names are made plain first (RedCleanName), so no name leaves its folder;
// a name that is then "", "." or ".." is refused. A folder that the table
// does not give is no folder: nothing is looked for or created at the root.
//
// GUI thread only; the module state is global like that of the table.

#include "core/fio.h"

#include <array>
#include <cstdint>
#include <string>

namespace browser {

// The opening routines use the table when core::UseRedirection and this are
// both set. Set at start-up and by every LoadRedirection that read a file.
inline bool RedirectionLoaded = true;

// The path under which a handle was opened here, and which opening of its slot
// it was (the handle's Generation): a file closed elsewhere leaves a record
// that no later file in the same slot answers to.
struct RedirectedName {
    std::string Path;  // empty when none
    std::uint64_t Generation = 0;
    // A file opened with RedOpenWriteStaged: the place its contents go at the
    // close ("" for the others), and whether a write to it failed.
    std::string Target;
    bool WriteFailed = false;
};

inline constexpr int kRedirectedBankCount = 3;
// Per bank and slot, the record of the handle opened here in that slot.
inline std::array<std::array<RedirectedName, core::kFioSlotCount>, kRedirectedBankCount> RedirectedNames;
// The bank of RedirectedNames in use (0..2).
inline std::uint8_t RedirectedBank = 0;

// The structure file last read: lines 1..StructureCount and their parts.
inline constexpr int kMaxStructureLines = 20;
inline std::array<std::string, kMaxStructureLines + 1> StructureLines;
inline std::uint8_t StructureCount = 0;
inline std::array<std::string, kMaxStructureLines + 1> DataName;
inline std::array<std::string, kMaxStructureLines + 1> SiteDir;
inline std::array<std::string, kMaxStructureLines + 1> DataDirectory;

// "\" and "/" -> "-", ":" and "*" -> ".", "?" -> "!", "<" -> "[", ">" -> "]",
// "|" -> "}".
void RedCleanName(std::string& name);

// Opens name (cleaned in the caller's variable) for reading: in the folder of
// the first matching entry that holds it, or as named without the table.
// Otherwise reports "file.." + name + " not found!!!!!!" and hands out a
// handle with Slot 0 that is at its end.
void RedOpenRead(std::string& name, core::FileM2& file);
// Creates or empties name in the first folder of the first matching entry
// (created when missing), or under the plain name when none matches. With
// FioLinks::Refuse a symbolic link at that place is not written through: the
// open fails and is reported as a file that cannot be opened.
void RedOpenWrite(std::string& name, core::FileM2& file, core::FioLinks links = core::FioLinks::Follow);
// As RedOpenWrite with FioLinks::Refuse, but nothing is written at the file's
// place before the close: the handle writes the staging file "." + name +
// ".part" beside it, and RedClose (or RedCloseAll) puts the complete contents
// there in one atomic step (core::AtomicWriteFile). A write that failed (see
// RedNoteWrite), a failed close or a failed save leaves the file at that place
// as it was and is logged; the staging file is removed either way. A symbolic
// link or anything but a plain file at the place is not written: reported as
// a file that cannot be opened.
void RedOpenWriteStaged(std::string& name, core::FileM2& file);
// Called after each write to a handle: a failed write (the pending
// input/output result, which is read and so cleared) marks a staged file, so
// its close keeps the old file.
void RedNoteWrite(const core::FileM2& file);
// The path at which RedOpenWrite creates name (made plain in the caller's
// variable): the first folder of the first matching entry + "/" + name, or
// name when none matches or without the table. core::RedirectedDir := the
// folder text of that entry.
std::string RedWritePath(std::string& name);
// Appends to name where the table finds it; otherwise creates it in the first
// folder of the last matching entry, or under the plain name when none
// matches (or without the table).
void RedOpenAppend(std::string& name, core::FileM2& file);

// Closes a valid handle that has a recorded path (one without stays open);
// a staged file is put in its place (RedOpenWriteStaged).
// For an invalid handle with a recorded path logs message 1 of group 20, ":"
// and the path. Clears the handle's record (never that of a later opening of
// its slot), Slot and Name.
void RedClose(core::FileM2& file);
// Closes a valid handle with FioCloseChecked (which raises IoError when the
// close fails) and clears its record; an invalid handle logs message 1 of
// group 20. A staged file is closed as by RedClose.
void RedCloseLogged(core::FileM2& file);
// RedClose of every handle that has a path recorded in the current bank and
// is still open in its slot, but a staged file, whose writer was stopped, is
// given up (logged; the file at its place stays as it was); the record of a file closed elsewhere (with
// FioClose) is dropped, and a later file in its slot stays open.
void RedCloseAll();

// dir := the folder text of the first entry whose pattern matches name
// ("" when none); core::Found := whether that folder holds name.
void LookupFirstRedirection(std::string& dir, const std::string& name);
// path := the first ";"-word of dir with a "/" + name, or name when dir
// names no folder. Answers true.
bool RedJoinPath(const std::string& dir, const std::string& name, std::string& path);

// false when source is not found through the table, true when target is not,
// otherwise whether source is newer (ages compared as unsigned 32-bit).
bool RedNeedsUpdate(std::string source, std::string target);
// As RedNeedsUpdate for a source the caller holds open; the caller's handle
// is never closed.
bool RedNeedsUpdateFrom(const core::FileM2& source, std::string target);

// CopyWithDirectories; core::RedirectedDir := the folder part of target,
// core::Found := whether that folder exists. A failed copy raises StreamError.
bool RedCopyWithDirectories(const std::string& source, const std::string& target);
// FioForceDirectories.
bool RedForceDirectories(const std::string& path);

// Reads the structure file name (through the table when core::UseRedirection
// is set): lines that are not empty and do not begin "(*", at most 20 (more
// are logged and dropped), then SplitStructureLines.
void ReadStructureFile(std::string name);
// Each line "data name = site folder = data folder" into DataName, SiteDir
// and DataDirectory (core::SplitEqualsLine: at most 256 characters), blanks
// trimmed; missing parts are empty.
void SplitStructureLines();

// core::LoadRedirection of fileName made a plain name (RedCleanName), so it is
// read from the table's folders or the current folder and never from a folder
// the name points to; after a read RedirectionLoaded := true. A forced reload
// (1) of the current file that is found nowhere reports "RedirectionFile.." +
// the name + " does not exist:"; a file that cannot be read is reported, not
// raised.
void LoadRedirection(const std::string& fileName, std::uint8_t reload);

// Logs text as a row; when core::SuiteSettings.KillOnError is clear (the
// setting is "On", or was never read) stops on the error (StopOnError), which
// closes every file opened here, and core::Found := false.
void RedReportError(const std::string& text);

// Empties the records and the structure tables, RedirectedBank 0,
// RedirectionLoaded set (tests).
void ResetRedirectedFiles();

}  // namespace browser
