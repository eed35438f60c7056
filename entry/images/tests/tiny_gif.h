#pragma once
// Small valid GIF files for tests, made by our own encoder: a picture of the
// given size in one colour. The LZW stream starts its table afresh after
// every two pixels, so every code stays three bits wide.

#include <cstdint>
#include <string>

namespace entry_testing {

inline std::string TinyGif(int width = 1, int height = 1)
{
    std::string gif = "GIF89a";
    const auto word = [&gif](int value) {
        gif += static_cast<char>(value & 0xFF);
        gif += static_cast<char>((value >> 8) & 0xFF);
    };
    word(width);
    word(height);
    gif += static_cast<char>(0x80);  // global colour table of two colours
    gif += '\0';
    gif += '\0';
    gif += std::string("\x20\x60\xA0\xFF\xFF\xFF", 6);
    gif += ',';
    word(0);
    word(0);
    word(width);
    word(height);
    gif += '\0';
    gif += '\x02';  // minimum code size

    std::string data;
    std::uint32_t bits = 0;
    int bitCount = 0;
    const auto code = [&](std::uint32_t value) {
        bits |= value << bitCount;
        bitCount += 3;
        while (bitCount >= 8) {
            data += static_cast<char>(bits & 0xFF);
            bits >>= 8;
            bitCount -= 8;
        }
    };
    const long pixels = static_cast<long>(width) * height;
    for (long i = 0; i < pixels; ++i) {
        if (i % 2 == 0)
            code(4);  // clear
        code(0);
    }
    code(5);  // end of information
    if (bitCount > 0)
        data += static_cast<char>(bits & 0xFF);
    for (std::size_t at = 0; at < data.size(); at += 255) {
        const std::string block = data.substr(at, 255);
        gif += static_cast<char>(block.size());
        gif += block;
    }
    gif += '\0';
    gif += ';';
    return gif;
}

}  // namespace entry_testing
