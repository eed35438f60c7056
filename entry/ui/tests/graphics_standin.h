#pragma once
// The pictures the stand-in graphics program writes (graphics_standin.cpp),
// so that tests can tell its pieces from the pictures they made themselves.

#include "entry/images/gif_encoder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace entry_testing {

inline std::string StandInGif(int width, int height)
{
    const std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    return entry::EncodeGif(width, height, {0x806040, 0xFFFFFF}, pixels);
}

// Piece i (from 1) of a cut.
inline std::string StandInPiece(int i)
{
    return StandInGif(i + 1, 2);
}

}  // namespace entry_testing
