/*
 * Checks how log text is parsed, padded, gathered and handed on as rows. Write calls append to
 * LogPending, and LogLn passes that text with number, date, time and program name to the current
 * sink and empties it. Most tests use the recording sink of the fixture; the last two put a
 * LogFileSink in its place and look at the real file, its permissions and its fallback to standard
 * error. Status texts, panels and progress values travel through the same sink.
 */
#include "browser/suite/suite_log.h"

#include "browser/suite/tests/suite_test_support.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace browser;
using namespace suite_testing;

namespace {

class SuiteLog : public SuiteTest {};

// Uses lstat, so a symbolic link would be examined itself and not its target. The mask drops the
// file type and keeps the permission bits with setuid, setgid and sticky. After a failed call the
// zeroed struct gives 0.
mode_t Permissions(const std::string& path)
{
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Sets XDG_DATA_HOME while it lives.
class DataHome {
public:
    explicit DataHome(const std::string& path)
    {
        // The value is copied at once because the setenv below may invalidate the pointer that
        // getenv returned.
        if (const char* value = std::getenv("XDG_DATA_HOME"))
            saved_ = value;
        // Kept apart from the text, since a variable set to an empty string must be restored as
        // set and not removed.
        hadValue_ = std::getenv("XDG_DATA_HOME") != nullptr;
        ::setenv("XDG_DATA_HOME", path.c_str(), 1);
    }
    ~DataHome()
    {
        if (hadValue_)
            ::setenv("XDG_DATA_HOME", saved_.c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
    }

private:
    std::string saved_;
    bool hadValue_ = false;
};

}  // namespace

TEST_F(SuiteLog, OnOffAndScopeWordsIgnoreBlanksButNotCase)
{
    struct Case {
        const char* text;
        bool onOff, onOffOk, scope, scopeOk;
    };
    // "On" gives false and "Global" gives false; any other text gives true, and ok tells whether
    // it was recognised. "Once" passes as On, so a leading "On" is enough.
    const Case cases[] = {
        {"On", false, true, true, false},        {" O n ", false, true, true, false},
        {"Once", false, true, true, false},      {"Off", true, true, true, false},
        {"O ff", true, true, true, false},       {"on", true, false, true, false},
        {"yes", true, false, true, false},       {"", true, false, true, false},
        {"Global", true, false, false, true},    {" Glo bal ", true, false, false, true},
        {"Local", true, false, true, true},      {"local", true, false, true, false},
    };
    for (const Case& c : cases) {
        bool ok = true;
        EXPECT_EQ(ParseOnOff(c.text, ok), c.onOff) << "'" << c.text << "'";
        EXPECT_EQ(ok, c.onOffOk) << "'" << c.text << "'";
        // Set again because ParseOnOff has just cleared it for the scope words.
        ok = true;
        EXPECT_EQ(ParseScope(c.text, ok), c.scope) << "'" << c.text << "'";
        EXPECT_EQ(ok, c.scopeOk) << "'" << c.text << "'";
    }
    std::string text = " a b  c ";
    StripBlanks(text);
    EXPECT_EQ(text, "abc");
}

TEST_F(SuiteLog, PaddedWritesAlignAndMarkOverflowOnlyWhenAsked)
{
    struct Case {
        const char* text;
        int width;
        bool marks;
        const char* expected;
        bool ok;
    };
    const Case cases[] = {
        {"7", 2, false, " 7", true},     {"7", -3, false, "7  ", true},  {"123", 2, false, "123", true},
        {"123", 2, true, "??", false},   {"123", -2, true, "??", false}, {"12", 2, true, "12", true},
        {"", 0, false, "", true},
        // A field counts characters: "ä" is one, though two bytes.
        {"\xC3\xA4", 4, false, "   \xC3\xA4", true},
        {"\xC3\xA4", -4, false, "\xC3\xA4   ", true},
        {"\xC3\xA4\xC3\xB6", 2, true, "\xC3\xA4\xC3\xB6", true},
        {"\xC3\xA4\xC3\xB6\xC3\xBC", 2, true, "??", false},
    };
    for (const Case& c : cases) {
        LogPending.clear();
        LogOverflowMarks = c.marks;
        // Starts as the opposite of the expected result, so the write has to set the flag in both
        // directions.
        LogOk = !c.ok;
        LogWritePadded(c.text, c.width);
        EXPECT_EQ(LogPending, c.expected) << c.text << "/" << c.width;
        EXPECT_EQ(LogOk, c.ok) << c.text << "/" << c.width;
    }
    LogOverflowMarks = false;
    LogPending.clear();
    // Numbers are written as unsigned 32-bit values, so -1 appears as 4294967295. Width 0 adds no
    // padding.
    LogWriteInt(-1, 0);
    LogWrite("|");
    LogWriteInt(8, 3);
    EXPECT_EQ(LogPending, "4294967295|  8");
}

TEST_F(SuiteLog, EachLogLnWritesTheNextRowWithItsOwnTime)
{
    LogWrite("first");
    LogLn();
    LogAppend("second");
    LogLn();
    LogProgramName = "Plesmar";
    // Nothing is pending here, yet LogLn still writes a row, with empty text and the program name
    // just set.
    LogLn();
    ASSERT_EQ(log->rows.size(), 3u);
    EXPECT_EQ(log->rows[0].number, 1u);
    EXPECT_EQ(log->rows[2].number, 3u);
    EXPECT_EQ(log->rows[0].date, "17.12.2026");
    EXPECT_EQ(log->rows[0].time, "09:00:00");
    // The time is one second later than in the first row, so the clock is read once for each row
    // and not once for the run.
    EXPECT_EQ(log->rows[1].time, "09:00:01");
    EXPECT_EQ(log->rows[0].program, "WinVantrel");
    EXPECT_EQ(log->rows[2].program, "Plesmar");
    EXPECT_EQ(log->Texts(), (std::vector<std::string>{"first", "second", ""}));
    EXPECT_EQ(LogPending, "");
    EXPECT_EQ(LogRow, 3u);
}

TEST_F(SuiteLog, StatusAndProgressGoToTheSinkWithoutAWindow)
{
    SetMainStatusText(1, "stopped", 0);
    // The third argument decides: 0 reaches the sink as key 0, while 1 leaves no entry.
    SetMainStatusText(2, "ignored", 1);
    SetStatusBarPanel(4, "x", 8);
    // Bars run from 1 to 4, so a panel of bar 5 is dropped.
    SetStatusBarPanel(5, "ignored", 8);
    // An old value that the reset must overwrite with 0, beside creating entries for the other
    // bars.
    log->progress[3] = 40;
    ResetProgressBars();
    EXPECT_EQ(log->status, (std::map<int, std::string>{{0, "stopped"}}));
    EXPECT_EQ(log->panels, (std::map<std::pair<int, int>, std::string>{{{4, 8}, "x"}}));
    EXPECT_EQ(log->progress, (std::map<int, int>{{1, 0}, {2, 0}, {3, 0}, {4, 0}}));

    int finished = 0;
    SetPageFinisher([&] { ++finished; });
    EndRun(false);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(log->status.at(0), "");  // message 16 of group 24: no table loaded
}

TEST_F(SuiteLog, FileSinkAppendsOneLinePerRowToAPrivateFile)
{
    // Must outlive the sink's writes, since the default LogFileSink puts its folder below
    // XDG_DATA_HOME.
    DataHome home(dir.path());
    Write("korvane/KorvaneEntryBrowser.log", "earlier run\n");
    ::chmod(Path("korvane/KorvaneEntryBrowser.log").c_str(), 0644);
    ::chmod(Path("korvane").c_str(), 0755);
    SetSuiteLogSink(std::make_shared<LogFileSink>());
    // Line break and tab become blanks in the file, so one row can never spread over two lines.
    LogWrite("one\ntwo\tthree");
    LogLn();
    LogWrite("next");
    LogLn();
    const std::string folder = dir / "korvane";
    const std::string file = folder + "/KorvaneEntryBrowser.log";
    EXPECT_EQ(testing_support::ReadFile(file),
              "earlier run\n"
              "00001 17.12.2026 09:00:00 WinVantrel one two three\n"
              "00002 17.12.2026 09:00:01 WinVantrel next\n");
    // Folder and file existed with the wider modes 0755 and 0644, so the sink must narrow them and
    // not merely create new ones privately.
    EXPECT_EQ(Permissions(file), 0600u);
    EXPECT_EQ(Permissions(folder), 0700u);
}

TEST_F(SuiteLog, FileSinkNeverWritesThroughASymbolicLink)
{
    Write("victim.txt", "precious");
    std::filesystem::create_directory(dir / "logs");
    std::filesystem::create_symlink(dir / "victim.txt", dir / "logs/KorvaneEntryBrowser.log");
    LogFileSink sink([&] { return dir / "logs"; });
    // Capture has to begin before the row is written, because the refused row goes to standard
    // error in the same format as a file line.
    testing::internal::CaptureStderr();
    sink.Row(1, "17.12.2026", "09:00:00", "WinVantrel", "text");
    const std::string error = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Read("victim.txt"), "precious");
    EXPECT_EQ(error, "00001 17.12.2026 09:00:00 WinVantrel text\n");
}
