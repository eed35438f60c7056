/*
 * Checks the UTF-16LE conversions by round trips, exact bytes and broken input.
 */
#include "core/utf16.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

TEST(Utf16, RoundTripsAllPlanes)
{
    const std::string texts[] = {"", "Params", "Zürich – Ölmühle", "\xF0\x9F\x8F\xBA amphora", "a\0b"s};
    for (const std::string& text : texts)
        EXPECT_EQ(core::Utf16LeToUtf8(core::Utf8ToUtf16Le(text)), text);
    EXPECT_EQ(core::Utf8ToUtf16Le("A\xC3\xA4"), "A\0\xE4\0"s);
    // U+1F3FA less 0x10000 is 0xF3FA: the upper ten bits 0x3C give 0xD83C, the lower ten 0x3FA
    // give 0xDFFA, each stored low byte first.
    EXPECT_EQ(core::Utf8ToUtf16Le("\xF0\x9F\x8F\xBA"), "\x3C\xD8\xFA\xDF"s);
}

TEST(Utf16, BrokenInputBecomesReplacementCharacters)
{
    EXPECT_EQ(core::Utf16LeToUtf8("\x00\xD8" "A\0"s), "\xEF\xBF\xBD" "A");  // unpaired high surrogate
    EXPECT_EQ(core::Utf16LeToUtf8("A\0B"s), "A");                          // odd last byte dropped
    EXPECT_EQ(core::Utf8ToUtf16Le("\xFF"), "\xFD\xFF"s);
}

}  // namespace
