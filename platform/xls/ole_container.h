#pragma once
// The OLE2 compound document around the workbook stream, through libgsf.
// Reading gives the "Workbook" stream's bytes and keeps every other stream
// and storage (summary information, macros …) so that writing puts them back.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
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

// The bytes of a document's workbook stream. A stream read from a file is a
// view of the file mapped into memory (private, read-only) where its sectors
// lie one after another, else a copy; the mapping and the file are given
// back when this object goes, so it is kept only while the stream is read.
class WorkbookStreamInput {
public:
    WorkbookStreamInput();
    ~WorkbookStreamInput();
    WorkbookStreamInput(WorkbookStreamInput&&) noexcept;
    WorkbookStreamInput& operator=(WorkbookStreamInput&&) noexcept;

    std::string_view View() const { return view_; }
    // Says that the bytes before stream position `position` will not be
    // read again, so that the memory of the mapped pages that hold them can
    // go back (a later read of them still works: it reads the file again).
    void DoneBefore(std::size_t position);

    struct Source;

private:
    friend WorkbookStreamInput ReadCompoundFile(const std::string& path, OleDocument& others);
    friend WorkbookStreamInput ReadCompoundBytes(std::string_view bytes, OleDocument& others);

    std::unique_ptr<Source> source_;
    std::string_view view_;
};

// Reads a compound document file. Raises core::IoError when the file cannot
// be read and XlsError when it is not a compound document, has no workbook
// stream or only an Excel 5/95 "Book" stream.
WorkbookStreamInput ReadCompoundFile(const std::string& path, OleDocument& others);
// The same for a document held in memory; the stream's view may point into
// `bytes`, which must outlive the answer.
WorkbookStreamInput ReadCompoundBytes(std::string_view bytes, OleDocument& others);

// Writes a compound document to `path` (a fresh file): the workbook stream,
// produced by `writeWorkbook` into the sink it is given, then the other
// entries (without a workbook stream when `writeWorkbook` is empty). Raises
// XlsError(WriteFailed) or core::IoError on failure.
void WriteCompoundFile(const std::string& path, const OleDocument& others,
                       const std::function<void(ByteSink&)>& writeWorkbook);

}  // namespace platform::xls
