/*
 * Turns a failure into a text report by two separate routes. WriteCrashReport builds the report as
 * a string from ConfiguredProgram and ConfiguredVersion, while OnFatalSignal writes it piece by
 * piece from the fixed buffers in State(). ConfigureCrashReports fills both sets of settings, so
 * it has to run before InstallFatalSignalHandlers. Both routes take the time from PutUtcTime and
 * begin with kCrashReportStart, the marker by which LastCrashReport finds the newest report.
 */
#include "platform/crash_report.h"

#include "platform/user_data_folder.h"

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <memory>
#include <span>
#include <sys/stat.h>
#include <unistd.h>

extern char** environ;

namespace platform {
namespace {

// A deeper stack is cut to its innermost 64 frames. The frame arrays are locals, so a larger limit
// also takes more of the signal stack.
constexpr int kMaxFrames = 64;

// Everything the signal handler reads is prepared here beforehand, in fixed
// buffers that no one changes while a signal can arrive.
struct SignalPathState {
    std::array<char, 4096> logPath{};
    std::array<char, 256> program{};
    std::array<char, 256> version{};
    std::array<char, 4096> dialogProgram{};
    // Passed to execve, so it must end with a null pointer: at most 15 of the 16 entries are used.
    std::array<char*, 16> dialogArgv{};
    // Owns the text that dialogArgv points into; changing it without refilling dialogArgv leaves
    // dangling pointers.
    std::vector<std::string> dialogArgumentStore;
};

// ConfigureCrashReports makes the first call, so the static object is already constructed when the
// handler asks for it.
SignalPathState& State()
{
    static SignalPathState state;
    return state;
}

std::string& ConfiguredProgram()
{
    static std::string program = "program";
    return program;
}

std::string& ConfiguredVersion()
{
    static std::string version;
    return version;
}

// Cuts text that does not fit and terminates the result: a 300-character program name keeps its
// first 255 characters. The target must hold at least one char, or size() - 1 wraps round.
void CopyTo(std::span<char> target, std::string_view text)
{
    const std::size_t length = std::min(text.size(), target.size() - 1);
    std::memcpy(target.data(), text.data(), length);
    target[length] = '\0';
}

// Decimal digits of value, zero-padded to width, into out; answers the end.
char* PutNumber(char* out, long long value, int width)
{
    char digits[24];
    int count = 0;
    // Negating in unsigned arithmetic also gives the right magnitude for the smallest long long,
    // whose positive counterpart does not fit in the signed type.
    unsigned long long rest = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                        : static_cast<unsigned long long>(value);
    // Collects the digits from the last to the first, at least one even for 0; the final loop
    // writes them in reverse. With value 7 and width 2 the result is "07". A minus sign is not
    // counted in the width.
    do {
        digits[count++] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0 && count < 24);
    if (value < 0)
        *out++ = '-';
    for (int pad = count; pad < width; ++pad)
        *out++ = '0';
    while (count > 0)
        *out++ = digits[--count];
    return out;
}

// "YYYY-MM-DD hh:mm:ss UTC" of a time in seconds since 1970, without the C
// library's time routines (which are not safe in a signal handler).
char* PutUtcTime(char* out, long long seconds)
{
    long long days = seconds / 86400;
    long long rest = seconds % 86400;
    // Division truncates towards zero, so times before 1970 need a correction: -1 second gives
    // rest 86399 on day -1, which is 1969-12-31 23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Civil date from the day number (the proleptic Gregorian calendar).
    days += 719468;
    // An era is 400 years, or 146097 days. Subtracting 146096 first makes the division round down
    // for negative days, so dayOfEra stays within 0 to 146096.
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    // Years here start on 1 March, which puts the leap day last. For 1970-01-01, days is 719468,
    // era 4 and dayOfEra 135080; this gives yearOfEra 369 and dayOfYear 306.
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Five months from March on have 153 days, hence the fraction. Day 306 gives monthIndex 10,
    // day 1 and month 1.
    const long long monthIndex = (5 * dayOfYear + 2) / 153;
    const long long day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    const long long month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    // January and February belong to the March-based year before, so they add one: 369 + 1600 + 1
    // = 1970.
    const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    out = PutNumber(out, year, 4);
    *out++ = '-';
    out = PutNumber(out, month, 2);
    *out++ = '-';
    out = PutNumber(out, day, 2);
    *out++ = ' ';
    out = PutNumber(out, rest / 3600, 2);
    *out++ = ':';
    out = PutNumber(out, rest / 60 % 60, 2);
    *out++ = ':';
    out = PutNumber(out, rest % 60, 2);
    std::memcpy(out, " UTC", 4);
    return out + 4;
}

long long NowSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<long long>(now.tv_sec);
}

// Goes on after a partial write from where it stopped; a failed write silently drops the
// remainder.
void WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written <= 0)
            return;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

void WriteText(int fd, const char* text)
{
    WriteAll(fd, text, std::strlen(text));
}

const char* SignalName(int signal)
{
    switch (signal) {
    case SIGSEGV: return "SIGSEGV (invalid memory access)";
    case SIGBUS: return "SIGBUS (bus error)";
    case SIGFPE: return "SIGFPE (arithmetic error)";
    case SIGILL: return "SIGILL (illegal instruction)";
    case SIGABRT: return "SIGABRT (abort)";
    default: return "fatal signal";
    }
}

// A signal added here also needs a case in SignalName, or the report calls it just "fatal signal".
constexpr std::array kFatalSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

volatile std::sig_atomic_t handlingSignal = 0;

// Repeats the layout of FormatCrashReport without allocating strings, so a change to the layout
// has to be made in both.
void WriteSignalReport(int fd, int signal, void* const* frames, int frameCount)
{
    const SignalPathState& state = State();
    char line[128];
    char* end = line;
    WriteAll(fd, kCrashReportStart.data(), kCrashReportStart.size());
    WriteText(fd, "\nTime: ");
    end = PutUtcTime(line, NowSeconds());
    WriteAll(fd, line, static_cast<std::size_t>(end - line));
    WriteText(fd, "\nProgram: ");
    WriteText(fd, state.program.data());
    WriteText(fd, "\nVersion: ");
    WriteText(fd, state.version.data());
    WriteText(fd, "\nMessage: signal ");
    end = PutNumber(line, signal, 1);
    WriteAll(fd, line, static_cast<std::size_t>(end - line));
    WriteText(fd, " ");
    WriteText(fd, SignalName(signal));
    WriteText(fd, "\nStack:\n");
    ::backtrace_symbols_fd(frames, frameCount, fd);
    WriteText(fd, "\n");
}

void OnFatalSignal(int signal)
{
    // A second fatal signal raised while the report is being written skips straight to the default
    // action, so a crash inside the handler cannot loop.
    if (handlingSignal == 0) {
        handlingSignal = 1;
        void* frames[kMaxFrames];
        const int frameCount = ::backtrace(frames, kMaxFrames);
        SignalPathState& state = State();
        if (state.logPath[0] != '\0') {
            // As every log of the user's: for the user only, never through a
            // symbolic link, only a regular file.
            const int fd = ::open(state.logPath.data(),
                                  O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
            if (fd >= 0) {
                struct stat info {};
                if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
                    // The mode given to open counts only when the file is created; a log that
                    // already exists with wider permissions is narrowed here.
                    if ((info.st_mode & 077) != 0)
                        ::fchmod(fd, 0600);
                    WriteSignalReport(fd, signal, frames, frameCount);
                }
                ::close(fd);
            }
        }
        WriteSignalReport(STDERR_FILENO, signal, frames, frameCount);
        if (state.dialogProgram[0] != '\0') {
            // _Fork, unlike fork, runs no fork handlers and may be called here.
            const pid_t child = ::_Fork();
            // The parent does not wait for the dialog. If execve fails, _exit keeps the child from
            // running on into the raise below.
            if (child == 0) {
                ::execve(state.dialogProgram.data(), state.dialogArgv.data(), environ);
                ::_exit(127);
            }
        }
    }
    // The handler was installed to run once: the signal now takes its default
    // course and ends the process as it would have without us.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

std::vector<std::string> CurrentStack()
{
    void* frames[kMaxFrames];
    const int count = ::backtrace(frames, kMaxFrames);
    std::vector<std::string> stack;
    // backtrace_symbols returns one allocated block that holds the pointers and their texts, so a
    // single free releases it all and the texts are copied first.
    const std::unique_ptr<char*, decltype(&std::free)> symbols(::backtrace_symbols(frames, count), &std::free);
    if (!symbols)
        return stack;
    for (int i = 0; i < count; ++i)
        stack.emplace_back(symbols.get()[i]);
    return stack;
}

}  // namespace

std::string CrashLogPath()
{
    const std::string folder = UserDataFolder();
    return folder.empty() ? std::string() : folder + "/" + ConfiguredProgram() + "-crash.log";
}

std::string ConfigureCrashReports(const CrashReportSetup& setup)
{
    ConfiguredProgram() = setup.program;
    ConfiguredVersion() = setup.version;
    SignalPathState& state = State();
    CopyTo(state.program, setup.program);
    CopyTo(state.version, setup.version);
    // When the folder cannot be created the path stays empty, and the handler then skips the log
    // file.
    const std::string path = CreateUserDataFolder().empty() ? std::string() : CrashLogPath();
    CopyTo(state.logPath, path);

    CopyTo(state.dialogProgram, setup.dialogProgram);
    state.dialogArgumentStore.clear();
    state.dialogArgumentStore.push_back(setup.dialogProgram);
    for (const std::string& argument : setup.dialogArguments) {
        // Leaves room for the closing null: the program and up to 14 arguments are kept, further
        // ones are dropped.
        if (state.dialogArgumentStore.size() + 1 < state.dialogArgv.size())
            state.dialogArgumentStore.push_back(argument);
    }
    state.dialogArgv.fill(nullptr);
    // The pointers are taken only once the store is complete, because a push_back could move the
    // strings.
    for (std::size_t i = 0; i < state.dialogArgumentStore.size(); ++i)
        state.dialogArgv[i] = state.dialogArgumentStore[i].data();

    // The first call of backtrace loads the unwinder; do it now, not in the
    // signal handler.
    void* frame[1];
    ::backtrace(frame, 1);
    return path;
}

std::string FormatCrashReport(std::string_view time, std::string_view program, std::string_view version,
                              std::string_view message, const std::vector<std::string>& stack)
{
    std::string report(kCrashReportStart);
    report += "\nTime: ";
    report += time;
    report += "\nProgram: ";
    report += program;
    report += "\nVersion: ";
    report += version;
    report += "\nMessage: ";
    report += message;
    report += "\nStack:\n";
    if (stack.empty())
        report += "(not available)\n";
    for (const std::string& frame : stack)
        report += frame + "\n";
    report += "\n";
    return report;
}

std::string WriteCrashReport(std::string_view message)
{
    char time[64];
    char* end = PutUtcTime(time, NowSeconds());
    const std::string report = FormatCrashReport(std::string_view(time, static_cast<std::size_t>(end - time)),
                                                 ConfiguredProgram(), ConfiguredVersion(), message, CurrentStack());
    const std::string path = CrashLogPath();
    // Standard error gets the report below even when there is no folder for the log.
    if (!path.empty() && !CreateUserDataFolder().empty())
        AppendLogLine(path, report);
    WriteAll(STDERR_FILENO, report.data(), report.size());
    return report;
}

std::string LastCrashReport()
{
    const std::string path = CrashLogPath();
    if (path.empty())
        return {};
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return {};
    std::string contents;
    char buffer[8192];
    for (std::size_t count; (count = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        contents.append(buffer, count);
    std::fclose(file);
    // Reports are appended, so the last marker begins the newest one, which runs to the end of the
    // file.
    const std::size_t start = contents.rfind(kCrashReportStart);
    return start == std::string::npos ? std::string() : contents.substr(start);
}

void InstallFatalSignalHandlers()
{
    // A stack overflow leaves no stack to run the handler on; it runs on a
    // stack of its own (of the thread that installs the handlers, the main
    // thread).
    static std::array<char, 256 * 1024> signalStack;
    // The memory is static because the kernel goes on using it after this function has returned.
    stack_t stack{};
    stack.ss_sp = signalStack.data();
    stack.ss_size = signalStack.size();
    ::sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_handler = OnFatalSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND restores the default action on entry, SA_NODEFER leaves the signal unblocked so
    // that raise takes effect inside the handler, and SA_ONSTACK selects the stack set above.
    action.sa_flags = SA_RESETHAND | SA_NODEFER | SA_ONSTACK;
    for (const int signal : kFatalSignals)
        ::sigaction(signal, &action, nullptr);
}

}  // namespace platform
