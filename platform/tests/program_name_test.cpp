/*
 * Checks that IsProgramName compares the last path component, after either kind of slash, ignoring
 * case and an .exe ending; a path ending in a slash does not match.
 */
#include "platform/program_name.h"

#include <gtest/gtest.h>

TEST(ProgramName, ComparesBaseNameWithOptionalExe)
{
    EXPECT_TRUE(platform::IsProgramName("/usr/bin/KorvaneEntry", "KorvaneEntry.exe"));
    EXPECT_TRUE(platform::IsProgramName("C:\\Prog\\KORVANEENTRY.EXE", "KorvaneEntry.exe"));
    EXPECT_TRUE(platform::IsProgramName("KorvaneEntryBrowser", "KorvaneEntryBrowser"));
    EXPECT_FALSE(platform::IsProgramName("/opt/Suite", "KorvaneEntry.exe"));
    EXPECT_FALSE(platform::IsProgramName("/usr/bin/", "KorvaneEntry.exe"));
    EXPECT_FALSE(platform::RunningProgramPath().empty());
}
