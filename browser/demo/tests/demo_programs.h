#pragma once
// The built programs started by a test as a user starts them, on a demo set
// up by scripts/demo-setup: a program's standard output and error go to a
// file the test reads, its standard input is a pipe the test writes to.

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testing_support {

// Starts args[0] with args, the test's environment and extraEnvironment
// (which comes first, so it overrides); -1 when it could not start. input,
// when given, receives the write end of a pipe that is the program's
// standard input.
pid_t StartProgram(const std::vector<std::string>& args, const std::vector<std::string>& extraEnvironment,
                   const std::string& output, int* input = nullptr);

// Waits for the process to end: its exit code, or 128 + the signal that
// ended it; -1 when it cannot be waited for.
int WaitForProgram(pid_t pid);

// The same, for at most limit: nothing when the process still runs then.
std::optional<int> WaitForProgram(pid_t pid, std::chrono::milliseconds limit);

// A started program the test ends itself (End) or leaves behind: then it is
// killed and waited for when this goes.
class StartedProgram {
public:
    // input: the write end of the program's standard input, or -1.
    StartedProgram(pid_t pid, int input) : pid_(pid), input_(input) {}
    ~StartedProgram();
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    pid_t pid() const { return pid_; }
    // "press name" on the program's standard input (see window_trace.h).
    void Press(const std::string& name) const;
    // Sends signal, then waits for the end at most limit: its exit code, or
    // nothing when it still runs then.
    std::optional<int> End(int signal, std::chrono::milliseconds limit);
    // Waits at most limit for the program to end by itself.
    std::optional<int> Wait(std::chrono::milliseconds limit);

private:
    pid_t pid_;
    int input_;
};

// The offset after the first occurrence of text in the file output from
// offset from on, once it is there; npos when it is not there within limit.
std::size_t WaitForLine(const std::string& output, const std::string& text, std::size_t from,
                        std::chrono::milliseconds limit);

// Runs scripts/demo-setup into the folder demo with the folder programs
// (created, holding links to the built KorvaneEntry, KorvaneEntryBrowser and
// make_demo_job) as the settings' ProgPath, so that the demo job has
// records. "" when it worked, otherwise what went wrong.
std::string SetUpDemo(const std::string& programs, const std::string& demo, const std::string& log);

}  // namespace testing_support
