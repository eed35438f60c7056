#pragma once
// The suite's file layer:
//  - text files read through numbered handles (`FileM2`) kept in a slot table,
//    with line and integer reading and end-of-file and end-of-line flags
//    (Eof/Eoln);
//  - file and folder helpers: existence, age and size, deletion, folder
//    creation, copying, the copy/update tests, a folder search and the removal
//    of emptied folders;
//  - the name helpers `CleanFileName`, `ReplaceFirst`, `ReplaceAll`,
//    `ReplaceAllCount`.
//
// Names are "/"-separated paths; relative names are taken relative to
// core::CurrentFolder() (the process folder is never changed). A name with a
// control character is refused (ResolvePath): it opens, creates, finds and
// deletes nothing, and fails as a missing or unwritable file does. Text files are
// decoded with core::DecodeText (UTF-8, else Windows-1252); CRLF, LF and a
// lone CR all end a line, so no line ever carries a CR.
//
// Two modes (FioMode): KorvaneEntry's, where a file that cannot be opened or
// read raises IoError, and the browser program's quiet one, where nothing
// raises but FioCloseChecked and messages start "FIO.". The write routines
// (FioRewrite, FioAppend, FioWrite*) are the same in both.
//
// The slot table, LastError and HaltOnError belong to the GUI thread. Folder
// searches keep their state in their own FioSearch object and may run on any
// thread when given absolute masks.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// ---------------------------------------------------------------------------
// Module state

// Result of the last delete, folder creation or failed handle check.
inline constexpr std::int32_t kFioOk = 0;
inline constexpr std::int32_t kFioDeleteFailed = 2;
inline constexpr std::int32_t kFioCreateDirFailed = 3;
inline constexpr std::int32_t kFioInvalidHandle = 6;
inline std::int32_t LastError = kFioOk;

// Kept for the callers that test it; no program sets it, and a failure always
// returns normally (a file layer that ends the program could lose the user's
// unsaved work).
inline bool HaltOnError = false;

// The result of the last handle check (FioIsValid) or padded write.
inline bool FioOk = true;
// The characters FioWritePadded fills with before and after a text.
inline char LeftFill = ' ';
inline char RightFill = ' ';

// How opening and reading report failures; read by FioReset, FioAllocSlot,
// RdStr, RdInt, RdLn and ExistsDirectory. One mode for the whole program.
struct FioMode {
    // true (KorvaneEntry): a file that cannot be opened or read, a text that
    // is no integer, a closed handle and a full slot table raise IoError.
    // false (browser program): nothing raises; a file that cannot be opened
    // is handed out as an empty file (FioIOFailed tells), a full table gives
    // a handle with Slot 0 and LastError 6, RdInt of a non-integer gives 0,
    // and an invalid handle reads as "" at the end of its file.
    bool RaiseOnFailure = true;
    // Put before the texts of the layer's messages ("FIO." in the browser).
    std::string MessagePrefix;
};
void SetFioMode(const FioMode& mode);
const FioMode& CurrentFioMode();

// ---------------------------------------------------------------------------
// Text-file handles

// The open text behind a handle; all copies of a handle share it.
struct FioText;

// Three banks of 1001 slots; bank 0 is used, slots 5..1000 are handed out.
inline constexpr int kFioBankCount = 3;
inline constexpr int kFioSlotCount = 1001;
inline constexpr int kFioFirstSlot = 5;
inline constexpr int kFioLastSlot = 1000;

// One text-file handle. A handle is a value: the open routines store a copy in
// the slot table and hand a copy to the caller; reading and closing work on
// the caller's copy. `Generation` ties a handle to one opening of its slot: a
// copy of a handle that was closed stays invalid even when its slot has been
// handed to another file since.
struct FileM2 {
    std::int32_t Slot = 0;            // 1..1000 once opened, 0 when none
    std::shared_ptr<FioText> TextVar;  // the open text that all reading goes through
    std::int32_t ErrorCode = 0;       // 0, or 6 after a failed handle check
    std::string Name;                 // the name that was opened
    std::int32_t State = -1;          // -1 free slot / no handle, 0 in use
    std::uint8_t Opened = 0;          // 1 once opened
    bool Eof = false;                 // a read reached the end of the file
    bool Eoln = false;                // a read stopped at an end of line (sticky in RdStr)
    std::uint64_t Generation = 0;     // which opening of the slot this handle belongs to
};

// A handle that is no file: Slot 0, LastError code 6 in its ErrorCode, and
// at the end of its file, so a read loop on it ends at once without a message.
FileM2 FioNoFile(const std::string& name);

// Marks every slot free (closing what is still open), HaltOnError := false,
// FioOk := true, LeftFill and RightFill := blank. Runs before the first open.
void FioInit();

// Opens the text file name for reading. Throws IoError when it cannot be read
// (nothing is allocated then) or when no slot is free (quiet mode: see FioMode).
void FioReset(const std::string& name, FileM2& file);
// CleanFileName(name) (the caller's variable keeps the cleaned name), then FioReset.
void FioOpenRead(std::string& name, FileM2& file);
// The first free slot 5..1000 of the selected bank (its name cleared); it is
// taken only when an open stores a handle in it. Throws IoError when none is
// free (quiet mode: answers 0 with LastError 6).
std::int32_t FioAllocSlot();
// Marks slot 0..1000 free; other numbers are ignored.
void FioFreeSlot(std::int32_t slot);
// True when the handle is open: its Slot lies in 1..1000, its State is not -1
// and the slot still holds this opening. Otherwise LastError := 6,
// file.ErrorCode := 6 and false.
bool FioIsValid(FileM2& file);
// Closes a valid handle and frees its slot; every copy of it becomes invalid.
// Closing again (from any copy) only fails the handle check.
void FioClose(FileM2& file);
// As FioClose, but a file opened for writing whose close fails raises IoError
// (the slot is freed all the same). An invalid handle is left alone.
void FioCloseChecked(FileM2& file);
// The name of the file in slot 0..1000 ("" for a free slot or another number).
const std::string& NameTable(std::int32_t slot);
// A copy of the handle stored in slot 1..1000 (a handle with Slot 0 otherwise).
FileM2 FioSlotHandle(std::int32_t slot);
// Reads the rest of the current line into line and moves to the next line;
// Eof := whether the file is now at its end; Eoln := 1 when the next line is
// empty or the end is reached (never cleared here). An invalid handle reads
// as the end of its file: Eof and Eoln := 1, and the read that first gets
// there shows MessagePrefix + "RdStr from invalid File: " + Name; line is
// left as it was (KorvaneEntry) or "" (quiet mode).
void RdStr(FileM2& file, std::string& line);
// Reads one integer (decimal or "$" hexadecimal, optional sign) after blanks
// and line ends; 0 when only blanks are left. When the number ends its line,
// the rest of the line is skipped as by RdLn. Throws IoError for a text that is
// no integer and for a handle that is not open (quiet mode: 0; a handle that
// is not open is at its end).
std::int32_t RdInt(FileM2& file);
// Skips the rest of the current line; Eof := 1 at the end, Eoln := 0. Throws
// IoError for a handle that is not open (quiet mode: sets Eof and Eoln).
void RdLn(FileM2& file);
// The file's size in 128-byte blocks (rounded down); 0 for an invalid handle.
std::uint32_t FioFileSize(FileM2& file);
// The modification time of the handle's file as seconds since 1970 in 32 bits
// (compare as unsigned 32-bit numbers: larger is later); -1 when the file does
// not exist.
std::int32_t FioFileAge(const FileM2& file);
// True when an input/output result is pending; reading it clears it.
bool FioIOFailed(const FileM2& file);

// ---------------------------------------------------------------------------
// Writing text files. Every write goes to the file at once, so a file that is
// not closed yet holds everything written. A failed open sets LastError 6 and
// the pending input/output result and hands out an invalid handle (Slot 0):
// writes to it and closing it do nothing. The writes do nothing for an
// invalid handle; a failed write leaves the pending result set.

// Whether a file opened for writing may be reached through a symbolic link
// at its name. Files the suite derives from others refuse it, so a link put
// in their place cannot turn the write onto another file.
enum class FioLinks { Follow, Refuse };

// Creates the text file name, or empties an existing one, for writing.
// A name with a control character (current_folder.h) is refused.
void FioRewrite(const std::string& name, FileM2& file, FioLinks links = FioLinks::Follow);
// Opens the text file name for writing at its end; a missing file is created.
void FioAppend(const std::string& name, FileM2& file, FioLinks links = FioLinks::Follow);
// A line end ("\n").
void FioWriteLn(FileM2& file);
void FioWriteChar(FileM2& file, char ch);
// Writes s after clearing an earlier pending input/output result.
void FioWriteStr(FileM2& file, std::string_view s);
// FioOk := true; then s in a field of |width| characters (PadToField, so
// "ä" counts one): right-aligned (LeftFill before it) for a positive width,
// left-aligned (RightFill after it) for a negative one; a longer s is
// written whole.
void FioWritePadded(FileM2& file, std::string_view s, std::int32_t width);
// The decimal text of value taken as unsigned 32-bit, padded.
void FioWriteInt(FileM2& file, std::int64_t value, std::int32_t width);
// The decimal text of value as signed 32-bit, padded; only while FioOk is set.
void FioWriteSignedInt(FileM2& file, std::int32_t value, std::int32_t width);

// Moves or renames a file without ever replacing one (MoveFileNoReplace);
// LastError := 0 on success, 2 on failure.
void FioMoveFile(const std::string& oldName, const std::string& newName);

// ---------------------------------------------------------------------------
// File and folder helpers

bool FioFileExists(const std::string& name);
bool FioDirectoryExists(const std::string& path);
// An empty path shows MessagePrefix + "ExistsDirectory called with empty string" and answers
// false; otherwise FioDirectoryExists(path with a trailing "/").
bool ExistsDirectory(const std::string& path);
// LastError := 0 on success, 2 on failure. Removes files only, never folders.
void FioDeleteFile(const std::string& name);
// Creates one folder; LastError := 0 on success, 3 on failure.
void FioCreateDir(const std::string& path);
// Creates every missing folder along path (each prefix cleaned with
// CleanFileName; the root is never created) and answers ExistsDirectory(path).
// An empty path answers false.
bool FioForceDirectories(const std::string& path);
// Copies source over target, creating or replacing it. The new content is
// written to a temporary file first, so a failed copy leaves an existing
// target as it was (and a file copied onto itself intact). Throws StreamError
// when source cannot be read or target cannot be written.
void FioCopyFile(const std::string& source, const std::string& target);
// Cleans both names, creates the folder part of target, copies; answers true
// (a failed copy throws StreamError).
bool CopyWithDirectories(const std::string& source, const std::string& target);
// Cleans both names; false only when both files exist. A source that exists
// but cannot be read throws IoError.
bool NeedsCopy(const std::string& source, const std::string& target);
// Cleans both names; true when source or target is missing, or when the
// source is newer (FioFileAge) or holds more 128-byte blocks (FioFileSize).
bool NeedsUpdate(const std::string& source, const std::string& target);

// ---------------------------------------------------------------------------
// Folder search

// One entry found by a folder search.
struct DirEntry {
    std::uint32_t Size = 0;  // file size in bytes, 4294967295 for 4 GB or more; 0 for folders
    std::string Name;        // the entry's name without folder
};

// The state of one folder search. FioFindFirst fills it; FioFindNext walks it.
struct FioSearch {
    std::vector<DirEntry> Entries;  // the matching entries in byte order of their names
    std::size_t Next = 0;           // index of the entry FioFindNext hands out next
};

// Search attributes. The attribute of a search is kFaAnyFile when
// attributeFlags holds all six bits or none of them, otherwise the lowest of
// the bits set. On Linux they select:
//   1  read-only: regular files without the owner's write permission
//   2  hidden: entries whose names begin with "."
//   4  system: special files (devices, FIFOs, sockets)
//   8  volume label: nothing
//   16 folders (not symbolic links to folders, so walks cannot loop)
//   32 archive: regular files (also through symbolic links)
//   63 every entry
// "." and ".." are never returned.
inline constexpr std::uint8_t kFaReadOnly = 1;
inline constexpr std::uint8_t kFaHidden = 2;
inline constexpr std::uint8_t kFaSysFile = 4;
inline constexpr std::uint8_t kFaVolumeId = 8;
inline constexpr std::uint8_t kFaDirectory = 16;
inline constexpr std::uint8_t kFaArchive = 32;
inline constexpr std::uint8_t kFaAnyFile = 63;

std::uint8_t FioSearchAttribute(std::uint8_t attributeFlags);

// Wildcard match of a file name against a mask without regard to ASCII case:
// "*" any run of characters, "?" one character, a final ".*" also matches
// nothing (so "*.*" matches every name, with or without a dot).
bool FioMaskMatches(std::string_view mask, std::string_view name);

// Starts a search for mask (folder part + wildcard name; a relative folder is
// taken relative to CurrentFolder()). Any earlier state of search is dropped.
// True and entry filled when an entry was found.
bool FioFindFirst(FioSearch& search, const std::string& mask, std::uint8_t attributeFlags,
                  DirEntry& entry);
// The next entry of the search; false at the end (the search is then empty).
bool FioFindNext(FioSearch& search, DirEntry& entry);

// ---------------------------------------------------------------------------
// Names and emptied folders

// In this order: "\" -> "-", "*" -> ".", "?" -> "!", "<" -> "[", ">" -> "]",
// "|" -> "}", then every blank directly before a "/" is removed.
void CleanFileName(std::string& name);
// pos := 1-based position of the first occurrence of old in s (0 when none,
// also for an empty old); that occurrence is replaced by repl.
void ReplaceFirst(std::string& s, const std::string& old, const std::string& repl, int& pos);
// Replaces old by repl until none is left; a replacement that forms a new
// occurrence is replaced in turn. When repl contains old, each occurrence is
// replaced once, left to right. An empty old leaves s unchanged. The result is
// built in one pass, so the time grows with the length of s (and of what is
// inserted), not with its square.
void ReplaceAll(std::string& s, const std::string& old, const std::string& repl);
// As ReplaceAll; count := the number of replacements made.
void ReplaceAllCount(std::string& s, const std::string& old, const std::string& repl, int& count);

// Cuts the last folder name off path (path keeps its trailing "/") and removes
// that folder when it is empty (non-recursive rmdir; a failure is ignored).
// When the current folder is that folder (or lay inside it and it is gone),
// it moves up to the parent with the path.
void CutLastFolder(std::string& path);
// When the folder path is empty, removes it and then each parent that is empty
// in turn, never removing stop or anything outside stop
// (core::RemoveEmptiedFolders; an empty stop removes nothing); path loses one
// folder name per removed folder and keeps a trailing "/". A current folder
// that was removed (or lay in a removed folder) moves up with each removal and
// ends at the first folder that remains. True when the folder path held no
// entry at all (hidden ones included), false otherwise (nothing is removed then).
bool RemoveEmptyFolders(std::string& path, const std::string& stop);

}  // namespace core
