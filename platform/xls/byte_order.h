/*
 * Converts numbers to and from little-endian bytes by shifting, so the result depends neither on
 * the host's byte order nor on alignment. The Load and Store functions check no bounds; their
 * callers must know the bytes are there. Put functions grow the string, while Store functions
 * overwrite a field already in it, such as a position filled in later. ByteReader adds the checks
 * and a moving position on top of the loads. It owns no bytes, so the payload must outlive it and
 * the views it returns.
 */
#pragma once
// Little-endian loads and stores for BIFF records, and a bounds-checked
// reader over one record's payload. Every read past the end raises
// XlsError(Truncated); nothing is read outside the payload.

#include "platform/xls/xls_error.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace platform::xls {

inline std::uint16_t LoadU16(const char* p)
{
    // Read as unsigned, since a plain char may be signed and a byte such as 0xFF would spread ones
    // over the higher bits. The bytes 34 12 (hex) give 0x1234.
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

inline std::uint32_t LoadU32(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    // Widened before the shift: as an int, a top byte of 0x80 or more would be shifted into the
    // sign bit.
    return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
           (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

inline double LoadF64(const char* p)
{
    std::uint64_t bits = 0;
    // Runs from the last byte down, so p[0] ends up as the lowest byte.
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | static_cast<unsigned char>(p[i]);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline void PutU8(std::string& out, std::uint8_t v) { out.push_back(static_cast<char>(v)); }

inline void PutU16(std::string& out, std::uint16_t v)
{
    const char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    out.append(b, 2);
}

inline void PutU32(std::string& out, std::uint32_t v)
{
    const char b[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                       static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
    out.append(b, 4);
}

inline void PutF64(std::string& out, double v)
{
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    char b[8];
    for (char& c : b) {
        c = static_cast<char>(bits & 0xFF);
        bits >>= 8;
    }
    out.append(b, 8);
}

inline void StoreU16(std::string& out, std::size_t at, std::uint16_t v)
{
    out[at] = static_cast<char>(v & 0xFF);
    out[at + 1] = static_cast<char>(v >> 8);
}

inline void StoreU32(std::string& out, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Sequential reads from one record's payload.
class ByteReader {
public:
    explicit ByteReader(std::string_view data) : data_(data) {}

    std::size_t Remaining() const { return data_.size() - pos_; }
    std::size_t Position() const { return pos_; }

    std::uint8_t U8()
    {
        Need(1);
        return static_cast<std::uint8_t>(data_[pos_++]);
    }
    std::uint16_t U16()
    {
        Need(2);
        const auto v = LoadU16(data_.data() + pos_);
        pos_ += 2;
        return v;
    }
    std::uint32_t U32()
    {
        Need(4);
        const auto v = LoadU32(data_.data() + pos_);
        pos_ += 4;
        return v;
    }
    double F64()
    {
        Need(8);
        const auto v = LoadF64(data_.data() + pos_);
        pos_ += 8;
        return v;
    }
    std::string_view Bytes(std::size_t n)
    {
        Need(n);
        const auto v = data_.substr(pos_, n);
        pos_ += n;
        return v;
    }
    void Skip(std::size_t n)
    {
        Need(n);
        pos_ += n;
    }
    std::string_view Rest() const { return data_.substr(pos_); }

private:
    // Called before the position moves, so a failed read leaves it unchanged. pos_ never exceeds
    // the size, so the subtraction cannot wrap, whereas pos_ + n could for a huge n.
    void Need(std::size_t n) const
    {
        if (n > data_.size() - pos_)
            throw XlsError(XlsErrc::Truncated);
    }

    std::string_view data_;
    std::size_t pos_ = 0;
};

}  // namespace platform::xls
