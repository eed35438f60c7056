// scripts/demo-setup prepares a demo run: a copy of the demo base folder with
// the built header template and settings files that point at it. Each test
// runs the script in a copy of the source tree laid out in a temporary folder.

#include "core/tests/dialog_recorder.h"
#include "core/tests/test_support.h"
#include "entry/params/enter_korvane_defs.h"
#include "entry/params/settings_registry.h"

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace entry;
namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::WriteFile;

namespace {

const char* const kHeaderName = "KorvaneEntry.Header.XLS";

struct ScriptRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs `program args...` with its output and error output collected in files of `dir`.
ScriptRun RunCollecting(const testing_support::TempDir& dir, const std::vector<std::string>& argv)
{
    const std::string outFile = dir / "out.txt";
    const std::string errFile = dir / "err.txt";
    const pid_t child = ::fork();
    if (child == 0) {
        const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0)
            ::_exit(127);
        std::vector<char*> args;
        for (const std::string& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ScriptRun run;
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    run.out = ReadFile(outFile);
    run.err = ReadFile(errFile);
    return run;
}

// The script and the demo base folder in a source tree of their own.
class DemoSetup : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(repo_ + "/scripts");
        fs::copy_file(KORVANE_DEMO_SETUP, repo_ + "/scripts/demo-setup");
        fs::copy(KORVANE_SAMPLE_DIR, repo_ + "/sample", fs::copy_options::recursive);
    }

    // A header template as a build in buildFolder (below the source tree) writes it.
    void BuildHeader(const std::string& buildFolder, const std::string& contents) const
    {
        const std::string params = repo_ + "/" + buildFolder + "/sample/Params";
        fs::create_directories(params);
        WriteFile(params + "/" + kHeaderName, contents);
    }

    ScriptRun Setup(const std::string& target) const
    {
        return RunCollecting(dir_, {"/bin/bash", repo_ + "/scripts/demo-setup", target});
    }

    testing_support::TempDir dir_;
    std::string repo_ = dir_ / "source tree";
};

}  // namespace

TEST_F(DemoSetup, CopiesTheHeaderTemplateOfTheNewestBuildTree)
{
    const struct {
        const char* readmeBuild;  // written by cmake -S . -B build; nullptr: none
        const char* testBuild;    // written by scripts/test into build/sanitize; nullptr: none
        const char* copied;
    } cases[] = {
        {"readme", nullptr, "readme"},
        {nullptr, "sanitize", "sanitize"},
        {"readme", "sanitize", "sanitize"},  // the test build is written later
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(number);
        fs::remove_all(repo_ + "/build");
        if (c.readmeBuild != nullptr)
            BuildHeader("build", c.readmeBuild);
        if (c.testBuild != nullptr) {
            BuildHeader("build/sanitize", c.testBuild);
            const std::string header = repo_ + "/build/sanitize/sample/Params/" + kHeaderName;
            fs::last_write_time(header, fs::last_write_time(header) + std::chrono::seconds(5));
        }
        const std::string target = dir_ / ("demo" + std::to_string(++number));
        const ScriptRun run = Setup(target);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(ReadFile(target + "/base/Params/" + kHeaderName), c.copied);
        EXPECT_EQ(run.err, "");
    }
}

TEST_F(DemoSetup, MissingHeaderTemplateIsReported)
{
    const ScriptRun run = Setup(dir_ / "demo");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("no header template built yet"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(dir_ / "demo/base/Params/KorvaneEntry.Header.XLS"));
}

TEST_F(DemoSetup, PrintedLinePastedIntoAShellSetsTheFolderAndTheDemoLoads)
{
    BuildHeader("build", "header");
    const std::string target = dir_ / "Demo Ordner/Anna's $HOME \"demo\"";
    const ScriptRun run = Setup(target);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const std::string label = "Run with:";
    const auto at = run.out.find(label);
    ASSERT_NE(at, std::string::npos) << run.out;
    std::string line = run.out.substr(at + label.size());
    line = line.substr(line.find_first_not_of(' '));
    line = line.substr(0, line.find('\n'));
    const ScriptRun shell = RunCollecting(dir_, {"/bin/sh", "-c", line + "; printf %s \"$KORVANE_REGISTRY_DIR\""});
    ASSERT_EQ(shell.exitCode, 0) << line << "\n" << shell.err;
    EXPECT_EQ(shell.out, target + "/registry") << line;

    // KorvaneEntry starts on the settings written there.
    platform::Registry user(std::make_shared<platform::SettingsStore>(platform::RootKey::HKEY_CURRENT_USER,
                                                                      target + "/registry/user.reg", false));
    platform::Registry machine(std::make_shared<platform::SettingsStore>(platform::RootKey::HKEY_LOCAL_MACHINE,
                                                                         target + "/registry/machine.reg", false));
    testing_support::MessageRecorder messages;
    testing_support::DialogRecorder dialogs;
    EnterKorvaneDefs defs;
    JobHistoryTable jobs;
    ReadStartupRegistry(user, machine, defs.settings, jobs);
    EXPECT_EQ(defs.settings.ParamsPath, target + "/base/Params");
    EXPECT_TRUE(LoadParameterTables(defs));
    EXPECT_EQ(defs.folders.BaseFolder, target + "/base");
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_TRUE(dialogs.dialogs().empty());
}

TEST_F(DemoSetup, FolderWithABackslashIsRefused)
{
    const std::string target = dir_ / "demo\\set";
    const ScriptRun run = Setup(target);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find("\"" + target + "\""), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(target));
}
