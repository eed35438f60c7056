#include "entry/params/pad_zeros.h"

#include <gtest/gtest.h>

using entry::PadZeros;

TEST(PadZeros, PadsNonEmptyTextsToTheWidth)
{
    const struct {
        const char* text;
        int width;
        const char* result;
    } cases[] = {{"7", 4, "0007"}, {"12345", 4, "12345"}, {"12", 2, "12"}, {"a", 3, "00a"}, {"0", 2, "00"}};
    for (const auto& c : cases) {
        std::string result = "untouched";
        PadZeros(c.text, c.width, result);
        EXPECT_EQ(result, c.result) << c.text;
    }
}

TEST(PadZeros, EmptyTextLeavesTheResultUntouched)
{
    std::string result = "keep";
    PadZeros("", 4, result);
    EXPECT_EQ(result, "keep");
}

TEST(PadZeros, SameVariableAsTextAndResult)
{
    std::string field = "7";
    PadZeros(field, 3, field);
    EXPECT_EQ(field, "007");
    std::string empty;
    PadZeros(empty, 3, empty);
    EXPECT_EQ(empty, "");
}
