#include "entry/params/pad_zeros.h"

#include <gtest/gtest.h>

using entry::PadZeros;

TEST(PadZeros, PadsNonEmptyTextsToTheWidthAndLeavesTheResultAloneForAnEmptyOne)
{
    const struct {
        const char* text;
        int width;
        const char* result;
    } cases[] = {
        {"7", 4, "0007"}, {"12345", 4, "12345"}, {"12", 2, "12"}, {"a", 3, "00a"}, {"0", 2, "00"},
        {"", 4, "untouched"},  // an empty text leaves the result as it was
    };
    for (const auto& c : cases) {
        std::string result = "untouched";
        PadZeros(c.text, c.width, result);
        EXPECT_EQ(result, c.result) << '"' << c.text << '"';
        // The same variable as text and result.
        std::string field = c.text;
        PadZeros(field, c.width, field);
        EXPECT_EQ(field, *c.text == '\0' ? "" : c.result) << '"' << c.text << '"';
    }
}
