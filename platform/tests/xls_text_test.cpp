// Numbers as text and the character forms of BIFF8 strings.

#include "platform/xls/number_text.h"
#include "platform/xls/text_codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using platform::xls::EncodeForBiff;
using platform::xls::FormatGeneralNumber;

struct NumberCase {
    double value;
    const char* text;
};

TEST(XlsNumberText, WholeNumbersAndGeneralFormat)
{
    // The cases sit on both sides of the limits: 15 nines are written out while 1e15 takes an
    // exponent, and so does 0.00001 but not 0.0001. The sum 0.1 + 0.2 is not exactly 0.3 and shows
    // that 15 digits hide the difference.
    const NumberCase cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {7, "7"},
        {-12, "-12"},
        {536870912, "536870912"},
        {999999999999999, "999999999999999"},
        {1e15, "1E15"},
        {1.5, "1.5"},
        {-2.25, "-2.25"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {123456.789, "123456.789"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {1.5e-7, "1.5E-7"},
        {1e20, "1E20"},
        {-1.25e300, "-1.25E300"},
        {123456789012345.6, "123456789012346"},
        {99999999999999.99, "100000000000000"},  // rounded to 15 digits
        {std::numeric_limits<double>::quiet_NaN(), "NAN"},
        {std::numeric_limits<double>::infinity(), "INF"},
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(FormatGeneralNumber(c.value), c.text) << c.text;
}

TEST(XlsTextCodec, CompressedWhenEveryCharacterIsLatin1)
{
    auto latin = EncodeForBiff("Grüße ÿ");
    EXPECT_FALSE(latin.wide);
    // Units count characters: the UTF-8 input has 10 bytes, as three of the letters take two each.
    EXPECT_EQ(latin.units, 7u);
    // The literal is split after \xDF because the hex escape would otherwise take the following
    // "e" as another digit.
    EXPECT_EQ(latin.bytes, std::string("Gr\xFC\xDF" "e \xFF"));

    auto wide = EncodeForBiff("aΩ😀");
    EXPECT_TRUE(wide.wide);
    EXPECT_EQ(wide.units, 4u);  // the emoji takes a surrogate pair
    EXPECT_EQ(wide.bytes, std::string("a\0\xA9\x03\x3D\xD8\x00\xDE", 8));

    auto invalid = EncodeForBiff(std::string("a\xFF", 2));
    // The stray byte becomes U+FFFD, which is outside Latin-1 and so forces the wide form on the
    // whole string.
    EXPECT_TRUE(invalid.wide);
    EXPECT_EQ(invalid.bytes, std::string("a\0\xFD\xFF", 4));  // U+FFFD
}

TEST(XlsTextCodec, DecodesLatin1AndUtf16)
{
    std::string out;
    platform::xls::AppendLatin1AsUtf8(out, "\x80\xE4", 2);
    EXPECT_EQ(out, "\u0080ä");
    // The decoders append to `out`, so it has to be emptied between the two checks.
    out.clear();
    platform::xls::AppendUtf16AsUtf8(out, u"Ω\xD83D\xDE00\xD800x");
    EXPECT_EQ(out, "Ω😀\uFFFDx");  // a lone surrogate becomes U+FFFD
}

}  // namespace
