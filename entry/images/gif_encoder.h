#pragma once
// A one-frame GIF89a encoder for pictures the program's tools draw
// themselves (the demo's pictures, and small valid pictures for tests).

#include <cstdint>
#include <string>
#include <vector>

namespace entry {

// The GIF file of a width x height picture: palette holds up to 256 colours
// as 0xRRGGBB (padded to 256 with black), pixels one palette index per pixel,
// row by row. The LZW stream sends every pixel as a literal code and clears
// the table before its codes would outgrow 9 bits.
std::string EncodeGif(int width, int height, const std::vector<std::uint32_t>& palette,
                      const std::vector<std::uint8_t>& pixels);

}  // namespace entry
