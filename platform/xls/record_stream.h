#pragma once
// Walking the records of a BIFF stream, and reading data that a record
// continues in CONTINUE records (shared strings, long cached formula texts).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::xls {

// A stream whose bytes come into memory as the reader gets to them and go
// back once it is past them. A reader without one has the whole stream.
class StreamWindow {
public:
    // Makes the stream's bytes before `end` readable; raises core::IoError
    // or XlsError when they cannot be read.
    void Need(std::size_t end)
    {
        if (end > ready_)
            ReadUpTo(end);
    }
    // The reader never reads the bytes before `position` again.
    virtual void DoneBefore(std::size_t position) = 0;

protected:
    StreamWindow() = default;
    ~StreamWindow() = default;
    StreamWindow(const StreamWindow&) = default;
    StreamWindow& operator=(const StreamWindow&) = default;
    virtual void ReadUpTo(std::size_t end) = 0;

    std::size_t ready_ = 0;  // the bytes before it are readable
};

struct Record {
    std::uint16_t id = 0;
    std::string_view data;
    std::size_t offset = 0;  // stream position of the record header
};

// The records between two stream positions. Next() raises
// XlsError(Truncated) when a header or payload runs over the end.
class RecordCursor {
public:
    RecordCursor(std::string_view stream, std::size_t begin, std::size_t end, StreamWindow* window = nullptr);

    bool AtEnd() const { return pos_ >= end_; }
    std::size_t Position() const { return pos_; }
    Record Next();
    // Identifier of the next record, or -1 at the end (or a cut header).
    int PeekId() const;

private:
    std::string_view stream_;
    std::size_t pos_;
    std::size_t end_;
    StreamWindow* window_;
};

// Data spread over a record and its CONTINUE records. Plain reads go on
// across the record boundaries; character runs follow the string rule: a
// CONTINUE that carries on the characters of a string starts with a fresh
// flags byte (bit 0: 16-bit characters), so the encoding may change there.
class ContinuedReader {
public:
    explicit ContinuedReader(std::vector<std::string_view> segments);

    bool AtEnd();
    std::uint8_t U8();
    std::uint16_t U16();
    std::uint32_t U32();
    void Skip(std::size_t n);
    // Appends `count` characters, the first of them 16-bit when `wide`, to
    // `out` as UTF-8.
    void Chars(std::size_t count, bool wide, std::string& out);
    // Reads `n` raw bytes into `out` (formatting runs).
    void Raw(std::size_t n, std::string& out);

private:
    bool NextSegment();
    void Need();

    std::vector<std::string_view> segments_;
    std::size_t seg_ = 0;
    std::size_t pos_ = 0;
    std::u16string units_;
};

// Reads a BIFF8 string with a 16-bit length (XLUnicodeString) from a
// single record's data starting at `pos`; advances pos. No rich-text or
// phonetic parts are expected here unless the flags say so, and they are
// skipped.
std::string ReadUnicodeString16(std::string_view data, std::size_t& pos);
// The same with an 8-bit length (ShortXLUnicodeString: sheet and font names).
std::string ReadUnicodeString8(std::string_view data, std::size_t& pos);

}  // namespace platform::xls
