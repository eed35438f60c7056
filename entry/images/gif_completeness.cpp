#include "entry/images/gif_completeness.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

namespace entry {
namespace {

constexpr std::uint8_t ExtensionIntroducer = 0x21;
constexpr std::uint8_t ImageSeparator = 0x2C;
constexpr std::uint8_t Trailer = 0x3B;
constexpr std::uint8_t ColourTableFlag = 0x80;

// Reads the stream front to back; every read fails once the bytes end.
class GifWalk {
public:
    explicit GifWalk(std::string_view bytes) : bytes_(bytes) {}

    bool Byte(std::uint8_t& value)
    {
        if (pos_ >= bytes_.size())
            return false;
        value = static_cast<std::uint8_t>(bytes_[pos_++]);
        return true;
    }
    bool Skip(std::size_t count)
    {
        if (bytes_.size() - pos_ < count)
            return false;
        pos_ += count;
        return true;
    }
    bool StartsWith(std::string_view text)
    {
        if (bytes_.substr(pos_, text.size()) != text)
            return false;
        pos_ += text.size();
        return true;
    }
    // A colour table follows when packed has its flag; its size is in the
    // packed field's lowest three bits.
    bool ColourTable(std::uint8_t packed)
    {
        if ((packed & ColourTableFlag) == 0)
            return true;
        return Skip(3 * (std::size_t{1} << ((packed & 0x07) + 1)));
    }
    // Data sub-blocks up to and including the empty one that ends them.
    bool SubBlocks()
    {
        for (;;) {
            std::uint8_t size = 0;
            if (!Byte(size))
                return false;
            if (size == 0)
                return true;
            if (!Skip(size))
                return false;
        }
    }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

}  // namespace

bool IsCompleteGif(std::string_view bytes)
{
    GifWalk walk(bytes);
    if (!walk.StartsWith("GIF87a") && !walk.StartsWith("GIF89a"))
        return false;
    // Logical screen: width, height, packed fields, background, aspect.
    std::uint8_t packed = 0;
    if (!walk.Skip(4) || !walk.Byte(packed) || !walk.Skip(2) || !walk.ColourTable(packed))
        return false;
    int images = 0;
    for (;;) {
        std::uint8_t introducer = 0;
        if (!walk.Byte(introducer))
            return false;
        switch (introducer) {
        case Trailer:
            return images > 0;
        case ExtensionIntroducer: {
            std::uint8_t label = 0;
            if (!walk.Byte(label) || !walk.SubBlocks())
                return false;
            break;
        }
        case ImageSeparator: {
            // Left, top, width, height, packed fields; then the LZW minimum
            // code size (codes may grow to 12 bits) and the data.
            std::uint8_t codeSize = 0;
            if (!walk.Skip(8) || !walk.Byte(packed) || !walk.ColourTable(packed) || !walk.Byte(codeSize))
                return false;
            if (codeSize < 1 || codeSize > 11 || !walk.SubBlocks())
                return false;
            ++images;
            break;
        }
        default:
            return false;
        }
    }
}

bool IsCompleteGifFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::string bytes;
    char buffer[65536];
    bool read = true;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            bytes.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            read = false;
            break;
        }
    }
    ::close(fd);
    return read && IsCompleteGif(bytes);
}

}  // namespace entry
