// A flood of SIGTERMs (a script that repeats kill until the process is
// gone) while the program is busy: each of the three programs, its GUI
// thread held in a write to its output, a pipe the test does not read, is
// sent 1,000 SIGTERMs; once the test reads its output again, it ends as
// its Exit does. However many signals come, their handler returns at once.

#include "browser/demo/tests/demo_programs.h"

#include "core/tests/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr auto StateLimit = std::chrono::seconds(60);
// Far above the second or two a program takes; only a program that does
// not end at all reaches it.
constexpr auto EndLimit = std::chrono::seconds(20);
constexpr int Signals = 1000;

// The program's standard output and error, through a named pipe the test
// reads as it comes, or leaves full so that the program's next write to it
// waits until the test reads again.
class OutputPipe {
public:
    explicit OutputPipe(const std::string& path) : path_(path)
    {
        if (::mkfifo(path.c_str(), 0600) == 0)
            read_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    }
    ~OutputPipe()
    {
        if (read_ >= 0)
            ::close(read_);
    }
    OutputPipe(const OutputPipe&) = delete;
    OutputPipe& operator=(const OutputPipe&) = delete;

    bool Open() const { return read_ >= 0; }
    const std::string& path() const { return path_; }
    const std::string& text() const { return text_; }

    // Takes what has come so far (without the test's own filling).
    void Read()
    {
        char bytes[65536];
        for (ssize_t count; (count = ::read(read_, bytes, sizeof bytes)) > 0;) {
            const auto skipped = std::min(filling_, static_cast<std::size_t>(count));
            filling_ -= skipped;
            text_.append(bytes + skipped, static_cast<std::size_t>(count) - skipped);
        }
    }

    bool WaitFor(const std::string& text)
    {
        const auto deadline = std::chrono::steady_clock::now() + StateLimit;
        for (Read(); text_.find(text) == std::string::npos; Read()) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    // Fills the pipe to its last byte, through a write end of the test's own
    // that does not wait (the program's end still does). Call after Read.
    bool Fill()
    {
        const int write = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (write < 0)
            return false;
        const std::string page(4096, '.');
        for (ssize_t count; (count = ::write(write, page.data(), page.size())) > 0;)
            filling_ += static_cast<std::size_t>(count);
        while (::write(write, ".", 1) > 0)
            ++filling_;
        const bool full = errno == EAGAIN;
        ::close(write);
        return full;
    }

private:
    std::string path_;
    int read_ = -1;
    std::string text_;
    std::size_t filling_ = 0;  // the test's own bytes not read back yet
};

// The system call the process's main thread waits in: "<number> <first
// argument> ...", "running", or "" when the system does not tell.
std::string WaitingIn(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
    std::string line;
    std::getline(file, line);
    return line;
}

// Whether the process's main thread comes to wait in a write to its standard
// output or error (both the pipe); false at once when the system does not tell.
bool WaitsToWriteItsOutput(pid_t pid)
{
    const auto writing = [](const std::string& call) {
        const std::string write = std::to_string(SYS_write);
        return call.rfind(write + " 0x1 ", 0) == 0 || call.rfind(write + " 0x2 ", 0) == 0;
    };
    const auto deadline = std::chrono::steady_clock::now() + StateLimit;
    for (std::string now = WaitingIn(pid); !writing(now); now = WaitingIn(pid)) {
        if (now.empty() || std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Whether a SIGTERM sent to the process waits for a thread to take it.
bool TermPending(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(file, line);) {
        if (line.rfind("ShdPnd:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) & (1ULL << (SIGTERM - 1))) != 0;
    }
    return false;
}

// Sends the signals one after the other, each once a thread has taken the
// one before, so that none merges into the next; once one is not taken
// within a second (every thread stuck in the handler), the rest without
// waiting.
void Flood(pid_t pid)
{
    bool oneAtATime = true;
    for (int i = 0; i < Signals; ++i) {
        ::kill(pid, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (oneAtATime && TermPending(pid)) {
            if (std::chrono::steady_clock::now() >= deadline)
                oneAtATime = false;
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    }
}

struct FloodCase {
    const char* name;
    const char* program;
};

void PrintTo(const FloodCase& c, std::ostream* out)
{
    *out << c.name;
}

const FloodCase Cases[] = {
    {"KorvaneEntry", KORVANE_ENTRY_PROGRAM},
    {"KorvaneEntryBrowser", KORVANE_BROWSER_PROGRAM},
    {"Ostrabel", KORVANE_OSTRABEL_PROGRAM},
};

class SignalFlood : public ::testing::TestWithParam<FloodCase> {
protected:
    testing_support::TempDir dir;
};

TEST_P(SignalFlood, EndsAfterAThousandSignalsWhileItWaitsToWriteItsOutput)
{
    const FloodCase& c = GetParam();
    std::filesystem::create_directory(dir / "registry");
    std::filesystem::create_directory(dir / "run");
    std::filesystem::permissions(dir / "run", std::filesystem::perms::owner_all);
    OutputPipe output(dir / "output");
    ASSERT_TRUE(output.Open());
    int input = -1;
    const pid_t pid = testing_support::StartProgram(
        {c.program},
        {"KORVANE_REGISTRY_DIR=" + dir / "registry", "KORVANE_WINDOW_TRACE=1", "QT_QPA_PLATFORM=offscreen",
         "XDG_RUNTIME_DIR=" + dir / "run"},
        output.path(), &input);
    ASSERT_GT(pid, 0);
    testing_support::StartedProgram program(pid, input);
    ASSERT_TRUE(output.WaitFor("shown ")) << "no window shown:\n" << output.text();

    // Busy: its next line of output waits for room in the pipe.
    ASSERT_TRUE(output.Fill());
    program.Press("nothing-of-this-name");
    if (!WaitsToWriteItsOutput(pid)) {
        if (WaitingIn(pid).empty())
            GTEST_SKIP() << "the system does not tell which system call a process waits in (/proc/<pid>/syscall)";
        FAIL() << "the program does not wait to write its output: " << WaitingIn(pid) << "\n" << output.text();
    }
    Flood(pid);

    const auto deadline = std::chrono::steady_clock::now() + EndLimit;
    std::optional<int> code;
    while (!(code = program.Wait(std::chrono::milliseconds(0))) && std::chrono::steady_clock::now() < deadline) {
        output.Read();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    output.Read();
    ASSERT_TRUE(code.has_value()) << c.name << " still runs, waiting in " << WaitingIn(pid);
    EXPECT_EQ(*code, 0) << output.text();
}

INSTANTIATE_TEST_SUITE_P(Programs, SignalFlood, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<FloodCase>& test) { return test.param.name; });

}  // namespace
