#pragma once
// Crash reports: an error that reached a program's event boundary, or a fatal
// signal, is written as one report (time, program, version, message, stack)
// to the program's crash log in the user's data folder.
//
// ConfigureCrashReports is called once at start-up, before anything can fail:
// it fixes the program name, version and log file and prepares everything the
// signal path needs, so that the signal handler only uses async-signal-safe
// calls (open, write, backtrace_symbols_fd, _Fork, execve) and backtrace,
// whose unwinder is loaded beforehand.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct CrashReportSetup {
    std::string program;  // "KorvaneEntry"
    std::string version;  // "5.0.0 Beta,  Build:1"
    // The program started (with dialogArguments) after a fatal signal to show
    // the report, because no window can be shown from a signal handler. Empty:
    // no dialog after a signal.
    std::string dialogProgram;
    std::vector<std::string> dialogArguments;
};

// Sets up the reports and answers the log file's path ("" when the user data
// folder cannot be created; reports then go to standard error only).
std::string ConfigureCrashReports(const CrashReportSetup& setup);

// The log file of the configured program: UserDataFolder() + "/" + program +
// "-crash.log".
std::string CrashLogPath();

// One report as it is written to the log.
std::string FormatCrashReport(std::string_view time, std::string_view program, std::string_view version,
                              std::string_view message, const std::vector<std::string>& stack);

// Writes a report of message with the current time and the caller's stack to
// the log (and to standard error) and answers the report.
std::string WriteCrashReport(std::string_view message);

// The last report in the log; "" when there is none.
std::string LastCrashReport();

// Installs the handler of the fatal signals (SIGSEGV, SIGBUS, SIGFPE,
// SIGILL, SIGABRT): it writes a report, starts the dialog program, and lets
// the signal end the process as it would have. The handler runs on a stack
// of its own, so a stack overflow of the calling thread is reported too. The
// log is opened as AppendLogLine opens it: created for the user only, never
// through a symbolic link.
void InstallFatalSignalHandlers();

// The line that starts every report in the log.
inline constexpr std::string_view kCrashReportStart = "==== Crash report";

}  // namespace platform
