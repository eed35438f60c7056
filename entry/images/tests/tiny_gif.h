#pragma once
// Small valid GIF files for tests: a picture of the given size in one
// colour, made by the program's own encoder.

#include "entry/images/gif_encoder.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace entry_testing {

inline std::string TinyGif(int width = 1, int height = 1)
{
    const auto pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    return entry::EncodeGif(width, height, {0x2060A0, 0xFFFFFF}, std::vector<std::uint8_t>(pixels, 0));
}

}  // namespace entry_testing
