// Text-file handles: the slot table, opening and closing, and line and
// integer reading with end-of-file and end-of-line flags (Eof/Eoln).

#include "core/fio.h"

#include "core/fio_internal.h"
#include "core/text_file.h"

#include "core/current_folder.h"
#include "core/errors.h"
#include "core/messages.h"
#include "core/string_routines.h"
#include "core/text_encoding.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core {

namespace {

using Bank = std::array<FileM2, kFioSlotCount>;

std::array<Bank, kFioBankCount>& SlotTable()
{
    static std::array<Bank, kFioBankCount> table;
    return table;
}

// The bank that handles are taken from; no program selects another.
constexpr int kSelectedBank = 0;

Bank& SelectedBank()
{
    return SlotTable()[kSelectedBank];
}

std::uint64_t nextGeneration = 1;

// The input/output result that FioIOFailed reports.
int pendingIoResult = 0;

FioMode& Mode()
{
    static FioMode mode;
    return mode;
}

// CRLF, LF and a lone CR each become one "\n".
std::string UnifyLineEnds(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The open text of a readable handle; nullptr in the quiet mode when there
// is none (the handle then reads as at its end).
FioText* OpenText(FileM2& file)
{
    if (file.TextVar && file.TextVar->open && file.TextVar->fd < 0)
        return file.TextVar.get();
    if (Mode().RaiseOnFailure)
        throw IoError("File not open: " + file.Name, EBADF);
    LastError = kFioInvalidHandle;
    file.Eof = true;
    file.Eoln = true;
    return nullptr;
}

}  // namespace

namespace fio_detail {

FileM2& SlotEntry(std::int32_t slot)
{
    return SelectedBank()[static_cast<std::size_t>(slot)];
}

FileM2 StoreHandle(std::int32_t slot, std::shared_ptr<FioText> text, const std::string& name)
{
    FileM2 handle;
    handle.Slot = slot;
    handle.TextVar = std::move(text);
    handle.ErrorCode = 0;
    handle.Name = name;
    handle.State = 0;
    handle.Opened = 1;
    handle.Eof = false;
    handle.Eoln = false;
    handle.Generation = nextGeneration++;
    SlotEntry(slot) = handle;
    return handle;
}

void SetPendingIoResult(int error)
{
    pendingIoResult = error;
}

}  // namespace fio_detail

FileM2 FioNoFile(const std::string& name)
{
    FileM2 handle;
    handle.Name = name;
    handle.ErrorCode = kFioInvalidHandle;
    handle.Eof = true;
    handle.Eoln = true;
    return handle;
}

void SetFioMode(const FioMode& mode)
{
    Mode() = mode;
}

const FioMode& CurrentFioMode()
{
    return Mode();
}

void FioReset(const std::string& name, FileM2& file)
{
    auto text = std::make_shared<FioText>();
    text->path = ResolvePath(name);
    try {
        // Read under the name as given: a name that resolves to no file is
        // refused there, never read as the current folder.
        text->content = UnifyLineEnds(ReadTextFile(name));
    } catch (const IoError& error) {
        if (Mode().RaiseOnFailure)
            throw;
        // Quiet: the handle is handed out all the same and reads as an empty file.
        pendingIoResult = error.code() != 0 ? error.code() : EIO;
    }
    const std::int32_t slot = FioAllocSlot();
    if (slot == 0) {
        file = FioNoFile(name);
        return;
    }
    file = fio_detail::StoreHandle(slot, std::move(text), name);
}

void FioOpenRead(std::string& name, FileM2& file)
{
    CleanFileName(name);
    FioReset(name, file);
}

std::int32_t FioAllocSlot()
{
    Bank& bank = SelectedBank();
    for (int slot = kFioFirstSlot; slot <= kFioLastSlot; ++slot) {
        FileM2& entry = bank[static_cast<std::size_t>(slot)];
        if (entry.State == -1) {
            entry.Name.clear();
            return slot;
        }
    }
    if (Mode().RaiseOnFailure)
        throw IoError("No free file slot", EMFILE);
    LastError = kFioInvalidHandle;
    return 0;
}

void FioFreeSlot(std::int32_t slot)
{
    if (slot < 0 || slot >= kFioSlotCount)
        return;
    // A fresh record: State -1, Slot 0, no name, no text, no generation.
    SelectedBank()[static_cast<std::size_t>(slot)] = FileM2{};
}

bool FioIsValid(FileM2& file)
{
    bool valid = file.Slot >= 1 && file.Slot <= kFioLastSlot && file.State != -1;
    if (valid) {
        const FileM2& entry = SelectedBank()[static_cast<std::size_t>(file.Slot)];
        valid = entry.State != -1 && entry.Generation == file.Generation;
    }
    if (!valid) {
        LastError = kFioInvalidHandle;
        file.ErrorCode = kFioInvalidHandle;
    }
    FioOk = valid;
    return valid;
}

void FioClose(FileM2& file)
{
    if (!FioIsValid(file))
        return;
    if (file.TextVar) {
        if (file.TextVar->fd >= 0 && ::close(file.TextVar->fd) != 0)
            pendingIoResult = errno;
        file.TextVar->fd = -1;
        file.TextVar->open = false;
        file.TextVar->content.clear();
        file.TextVar->content.shrink_to_fit();
    }
    FioFreeSlot(file.Slot);
}

void RdStr(FileM2& file, std::string& line)
{
    if (!FioIsValid(file) || !file.TextVar || !file.TextVar->open || file.TextVar->fd >= 0) {
        // Reads as the end of the file, so every read loop ends; the message
        // is shown once, by the read that reaches this end.
        if (!file.Eof)
            ShowMessage(Mode().MessagePrefix + "RdStr from invalid File: " + file.Name);
        file.Eof = true;
        file.Eoln = true;
        if (!Mode().RaiseOnFailure)
            line.clear();
        return;
    }
    FioText& text = *file.TextVar;
    file.Eof = false;
    const std::size_t end = text.content.find('\n', text.pos);
    if (end == std::string::npos) {
        line = text.content.substr(text.pos);
        text.pos = text.content.size();
    } else {
        line = text.content.substr(text.pos, end - text.pos);
        text.pos = end + 1;
    }
    if (text.AtEnd())
        file.Eof = true;
    if (text.AtLineEnd())
        file.Eoln = true;
}

std::int32_t RdInt(FileM2& file)
{
    FioText* open = OpenText(file);
    if (open == nullptr)
        return 0;
    FioText& text = *open;
    auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.AtEnd() && isBlank(text.content[text.pos]))
        ++text.pos;
    const std::size_t start = text.pos;
    while (!text.AtEnd() && !isBlank(text.content[text.pos]))
        ++text.pos;
    std::int32_t value = 0;
    const std::string token = text.content.substr(start, text.pos - start);
    if (!token.empty() && !TryConvertInteger(token, value)) {
        if (Mode().RaiseOnFailure)
            throw IoError("Invalid numeric input \"" + token + "\" in " + file.Name);
        value = 0;
    }
    if (text.AtEnd())
        file.Eof = true;
    if (text.AtLineEnd()) {
        file.Eoln = true;
        RdLn(file);
    }
    return value;
}

void RdLn(FileM2& file)
{
    FioText* open = OpenText(file);
    if (open == nullptr)
        return;
    FioText& text = *open;
    const std::size_t end = text.content.find('\n', text.pos);
    text.pos = end == std::string::npos ? text.content.size() : end + 1;
    if (text.AtEnd())
        file.Eof = true;
    file.Eoln = false;
}

std::uint32_t FioFileSize(FileM2& file)
{
    std::uint32_t blocks = 0;
    if (FioIsValid(file) && file.TextVar) {
        struct stat info {};
        if (::stat(file.TextVar->path.c_str(), &info) == 0)
            blocks = static_cast<std::uint32_t>(std::min<std::uint64_t>(
                static_cast<std::uint64_t>(info.st_size) / 128, UINT32_MAX));
        else
            pendingIoResult = errno;
    }
    FioIOFailed(file);
    return blocks;
}

std::int32_t FioFileAge(const FileM2& file)
{
    const std::string path = file.TextVar ? file.TextVar->path : ResolvePath(file.Name);
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
        return -1;
    // Seconds since 1970 in 32 bits, kept clear of the -1 that means "missing".
    const std::int64_t seconds = std::clamp<std::int64_t>(info.st_mtime, 0, 0xFFFFFFFELL);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(seconds));
}

bool FioIOFailed(const FileM2& /*file*/)
{
    const bool failed = pendingIoResult != 0;
    pendingIoResult = 0;
    return failed;
}

}  // namespace core
