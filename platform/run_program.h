#pragma once
// Starting the user's external programs (graphics program, spreadsheet
// program, text editor).
//
// A program is started with an argument vector, never through a shell and
// never by joining a command line: each argument arrives as one argument,
// blanks and quotes included. A bare program name is looked up in the
// folders of PATH only, never in the current folder. A caller may say how
// the started program's window should be shown (kShowMaximized); the
// program started chooses the size of its own windows, so the wish is
// accepted and not passed on.

#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform {

// How the started program's window should be shown: maximised.
inline constexpr int kShowMaximized = 3;

// True when name is an existing file or folder (a relative name is taken
// against core::CurrentFolder()).
bool PathExists(const std::string& name);

// path := the full path of the executable file name found in the absolute
// folders of PATH (empty and relative entries such as "." are skipped), or
// name unchanged when none is found. A name with a "/" is not searched: path
// is its full form when it names an existing file, else name.
void FindOnPath(const std::string& name, std::string& path);

// The command line as text, for display and logs: program in double quotes,
// then each non-empty argument, in double quotes when it names an existing
// file or folder, separated by one blank.
std::string CommandLineText(const std::string& program, const std::vector<std::string>& args);

// A started process. Move-only; a handle that was not waited for is handed
// to a background reaper when it is released or destroyed, so no finished
// process is left behind.
class ProcessHandle {
public:
    ProcessHandle() = default;
    explicit ProcessHandle(pid_t pid);
    ~ProcessHandle();
    ProcessHandle(ProcessHandle&& other) noexcept;
    ProcessHandle& operator=(ProcessHandle&& other) noexcept;
    ProcessHandle(const ProcessHandle&) = delete;
    ProcessHandle& operator=(const ProcessHandle&) = delete;

    explicit operator bool() const noexcept { return pid_ > 0; }
    pid_t pid() const noexcept { return pid_; }

    // Waits at most timeoutMs for the process to end; answers its exit code
    // (128 + the signal number when a signal ended it; -1 when the wait
    // failed), or nothing when it still runs.
    std::optional<int> Wait(int timeoutMs);

    // Gives up the handle without waiting.
    void Release();

private:
    void Close() noexcept;

    pid_t pid_ = 0;
    int pidfd_ = -1;
    std::optional<int> exitCode_;
};

// Starts program with args in workDir (core::CurrentFolder() when empty).
// The program is program itself when it contains a "/" (taken against
// core::CurrentFolder() when relative), else the file FindOnPath finds; it
// receives program as given as its first argument, then each non-empty
// argument. When the program is empty, cannot be found or does not start,
// shows "The program " + program + " was not executed: " and the reason
// (not set, not found, a folder, not executable, ...) through
// core::ShowMessage, followed by whereToChoose, the place where the user
// chooses another program, when given; and answers an empty handle.
// showWindow (kShowMaximized) is not passed on.
ProcessHandle StartProgram(const std::string& program, const std::string& workDir,
                           const std::vector<std::string>& args, int showWindow,
                           const std::string& whereToChoose = {});

// StartProgram without waiting.
void RunProgram(const std::string& program, const std::string& workDir, const std::vector<std::string>& args,
                const std::string& whereToChoose = {});

// StartProgram, then waits for the process in steps of 10 ms, calling the
// process-events hook between the steps so the caller's windows, menus and
// timers stay live (their handlers may run inside the wait). Answers the
// exit code, or -1 at once when the program did not start. When this program
// is asked to end (Terminating(), program_ending.h) the wait ends with -1 and
// the program started keeps running; once ending, nothing is started.
int RunAndWait(const std::string& program, const std::string& workDir, const std::vector<std::string>& args,
               const std::string& whereToChoose = {});

// The hook RunAndWait calls between its waits; the Qt programs set it to
// process their pending events. The default does nothing. Answers the
// previous hook; an empty hook restores the default.
using ProcessEventsHook = std::function<void()>;
ProcessEventsHook SetProcessEventsHook(ProcessEventsHook hook);

}  // namespace platform
