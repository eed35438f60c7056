#pragma once
// The OLE2 compound document around the workbook stream, through libgsf.
// Reading gives the "Workbook" stream's bytes and keeps every other stream
// and storage (summary information, macros …) so that writing puts them back.

#include <array>
#include <cstdint>
#include <functional>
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

// Reads a compound document file. Raises core::IoError when the file cannot
// be read and XlsError when it is not a compound document, has no workbook
// stream or only an Excel 5/95 "Book" stream.
std::string ReadCompoundFile(const std::string& path, OleDocument& others);
// The same for a document held in memory.
std::string ReadCompoundBytes(std::string_view bytes, OleDocument& others);

// Writes a compound document to `path` (a fresh file): the workbook stream,
// produced by `writeWorkbook` into the sink it is given, then the other
// entries (without a workbook stream when `writeWorkbook` is empty). Raises
// XlsError(WriteFailed) or core::IoError on failure.
void WriteCompoundFile(const std::string& path, const OleDocument& others,
                       const std::function<void(ByteSink&)>& writeWorkbook);

}  // namespace platform::xls
