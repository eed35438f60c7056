// Crash reports: the report's fields, the log in the user's data folder, and
// the fatal-signal path in a child process.

#include "platform/crash_report.h"

#include "core/tests/test_support.h"
#include "platform/tests/scoped_env.h"

#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <regex>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using testing_support::ReadFile;
using testing_support::TempDir;

namespace {

std::string UtcNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    ::gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &parts);
    return text;
}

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
    EXPECT_NE(platform::FormatCrashReport("t", "p", "v", "m", {}).find("Stack:\n(not available)\n"),
              std::string::npos);
}

TEST(CrashReport, ReportsAreAppendedToAUserOnlyLogInTheDataFolder)
{
    TempDir dir;
    ScopedEnv dataHome("XDG_DATA_HOME", dir.path());
    const std::string log = platform::ConfigureCrashReports(EntrySetup());
    ASSERT_EQ(log, dir.path() + "/korvane/KorvaneEntry-crash.log");

    const std::string before = UtcNow();
    const std::string first = platform::WriteCrashReport("first error");
    const std::string after = UtcNow();
    platform::WriteCrashReport("User generated error!");

    const std::string contents = ReadFile(log);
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

void PrintTo(const SignalCase& signalCase, std::ostream* out)
{
    *out << signalCase.name;
}

class FatalSignal : public testing::TestWithParam<SignalCase> {};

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

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::InstallFatalSignalHandlers();
        ::raise(signal);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), signal);

    const std::string contents = ReadFile(log);
    EXPECT_EQ(contents.find("==== Crash report\nTime: "), 0u) << contents;
    EXPECT_TRUE(std::regex_search(contents, std::regex(R"(Time: \d{4}-\d\d-\d\d \d\d:\d\d:\d\d UTC\n)")));
    EXPECT_NE(contents.find("Program: KorvaneEntry\nVersion: 5.3.3 Beta,  Build:6502\n"), std::string::npos);
    EXPECT_NE(contents.find("Message: signal " + std::to_string(signal) + " " + name), std::string::npos);
    EXPECT_NE(contents.find("Stack:\n"), std::string::npos);
    for (int i = 0; i < 200 && !testing_support::Exists(mark); ++i)
        ::usleep(10000);
    EXPECT_TRUE(testing_support::Exists(mark));
}

INSTANTIATE_TEST_SUITE_P(Signals, FatalSignal,
                         testing::Values(SignalCase{SIGSEGV, "SIGSEGV"}, SignalCase{SIGABRT, "SIGABRT"},
                                         SignalCase{SIGFPE, "SIGFPE"}, SignalCase{SIGBUS, "SIGBUS"}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
