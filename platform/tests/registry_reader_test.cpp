/*
 * Checks how values in a machine.reg text file come back through platform::ReadRegistryValue and
 * GetProgramFilesDir. Each test gets its own temporary folder, and KORVANE_REGISTRY_DIR points the
 * code under test at it, so a test changes the answer by rewriting the file. Failed reads must
 * throw a RegistryError with a system code, whereas GetProgramFilesDir falls back to the program's
 * own folder.
 */
#include "core/tests/test_support.h"
#include "platform/program_name.h"
#include "platform/registry_error.h"
#include "platform/registry_reader.h"
#include "platform/tests/scoped_env.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;
using platform::RegistryVariant;
using platform::RootKey;
using testing_support::TempDir;
using testing_support::WriteFile;

class RegistryReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // hex(2) holds UTF-16LE text: 25,00,50,00,25,00 is %P% and the last 00,00 ends it. There
        // is no CurrentVersion key here, which the fallback test relies on.
        WriteFile(dir_ / "machine.reg", "Windows Registry Editor Version 5.00\n\n"
                                        "[HKEY_LOCAL_MACHINE\\Software\\Test]\n"
                                        "\"Text\"=\"Köln\"\n"
                                        "\"Expand\"=hex(2):25,00,50,00,25,00,00,00\n"
                                        "\"Number\"=dword:ffffffff\n"
                                        "\"Bytes\"=hex:00,01,02,00\n"
                                        "\"Multi\"=hex(7):41,00,00,00,00,00\n");
    }

    // Declared first because registryDir_ takes its path; the variable is also put back before
    // this object is destroyed.
    TempDir dir_;
    ScopedEnv registryDir_{"KORVANE_REGISTRY_DIR", dir_.path()};
};

TEST_F(RegistryReaderTest, EachTypeArrivesAsItsVariant)
{
    // The s suffix keeps the full length; a plain literal would end at the first NUL and leave
    // Bytes empty. %P% must come back unexpanded, and the lower-case name must find the same
    // value.
    const struct {
        const char* name;
        RegistryVariant expected;
    } cases[] = {
        {"Text", "Köln"s},
        {"Expand", "%P%"s},
        {"Number", std::int32_t{-1}},
        {"Bytes", "\x00\x01\x02\x00"s},  // all four bytes, NULs included
        {"number", std::int32_t{-1}},
    };
    for (const auto& c : cases) {
        RegistryVariant value;
        platform::ReadRegistryValue(RootKey::HKEY_LOCAL_MACHINE, "Software\\Test", c.name, value);
        EXPECT_EQ(value, c.expected) << c.name;
    }
}

TEST_F(RegistryReaderTest, FailuresCarryTheSystemMessage)
{
    const struct {
        const char* key;
        const char* name;
        int code;
    } cases[] = {
        {"Software\\Test", "Missing", 1012},
        {"Software\\Test", "Multi", 1012},  // a type the reader does not take
        {"Software\\Missing", "Text", 2},
    };
    for (const auto& c : cases) {
        // Filled beforehand, so that a failed read can be seen to leave the caller's value alone.
        RegistryVariant value = "unchanged"s;
        try {
            platform::ReadRegistryValue(RootKey::HKEY_LOCAL_MACHINE, c.key, c.name, value);
            ADD_FAILURE() << c.name;
        } catch (const platform::RegistryError& e) {
            EXPECT_EQ(e.code(), c.code);
            EXPECT_EQ(std::string(e.what()), platform::SystemErrorMessage(c.code));
        }
        EXPECT_EQ(value, RegistryVariant("unchanged"s));
    }
    // Pins the wording itself, since the loop compares e.what() with this same function's answer.
    EXPECT_EQ(platform::SystemErrorMessage(1012), "The configuration registry key could not be read.");
}

TEST_F(RegistryReaderTest, ProgramFilesDirComesFromTheMachineRootOrTheProgramFolder)
{
    EXPECT_EQ(platform::GetProgramFilesDir(), platform::RunningProgramFolder());
    WriteFile(dir_ / "machine.reg", "Windows Registry Editor Version 5.00\n\n"
                                    "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion]\n"
                                    "\"ProgramFilesDir\"=\"/opt/programs\"\n");
    EXPECT_EQ(platform::GetProgramFilesDir(), "/opt/programs");

    testing_support::MessageRecorder messages;
    WriteFile(dir_ / "machine.reg", "not a registry file\n");
    EXPECT_EQ(platform::GetProgramFilesDir(), platform::RunningProgramFolder());
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_NE(messages.messages()[0].find("machine.reg cannot be read, line 1"), std::string::npos);
}

}  // namespace
