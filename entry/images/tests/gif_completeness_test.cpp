/*
 * Checks which bytes and files count as a complete GIF. One parameterised suite takes whole
 * pictures and cuts them at every length, another takes bytes damaged at one chosen place. The
 * remaining tests cover bytes behind the trailer and reading from disk. The names in the parameter
 * structs become part of the test names, so they must be unique within their suite and made of
 * letters and digits.
 */
#include "entry/images/gif_completeness.h"

#include "core/tests/test_support.h"
#include "entry/images/tests/tiny_gif.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace entry {
namespace {

using entry_testing::TinyGif;
using testing_support::TempDir;
using testing_support::WriteFile;

// GIF stores 16-bit numbers low byte first: 2 becomes 02 00.
std::string Word(int value)
{
    return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

// A GIF87a with what the encoder never writes: a two-entry global colour
// table, a graphic control and a comment extension, and a second image with
// a local colour table. The LZW data is only there to be walked.
std::string TwoImagesWithExtensions()
{
    // The explicit lengths here and below keep the zero bytes, at which a plain literal would end.
    std::string gif = "GIF87a" + Word(2) + Word(2) + std::string("\x80\0\0", 3) + std::string(6, '\x7F');
    gif += std::string("\x21\xF9\x04\x00\x00\x00\x00\x00", 8);
    gif += std::string("\x21\xFE\x05hello\x00", 9);
    gif += "," + Word(0) + Word(0) + Word(2) + Word(2) + std::string("\x00\x02\x02\x44\x01\x00", 6);
    // Flag byte 0x81 announces a local table of 4 colours, hence the 12 bytes after it. Then come
    // the code size 2, a sub-block of 2 bytes and the empty block that ends the data.
    gif += "," + Word(0) + Word(0) + Word(1) + Word(1) + std::string("\x81", 1) + std::string(12, '\x33') +
           std::string("\x02\x02\x4C\x01\x00", 5);
    return gif + ";";
}

struct Whole {
    const char* name;
    std::string gif;
};

class EveryCut : public testing::TestWithParam<Whole> {};

TEST_P(EveryCut, OnlyTheWholeFileIsComplete)
{
    const std::string& gif = GetParam().gif;
    // Stops the test here, since a picture refused even when whole would pass all the cuts below
    // for nothing.
    ASSERT_TRUE(IsCompleteGif(gif));
    // The lengths run from the empty file to the one that lacks just its last byte.
    for (std::size_t length = 0; length < gif.size(); ++length)
        EXPECT_FALSE(IsCompleteGif(std::string_view(gif).substr(0, length))) << "cut after " << length << " bytes";
}

INSTANTIATE_TEST_SUITE_P(Gifs, EveryCut,
                         testing::Values(Whole{"OnePixel", TinyGif()},
                                         // Its data runs over several 255-byte sub-blocks.
                                         Whole{"ManySubBlocks", TinyGif(40, 30)},
                                         Whole{"TwoImagesWithExtensions", TwoImagesWithExtensions()}),
                         [](const testing::TestParamInfo<Whole>& cut) { return std::string(cut.param.name); });

struct Refused {
    const char* name;
    std::string bytes;
};

class NoWholeGif : public testing::TestWithParam<Refused> {};

TEST_P(NoWholeGif, IsNotComplete)
{
    EXPECT_FALSE(IsCompleteGif(GetParam().bytes));
}

// Works on its own copy. Offset 791 used below is the descriptor's start plus ten: one separator
// byte, eight for position and size, one flag byte.
std::string WithByte(std::string gif, std::size_t at, char value)
{
    gif[at] = value;
    return gif;
}

// In TinyGif(): header 6, screen 7, colour table 768, then the image
// descriptor at 781 with its LZW minimum code size at 791.
INSTANTIATE_TEST_SUITE_P(
    Bytes, NoWholeGif,
    testing::Values(Refused{"Text", "not a picture"},
                    Refused{"OtherVersion", "GIF88a" + TinyGif().substr(6)},
                    Refused{"NoImage", TinyGif().substr(0, 781) + ";"},
                    Refused{"UnknownBlock", WithByte(TinyGif(), 781, '!' + 1)},
                    Refused{"CodeSizeZero", WithByte(TinyGif(), 791, 0)},
                    Refused{"CodeSizeTooLarge", WithByte(TinyGif(), 791, 12)},
                    Refused{"TrailerMissingAfterData", TinyGif().substr(0, TinyGif().size() - 1) + "\x01"}),
    [](const testing::TestParamInfo<Refused>& bytes) { return std::string(bytes.param.name); });

TEST(IsCompleteGif, BytesAfterTheTrailerAreNotLookedAt)
{
    // Built with a length, because "\0\0\0" alone would add nothing.
    EXPECT_TRUE(IsCompleteGif(TinyGif() + std::string("\0\0\0", 3)));
}

TEST(IsCompleteGifFile, ReadsTheFileAndRefusesWhatCannotBeRead)
{
    TempDir dir;
    WriteFile(dir / "whole.gif", TinyGif(3, 2));
    WriteFile(dir / "half.gif", TinyGif(3, 2).substr(0, 400));
    // A folder with a picture's name exists but has no bytes to read, so it must be refused like a
    // missing file.
    std::filesystem::create_directory(dir / "folder.gif");
    EXPECT_TRUE(IsCompleteGifFile(dir / "whole.gif"));
    EXPECT_FALSE(IsCompleteGifFile(dir / "half.gif"));
    EXPECT_FALSE(IsCompleteGifFile(dir / "missing.gif"));
    EXPECT_FALSE(IsCompleteGifFile(dir / "folder.gif"));
}

}  // namespace
}  // namespace entry
