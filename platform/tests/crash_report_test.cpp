// Crash reports: the report's fields, the log in the user's data folder, and
// the fatal-signal path in a child process.

#include "platform/crash_report.h"

#include "core/tests/test_support.h"
#include "platform/tests/scoped_env.h"

#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <regex>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using testing_support::ReadFile;
using testing_support::TempDir;

namespace {

// Uses the same layout as the report's Time line, so the result can be searched for in a report as
// it stands.
std::string UtcNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    ::gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &parts);
    return text;
}

// Permission bits of the path itself, since lstat does not follow a link. A missing file gives 0,
// which fails the comparisons with 0600 and 0644 below.
mode_t ModeOf(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The odd spacing in the version is deliberate test data: the tests look for it unchanged in the
// report.
platform::CrashReportSetup EntrySetup()
{
    return {"KorvaneEntry", "5.3.3 Beta,  Build:6502", "", {}};
}

TEST(CrashReport, ReportHoldsTimeProgramVersionMessageAndStack)
{
    const std::string report =
        platform::FormatCrashReport("2026-12-17 09:00:00 UTC", "KorvaneEntry", "5.0.0", "boom", {"frame a", "frame b"});
    EXPECT_EQ(report,
              "==== Crash report\nTime: 2026-12-17 09:00:00 UTC\nProgram: KorvaneEntry\nVersion: 5.0.0\n"
              "Message: boom\nStack:\nframe a\nframe b\n\n");
    // An empty stack list still gets its heading, followed by a placeholder line.
    EXPECT_NE(platform::FormatCrashReport("t", "p", "v", "m", {}).find("Stack:\n(not available)\n"),
              std::string::npos);
}

TEST(CrashReport, ReportsAreAppendedToAUserOnlyLogInTheDataFolder)
{
    TempDir dir;
    // Has to be set before ConfigureCrashReports, which returns a log path below this folder.
    ScopedEnv dataHome("XDG_DATA_HOME", dir.path());
    const std::string log = platform::ConfigureCrashReports(EntrySetup());
    ASSERT_EQ(log, dir.path() + "/korvane/KorvaneEntry-crash.log");

    // The clock may tick during the write, so the report may carry the second taken before it or
    // the one after, such as 09:00:00 or 09:00:01. Either is accepted below.
    const std::string before = UtcNow();
    const std::string first = platform::WriteCrashReport("first error");
    const std::string after = UtcNow();
    platform::WriteCrashReport("User generated error!");

    const std::string contents = ReadFile(log);
    // Still at offset 0 after the second report was written, which shows that the log is appended
    // to and that WriteCrashReport returns the text it logs.
    EXPECT_EQ(contents.find(first), 0u);
    EXPECT_NE(first.find("Message: first error\n"), std::string::npos);
    EXPECT_NE(first.find("Version: 5.3.3 Beta,  Build:6502\n"), std::string::npos);
    EXPECT_TRUE(first.find("Time: " + before) != std::string::npos ||
                first.find("Time: " + after) != std::string::npos)
        << first;
    EXPECT_NE(first.find("Stack:\n"), std::string::npos);
    EXPECT_EQ(first.find("(not available)"), std::string::npos);

    const std::string last = platform::LastCrashReport();
    EXPECT_EQ(last.find("==== Crash report"), 0u);
    EXPECT_NE(last.find("Message: User generated error!\n"), std::string::npos);
    // Only the newest report is returned, not the whole log.
    EXPECT_EQ(last.find("first error"), std::string::npos);

    struct stat info {};
    ASSERT_EQ(::stat(log.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(CrashReport, NoLogGivesNoLastReport)
{
    TempDir dir;
    ScopedEnv dataHome("XDG_DATA_HOME", dir.path());
    platform::ConfigureCrashReports(EntrySetup());
    EXPECT_EQ(platform::LastCrashReport(), "");
}

struct SignalCase {
    int signal;
    const char* name;
};

// GoogleTest finds this overload by the argument's type and prints the signal's name for a
// parameter instead of its raw bytes.
void PrintTo(const SignalCase& signalCase, std::ostream* out)
{
    *out << signalCase.name;
}

class FatalSignal : public testing::TestWithParam<SignalCase> {};

// The setup is configured before the fork, so the child inherits it and the parent knows the log
// path. The child dies by the signal, and the parent then inspects its wait status, the log and
// the mark.
TEST_P(FatalSignal, WritesAReportAndEndsByTheSignal)
{
    const auto [signal, name] = GetParam();
    TempDir dir;
    ScopedEnv dataHome("XDG_DATA_HOME", dir.path());
    // The dialog program here only leaves a mark that it was started.
    const std::string mark = dir / "dialog-started";
    platform::CrashReportSetup setup = EntrySetup();
    setup.dialogProgram = "/usr/bin/touch";
    setup.dialogArguments = {mark};
    const std::string log = platform::ConfigureCrashReports(setup);

    // Under this mask a file created with mode 0666 would end up 0644, so the 0600 check below
    // only passes if the log is created with tighter rights. The child inherits the mask; the
    // parent puts its own back after the fork.
    const mode_t oldMask = ::umask(022);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Installed in the child only, so the test process keeps its own handlers. If the raised
        // signal did not end the child, _exit(0) would, and WIFSIGNALED would fail in the parent.
        platform::InstallFatalSignalHandlers();
        ::raise(signal);
        ::_exit(0);
    }
    ::umask(oldMask);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    // The handler must let the process die by the original signal, not exit with a code, so that a
    // parent sees the true cause.
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_EQ(ModeOf(log), 0600u);  // created for the user only, whatever the umask

    const std::string contents = ReadFile(log);
    EXPECT_EQ(contents.find("==== Crash report\nTime: "), 0u) << contents;
    EXPECT_TRUE(std::regex_search(contents, std::regex(R"(Time: \d{4}-\d\d-\d\d \d\d:\d\d:\d\d UTC\n)")));
    EXPECT_NE(contents.find("Program: KorvaneEntry\nVersion: 5.3.3 Beta,  Build:6502\n"), std::string::npos);
    EXPECT_NE(contents.find("Message: signal " + std::to_string(signal) + " " + name), std::string::npos);
    EXPECT_NE(contents.find("Stack:\n"), std::string::npos);
    // The dialog program may still be starting when the child has already been reaped, so the mark
    // is polled for up to 200 times 10 ms, about two seconds.
    for (int i = 0; i < 200 && !testing_support::Exists(mark); ++i)
        ::usleep(10000);
    EXPECT_TRUE(testing_support::Exists(mark));
}

// Runs `crash` in a child process, its standard error going to the file
// `errors`, under umask 022; answers its wait status.
int CrashInAChild(const std::string& errors, void (*crash)())
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::umask(022);
        // O_TRUNC lets a test use the same file for two children in turn and read only the second
        // one's output.
        const int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, STDERR_FILENO);
        // The function passed in installs the handlers itself and is expected not to return; if it
        // does, the exit code 0 makes the caller's WIFSIGNALED check fail.
        crash();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

// Volatile, so the compiler cannot conclude that a depth counting up from 0 never equals -1 and
// treat the recursion as endless.
volatile int stopDepth = -1;

// Recurses until the stack is gone.
int Recurse(int depth)
{
    // Makes each call use over 512 bytes, so an 8 MiB stack is gone after fewer than 16384 calls,
    // long before depth could overflow. Volatile keeps the array from being optimised away.
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    if (depth == stopDepth)
        return 0;
    // Reading frame after the call keeps this from being a tail call, which could be turned into a
    // loop that uses no stack.
    return Recurse(depth + 1) + frame[0];
}

void OverflowTheStack()
{
    // Without any signal stack the runtime may have set up (the sanitizers
    // do): only the one the handlers bring is there.
    stack_t none{};
    none.ss_flags = SS_DISABLE;
    ::sigaltstack(&none, nullptr);
    // Must follow the sigaltstack call above, or that call would switch off the stack the handlers
    // bring. With the normal stack used up, a handler has no other place to run.
    platform::InstallFatalSignalHandlers();
    Recurse(0);
}

void Abort()
{
    platform::InstallFatalSignalHandlers();
    ::raise(SIGABRT);
}

TEST(FatalSignalReport, AStackOverflowIsReportedInAUserOnlyLog)
{
    TempDir dir;
    ScopedEnv dataHome("XDG_DATA_HOME", dir.path());
    const std::string log = platform::ConfigureCrashReports(EntrySetup());
    const int status = CrashInAChild(dir / "errors", OverflowTheStack);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    // Running into the end of the stack raises SIGSEGV, and the child must still end by it after
    // the report.
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    const std::string contents = ReadFile(log);
    EXPECT_EQ(contents.find("==== Crash report\nTime: "), 0u) << contents;
    EXPECT_NE(contents.find("Message: signal " + std::to_string(SIGSEGV) + " SIGSEGV"), std::string::npos);
    EXPECT_EQ(ModeOf(log), 0600u);
}

TEST(FatalSignalReport, TheLogIsNeverWrittenThroughALinkAndAnOpenLogIsMadeUserOnly)
{
    TempDir dir;
    ScopedEnv dataHome("XDG_DATA_HOME", dir.path());
    const std::string log = platform::ConfigureCrashReports(EntrySetup());
    // A link at the log's place: the file it points to stays as it was, and
    // the report goes to standard error only.
    testing_support::WriteFile(dir / "victim", "keep");
    // Set explicitly so that a change of rights made through the link, for instance to 0600, would
    // show in the check below.
    ASSERT_EQ(::chmod((dir / "victim").c_str(), 0644), 0);
    ASSERT_EQ(::symlink((dir / "victim").c_str(), log.c_str()), 0);
    int status = CrashInAChild(dir / "errors", Abort);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(ReadFile(dir / "victim"), "keep");
    EXPECT_EQ(ModeOf(dir / "victim"), 0644u);
    // The report is not lost when the log is refused: standard error, redirected to this file,
    // holds it.
    EXPECT_NE(ReadFile(dir / "errors").find("Message: signal " + std::to_string(SIGABRT)), std::string::npos);

    // A log that others could read is made the user's only.
    ASSERT_EQ(::unlink(log.c_str()), 0);
    testing_support::WriteFile(log, "");
    // The mode given on creation has no effect on a file that exists, so this covers a different
    // step than the tests where the log is new. The explicit chmod makes the starting mode
    // independent of the umask.
    ASSERT_EQ(::chmod(log.c_str(), 0644), 0);
    status = CrashInAChild(dir / "errors", Abort);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_NE(ReadFile(log).find("Message: signal " + std::to_string(SIGABRT)), std::string::npos);
    EXPECT_EQ(ModeOf(log), 0600u);
}

// The last argument names each case after its signal, as in
// Signals/FatalSignal.WritesAReportAndEndsByTheSignal/SIGBUS. Such names must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Signals, FatalSignal,
                         testing::Values(SignalCase{SIGSEGV, "SIGSEGV"}, SignalCase{SIGABRT, "SIGABRT"},
                                         SignalCase{SIGFPE, "SIGFPE"}, SignalCase{SIGBUS, "SIGBUS"}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
