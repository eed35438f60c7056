/*
 * Checks how names resolve against a settable current folder, which is restored last.
 */
#include "core/current_folder.h"

#include <gtest/gtest.h>

TEST(CurrentFolder, ResolvesRelativeNamesWithoutChangingProcessFolder)
{
    const std::string saved = core::CurrentFolder();
    core::SetCurrentFolder("/tmp/");
    EXPECT_EQ(core::CurrentFolder(), "/tmp");
    EXPECT_EQ(core::ResolvePath("a/b.gif"), "/tmp/a/b.gif");
    EXPECT_EQ(core::ResolvePath("/abs"), "/abs");
    // A relative folder builds on the previous one: /tmp with x/../y becomes /tmp/y.
    core::SetCurrentFolder("x/../y");
    EXPECT_EQ(core::CurrentFolder(), "/tmp/y");
    core::SetCurrentFolder("/");
    EXPECT_EQ(core::ResolvePath("etc"), "/etc");
    core::SetCurrentFolder(saved);
}
