/*
 * Checks how programs are found on PATH, started and waited for, using a helper that records its
 * working folder, argv[0] and arguments in the file named by KORVANE_ECHO_FILE. The fixture puts
 * the helper into a temporary bin folder and sets PATH to it; a test starts it and reads the
 * record back with Recorded. A missing record file shows that the helper has not got as far as
 * writing it. Failed starts are judged by the -1 or the empty handle and by the message that a
 * MessageRecorder caught.
 */
#include "core/current_folder.h"
#include "core/tests/test_support.h"
#include "platform/run_program.h"
#include "platform/translation.h"
#include "platform/tests/scoped_env.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using testing_support::Exists;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace fs = std::filesystem;

// Working folder, argv[0], the arguments, as the helper recorded them.
std::vector<std::string> Recorded(const std::string& file)
{
    // Each part ends in a NUL and the record closes with a bare END, so "/w\0korvane-echo\0x\0END"
    // gives three parts. A record cut short fails the check on the rest.
    std::vector<std::string> parts;
    const std::string text = ReadFile(file);
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\0', start)) != std::string::npos; start = end + 1)
        parts.push_back(text.substr(start, end - start));
    EXPECT_EQ(text.substr(start), "END");
    return parts;
}

bool WaitForFile(const std::string& path)
{
    // 500 rounds of 10 ms give the helper about five seconds. The END test matters because the
    // file can exist before it is completely written.
    for (int i = 0; i < 500; ++i) {
        if (Exists(path) && ReadFile(path).ends_with("END"))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// A folder "bin" holding the echo helper as "korvane-echo", with PATH set to
// it, and the helper's record file.
class RunProgramTest : public ::testing::Test {
protected:
    RunProgramTest()
    {
        fs::create_directory(bin_);
        fs::copy_file(KORVANE_ARGV_ECHO, bin_ + "/korvane-echo");
    }
    // Runs before the members are destroyed, so the current folder has left the temporary folder
    // by the time dir_ goes.
    ~RunProgramTest() override { core::SetCurrentFolder(originalFolder_); }

    // The order matters: bin_ and record_ are built from dir_, and the two variables from those.
    TempDir dir_;
    std::string bin_ = dir_ / "bin";
    std::string record_ = dir_ / "record";
    std::string originalFolder_ = core::CurrentFolder();
    ScopedEnv path_{"PATH", bin_ + ":/usr/bin:/bin"};
    ScopedEnv echoFile_{"KORVANE_ECHO_FILE", record_};
};

TEST_F(RunProgramTest, FindsProgramsOnPathButNeverInTheCurrentFolder)
{
    fs::create_directory(dir_ / "data");
    fs::copy_file(KORVANE_ARGV_ECHO, dir_ / "data/korvane-planted");
    WriteFile(bin_ + "/not-executable", "data");
    core::SetCurrentFolder(dir_ / "data");
    ScopedEnv searchPath("PATH", ".::data:" + bin_);  // ".", "" and relative entries name the current folder

    // A name that is not found comes back as it was given, and so does a full path. The "garbage"
    // set below must be overwritten in each case, even for the empty name.
    const struct {
        std::string name;
        std::string expected;
    } cases[] = {
        {"korvane-echo", bin_ + "/korvane-echo"},
        {"korvane-missing", "korvane-missing"},
        {"korvane-planted", "korvane-planted"},
        {"not-executable", "not-executable"},
        {bin_ + "/korvane-echo", bin_ + "/korvane-echo"},
        {"", ""},
    };
    for (const auto& c : cases) {
        std::string path = "garbage";
        platform::FindOnPath(c.name, path);
        EXPECT_EQ(path, c.expected) << c.name;
    }
    // Long paths are found too.
    const std::string deep = dir_ / (std::string(120, 'a') + "/" + std::string(120, 'b') + "/" + std::string(120, 'c'));
    // The three names add 362 characters to the folder's path, while each stays below the usual
    // limit of 255 for a single name.
    fs::create_directories(deep);
    fs::copy_file(KORVANE_ARGV_ECHO, deep + "/korvane-deep");
    ScopedEnv longPath("PATH", deep);
    std::string found;
    platform::FindOnPath("korvane-deep", found);
    EXPECT_EQ(found, deep + "/korvane-deep");

    testing_support::MessageRecorder messages;
    // PATH now holds the deep folder alone, so korvane-planted lies in the current folder but not
    // on PATH and must be refused.
    EXPECT_EQ(platform::RunAndWait("korvane-planted", "", {"x"}), -1);
    EXPECT_EQ(messages.messages(), std::vector<std::string>{
                                       "The program korvane-planted was not executed: it was not found in the "
                                       "folders of PATH."});
    EXPECT_FALSE(Exists(record_));
}

TEST_F(RunProgramTest, EachArgumentArrivesAsOneArgument)
{
    fs::create_directory(dir_ / "work");
    const std::vector<std::string> args = {"/scans/Tafel 012 a.tif", "", "quote\"inside", "-x", "$HOME;`id`"};
    EXPECT_EQ(platform::RunAndWait("korvane-echo", dir_ / "work", args), 0);
    // The empty argument is missing here because empty ones are dropped. The quote and the shell
    // characters must arrive as written, so no shell may interpret them. argv[0] is the name as
    // given, not the path found. canonical() allows for a temporary folder reached through a
    // symbolic link.
    const std::vector<std::string> expected = {fs::canonical(dir_ / "work").string(), "korvane-echo",
                                               "/scans/Tafel 012 a.tif", "quote\"inside", "-x", "$HOME;`id`"};
    EXPECT_EQ(Recorded(record_), expected);

    // An empty working folder means the current folder.
    core::SetCurrentFolder(dir_.path());
    EXPECT_EQ(platform::RunAndWait(bin_ + "/korvane-echo", "", {"one"}), 0);
    EXPECT_EQ(Recorded(record_).at(0), fs::canonical(dir_.path()).string());
    EXPECT_EQ(Recorded(record_).at(1), bin_ + "/korvane-echo");
}

TEST_F(RunProgramTest, RunAndWaitAnswersTheExitCodeWhileTheCallersTimerKeepsFiring)
{
    ScopedEnv code("KORVANE_ECHO_EXIT", "7");
    ScopedEnv sleep("KORVANE_ECHO_SLEEP_MS", "300");
    // The hook stands for the Qt event loop: a 20 ms timer fires in it.
    int hookCalls = 0;
    int timerFired = 0;
    auto nextTimer = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
    // The hook captures locals by reference, so it is taken out again right after the call and
    // before the checks.
    const platform::ProcessEventsHook previous = platform::SetProcessEventsHook([&] {
        ++hookCalls;
        if (std::chrono::steady_clock::now() >= nextTimer) {
            ++timerFired;
            // Stepping from the due time instead of from now lets late calls catch up: a first
            // call at 50 ms fires for 20, and the next one fires at once for 40.
            nextTimer += std::chrono::milliseconds(20);
        }
    });
    const auto start = std::chrono::steady_clock::now();
    const int result = platform::RunAndWait("korvane-echo", "", {"picture.gif"});
    const auto waited = std::chrono::steady_clock::now() - start;
    platform::SetProcessEventsHook(previous);

    EXPECT_EQ(result, 7);
    EXPECT_GE(waited, std::chrono::milliseconds(300));
    EXPECT_GE(hookCalls, 10);
    // 300 ms hold 15 periods of 20 ms; asking for 5 leaves room for a slow machine.
    EXPECT_GE(timerFired, 5);
    EXPECT_TRUE(WaitForFile(record_));
}

TEST_F(RunProgramTest, RunProgramDoesNotWait)
{
    ScopedEnv sleep("KORVANE_ECHO_SLEEP_MS", "300");
    const auto start = std::chrono::steady_clock::now();
    platform::RunProgram("korvane-echo", "", {"notes.txt"});
    // The limit lies below the helper's sleep of 300 ms, so a call that waited for the helper
    // would exceed it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
    EXPECT_FALSE(Exists(record_));
    ASSERT_TRUE(WaitForFile(record_));
    EXPECT_EQ(Recorded(record_).at(2), "notes.txt");
}

TEST_F(RunProgramTest, ProgramThatCannotStartIsReportedWithItsReasonAndNothingRuns)
{
    WriteFile(dir_ / "plain.txt", "not a program");
    WriteFile(dir_ / "script.txt", "not a program either");
    // Executable, but in no program format, so the system refuses it with ENOEXEC. Functions such
    // as execvp then hand the file to a shell; here it must be reported instead.
    fs::permissions(dir_ / "script.txt", fs::perms::owner_all);
    const struct {
        std::string program;
        std::string reason;
        std::string german;  // with German chosen as the interface language
    } cases[] = {
        {"korvane-missing", "it was not found in the folders of PATH",
         "es wurde in den Ordnern von PATH nicht gefunden"},
        {"", "no program is set", "es ist kein Programm eingestellt"},
        {dir_ / "missing/program", "it was not found (No such file or directory)",
         "es wurde nicht gefunden (No such file or directory)"},
        {dir_ / "plain.txt", "it is not an executable file (Permission denied)",
         "es ist keine ausführbare Datei (Permission denied)"},
        {dir_ / "script.txt", "it is not a program this system can run (Exec format error)",
         "es ist kein Programm, das dieses System ausführen kann (Exec format error)"},
        {bin_, "it is a folder, not a program", "es ist ein Ordner, kein Programm"},
    };
    for (const int language : {platform::kEnglish, platform::kGerman}) {
        platform::SetActiveLanguage(language);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.program + (language == platform::kGerman ? " (German)" : ""));
            // The system's text in brackets is the same in both languages; the sentence around it
            // changes.
            const std::string said = language == platform::kGerman
                                         ? "Das Programm " + c.program + " wurde nicht ausgeführt: " + c.german + "."
                                         : "The program " + c.program + " was not executed: " + c.reason + ".";
            testing_support::MessageRecorder messages;
            const auto start = std::chrono::steady_clock::now();
            // The argument names a real program; it must never run in the
            // program's place.
            EXPECT_EQ(platform::RunAndWait(c.program, "", {bin_ + "/korvane-echo"}), -1);
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
            EXPECT_EQ(messages.messages(), std::vector<std::string>{said});
            // The place where another program is chosen follows the reason.
            platform::ProcessHandle handle =
                platform::StartProgram(c.program, "", {}, platform::kShowMaximized, "Choose another in Settings.");
            EXPECT_FALSE(handle);
            EXPECT_EQ(messages.messages(), (std::vector<std::string>{said, said + "\nChoose another in Settings."}));
        }
    }
    // The language is not tied to an object of this test and would carry over into later ones.
    platform::SetActiveLanguage(platform::kEnglish);
    EXPECT_FALSE(Exists(record_));
}

TEST_F(RunProgramTest, CommandLineTextQuotesExistingPathsOnly)
{
    WriteFile(dir_ / "a b.gif", "");
    // The empty argument vanishes, and "new file.gif" stays unquoted despite its blank because no
    // such file exists.
    EXPECT_EQ(platform::CommandLineText("grafik", {dir_ / "a b.gif", "", "new file.gif"}),
              "\"grafik\" \"" + (dir_ / "a b.gif") + "\" new file.gif");
    EXPECT_EQ(platform::CommandLineText("", {"x"}), "x");
    EXPECT_TRUE(platform::PathExists(dir_.path()));
    EXPECT_TRUE(platform::PathExists(dir_ / "a b.gif"));
    EXPECT_FALSE(platform::PathExists(dir_ / "new file.gif"));
    EXPECT_FALSE(platform::PathExists(""));
}

}  // namespace
