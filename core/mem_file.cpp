/*
 * Keeps whole text files as shared line lists, with a slot table recording which are open. Opening
 * for reading loads the disk file before taking a slot; opening for writing starts with an empty
 * list that the write calls fill. Position and line state live in the caller's handle, so the same
 * handle must be passed from call to call. MemClose frees the slot and then saves a written file,
 * so text reaches the disk only through it. The table has no lock.
 */
#include "core/mem_file.h"

#include "core/text_file.h"

#include "core/current_folder.h"
#include "core/errors.h"
#include "core/fio.h"
#include "core/safe_files.h"
#include "core/text_encoding.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core {

namespace {

using Bank = std::array<MemFile, MemSlotCount + 1>;

// Each bank has one record more than its slot count, so slot numbers index it directly and record
// 0 stays unused.
std::array<Bank, MemBankCount>& BankTable()
{
    static std::array<Bank, MemBankCount> table;
    return table;
}

// The bank in which handles are taken; nothing changes it.
constexpr int CurrentBank = 0;

// Splits text into lines; CRLF, LF and CR each end a line, and a last line
// without an end is a line all the same.
MemLines SplitLines(std::string_view text)
{
    MemLines lines;
    std::size_t begin = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.emplace_back(text.substr(begin, i - begin));
            // Skips CR and LF as a pair, or a CRLF file would gain an empty line after each line.
            // For example, "a\r\n\r\nb" gives "a", "" and "b".
            i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
            begin = i;
        } else {
            ++i;
        }
    }
    // False after a final line end, so "a\n" is one line and not two.
    if (begin < text.size())
        lines.emplace_back(text.substr(begin));
    return lines;
}

MemLines& OpenLines(MemFile& file, const char* routine)
{
    // Tests only the handle's own list, not the slot table: a copy made before the close still
    // holds the lines and passes.
    if (!file.Lines)
        throw IoError(std::string(routine) + ": in-memory file not open: " + file.Name, EBADF);
    return *file.Lines;
}

}  // namespace

bool MemIsOpen(const MemFile& file)
{
    return file.Lines != nullptr && !file.Name.empty();
}

int MemAllocSlot(int bank)
{
    if (bank < 0 || bank >= MemBankCount)
        throw RangeError("In-memory file bank " + std::to_string(bank) + " out of range");
    Bank& slots = BankTable()[static_cast<std::size_t>(bank)];
    // Finds the lowest free slot but does not reserve it; MemCreate must fill the record before
    // the next search, or both would get the same number.
    for (int slot = 1; slot <= MemSlotCount; ++slot) {
        MemFile& record = slots[static_cast<std::size_t>(slot)];
        if (!MemIsOpen(record)) {
            record.Name.clear();
            return slot;
        }
    }
    throw IoError("No free in-memory file slot", EMFILE);
}

void MemCreate(const std::string& name, MemFile& file)
{
    const int slot = MemAllocSlot(CurrentBank);
    MemFile& record = BankTable()[CurrentBank][static_cast<std::size_t>(slot)];
    record.Lines = std::make_shared<MemLines>();
    record.Name = name;
    record.LineIndex = 0;
    record.Bank = CurrentBank;
    record.AtLineStart = true;
    record.Eof = false;
    record.Slot = slot;
    record.WriteMode = true;
    file = record;
}

void MemOpen(const std::string& name, MemFile& file)
{
    // Read first: a file that cannot be read takes no slot.
    MemLines lines = SplitLines(ReadTextFile(name));
    // Built in a local handle, so file keeps its old value if no slot is free.
    MemFile opened;
    MemCreate(name, opened);
    *opened.Lines = std::move(lines);
    opened.WriteMode = false;
    // The caller's copy and the table record are separate values, so the mode is changed in both.
    // Only the line list is shared.
    BankTable()[CurrentBank][static_cast<std::size_t>(opened.Slot)].WriteMode = false;
    file = std::move(opened);
}

void MemCleanName(std::string& name)
{
    CleanFileName(name);
}

void MemOpenRead(std::string& name, MemFile& file)
{
    MemCleanName(name);
    MemOpen(name, file);
}

void MemOpenWrite(std::string& name, MemFile& file)
{
    MemCleanName(name);
    MemCreate(name, file);
}

void MemReadLine(MemFile& file, std::string& line)
{
    const MemLines& lines = OpenLines(file, "MemReadLine");
    const auto count = static_cast<std::int64_t>(lines.size());
    // Also covers an empty file: Eof is still false after the open, and the first read gives ""
    // and sets it. With two lines, the second read sets Eof while still returning a line.
    if (file.LineIndex < 0 || file.LineIndex >= count) {
        line.clear();
        file.Eof = true;
        return;
    }
    line = lines[static_cast<std::size_t>(file.LineIndex)];
    ++file.LineIndex;
    if (file.LineIndex >= count)
        file.Eof = true;
}

void MemWriteStr(MemFile& file, std::string_view s)
{
    MemLines& lines = OpenLines(file, "MemWriteStr");
    // The empty test protects back() below, which needs at least one line.
    if (file.AtLineStart || lines.empty()) {
        lines.emplace_back(s);
        file.LineIndex = static_cast<std::int32_t>(lines.size());
    } else {
        lines.back().append(s);
    }
    file.AtLineStart = false;
}

void MemWriteChar(MemFile& file, char ch)
{
    MemWriteStr(file, std::string_view(&ch, 1));
}

void MemWriteLn(MemFile& file)
{
    MemLines& lines = OpenLines(file, "MemWriteLn");
    // Writing "a" and then ending the line twice gives the lines "a" and "": the first call only
    // closes "a", the second adds the empty line.
    if (file.AtLineStart) {
        lines.emplace_back();
        file.LineIndex = static_cast<std::int32_t>(lines.size());
    }
    file.AtLineStart = true;
}

void MemClose(MemFile& file)
{
    if (file.Slot < 1 || file.Slot > MemSlotCount)
        return;
    MemFile& record = BankTable()[CurrentBank][static_cast<std::size_t>(file.Slot)];
    // Only the file that holds the slot is closed: a stale copy of a handle
    // whose slot has since been taken by another file leaves that file alone.
    if (!MemIsOpen(record) || record.Lines != file.Lines)
        return;

    // Takes over the list so that it outlives the cleared record and handle and can still be saved
    // below.
    const std::shared_ptr<MemLines> lines = std::move(record.Lines);
    record.Lines.reset();
    record.Name.clear();
    // Mode and name are read before file is overwritten by the cleared record. A written file
    // without lines is not saved, so an existing file of that name stays as it is.
    const bool save = file.WriteMode && !lines->empty();
    const std::string name = file.Name;
    file = record;
    file.Slot = 0;
    if (!save)
        return;

    // The slot is free before the save, so a failing save cannot use up slots.
    std::string contents;
    // Each line gets an LF, so a last line never ended by MemWriteLn is saved with one too.
    for (const std::string& line : *lines) {
        contents += line;
        contents += '\n';
    }
    // By now file has lost its lines, so closing it again after this error does not retry the
    // save.
    if (const std::error_code ec = AtomicWriteFile(name, contents))
        throw IoError(DescribeErrno("Cannot create " + name, ec.value()), ec.value());
}

void CloseMemFile(MemFile& file)
{
    MemClose(file);
}

}  // namespace core
