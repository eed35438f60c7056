/*
 * Turns palette indexes into GIF bytes in one pass. EncodeGif appends the header, palette and
 * image descriptor to a string, and LzwLiterals then appends to the same string, packing codes
 * into bytes and bytes into length-prefixed blocks. The calls must keep their order: a clear code,
 * the pixels, Finish, then the trailer.
 */
#include "entry/images/gif_encoder.h"

#include <cstddef>

namespace entry {
namespace {

class LzwLiterals {
public:
    explicit LzwLiterals(std::string& out) : out_(out) {}

    void Put(std::uint32_t code)
    {
        // Codes are packed from the low bit up. At most 7 bits remain from the call before, so
        // bits_ holds 16 at most.
        bits_ |= code << bitCount_;
        bitCount_ += 9;
        while (bitCount_ >= 8) {
            Byte(static_cast<char>(bits_ & 0xFF));
            bits_ >>= 8;
            bitCount_ -= 8;
        }
    }
    void Pixel(std::uint8_t index)
    {
        // A decoder adds one entry per code after the first, from 258 on: 250 pixels reach 506,
        // below the 512 where codes would grow to 10 bits.
        if (sinceClear_ == 250) {
            Put(Clear);
            sinceClear_ = 0;
        }
        Put(index);
        ++sinceClear_;
    }
    void Finish()
    {
        Put(End);
        if (bitCount_ > 0)
            Byte(static_cast<char>(bits_ & 0xFF));
        FlushBlock();
        out_ += '\0';  // block terminator
    }

    static constexpr std::uint32_t Clear = 256;
    static constexpr std::uint32_t End = 257;

private:
    void Byte(char byte)
    {
        block_ += byte;
        // A block's length is a single byte, so 255 is its limit.
        if (block_.size() == 255)
            FlushBlock();
    }
    void FlushBlock()
    {
        // An empty block would write length 0, which ends the image data.
        if (block_.empty())
            return;
        out_ += static_cast<char>(block_.size());
        out_ += block_;
        block_.clear();
    }

    std::string& out_;
    std::string block_;
    std::uint32_t bits_ = 0;
    int bitCount_ = 0;
    int sinceClear_ = 0;
};

void PutWord(std::string& out, int value)
{
    // Low byte first: 300 becomes 0x2C 0x01.
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

}  // namespace

std::string EncodeGif(int width, int height, const std::vector<std::uint32_t>& palette,
                      const std::vector<std::uint8_t>& pixels)
{
    std::string out = "GIF89a";
    PutWord(out, width);
    PutWord(out, height);
    out += static_cast<char>(0xF7);  // global colour table of 256 entries
    out += '\0';                      // background colour
    out += '\0';                      // no aspect ratio
    for (std::size_t i = 0; i < 256; ++i) {
        const std::uint32_t colour = i < palette.size() ? palette[i] : 0;
        out += static_cast<char>((colour >> 16) & 0xFF);
        out += static_cast<char>((colour >> 8) & 0xFF);
        out += static_cast<char>(colour & 0xFF);
    }
    out += ',';
    PutWord(out, 0);
    PutWord(out, 0);
    PutWord(out, width);
    PutWord(out, height);
    out += '\0';    // no local colour table, not interlaced
    out += '\x08';  // minimum code size
    LzwLiterals lzw(out);
    lzw.Put(LzwLiterals::Clear);
    for (const std::uint8_t pixel : pixels)
        lzw.Pixel(pixel);
    lzw.Finish();
    out += ';';
    return out;
}

}  // namespace entry
