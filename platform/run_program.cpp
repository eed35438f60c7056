/*
 * Starts external programs and, if wanted, waits for them while the caller stays responsive.
 * StartProgram settles which file to run, spawns it and wraps the process in a ProcessHandle;
 * failures end in a message and an empty handle. The handle owns the duty to collect the child's
 * exit status: either Wait does so, or Release passes it to a background thread. RunAndWait
 * alternates short waits with a process-wide hook, which is guarded by a mutex.
 */
#include "platform/run_program.h"

#include "core/current_folder.h"
#include "core/messages.h"
#include "platform/program_ending.h"
#include "platform/translation.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <poll.h>
#include <system_error>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

// POSIX leaves this declaration to the program. Spawn passes it on, so the child gets this
// program's environment.
extern char** environ;

namespace platform {
namespace {

// Function-local statics are built on first use, so the hook and its mutex are ready even if
// called during static initialisation.
std::mutex& HookMutex()
{
    static std::mutex mutex;
    return mutex;
}

ProcessEventsHook& Hook()
{
    static ProcessEventsHook hook;
    return hook;
}

void ProcessEvents()
{
    // The hook is copied under the lock and called after it is released. Called under the lock, a
    // hook that sets another hook or starts a nested RunAndWait would deadlock.
    ProcessEventsHook hook;
    {
        std::lock_guard lock(HookMutex());
        hook = Hook();
    }
    if (hook)
        hook();
}

bool IsExecutableFile(const std::string& path)
{
    // The regular-file test is needed because access() also grants X_OK for folders that may be
    // entered.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

int ExitCodeOf(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    // The shell's convention: a process ended by SIGKILL (9) gives 137.
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

// Waits for a process nobody waits for any more, so it does not stay behind
// as a zombie.
void ReapInBackground(pid_t pid)
{
    // The thread is detached and captures only the pid by value, so it can outlive the handle. An
    // interrupted waitpid is repeated, since giving up there would leave the zombie.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

// The German text when German is the interface language, else the English.
std::string Said(const char* english, const char* german)
{
    return ActiveLanguage() == kGerman ? german : english;
}

// Why a program did not start, in the user's words, with the system's.
std::string ReasonOf(int error)
{
    const std::string system = std::system_category().message(error);
    switch (error) {
    case ENOENT: return Said("it was not found (", "es wurde nicht gefunden (") + system + ")";
    case EACCES: return Said("it is not an executable file (", "es ist keine ausführbare Datei (") + system + ")";
    case ENOEXEC:
        return Said("it is not a program this system can run (",
                    "es ist kein Programm, das dieses System ausführen kann (") +
               system + ")";
    default: return system;
    }
}

void ReportNotExecuted(const std::string& program, const std::string& reason, const std::string& whereToChoose)
{
    std::string text = Said("The program ", "Das Programm ") + program +
                       Said(" was not executed: ", " wurde nicht ausgeführt: ") + reason + ".";
    if (!whereToChoose.empty())
        text += "\n" + whereToChoose;
    core::ShowMessage(text);
}

// The file to execute for program, or "" when no folder of PATH holds it.
std::string ProgramFile(const std::string& program)
{
    if (program.find('/') != std::string::npos)
        return core::ResolvePath(program);
    std::string found;
    // FindOnPath answers the bare name when nothing matches. A hit starts with an absolute folder,
    // so a "/" in the result tells the two apart.
    FindOnPath(program, found);
    return found.find('/') != std::string::npos ? found : std::string();
}

// The started process, or 0 with error set to why it did not start.
pid_t Spawn(const std::string& file, const std::string& folder, const std::string& program,
            const std::vector<std::string>& args, int& error)
{
    // The pointers borrow from program and args, which must stay alive until posix_spawn returns.
    // The first argument is the program as the user gave it, while file says what is executed.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args)
        if (!arg.empty())
            argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawnattr_init(&attributes);
    // The child starts in its own working folder, inherits no descriptors
    // beyond the standard three, and starts with no blocked signals and the
    // default signal handling.
    ::posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    ::posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    sigset_t none;
    sigemptyset(&none);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t all;
    sigfillset(&all);
    // The handling of these two signals cannot be changed, so they are left out of the set to
    // reset.
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    ::posix_spawnattr_setsigdefault(&attributes, &all);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    // posix_spawn returns the error number itself instead of setting errno, so result is what
    // ReasonOf needs.
    const int result = ::posix_spawn(&pid, file.c_str(), &actions, &attributes, argv.data(), environ);
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    error = result;
    return result == 0 ? pid : 0;
}

}  // namespace

bool PathExists(const std::string& name)
{
    if (name.empty())
        return false;
    struct stat st {};
    return ::stat(core::ResolvePath(name).c_str(), &st) == 0;
}

void FindOnPath(const std::string& name, std::string& path)
{
    const std::string original = name;  // path may alias name
    // Set first, so that each return without a match leaves the name unchanged.
    path = original;
    if (original.empty())
        return;
    if (original.find('/') != std::string::npos) {
        const std::string full = core::ResolvePath(original);
        struct stat st {};
        if (::stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            path = full;
        return;
    }
    const char* env = std::getenv("PATH");
    const std::string folders = env != nullptr ? env : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    // The first match wins. With ":/usr/bin:." only /usr/bin is searched; after the last entry
    // start passes size() and the loop ends.
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        const std::string folder = folders.substr(start, end - start);
        start = end + 1;
        // Empty and relative entries would search the current folder.
        if (folder.empty() || folder.front() != '/')
            continue;
        // The root folder is replaced by an empty text so that the result is "/name" and not
        // "//name".
        const std::string candidate = (folder == "/" ? "" : folder) + "/" + original;
        if (IsExecutableFile(candidate)) {
            path = candidate;
            return;
        }
    }
}

std::string CommandLineText(const std::string& program, const std::vector<std::string>& args)
{
    std::string line;
    if (!program.empty())
        line = "\"" + program + "\"";
    for (const std::string& arg : args) {
        if (arg.empty())
            continue;
        if (!line.empty())
            line += ' ';
        // Whether an argument is quoted depends on the disk at the time of the call: "-n" stays
        // bare unless a file of that name exists.
        line += PathExists(arg) ? "\"" + arg + "\"" : arg;
    }
    return line;
}

ProcessHandle::ProcessHandle(pid_t pid) : pid_(pid)
{
#ifdef SYS_pidfd_open
    // When the call fails it gives -1, the same as on systems without it, and Wait sleeps instead
    // of polling.
    pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#endif
}

ProcessHandle::~ProcessHandle()
{
    Release();
}

// The source is left empty so that its destructor starts no second reaper for the same pid.
// exitCode_ is exchanged too, because moving from an optional does not clear it.
ProcessHandle::ProcessHandle(ProcessHandle&& other) noexcept
    : pid_(std::exchange(other.pid_, 0)), pidfd_(std::exchange(other.pidfd_, -1)),
      exitCode_(std::exchange(other.exitCode_, std::nullopt))
{
}

ProcessHandle& ProcessHandle::operator=(ProcessHandle&& other) noexcept
{
    if (this != &other) {
        // The process held so far must go to the reaper before its pid is overwritten.
        Release();
        pid_ = std::exchange(other.pid_, 0);
        pidfd_ = std::exchange(other.pidfd_, -1);
        exitCode_ = std::exchange(other.exitCode_, std::nullopt);
    }
    return *this;
}

void ProcessHandle::Close() noexcept
{
    if (pidfd_ >= 0)
        ::close(pidfd_);
    pidfd_ = -1;
}

void ProcessHandle::Release()
{
    // A pid whose exit code is known has been collected already and may be reused by the system,
    // so it must not be waited for again. Clearing pid_ below makes a second Release harmless.
    if (pid_ > 0 && !exitCode_)
        ReapInBackground(pid_);
    Close();
    pid_ = 0;
    exitCode_.reset();
}

std::optional<int> ProcessHandle::Wait(int timeoutMs)
{
    if (pid_ <= 0)
        return -1;
    // Asks without blocking whether the process has ended. The code is remembered, since the
    // status can be collected only once, so later Waits give the same answer. A failed waitpid
    // counts as ended with -1, which keeps callers from looping forever.
    auto reaped = [this] {
        if (exitCode_)
            return true;
        int status = 0;
        pid_t result;
        do {
            result = ::waitpid(pid_, &status, WNOHANG);
        } while (result < 0 && errno == EINTR);
        if (result == pid_)
            exitCode_ = ExitCodeOf(status);
        else if (result < 0)
            exitCode_ = -1;
        if (exitCode_)
            Close();
        return exitCode_.has_value();
    };
    if (reaped())
        return exitCode_;
    if (pidfd_ >= 0) {
        // A pidfd becomes readable when its process ends, so poll returns early then. Its result
        // is ignored because the check below decides; a signal may also cut the wait short.
        pollfd fd{pidfd_, POLLIN, 0};
        ::poll(&fd, 1, timeoutMs);
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
    }
    if (reaped())
        return exitCode_;
    return std::nullopt;
}

ProcessHandle StartProgram(const std::string& program, const std::string& workDir,
                           const std::vector<std::string>& args, int /*showWindow*/, const std::string& whereToChoose)
{
    if (program.empty()) {
        ReportNotExecuted(program, Said("no program is set", "es ist kein Programm eingestellt"), whereToChoose);
        return ProcessHandle();
    }
    const std::string file = ProgramFile(program);
    if (file.empty()) {
        ReportNotExecuted(program,
                          Said("it was not found in the folders of PATH",
                               "es wurde in den Ordnern von PATH nicht gefunden"),
                          whereToChoose);
        return ProcessHandle();
    }
    struct stat st {};
    // Tested ahead of the start because executing a folder fails with EACCES, which would be
    // reported as a file that is not executable.
    if (::stat(file.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        ReportNotExecuted(program, Said("it is a folder, not a program", "es ist ein Ordner, kein Programm"),
                          whereToChoose);
        return ProcessHandle();
    }
    int error = 0;
    const pid_t pid = Spawn(file, core::ResolvePath(workDir), program, args, error);
    if (pid <= 0) {
        ReportNotExecuted(program, ReasonOf(error), whereToChoose);
        return ProcessHandle();
    }
    return ProcessHandle(pid);
}

void RunProgram(const std::string& program, const std::string& workDir, const std::vector<std::string>& args,
                const std::string& whereToChoose)
{
    // Release hands the running process to the reaper, so nobody has to keep the handle.
    StartProgram(program, workDir, args, kShowMaximized, whereToChoose).Release();
}

int RunAndWait(const std::string& program, const std::string& workDir, const std::vector<std::string>& args,
               const std::string& whereToChoose)
{
    if (Terminating())
        return -1;
    ProcessHandle process = StartProgram(program, workDir, args, kShowMaximized, whereToChoose);
    if (!process)
        return -1;
    for (;;) {
        // A program that ends during the step is noticed at once where a pidfd is available,
        // otherwise after the full 10 ms.
        if (const std::optional<int> code = process.Wait(10))
            return *code;
        ProcessEvents();
        // Asked to end: the program started goes on by itself.
        if (Terminating())
            return -1;
    }
}

ProcessEventsHook SetProcessEventsHook(ProcessEventsHook hook)
{
    std::lock_guard lock(HookMutex());
    // Swapping under the lock lets a caller keep the previous hook and put it back later.
    return std::exchange(Hook(), std::move(hook));
}

}  // namespace platform
