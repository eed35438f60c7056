// KorvaneEntry asked to end by SIGTERM in the states where its ending used
// to wait: after Undo, with the record taken back not saved again and the
// workbook's folder gone, so that Exit cannot save; and while it waits for
// the graphics program. The program, started on the demo with its windows
// traced, ends at once either way: it says on standard error what it could
// not save and where the record stays, and it leaves the graphics program
// running.

#include "browser/demo/tests/demo_programs.h"

#include "core/safe_files.h"
#include "core/tests/test_support.h"
#include "platform/workbook_lock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using testing_support::Exists;
using testing_support::ReadFile;
using testing_support::WriteFile;

constexpr auto StateLimit = std::chrono::seconds(60);
// Far above the second or two the program takes; only a program that does
// not end at all reaches it.
constexpr auto EndLimit = std::chrono::seconds(20);

constexpr char EntryWindow[] = "shown QMainWindow WinVantrel, KorvaneEntry: Version";
constexpr char Mask[] = "shown entry::TMask";

// Waits until ready() holds; false when it does not within the limit.
template <typename Ready>
bool WaitUntil(Ready ready)
{
    const auto deadline = std::chrono::steady_clock::now() + StateLimit;
    while (!ready()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Whether the process runs (a zombie does not).
bool Runs(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t state = line.rfind(") ");
    return state != std::string::npos && line.size() > state + 2 && line[state + 2] != 'Z';
}

// The file's inode number (0 when it is not there): a save writes the
// workbook as a new file that takes the old one's name.
std::uintmax_t FileNumber(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

class EntryEnding : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string failure = testing_support::SetUpDemo(programs, demo, dir / "setup.txt");
        ASSERT_TRUE(failure.empty()) << failure;
        std::filesystem::create_directory(dir / "run");
        std::filesystem::permissions(dir / "run", std::filesystem::perms::owner_all);
    }

    std::string Excel() const { return demo + "/base/Images/Demo/Excel"; }
    std::string Temp() const { return demo + "/base/Temp"; }
    std::string PictureLog() const { return dir / "data/korvane/KorvaneEntry-pictures.log"; }

    // The user's graphics program, in place of the one the demo set.
    void SetGraphicsProgram(const std::string& program)
    {
        const std::string user = demo + "/registry/user.reg";
        std::string contents = ReadFile(user);
        if (const std::size_t at = contents.find("\"GraphicsProgrammPath\"="); at != std::string::npos)
            contents.erase(at, contents.find('\n', at) + 1 - at);
        const std::string key = "[HKEY_CURRENT_USER\\Software\\Vantrel Ltd\\KorvaneEntry 5.0\\Config]\n";
        const std::size_t at = contents.find(key);
        ASSERT_NE(at, std::string::npos) << contents;
        contents.insert(at + key.size(), "\"GraphicsProgrammPath\"=\"" + program + "\"\n");
        WriteFile(user, contents);
    }

    // Starts KorvaneEntry on the demo and opens data entry.
    std::unique_ptr<testing_support::StartedProgram> StartInDataEntry()
    {
        int input = -1;
        const pid_t pid = testing_support::StartProgram(
            {programs + "/KorvaneEntry"},
            {"KORVANE_REGISTRY_DIR=" + demo + "/registry", "KORVANE_WINDOW_TRACE=1", "QT_QPA_PLATFORM=offscreen",
             "XDG_RUNTIME_DIR=" + dir / "run", "XDG_DATA_HOME=" + dir / "data"},
            output, &input);
        if (pid <= 0)
            return nullptr;
        auto program = std::make_unique<testing_support::StartedProgram>(pid, input);
        const std::size_t at = testing_support::WaitForLine(output, EntryWindow, 0, StateLimit);
        if (at == std::string::npos)
            return nullptr;
        program->Press("DataEntry1");
        if (testing_support::WaitForLine(output, Mask, at, StateLimit) == std::string::npos)
            return nullptr;
        return program;
    }

    // Presses the button and waits until the press has been handled: the
    // program's answer to a name it does not know comes after it.
    ::testing::AssertionResult PressAndWait(const testing_support::StartedProgram& program, const std::string& button)
    {
        static int presses = 0;
        const std::string mark = "done-" + std::to_string(++presses);
        program.Press(button);
        program.Press(mark);
        if (testing_support::WaitForLine(output, "nothing to press: " + mark, 0, StateLimit) == std::string::npos)
            return ::testing::AssertionFailure() << button << " not handled:\n" << ReadFile(output);
        if (ReadFile(output).find("nothing to press: " + button + "\n") != std::string::npos)
            return ::testing::AssertionFailure() << "no " << button << " to press:\n" << ReadFile(output);
        return ::testing::AssertionSuccess();
    }

    testing_support::TempDir dir;
    const std::string programs = dir / "programs";
    const std::string demo = dir / "demo";
    const std::string output = dir / "output.txt";
};

TEST_F(EntryEnding, AfterUndoEndsWhenExitCannotSaveAndSaysWhereTheRecordTakenBackStays)
{
    auto program = StartInDataEntry();
    ASSERT_NE(program, nullptr) << ReadFile(output);
    const std::string undone = Temp() + "/undo.gif";
    const std::string journal = Excel() + "/Demo.xls.pending";
    program->Press("Undo");
    // Done once its journal is gone: the row is out of the saved workbook.
    ASSERT_TRUE(WaitUntil([&] { return Exists(undone) && !Exists(journal); })) << ReadFile(output);
    // The share is gone: Exit's save fails.
    ASSERT_FALSE(core::MoveFileNoReplace(Excel(), Excel() + ".gone"));

    const std::size_t signalled = ReadFile(output).size();
    const std::optional<int> code = program->End(SIGTERM, EndLimit);
    ASSERT_TRUE(code.has_value()) << "KorvaneEntry still runs:\n" << ReadFile(output);
    EXPECT_EQ(*code, 0) << ReadFile(output);
    const std::string after = ReadFile(output).substr(signalled);
    EXPECT_EQ(after.find("shown "), std::string::npos) << "a window opened after the signal:\n" << after;
    EXPECT_NE(after.find("could not be saved"), std::string::npos) << after;

    // The record stays where the message says: its picture in Temp, its
    // values in the Undo's line of the picture log.
    EXPECT_TRUE(Exists(undone));
    const std::string log = ReadFile(PictureLog());
    const std::size_t line = log.find("Undo; move; ");
    ASSERT_NE(line, std::string::npos) << log;
    const std::string undoLine = log.substr(line, log.find('\n', line) - line);
    const std::string toTemp = "; " + undone + "; row ";
    const std::size_t row = undoLine.find(toTemp);
    ASSERT_NE(row, std::string::npos) << undoLine;
    const std::string number = undoLine.substr(row + toTemp.size(), undoLine.find(';', row + toTemp.size()) -
                                                                        row - toTemp.size());
    EXPECT_NE(after.find("the record taken back by Undo is not saved again. Its picture stays in the Temp folder as " +
                         undone + "; its values are in the picture log " + PictureLog() +
                         ", in the line of the Undo of row " + number + "."),
              std::string::npos)
        << after << "\n" << undoLine;
    platform::WorkbookLock lock;
    EXPECT_EQ(lock.Acquire(Excel() + ".gone/Demo.xls", "KorvaneEntry"), platform::WorkbookLockResult::Locked);
}

TEST_F(EntryEnding, WhileItWaitsForTheGraphicsProgramEndsAndLeavesItRunning)
{
    // A graphics program that says who it is and stays open.
    const std::string graphics = dir / "graphics";
    const std::string started = dir / "graphics.pid";
    WriteFile(graphics, "#!/bin/sh\necho $$ > '" + started + ".new' && mv '" + started + ".new' '" + started +
                            "'\nexec sleep 600\n");
    std::filesystem::permissions(graphics, std::filesystem::perms::owner_all);
    SetGraphicsProgram(graphics);
    auto program = StartInDataEntry();
    ASSERT_NE(program, nullptr) << ReadFile(output);
    ASSERT_TRUE(PressAndWait(*program, "EditRadioButton"));
    program->Press("EditImage");
    ASSERT_TRUE(WaitUntil([&] { return Exists(started); })) << "the graphics program did not start:\n"
                                                            << ReadFile(output);
    const pid_t graphicsPid = std::stoi(ReadFile(started));
    struct Stop {
        pid_t pid;
        ~Stop() { ::kill(pid, SIGKILL); }
    } stop{graphicsPid};

    const std::string workbook = Excel() + "/Demo.xls";
    const std::uintmax_t savedBefore = FileNumber(workbook);
    const std::size_t signalled = ReadFile(output).size();
    const std::optional<int> code = program->End(SIGTERM, EndLimit);
    ASSERT_TRUE(code.has_value()) << "KorvaneEntry still waits for the graphics program:\n" << ReadFile(output);
    EXPECT_EQ(*code, 0) << ReadFile(output);
    const std::string after = ReadFile(output).substr(signalled);
    EXPECT_EQ(after.find("shown "), std::string::npos) << "a window opened after the signal:\n" << after;
    EXPECT_TRUE(Runs(graphicsPid)) << "the graphics program was ended";
    EXPECT_NE(FileNumber(workbook), savedBefore) << "the workbook was not saved as Exit saves it";
    platform::WorkbookLock lock;
    EXPECT_EQ(lock.Acquire(workbook, "KorvaneEntry"), platform::WorkbookLockResult::Locked);
}

}  // namespace
