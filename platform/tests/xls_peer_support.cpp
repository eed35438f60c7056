/*
 * Runs the Python peers as child processes with their output caught in temporary files, so that a
 * failing script shows its error text in the test that called it.
 */
#include "platform/tests/xls_test_support.h"

#include "core/tests/test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace xls_test {

namespace {

const char* kPython = "/usr/bin/python3";

// Returns the exit status, or -1 if the child could not be started or waited for or did not exit
// by itself. The program needs its full path, as posix_spawn does not search PATH.
int Spawn(const std::vector<std::string>& args, const std::string& outPath, const std::string& errPath)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv;
    // The pointers borrow from args, which outlives the call.
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

bool PeersAvailable()
{
    testing_support::TempDir dir;
    return Spawn({kPython, "-c", "import xlrd, xlwt"}, dir / "out", dir / "err") == 0;
}

std::string RunPeer(const std::vector<std::string>& args)
{
    testing_support::TempDir dir;
    std::vector<std::string> argv{kPython, KORVANE_XLS_PEER_SCRIPT};
    argv.insert(argv.end(), args.begin(), args.end());
    const int rc = Spawn(argv, dir / "out", dir / "err");
    // The files may be missing if the child never started.
    const std::string err = testing_support::Exists(dir / "err") ? testing_support::ReadFile(dir / "err") : "";
    EXPECT_EQ(rc, 0) << "peer script failed: " << err;
    return testing_support::Exists(dir / "out") ? testing_support::ReadFile(dir / "out") : "";
}

}  // namespace xls_test
