#pragma once
// Walking the records of a BIFF stream, and reading data that a record
// continues in CONTINUE records (shared strings, long cached formula texts).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::xls {

// A stream whose bytes come into memory as the reader gets to them, in a
// window that moves on as the reader reports the places it is done with.
class StreamWindow {
public:
    // The stream's bytes [begin, end), read first where they are not yet.
    // They stay where they are until bytes after those read so far are
    // asked for: the window may then move what it holds. Raises
    // core::IoError or XlsError when they cannot be read.
    const char* Bytes(std::size_t begin, std::size_t end)
    {
        if (end > ready_)
            ReadUpTo(end);
        if (begin < held_)
            ThrowBehindWindow(begin);
        return memory_ + (begin - held_);
    }
    // The reader never reads the bytes before `position` again.
    virtual void DoneBefore(std::size_t position) = 0;

protected:
    StreamWindow() = default;
    ~StreamWindow() = default;
    StreamWindow(const StreamWindow&) = default;
    StreamWindow& operator=(const StreamWindow&) = default;
    // Makes the bytes before `end` readable: sets ready_, and held_ and
    // memory_ where the window moves.
    virtual void ReadUpTo(std::size_t end) = 0;
    [[noreturn]] static void ThrowBehindWindow(std::size_t position);

    const char* memory_ = nullptr;  // where the byte at stream position held_ is
    std::size_t held_ = 0;          // the first byte the window holds
    std::size_t ready_ = 0;         // the bytes before it are readable
};

// A workbook stream's bytes: all of them in memory, or taken from a window
// as the reader gets to them.
class StreamBytes {
public:
    explicit StreamBytes(std::string_view whole) : whole_(whole), size_(whole.size()) {}
    StreamBytes(std::size_t size, StreamWindow& window) : size_(size), window_(&window) {}

    std::size_t Size() const { return size_; }
    StreamWindow* Window() const { return window_; }
    // The bytes [begin, end) of the stream (end <= Size()); with a window,
    // readable until bytes after them are asked for.
    std::string_view Get(std::size_t begin, std::size_t end) const
    {
        if (window_ == nullptr)
            return whole_.substr(begin, end - begin);
        return std::string_view(window_->Bytes(begin, end), end - begin);
    }

private:
    std::string_view whole_;
    std::size_t size_ = 0;
    StreamWindow* window_ = nullptr;
};

struct Record {
    std::uint16_t id = 0;
    std::string_view data;  // with a window: until the next record is asked for
    std::size_t offset = 0;  // stream position of the record header
};

// The records between two stream positions. Next() raises
// XlsError(Truncated) when a header or payload runs over the end.
class RecordCursor {
public:
    RecordCursor(const StreamBytes& stream, std::size_t begin, std::size_t end);

    bool AtEnd() const { return pos_ >= end_; }
    std::size_t Position() const { return pos_; }
    Record Next();
    // Identifier of the next record, or -1 at the end (or a cut header).
    int PeekId() const;

private:
    StreamBytes stream_;
    std::size_t pos_;
    std::size_t end_;
};

// Data spread over a record and its CONTINUE records. Plain reads go on
// across the record boundaries; character runs follow the string rule: a
// CONTINUE that carries on the characters of a string starts with a fresh
// flags byte (bit 0: 16-bit characters), so the encoding may change there.
class ContinuedReader {
public:
    explicit ContinuedReader(std::vector<std::string_view> segments);
    // The segments as the reader gets to them: `first`, then what `next`
    // gives each time the reader goes on past the segment before (false
    // when there is no further one). The reader never goes back to a
    // segment it has gone on from.
    using NextSegmentSource = std::function<bool(std::string_view& segment)>;
    ContinuedReader(std::string_view first, NextSegmentSource next);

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

    std::string_view seg_;
    std::size_t pos_ = 0;
    NextSegmentSource next_;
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
