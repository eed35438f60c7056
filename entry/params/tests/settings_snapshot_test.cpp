// A group of settings is read from one version of the settings file: while
// two other processes write the group again and again, every read finds the
// whole group of one write, never parts of two.

#include "entry/params/settings_registry.h"

#include "core/tests/test_support.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>
#include <ostream>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace entry;
using platform::Registry;
using platform::RootKey;
using platform::SettingsStore;

namespace {

// Enough for a reader that takes each value from the file as it is at that
// moment to find dozens of mixed groups.
constexpr int kWriters = 2;
constexpr int kWritesPerWriter = 50;
constexpr int kJobs = 20;

const std::string Key = std::string(KorvaneEntryKey);

// Every text of one write carries the write's tag.
std::string Tag(int writer, int round) { return "w" + std::to_string(writer) + "n" + std::to_string(round); }

JobHistoryTable TaggedJobs(const std::string& tag)
{
    JobHistoryTable jobs;
    for (int i = 1; i <= kJobs; ++i)
        jobs.JobList[static_cast<std::size_t>(i)] = {"/work/" + tag + "/job" + std::to_string(i) + ".xls",
                                                     "/scans/" + tag + "/plate" + std::to_string(i), ".tif",
                                                     ByQuote, PlateCount};
    jobs.JobCount = kJobs;
    jobs.CurrentJob = jobs.JobList[1];
    return jobs;
}

// The tag between `before` and the next "/" of text; empty when there is none.
std::string TagIn(const std::string& text, const std::string& before)
{
    if (!text.starts_with(before))
        return {};
    const auto end = text.find('/', before.size());
    return end == std::string::npos ? std::string() : text.substr(before.size(), end - before.size());
}

void WriteJobs(Registry& user, const std::string& tag)
{
    JobHistoryTable jobs = TaggedJobs(tag);
    WriteJobsRegistry(user, jobs);
}

// The tag of the one write the whole list comes from; empty for a torn list.
std::string ReadJobs(Registry& user, Registry&)
{
    JobHistoryTable jobs;
    ReadJobsRegistry(user, jobs);
    const std::string tag = TagIn(jobs.JobList[1].ExcelFileName, "/work/");
    const JobHistoryTable expected = TaggedJobs(tag);
    for (int i = 1; i <= kJobs; ++i)
        if (jobs.JobList[static_cast<std::size_t>(i)] != expected.JobList[static_cast<std::size_t>(i)])
            return {};
    return jobs.JobCount == kJobs ? tag : std::string();
}

void WriteParams(Registry& user, const std::string& tag)
{
    Settings settings;
    settings.ParamsPath = "/data/" + tag + "/Params";
    settings.ProjectName = "Awaren-" + tag;
    settings.Charge = tag;
    settings.User = tag;
    settings.Quote = tag;
    settings.Prefix = tag;
    WriteParamsRegistry(user, settings);
}

std::string ReadParams(Registry& user, Registry&)
{
    Settings settings;
    ReadParamsRegistry(user, settings);
    const std::string tag = settings.Charge;
    const bool whole = settings.ParamsPath == "/data/" + tag + "/Params" && settings.ProjectName == "Awaren-" + tag &&
                       settings.User == tag && settings.Quote == tag && settings.Prefix == tag;
    return whole ? tag : std::string();
}

// The program writes its Config values one by one; another program (the
// configuration of an installation) may write them all at once.
void WriteConfig(Registry& user, const std::string& tag)
{
    user.BeginUpdate();
    if (user.OpenKey(Key + "\\Config", true)) {
        for (const char* name : {"GraphicsProgrammPath", "EditorProgrammPath", "BrowserProgrammPath",
                                 "ExcelProgrammPath", "Benutzer"})
            user.WriteString(name, "/opt/" + tag + "/" + name);
    }
    user.CloseKey();
    user.EndUpdate();
}

std::string ReadConfig(Registry& user, Registry& machine)
{
    Settings settings;
    ReadConfigRegistry(user, machine, settings);
    const std::string tag = TagIn(settings.Benutzer, "/opt/");
    const auto is = [&tag](const std::string& value, const char* name) { return value == "/opt/" + tag + "/" + name; };
    const bool whole = is(settings.GraphicsProgrammPath, "GraphicsProgrammPath") &&
                       is(settings.EditorProgrammPath, "EditorProgrammPath") &&
                       is(settings.BrowserProgrammPath, "BrowserProgrammPath") &&
                       is(settings.ExcelProgrammPath, "ExcelProgrammPath");
    return whole ? tag : std::string();
}

struct Group {
    std::string name;
    void (*write)(Registry& user, const std::string& tag);
    // The tag of the write the group was read from; empty when it is torn.
    std::string (*read)(Registry& user, Registry& machine);
};

void PrintTo(const Group& group, std::ostream* out) { *out << group.name; }

const Group kGroups[] = {
    {"Jobs", WriteJobs, ReadJobs},
    {"Params", WriteParams, ReadParams},
    {"Config", WriteConfig, ReadConfig},
};

// Whether the child has ended, without collecting its status.
bool Ended(pid_t child)
{
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == child;
}

}  // namespace

class SettingsSnapshot : public ::testing::TestWithParam<Group> {};

TEST_P(SettingsSnapshot, ReaderFindsTheGroupWholeWhileTwoProcessesRewriteIt)
{
    const Group& group = GetParam();
    testing_support::TempDir dir;
    const auto user = std::make_shared<SettingsStore>(RootKey::HKEY_CURRENT_USER, dir / "user.reg", true);
    const auto machine = std::make_shared<SettingsStore>(RootKey::HKEY_LOCAL_MACHINE, dir / "machine.reg", false);
    const std::string first = Tag(0, 0);
    {
        Registry registry(user);
        group.write(registry, first);
    }

    // The writers wait at a start line (the pipe's end of file) so that
    // their writes overlap each other and the reads.
    int startLine[2];
    ASSERT_EQ(::pipe(startLine), 0);
    pid_t writers[kWriters];
    for (int w = 0; w < kWriters; ++w) {
        writers[w] = ::fork();
        ASSERT_GE(writers[w], 0);
        if (writers[w] == 0) {
            ::close(startLine[1]);
            char byte;
            while (::read(startLine[0], &byte, 1) > 0) {
            }
            Registry registry(std::make_shared<SettingsStore>(RootKey::HKEY_CURRENT_USER, dir / "user.reg", true));
            for (int round = 1; round <= kWritesPerWriter; ++round)
                group.write(registry, Tag(w + 1, round));
            ::_exit(0);
        }
    }
    ::close(startLine[0]);
    ::close(startLine[1]);

    // Reads count from the first one that finds a writer's version, so a
    // slow start of the writers cannot leave the reads without company,
    // and go on while the writers write.
    Registry userRegistry(user);
    Registry machineRegistry(machine);
    int reads = 0;
    int torn = 0;
    for (;;) {
        const bool writersEnded = std::all_of(std::begin(writers), std::end(writers), Ended);
        const std::string tag = group.read(userRegistry, machineRegistry);
        if (reads > 0 || tag != first) {
            ++reads;
            torn += tag.empty() ? 1 : 0;
        }
        if (writersEnded)
            break;
    }
    for (pid_t writer : writers) {
        int status = 0;
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_GT(reads, 0) << "no read found a writer's version";
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
}

INSTANTIATE_TEST_SUITE_P(Groups, SettingsSnapshot, ::testing::ValuesIn(kGroups),
                         [](const ::testing::TestParamInfo<Group>& param) { return param.param.name; });
