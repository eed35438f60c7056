/*
 * Starts programs for the demo tests, waits for them and prepares the demo folder. StartProgram
 * sends a program's output to a file, which WaitForLine can poll for an expected text, and the two
 * forms of WaitForProgram turn its end into an exit code. StartedProgram holds a process and the
 * pipe to its input until the process has been waited for. SetUpDemo uses the same functions to
 * run the setup script.
 */
#include "browser/demo/tests/demo_programs.h"

#include "core/tests/test_support.h"

#include <csignal>
#include <filesystem>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace testing_support {

namespace {

// A program ended by a signal gets 128 plus its number, as in a shell: SIGKILL (9) gives 137.
int ExitCode(int status)
{
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

pid_t StartProgram(const std::vector<std::string>& args, const std::vector<std::string>& extraEnvironment,
                   const std::string& output, int* input)
{
    // The extra variables come first, so that a lookup taking the first match, as getenv does,
    // finds them before inherited ones of the same name.
    std::vector<std::string> environment(extraEnvironment);
    for (char** e = environ; *e != nullptr; ++e)
        environment.emplace_back(*e);
    // Pointers are taken only once the list is complete, since a growing vector moves its strings.
    std::vector<char*> envp;
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int pipeEnds[2] = {-1, -1};
    // With O_CLOEXEC the program does not inherit the writing end, which would keep its own input
    // from ever ending. The copy made as descriptor 0 stays open.
    if (input != nullptr && ::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Errors share the open file and its position with the output, so neither overwrites the
    // other.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (input != nullptr)
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The caller owns the writing end from here on, even if the spawn failed.
    if (input != nullptr) {
        ::close(pipeEnds[0]);
        *input = pipeEnds[1];
    }
    return rc == 0 ? pid : -1;
}

int WaitForProgram(pid_t pid)
{
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return -1;
    return ExitCode(status);
}

// No value means still running, -1 that waiting failed. The process is looked at before the clock,
// so a limit of 0 is a single check.
std::optional<int> WaitForProgram(pid_t pid, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == pid)
            return ExitCode(status);
        if (ended < 0)
            return -1;
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

StartedProgram::~StartedProgram()
{
    if (input_ >= 0)
        ::close(input_);
    if (pid_ > 0 && !WaitForProgram(pid_, std::chrono::milliseconds(0))) {
        ::kill(pid_, SIGKILL);
        // Waits once more after the kill, so that no zombie is left.
        WaitForProgram(pid_);
    }
}

void StartedProgram::Press(const std::string& name) const
{
    const std::string line = "press " + name + "\n";
    [[maybe_unused]] const auto written = ::write(input_, line.data(), line.size());
}

std::optional<int> StartedProgram::End(int signal, std::chrono::milliseconds limit)
{
    ::kill(pid_, signal);
    return Wait(limit);
}

std::optional<int> StartedProgram::Wait(std::chrono::milliseconds limit)
{
    const std::optional<int> code = WaitForProgram(pid_, limit);
    // Once waited for, the number may go to another process; -1 keeps the destructor from killing
    // that one.
    if (code)
        pid_ = -1;
    return code;
}

// Returns the position just after the text, which can serve as `from` for the next search, or npos
// when time runs out.
std::size_t WaitForLine(const std::string& output, const std::string& text, std::size_t from,
                        std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string written = ReadFile(output);
        if (const std::size_t at = written.find(text, from); at != std::string::npos)
            return at + text.size();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::string::npos;
}

// Returns an empty text on success, otherwise the reason or the script's log.
std::string SetUpDemo(const std::string& programs, const std::string& demo, const std::string& log)
{
    namespace fs = std::filesystem;
    fs::create_directories(programs);
    for (const char* program : {KORVANE_ENTRY_PROGRAM, KORVANE_BROWSER_PROGRAM, KORVANE_MAKE_DEMO_JOB})
        fs::create_symlink(program, programs + "/" + fs::path(program).filename().string());
    const pid_t setup = StartProgram({"/bin/bash", KORVANE_SOURCE_DIR "/scripts/demo-setup", demo},
                                     {"KORVANE_DEMO_BUILD=" KORVANE_BINARY_DIR, "KORVANE_DEMO_PROGRAMS=" + programs},
                                     log);
    if (setup <= 0)
        return "scripts/demo-setup did not start";
    if (WaitForProgram(setup) != 0)
        return ReadFile(log);
    return {};
}

}  // namespace testing_support
