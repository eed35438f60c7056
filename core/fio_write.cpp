// Text-file handles for writing, the checked close, the slot-table helpers of
// the browser program and the move that never replaces.

#include "core/fio.h"

#include "core/fio_internal.h"

#include "core/current_folder.h"
#include "core/errors.h"
#include "core/safe_files.h"
#include "core/string_routines.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace core {
namespace {

// Shared by FioRewrite and FioAppend, which differ only in the flag they pass. It returns nothing,
// so a caller learns of a failure from LastError and from the no-file handle put into file.
void OpenForWriting(const std::string& name, int flags, FioLinks links, FileM2& file)
{
    // ResolvePath answers "" for a name it refuses.
    const std::string path = name.empty() ? std::string() : ResolvePath(name);
    // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link; links in
    // the folders before it are still followed.
    if (links == FioLinks::Refuse)
        flags |= O_NOFOLLOW;
    const int fd = path.empty() ? -1 : ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0666);
    if (fd < 0) {
        // Must come first in this branch, because a later call could overwrite errno. An empty or
        // refused name never reaches open, so it gets a fixed code instead of a stale errno.
        fio_detail::SetPendingIoResult(name.empty() ? ENOENT : path.empty() ? EINVAL : errno);
        LastError = kFioInvalidHandle;
        file = FioNoFile(name);
        return;
    }
    // A full table must not leave the file open.
    const std::int32_t slot = FioAllocSlot();
    if (slot == 0) {
        ::close(fd);
        LastError = kFioInvalidHandle;
        file = FioNoFile(name);
        return;
    }
    auto text = std::make_shared<FioText>();
    text->path = path;
    text->fd = fd;
    file = fio_detail::StoreHandle(slot, std::move(text), name);
}

// The descriptor of a valid handle opened for writing, or -1.
int WriteDescriptor(FileM2& file)
{
    if (!FioIsValid(file) || !file.TextVar || !file.TextVar->open)
        return -1;
    // May still be -1 after FioCloseChecked, so callers test the number and not the handle alone.
    return file.TextVar->fd;
}

void WriteBytes(FileM2& file, std::string_view bytes)
{
    const int fd = WriteDescriptor(file);
    if (fd < 0)
        return;
    // One write may take only part of the bytes: if 4 of 10 are taken, the next turn offers the
    // remaining 6. An interrupted call is repeated, while another error drops the rest and is kept
    // as the pending result.
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fio_detail::SetPendingIoResult(errno);
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace

void FioInit()
{
    for (std::int32_t slot = 0; slot < kFioSlotCount; ++slot) {
        FileM2 entry = fio_detail::SlotEntry(slot);
        if (entry.State != -1)
            FioClose(entry);
        FioFreeSlot(slot);
    }
    HaltOnError = false;
    FioOk = true;
    LeftFill = ' ';
    RightFill = ' ';
}

void FioRewrite(const std::string& name, FileM2& file, FioLinks links)
{
    OpenForWriting(name, O_TRUNC, links, file);
}

void FioAppend(const std::string& name, FileM2& file, FioLinks links)
{
    OpenForWriting(name, O_APPEND, links, file);
}

void FioCloseChecked(FileM2& file)
{
    if (!FioIsValid(file))
        return;
    int error = 0;
    if (file.TextVar && file.TextVar->fd >= 0) {
        if (::close(file.TextVar->fd) != 0)
            error = errno;
        // Cleared even when the close failed, since the number may soon belong to another open
        // file. Copies of the handle that share TextVar see the -1 too.
        file.TextVar->fd = -1;
    }
    FioClose(file);
    // Thrown last, so the handle has already been through FioClose when the caller sees the error.
    if (error != 0)
        throw IoError(DescribeErrno("Cannot close " + file.Name, error), error);
}

const std::string& NameTable(std::int32_t slot)
{
    static const std::string none;
    if (slot < 0 || slot >= kFioSlotCount)
        return none;
    return fio_detail::SlotEntry(slot).Name;
}

FileM2 FioSlotHandle(std::int32_t slot)
{
    if (slot < 1 || slot > kFioLastSlot)
        return FileM2{};
    return fio_detail::SlotEntry(slot);
}

void FioWriteLn(FileM2& file)
{
    WriteBytes(file, "\n");
}

void FioWriteChar(FileM2& file, char ch)
{
    WriteBytes(file, std::string_view(&ch, 1));
}

void FioWriteStr(FileM2& file, std::string_view s)
{
    // Runs before the write, so a failure of this write is recorded after it and stays for the
    // next query.
    FioIOFailed(file);
    WriteBytes(file, s);
}

void FioWritePadded(FileM2& file, std::string_view s, std::int32_t width)
{
    FioOk = true;
    if (WriteDescriptor(file) < 0)
        return;
    bool fits = true;
    WriteBytes(file, PadToField(s, width, LeftFill, RightFill, false, fits));
}

void FioWriteInt(FileM2& file, std::int64_t value, std::int32_t width)
{
    std::string text;
    IntToStrOk(value, text, 10, FioOk);
    FioWritePadded(file, text, width);
}

void FioWriteSignedInt(FileM2& file, std::int32_t value, std::int32_t width)
{
    // A false FioOk left by an earlier step suppresses the write and stays false.
    if (FioOk)
        FioWritePadded(file, std::to_string(value), width);
}

void FioMoveFile(const std::string& oldName, const std::string& newName)
{
    // An empty name is refused before any move is tried, and gives the same LastError as a failed
    // move.
    const bool ok = !oldName.empty() && !newName.empty() && !MoveFileNoReplace(oldName, newName);
    LastError = ok ? kFioOk : kFioDeleteFailed;
}

}  // namespace core
