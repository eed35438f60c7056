/*
 * Cuts a BIFF stream into records and decodes the strings and numbers inside them. RecordCursor
 * goes from header to header and hands out views of the payloads, which it does not copy.
 * ContinuedReader takes such payloads as segments and reads across their borders, fetching the
 * next one when the current one is used up. The two ReadUnicodeString functions handle strings
 * that lie within one record and move the caller's position past them. Data that ends too early
 * raises XlsError in the cursor and the continued reader.
 */
#include "platform/xls/record_stream.h"

#include "platform/xls/byte_order.h"
#include "platform/xls/text_codec.h"
#include "platform/xls/xls_error.h"

#include <algorithm>
#include <stdexcept>

namespace platform::xls {

// A logic_error and not an XlsError: the reader asked for bytes it had already reported as done,
// which is a mistake in the program and not in the file.
void StreamWindow::ThrowBehindWindow(std::size_t position)
{
    throw std::logic_error("stream position " + std::to_string(position) + " read after the reader was done with it");
}

// Both ends are cut to the stream's size, so a range that starts past the end gives a cursor that
// is at its end at once.
RecordCursor::RecordCursor(const StreamBytes& stream, std::size_t begin, std::size_t end)
    : stream_(stream), pos_(std::min(begin, stream.Size())), end_(std::min(end, stream.Size()))
{
}

Record RecordCursor::Next()
{
    // Testing end_ < 4 first keeps the unsigned end_ - 4 from wrapping. With end_ at 10, the last
    // position where a header fits is 6.
    if (end_ < 4 || pos_ > end_ - 4)
        throw XlsError(XlsErrc::Truncated, "record header at stream position " + std::to_string(pos_));
    const char* header = stream_.Get(pos_, pos_ + 4).data();
    Record record;
    record.offset = pos_;
    // Id and length must be taken before the payload is asked for, since that request may move the
    // window and leave `header` pointing at other bytes.
    record.id = LoadU16(header);
    const std::size_t length = LoadU16(header + 2);
    if (length > end_ - pos_ - 4)
        throw XlsError(XlsErrc::Truncated, "record at stream position " + std::to_string(pos_));
    record.data = stream_.Get(pos_ + 4, pos_ + 4 + length);
    pos_ += 4 + length;
    return record;
}

int RecordCursor::PeekId() const
{
    // A cut header gives -1 here, while Next() would throw for it. With a window, peeking asks for
    // later bytes, so the data of the record before must be used up by then.
    if (end_ < 4 || pos_ > end_ - 4)
        return -1;
    return LoadU16(stream_.Get(pos_, pos_ + 4).data());
}

ContinuedReader::ContinuedReader(std::vector<std::string_view> segments)
{
    // With no segments next_ stays empty, NextSegment() answers false, and the reader is at its
    // end from the start.
    if (segments.empty())
        return;
    seg_ = segments.front();
    // The list moves into the source, which counts from 1 because segment 0 is already in seg_.
    // The views still need their bytes kept alive elsewhere.
    next_ = [segments = std::move(segments), at = std::size_t{1}](std::string_view& segment) mutable {
        if (at >= segments.size())
            return false;
        segment = segments[at++];
        return true;
    };
}

ContinuedReader::ContinuedReader(std::string_view first, NextSegmentSource next)
    : seg_(first), next_(std::move(next))
{
}

bool ContinuedReader::NextSegment()
{
    std::string_view next;
    if (!next_ || !next_(next))
        return false;
    seg_ = next;
    pos_ = 0;
    return true;
}

void ContinuedReader::Need()
{
    // A loop and not a single test, because a segment may be empty and must then be passed over.
    while (pos_ >= seg_.size()) {
        if (!NextSegment())
            throw XlsError(XlsErrc::Truncated, "string data");
    }
}

bool ContinuedReader::AtEnd()
{
    while (pos_ >= seg_.size()) {
        if (!NextSegment())
            return true;
    }
    return false;
}

std::uint8_t ContinuedReader::U8()
{
    Need();
    return static_cast<std::uint8_t>(seg_[pos_++]);
}

std::uint16_t ContinuedReader::U16()
{
    // Reading the low byte in its own statement fixes the order of the two U8() calls. The bytes
    // may lie in different segments: 34 at the end of one and 12 at the start of the next give
    // 0x1234.
    const std::uint16_t lo = U8();
    return static_cast<std::uint16_t>(lo | (U8() << 8));
}

std::uint32_t ContinuedReader::U32()
{
    const std::uint32_t lo = U16();
    return lo | (static_cast<std::uint32_t>(U16()) << 16);
}

void ContinuedReader::Skip(std::size_t n)
{
    while (n > 0) {
        Need();
        const std::size_t step = std::min(n, seg_.size() - pos_);
        pos_ += step;
        n -= step;
    }
}

void ContinuedReader::Raw(std::size_t n, std::string& out)
{
    while (n > 0) {
        Need();
        const std::size_t step = std::min(n, seg_.size() - pos_);
        out.append(seg_.data() + pos_, step);
        pos_ += step;
        n -= step;
    }
}

void ContinuedReader::Chars(std::size_t count, bool wide, std::string& out)
{
    if (count == 0)
        return;
    // Common case: all characters in the current segment.
    const std::size_t bytes = count * (wide ? 2 : 1);
    // The first test keeps a string that starts at a segment's end out of this path, since its
    // characters follow a flags byte in the next segment.
    if (pos_ < seg_.size() && bytes <= seg_.size() - pos_) {
        if (wide) {
            units_.clear();
            AppendUtf16Bytes(units_, seg_.data() + pos_, count);
            AppendUtf16AsUtf8(out, units_);
        } else {
            AppendLatin1AsUtf8(out, seg_.data() + pos_, count);
        }
        pos_ += bytes;
        return;
    }
    // The pieces are gathered as 16-bit units and converted once at the end, so a surrogate pair
    // divided between two records still becomes one character.
    units_.clear();
    std::size_t remaining = count;
    while (remaining > 0) {
        if (pos_ >= seg_.size()) {
            // The characters go on in the next CONTINUE, which starts with
            // its own flags byte (bit 0: 16-bit characters).
            if (!NextSegment())
                throw XlsError(XlsErrc::Truncated, "string characters");
            if (seg_.empty())
                continue;
            wide = (static_cast<std::uint8_t>(seg_[pos_++]) & 0x01) != 0;
            continue;
        }
        const std::size_t width = wide ? 2 : 1;
        // Five 16-bit characters with 6 bytes left give 3 here and 2 from the next segment. With 7
        // bytes left, one byte remains after the 3, the next round finds fit 0, and the string is
        // refused.
        const std::size_t fit = std::min(remaining, (seg_.size() - pos_) / width);
        if (fit == 0)  // half a 16-bit character before the record boundary
            throw XlsError(XlsErrc::BadRecord, "string character split across records");
        if (wide) {
            AppendUtf16Bytes(units_, seg_.data() + pos_, fit);
        } else {
            // Going through unsigned char keeps 0xE9 as the unit 0x00E9 where char is signed.
            for (std::size_t i = 0; i < fit; ++i)
                units_.push_back(static_cast<unsigned char>(seg_[pos_ + i]));
        }
        pos_ += fit * width;
        remaining -= fit;
    }
    AppendUtf16AsUtf8(out, units_);
}

namespace {

std::string ReadCharsFrom(std::string_view data, std::size_t& pos, std::size_t count, std::uint8_t flags)
{
    std::size_t runs = 0;
    std::size_t ext = 0;
    // `pos` is cut to the size because substr throws std::out_of_range beyond it. The optional
    // counts precede the characters, the run count first, and their data follows the characters.
    ByteReader reader(data.substr(std::min(pos, data.size())));
    if (flags & 0x08)
        runs = reader.U16();
    if (flags & 0x04)
        ext = reader.U32();
    const bool wide = (flags & 0x01) != 0;
    const std::string_view chars = reader.Bytes(count * (wide ? 2 : 1));
    std::string text;
    if (wide) {
        std::u16string units;
        AppendUtf16Bytes(units, chars.data(), count);
        AppendUtf16AsUtf8(text, units);
    } else {
        AppendLatin1AsUtf8(text, chars.data(), count);
    }
    // Formatting runs and phonetic data may be cut short by careless
    // writers; the characters are what matters, so skip what is there.
    const std::size_t tail = std::min(reader.Remaining(), runs * 4 + ext);
    reader.Skip(tail);
    pos += reader.Position();
    return text;
}

}  // namespace

std::string ReadUnicodeString16(std::string_view data, std::size_t& pos)
{
    ByteReader reader(data.substr(std::min(pos, data.size())));
    const std::size_t count = reader.U16();
    const std::uint8_t flags = reader.U8();
    // Two bytes of length and one of flags; ReadCharsFrom adds the rest.
    pos += 3;
    return ReadCharsFrom(data, pos, count, flags);
}

std::string ReadUnicodeString8(std::string_view data, std::size_t& pos)
{
    ByteReader reader(data.substr(std::min(pos, data.size())));
    const std::size_t count = reader.U8();
    const std::uint8_t flags = reader.U8();
    pos += 2;
    return ReadCharsFrom(data, pos, count, flags);
}

}  // namespace platform::xls
