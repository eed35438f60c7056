/*
 * Checks the version texts at start-up, after a file version has been injected, and with the
 * built-in version. The texts are module-wide, so each test first calls the function that sets
 * them and then compares.
 */
#include "core/suite_startup.h"
#include "core/version_strings.h"

#include <gtest/gtest.h>

namespace {

// Installs a version source for one test.
class InjectedVersion {
public:
    // Keeps the source it displaces, so that the destructor can put it back.
    explicit InjectedVersion(core::FileVersion v)
        : previous_(core::SetFileVersionSource([v] { return v; }))
    {
    }
    ~InjectedVersion() { core::SetFileVersionSource(previous_); }

private:
    core::FileVersionSource previous_;
};

TEST(VersionStrings, StartUpValueHoldsUntilTheVersionIsRead)
{
    core::StartSuiteModules();
    EXPECT_EQ(core::VersionText, "1.41 Beta");
    EXPECT_EQ(core::SuiteName, "WinVantrel");
    EXPECT_EQ(core::BuildText, "");
}

TEST(VersionStrings, VersionAndBuildComeFromTheFileVersion)
{
    struct Case {
        core::FileVersion version;
        const char* text;
        const char* build;
    };
    const Case cases[] = {
        {{5, 3, 3, 6502}, "5.3.3", "6502"},
        {{2, 3, 2, 1166}, "2.3.2", "1166"},
        {{0, 0, 0, 0}, "0.0.0", "0"},
        {{65535, 10, 0, 65535}, "65535.10.0", "65535"},
    };
    for (const Case& c : cases) {
        // Destroyed at the end of each pass, so the former source is back before the next case
        // injects its own.
        InjectedVersion injected(c.version);
        core::SetVersionStrings();
        EXPECT_EQ(core::VersionText, c.text);
        EXPECT_EQ(core::BuildText, c.build);
        EXPECT_EQ(core::CompilerTag.size(), 5u);
    }
}

TEST(VersionStrings, BuiltInVersionIsTheProjectVersion)
{
    core::SetVersionStrings();
    EXPECT_EQ(core::VersionText + "." + core::BuildText, KORVANE_TEST_VERSION);
    EXPECT_EQ(core::CompilerTag, core::BuiltInCompilerTag());
    ASSERT_EQ(core::CompilerTag.size(), 5u);
    // The fallback tag "CXX20" has five characters too, so the length alone would not show that
    // GCC or Clang was recognised.
    EXPECT_TRUE(core::CompilerTag.starts_with("GCC") || core::CompilerTag.starts_with("CLG"));
}

}  // namespace
