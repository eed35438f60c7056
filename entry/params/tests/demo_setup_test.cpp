// scripts/demo-setup prepares a demo run: a copy of the demo base folder with
// the built header template and settings files that point at it. Each test
// runs the script in a copy of the source tree laid out in a temporary folder.

#include "core/tests/dialog_recorder.h"
#include "core/tests/test_support.h"
#include "entry/params/enter_korvane_defs.h"
#include "entry/params/settings_registry.h"

#include <chrono>
#include <cstdlib>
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

    // The script run with the programs of the test's folder first on PATH,
    // where a desktop's xdg-open is installed.
    ScriptRun Setup(const std::string& target) const
    {
        Install("xdg-open");
        const char* path = std::getenv("PATH");
        return RunCollecting(dir_, {"/usr/bin/env", "PATH=" + programs_ + ":" + (path != nullptr ? path : ""),
                                    "/bin/bash", repo_ + "/scripts/demo-setup", target});
    }

    // The script run with a PATH that holds the tools it needs and the
    // programs of the test's folder only.
    ScriptRun SetupWithOnlyTheTestsPrograms(const std::string& target) const
    {
        const std::string tools = dir_ / "tools";
        fs::create_directories(tools);
        for (const char* tool : {"mkdir", "cp", "rm", "dirname", "basename", "touch"}) {
            for (const char* folder : {"/usr/bin/", "/bin/"}) {
                if (fs::exists(std::string(folder) + tool) && !fs::exists(tools + "/" + tool)) {
                    fs::create_symlink(std::string(folder) + tool, tools + "/" + tool);
                }
            }
        }
        fs::create_directories(programs_);
        return RunCollecting(dir_, {"/usr/bin/env", "PATH=" + programs_ + ":" + tools, "/bin/bash",
                                    repo_ + "/scripts/demo-setup", target});
    }

    // A program named name that does nothing, in the test's programs folder.
    void Install(const std::string& name) const
    {
        fs::create_directories(programs_);
        WriteFile(programs_ + "/" + name, "#!/bin/sh\nexit 0\n");
        fs::permissions(programs_ + "/" + name, fs::perms::owner_all);
    }

    testing_support::TempDir dir_;
    std::string repo_ = dir_ / "source tree";
    std::string programs_ = dir_ / "programs";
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

// Only programs that are installed are set, each as its full path; a kind of
// program none of which is installed is left unset, and the script says so.
TEST_F(DemoSetup, SetsOnlyInstalledProgramsAndNamesThoseLeftUnset)
{
    const struct {
        std::vector<std::string> installed;
        const char* graphics;  // "": left unset
        const char* editor;
        const char* spreadsheet;
    } cases[] = {
        {{}, "", "", ""},
        {{"gimp", "xdg-open"}, "gimp", "xdg-open", "xdg-open"},
        {{"xdg-open"}, "xdg-open", "xdg-open", "xdg-open"},
        {{"eog", "gedit", "libreoffice"}, "eog", "gedit", "libreoffice"},
        {{"feh"}, "feh", "", ""},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(number);
        fs::remove_all(programs_);
        for (const std::string& program : c.installed)
            Install(program);
        const std::string target = dir_ / ("demo" + std::to_string(++number));
        const ScriptRun run = SetupWithOnlyTheTestsPrograms(target);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        platform::Registry user(std::make_shared<platform::SettingsStore>(platform::RootKey::HKEY_CURRENT_USER,
                                                                          target + "/registry/user.reg", false));
        platform::Registry machine(std::make_shared<platform::SettingsStore>(
            platform::RootKey::HKEY_LOCAL_MACHINE, target + "/registry/machine.reg", false));
        EnterKorvaneDefs defs;
        JobHistoryTable jobs;
        ReadStartupRegistry(user, machine, defs.settings, jobs);
        const auto expected = [this](const char* name) {
            return *name == '\0' ? std::string() : programs_ + "/" + name;
        };
        EXPECT_EQ(defs.settings.GraphicsProgrammPath, expected(c.graphics));
        EXPECT_EQ(defs.settings.EditorProgrammPath, expected(c.editor));
        EXPECT_EQ(defs.settings.ExcelProgrammPath, expected(c.spreadsheet));
        const struct {
            const char* set;
            const char* named;
        } kinds[] = {{c.graphics, "no graphics program"}, {c.editor, "no editor"},
                     {c.spreadsheet, "no spreadsheet program"}};
        for (const auto& kind : kinds)
            EXPECT_EQ(run.err.find(kind.named) != std::string::npos, *kind.set == '\0') << kind.named << run.err;
        if (*c.graphics == '\0' || *c.editor == '\0' || *c.spreadsheet == '\0') {
            EXPECT_NE(run.err.find("KorvaneEntry's Configuration"), std::string::npos) << run.err;
        }
    }
}
