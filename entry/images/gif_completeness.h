#pragma once
// Whether a GIF file is whole: a graphics program that is still writing a
// cut-out leaves a file that ends somewhere inside its blocks. The check
// walks the file's structure (header, logical screen, colour tables,
// extensions and images with their data sub-blocks) up to the trailer byte
// 0x3B; the LZW data itself is not decoded. Any thread may call it.

#include <string>
#include <string_view>

namespace entry {

// True when bytes hold a GIF87a or GIF89a stream with at least one image,
// walked block by block up to and including its trailer. A stream cut at any
// byte, or one that is no GIF, is not complete. Bytes after the trailer are
// not looked at.
bool IsCompleteGif(std::string_view bytes);

// IsCompleteGif of the file's contents; false when it cannot be read.
bool IsCompleteGifFile(const std::string& path);

}  // namespace entry
