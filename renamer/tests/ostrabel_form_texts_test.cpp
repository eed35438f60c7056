// The tables of texts of every library Ostrabel links. The test links them
// whole, so every table registers as the program starts, used or not: no id
// of a form may have two texts, since a lookup could answer either.

#include "platform/translation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(OstrabelFormTexts, NoIdHasTwoTexts)
{
    EXPECT_EQ(platform::RefusedFormTexts(), std::vector<std::string>{});
}

}  // namespace
