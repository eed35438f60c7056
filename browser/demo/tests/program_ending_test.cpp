// KorvaneEntry and KorvaneEntryBrowser asked to end by SIGTERM or SIGINT
// (logout, shutdown, Ctrl+C) in the states a user leaves them in: a message,
// a question or a file chooser at start-up or at the open of a job, data
// entry, the update under way, with a job or none. Each program, started on
// the demo with its windows traced (KORVANE_WINDOW_TRACE), is brought into
// the state by the buttons a user presses; after the signal it must end at
// once, as its Exit does, without opening another window, with the
// workbook's lock released, (KorvaneEntry) its settings written and, from data
// entry, the workbook saved again as the mask's Exit saves it.

#include "browser/demo/tests/demo_programs.h"

#include "core/tests/test_support.h"
#include "platform/workbook_lock.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using testing_support::Exists;
using testing_support::ReadFile;
using testing_support::WriteFile;

constexpr auto StateLimit = std::chrono::seconds(60);
// Far above the second or two a program takes; only a program that does
// not end at all reaches it.
constexpr auto EndLimit = std::chrono::milliseconds(20000);

// What the program finds when it starts.
enum class Setting {
    DemoJob,          // the demo job, its workbook free
    NoJob,            // empty settings
    JobInUse,         // the demo job's workbook locked by another process
    JournalToRepair,  // an unfinished operation recorded beside the workbook
    WorkbookMissing,  // the demo job's workbook not there
    UpdateServer,     // the demo job, and an update server that answers slowly
};

struct Step {
    const char* waitFor;  // a line of the window trace
    const char* press;    // then this button or menu command
};

struct EndingCase {
    const char* name;
    const char* program;
    Setting setting;
    std::vector<Step> steps;
    // The trace line of the state the signal finds; "" for the update server
    // being asked.
    const char* state;
    int signal;
    // Data entry is open: Exit saves the workbook again, a file written anew.
    bool exitSavesTheWorkbook = false;
};

constexpr char EntryWindow[] = "shown QMainWindow WinVantrel, KorvaneEntry: Version";

const EndingCase Cases[] = {
    {"BrowserWithTheInUseMessage", "KorvaneEntryBrowser", Setting::JobInUse, {}, "shown QMessageBox", SIGTERM},
    {"BrowserWithTheWorkbookChooser", "KorvaneEntryBrowser", Setting::NoJob, {}, "shown QFileDialog", SIGINT},
    {"BrowserWithTheRepairMessage", "KorvaneEntryBrowser", Setting::JournalToRepair, {}, "shown QMessageBox",
     SIGTERM},
    {"BrowserStartedWithoutAJob", "KorvaneEntryBrowser", Setting::NoJob, {}, "shown QFileDialog", SIGTERM},
    {"EntryWithDataEntrysWorkbookChooser", "KorvaneEntry", Setting::WorkbookMissing, {{EntryWindow, "DataEntry1"}},
     "shown QFileDialog", SIGTERM},
    {"EntryWithTheRepairMessageOfDataEntry", "KorvaneEntry", Setting::JournalToRepair,
     {{EntryWindow, "DataEntry1"}}, "shown QMessageBox", SIGTERM},
    {"EntryInDataEntry", "KorvaneEntry", Setting::DemoJob, {{EntryWindow, "DataEntry1"}}, "shown entry::TMask",
     SIGINT, true},
    {"EntryStartedWithoutAJob", "KorvaneEntry", Setting::NoJob, {}, EntryWindow, SIGINT},
    {"EntryWhileTheUpdateWaitsForTheServer", "KorvaneEntry", Setting::UpdateServer,
     {{EntryWindow, "CheckforUpdates1"}, {"shown QDialog Updater for KorvaneEntry", "Check for Updates"}}, "",
     SIGTERM},
};

// The file's inode number (0 when it is not there): a save writes the
// workbook as a new file that takes the old one's name.
std::uintmax_t FileNumber(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

void PrintTo(const EndingCase& c, std::ostream* out)
{
    *out << c.name;
}

// An update server on the loopback interface that takes a request and then
// sends its answer a byte at a time, so the update keeps waiting for it.
class SlowServer {
public:
    SlowServer()
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(listener_, 4) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~SlowServer()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        ::close(listener_);
    }
    SlowServer(const SlowServer&) = delete;
    SlowServer& operator=(const SlowServer&) = delete;

    int port() const { return port_; }
    bool asked() const { return asked_; }

private:
    bool Readable(int fd) const
    {
        pollfd wait{fd, POLLIN, 0};
        return ::poll(&wait, 1, 50) > 0;
    }

    void Serve()
    {
        while (!stop_ && !Readable(listener_)) {
        }
        if (stop_)
            return;
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            return;
        while (!stop_ && !Readable(client)) {
        }
        char request[4096];
        [[maybe_unused]] const auto read = ::recv(client, request, sizeof request, 0);
        const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n";
        bool open = ::send(client, head.data(), head.size(), MSG_NOSIGNAL) > 0;
        asked_ = true;
        while (!stop_ && open) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            open = ::send(client, "x", 1, MSG_NOSIGNAL) > 0;
        }
        ::close(client);
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<bool> asked_{false};
    std::thread thread_;
};

bool WaitUntilAsked(const SlowServer& server)
{
    const auto deadline = std::chrono::steady_clock::now() + StateLimit;
    while (!server.asked() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return server.asked();
}

class ProgramEnding : public ::testing::TestWithParam<EndingCase> {
protected:
    void SetUp() override
    {
        const std::string failure = testing_support::SetUpDemo(programs, demo, dir / "setup.txt");
        ASSERT_TRUE(failure.empty()) << failure;
        // Written again by KorvaneEntry's Exit.
        Remove(demo + "/registry/user.reg", "\"debugMode\"=\"Off\"\n");
    }

    std::string Workbook() const { return demo + "/base/Images/Demo/Excel/Demo.xls"; }

    static void Remove(const std::string& file, const std::string& text)
    {
        std::string contents = ReadFile(file);
        const std::size_t at = contents.find(text);
        ASSERT_NE(at, std::string::npos) << contents;
        WriteFile(file, contents.erase(at, text.size()));
    }

    // A picture the user chose to delete, set aside by an operation whose
    // rows were saved: the next open deletes it and says so.
    void RecordUnfinishedOperation()
    {
        const std::string aside = demo + "/base/Images/Demo/.gone.gif.deleting-1-0";
        WriteFile(aside, "GIF89a");
        WriteFile(Workbook() + ".pending", "KorvaneEntry pending operations 1\n"
                                           "workbook\t0\t0\t0\t0\t0\t0\n"
                                           "operation\tSave\n"
                                           "row\t1\n"
                                           "change\tnone\n"
                                           "aside\t" + demo + "/base/Images/Demo/gone.gif\t" + aside + "\n"
                                           "end\n");
    }

    void OfferUpdates(int port)
    {
        const std::string machine = demo + "/registry/machine.reg";
        const std::string key = "[HKEY_LOCAL_MACHINE\\Software\\Vantrel Ltd\\KorvaneEntry 5.0\\Config]\n";
        std::string contents = ReadFile(machine);
        const std::size_t at = contents.find(key);
        ASSERT_NE(at, std::string::npos) << contents;
        contents.insert(at + key.size(), "\"UpdateAddress\"=\"http://127.0.0.1:" + std::to_string(port) +
                                             "\"\n\"UpdatePublicKey\"=\"" + std::string(43, 'A') + "=\"\n");
        WriteFile(machine, contents);
    }

    testing_support::TempDir dir;
    const std::string programs = dir / "programs";
    const std::string demo = dir / "demo";
};

TEST_P(ProgramEnding, EndsAsItsExitDoesWithoutOpeningAnotherWindow)
{
    const EndingCase& c = GetParam();
    const bool entry = std::string(c.program) == "KorvaneEntry";
    std::string registry = demo + "/registry";
    platform::WorkbookLock otherProcess;
    SlowServer server;
    switch (c.setting) {
    case Setting::DemoJob: break;
    case Setting::NoJob:
        registry = dir / "empty-registry";
        std::filesystem::create_directories(registry);
        break;
    case Setting::JobInUse:
        ASSERT_EQ(otherProcess.Acquire(Workbook(), "KorvaneEntry"), platform::WorkbookLockResult::Locked);
        break;
    case Setting::JournalToRepair: RecordUnfinishedOperation(); break;
    case Setting::WorkbookMissing: std::filesystem::remove(Workbook()); break;
    case Setting::UpdateServer:
        ASSERT_GT(server.port(), 0);
        OfferUpdates(server.port());
        break;
    }

    std::filesystem::create_directory(dir / "run");
    std::filesystem::permissions(dir / "run", std::filesystem::perms::owner_all);
    const std::string output = dir / "output.txt";
    int input = -1;
    const pid_t pid = testing_support::StartProgram(
        {programs + "/" + c.program},
        {"KORVANE_REGISTRY_DIR=" + registry, "KORVANE_WINDOW_TRACE=1", "QT_QPA_PLATFORM=offscreen",
         "XDG_RUNTIME_DIR=" + dir / "run", "no_proxy=127.0.0.1", "http_proxy=", "HTTP_PROXY="},
        output, &input);
    ASSERT_GT(pid, 0);
    testing_support::StartedProgram program(pid, input);
    std::size_t at = 0;
    for (const Step& step : c.steps) {
        at = testing_support::WaitForLine(output, step.waitFor, at, StateLimit);
        ASSERT_NE(at, std::string::npos) << step.waitFor << " not shown:\n" << ReadFile(output);
        program.Press(step.press);
    }
    if (c.setting == Setting::UpdateServer)
        ASSERT_TRUE(WaitUntilAsked(server)) << ReadFile(output);
    else
        ASSERT_NE(testing_support::WaitForLine(output, c.state, at, StateLimit), std::string::npos) << c.state << " not shown:\n"
                                                                         << ReadFile(output);

    const std::size_t signalled = ReadFile(output).size();
    const std::uintmax_t savedBefore = FileNumber(Workbook());
    const std::optional<int> code = program.End(c.signal, EndLimit);
    ASSERT_TRUE(code.has_value()) << c.program << " still runs:\n" << ReadFile(output);
    EXPECT_EQ(*code, 0) << ReadFile(output);
    const std::string after = ReadFile(output).substr(signalled);
    EXPECT_EQ(after.find("shown "), std::string::npos) << "a window opened after the signal:\n" << after;
    if (c.setting == Setting::WorkbookMissing) {
        EXPECT_FALSE(Exists(Workbook())) << "a workbook was created after the signal";
    } else if (c.setting != Setting::JobInUse) {
        platform::WorkbookLock lock;
        EXPECT_EQ(lock.Acquire(Workbook(), "KorvaneEntry"), platform::WorkbookLockResult::Locked);
    }
    if (entry) {
        EXPECT_NE(ReadFile(registry + "/user.reg").find("\"debugMode\"="), std::string::npos)
            << "the settings were not written";
    }
    if (c.exitSavesTheWorkbook) {
        EXPECT_NE(FileNumber(Workbook()), savedBefore) << "the workbook was not saved as Exit saves it";
    }
}

INSTANTIATE_TEST_SUITE_P(States, ProgramEnding, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<EndingCase>& test) { return test.param.name; });

}  // namespace
