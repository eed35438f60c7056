#pragma once
// Small text files held in memory as a list of lines. A file opened for
// reading is loaded whole and read line by line from memory; a file created
// for writing collects its lines and is written to disk in one piece when it
// is closed. Handles live in a slot table of their own (three banks of slots
// 1..1000; bank 0 is the one in use), independent of the text-file slots.
//
// A handle is a value. The open routines store the record in the slot table
// and hand a copy to the caller; both copies share the same line list.
// Reading and writing work on the caller's copy (LineIndex, Eof,
// AtLineStart); the table copy records which slots are in use.
//
// Files are read as UTF-8 or Windows-1252 (DecodeText); CRLF, LF and CR all
// end a line. They are written as UTF-8 with LF line ends, atomically: a
// failed save leaves an existing file as it was. Relative names are taken
// against CurrentFolder().

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace core {

inline constexpr int MemBankCount = 3;
inline constexpr int MemSlotCount = 1000;

using MemLines = std::vector<std::string>;

struct MemFile {
    // The file's lines; null for a slot that is not in use.
    std::shared_ptr<MemLines> Lines;
    // Reading: the 0-based number of the next line to read. Writing: the
    // number of lines after the last line that a write added.
    std::int32_t LineIndex = 0;
    std::int32_t Bank = 0;
    // The file name as given to the open routine.
    std::string Name;
    // 1..MemSlotCount while open; 0 after MemClose.
    std::int32_t Slot = 0;
    // Set once a read took the last line (or read past the end); never cleared.
    bool Eof = false;
    // The next written text starts a new line.
    bool AtLineStart = false;
    // True for a file created for writing, false for one opened for reading.
    bool WriteMode = false;
};

// True when file has a line list and a non-empty Name.
bool MemIsOpen(const MemFile& file);

// The first slot from 1 to MemSlotCount of bank that is not in use; its Name
// is cleared. Throws IoError when every slot of the bank is in use and
// RangeError for a bank outside 0..MemBankCount-1.
int MemAllocSlot(int bank);

// Takes a slot for a new, empty file to be written as name. Nothing is
// written to disk before MemClose.
void MemCreate(const std::string& name, MemFile& file);

// Takes a slot and loads the whole file name for reading. Throws IoError when
// the file cannot be read; no slot is taken then.
void MemOpen(const std::string& name, MemFile& file);

// Makes a file name safe in place (the same replacements as CleanFileName).
void MemCleanName(std::string& name);

// MemCleanName(name), then MemOpen / MemCreate with the cleaned name; the
// caller's variable keeps the cleaned name.
void MemOpenRead(std::string& name, MemFile& file);
void MemOpenWrite(std::string& name, MemFile& file);

// line := the next line and advances; Eof is set when that was the last one.
// At or after the end, line := "" and Eof is set. Throws IoError for a handle
// that is not open.
void MemReadLine(MemFile& file, std::string& line);

// Text written while AtLineStart is set becomes a new last line, otherwise it
// is appended to the last line. Throws IoError for a handle that is not open.
void MemWriteStr(MemFile& file, std::string_view s);
void MemWriteChar(MemFile& file, char ch);
// Ends the current line; on an empty line (nothing written since the last
// line end, or nothing at all) it first adds that empty line.
void MemWriteLn(MemFile& file);

// Closes the handle. A file created for writing that holds at least one line
// is saved (each line followed by LF, replacing an existing file atomically);
// a file opened for reading is never saved. The slot is released and file
// becomes the cleared record with Slot 0 - also when the save fails, in which
// case IoError is thrown afterwards. Closing a handle whose slot is not in
// use by it (closed already, or never opened) does nothing.
void MemClose(MemFile& file);
void CloseMemFile(MemFile& file);

}  // namespace core
