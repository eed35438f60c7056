#pragma once
// The OLE2 compound document around the workbook stream, through libgsf.
// Reading gives the "Workbook" stream's bytes and keeps every other stream
// and storage (summary information, macros …) so that writing puts them back.

#include "platform/xls/record_stream.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace platform::xls {

struct OleEntry {
    std::string name;
    bool storage = false;
    std::string data;                   // streams
    std::vector<OleEntry> children;     // storages
    std::array<std::uint8_t, 16> classId{};
};

struct OleDocument {
    std::array<std::uint8_t, 16> rootClassId{};
    std::vector<OleEntry> entries;      // everything except the workbook stream
};

// Where the bytes of the workbook stream go while it is written.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual void Append(const char* data, std::size_t size) = 0;
    void Append(std::string_view bytes) { Append(bytes.data(), bytes.size()); }
};

// The bytes of a document's workbook stream. A stream read from a file is
// read from the file into memory of our own as the reader asks for its
// bytes (never a mapping of the file: nothing another program does to the
// file meanwhile can fault the read), through a window of a few megabytes
// that moves on as the reader reports where it is done; the file is closed
// once the stream is read whole or Close is called. A stream read from
// bytes in memory is a view of them where its sectors lie one after
// another, else a copy.
class WorkbookStreamInput : public StreamWindow {
public:
    WorkbookStreamInput();
    ~WorkbookStreamInput();
    WorkbookStreamInput(WorkbookStreamInput&&) noexcept;
    WorkbookStreamInput& operator=(WorkbookStreamInput&&) noexcept;

    std::size_t Size() const { return size_; }
    // The whole stream, read first where it is not yet, all of it in memory
    // at once (for tools and tests; a reader that reports where it is done
    // asks for its bytes as it goes instead).
    std::string_view View();
    void DoneBefore(std::size_t position) override;
    // Closes the file, raising core::IoError when it changed since it was
    // opened (cut short, grown, written to or replaced): the bytes read may
    // then come from two different files. Does nothing once it is closed.
    void Close();

    struct Source;

private:
    friend WorkbookStreamInput ReadCompoundFile(const std::string& path, OleDocument& others);
    friend WorkbookStreamInput ReadCompoundBytes(std::string_view bytes, OleDocument& others);
    void ReadUpTo(std::size_t end) override;
    void MakeRoom(std::size_t end);

    std::unique_ptr<Source> source_;
    std::size_t size_ = 0;
};

// Reads a compound document file: its directory and other entries now, its
// workbook stream as it is asked for. Raises core::IoError when the file
// cannot be read or its bytes changed while it was read (cut short, grown,
// written to or replaced, also when its modification time was set back; a
// change of its status alone, such as a link or new permissions, is none),
// and XlsError when it is shorter than the sectors its header names
// (CutShort), is not a compound document, has no workbook stream or only an
// Excel 5/95 "Book" stream; reading the stream raises the same. What libgsf
// would print of the damage it finds goes: the error tells it.
WorkbookStreamInput ReadCompoundFile(const std::string& path, OleDocument& others);
// The same for a document held in memory; the stream's view may point into
// `bytes`, which must outlive the answer.
WorkbookStreamInput ReadCompoundBytes(std::string_view bytes, OleDocument& others);

// Called on the reading thread while ReadCompoundFile copies a workbook
// stream from its file: with 0 once the directory and the other entries are
// read, then after each piece of the stream with the count of its bytes
// read so far. Only tests set one, to change the file in the middle of a
// read. SetStreamReadHook sets the hook of the whole process (an empty
// function removes it) and answers the one set before.
using StreamReadHook = std::function<void(std::size_t streamBytesRead)>;
StreamReadHook SetStreamReadHook(StreamReadHook hook);

// What became of a file read since `opened` (its fstat when it was opened):
// `throughFile` is its fstat now, `atPath` the stat of its path now. Changed:
// its size or its modification time (which any program may set back, as
// `cp -p`, `touch -r` and rsync do) differ, or its path names another file
// (device and inode). StatusOnly: only its change time moved, which every
// write, truncation and setting of the modification time does, but also a
// link, a change of permissions or of an extended attribute (backup
// programs, sync clients, virus scanners): the read then compares the bytes
// it read with those the file holds now. The time of the last access is not
// looked at: the read itself may move it.
enum class FileChange { None, StatusOnly, Changed };
FileChange ChangeSinceOpened(const struct stat& opened, const struct stat& throughFile, const struct stat& atPath);

// Writes a compound document to `path` (a fresh file): the workbook stream,
// produced by `writeWorkbook` into the sink it is given, then the other
// entries (without a workbook stream when `writeWorkbook` is empty). Raises
// XlsError(WriteFailed) or core::IoError on failure.
void WriteCompoundFile(const std::string& path, const OleDocument& others,
                       const std::function<void(ByteSink&)>& writeWorkbook);

}  // namespace platform::xls
