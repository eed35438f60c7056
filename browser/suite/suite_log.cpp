/*
 * Collects message text in LogPending, turns it into numbered, time-stamped rows and passes these,
 * with status and progress calls, to one exchangeable sink. The Log write functions only add to
 * the pending text; LogLn sends date, time, program name and text through WriteLogCell, and the
 * fourth cell hands the whole row to SuiteLog().Row. A LogFileSink then formats the row and
 * appends it to the log file or, failing that, prints it to stderr. Sink, clock and page finisher
 * live in function-local statics, so they exist from their first use.
 */
#include "browser/suite/suite_log.h"

#include "browser/suite/suite_arrays.h"
#include "browser/suite/suite_messages.h"
#include "core/my_lib.h"
#include "core/number_padding.h"
#include "core/string_routines.h"
#include "platform/user_data_folder.h"

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace browser {
namespace {

std::shared_ptr<SuiteLogSink>& Sink()
{
    static std::shared_ptr<SuiteLogSink> sink;
    return sink;
}

LogClock& Clock()
{
    static LogClock clock;
    return clock;
}

std::function<void()>& PageFinisher()
{
    static std::function<void()> finisher;
    return finisher;
}

// The cells of the log row being written.
std::array<std::string, 4> pendingCells;

std::tm LocalNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

// Bytes from 0x80 up stay, so UTF-8 text survives; a line feed inside a cell becomes a blank,
// which keeps one row on one line.
std::string Blanked(std::string text)
{
    for (char& c : text) {
        // Where plain char is signed, 0xC3 would compare as negative and be blanked; the cast
        // prevents that.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            c = ' ';
    }
    return text;
}

// Makes the log folder user-only when it is ours and not yet so.
void RestrictFolder(const std::string& folder)
{
    struct stat info {};
    // lstat does not follow a link, so a symbolic link fails S_ISDIR and is left alone. A folder
    // with mode 0755 becomes 0700; one already at 0700 is not touched.
    if (::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
        (info.st_mode & 077) != 0)
        ::chmod(folder.c_str(), info.st_mode & 0700);
}

}  // namespace

void StripBlanks(std::string& text)
{
    std::erase(text, ' ');
}

bool ParseScope(const std::string& text, bool& ok)
{
    std::string word = text;
    StripBlanks(word);
    ok = true;
    if (word == "Global")
        return false;
    if (word != "Local")
        ok = false;
    return true;
}

bool ParseOnOff(const std::string& text, bool& ok)
{
    std::string word = text;
    StripBlanks(word);
    ok = true;
    // Only the beginning counts: "Only" also gives false, while "on" gives true with ok false.
    if (word.starts_with("On"))
        return false;
    if (!word.starts_with("Off"))
        ok = false;
    return true;
}

// An empty source is replaced by the default one, so folderSource_ can be called without a check.
LogFileSink::LogFileSink(std::function<std::string()> folderSource)
    : folderSource_(folderSource ? std::move(folderSource) : [] { return platform::CreateUserDataFolder(); })
{
}

std::string FormatLogRow(std::uint32_t number, const std::string& date, const std::string& time,
                         const std::string& program, const std::string& text)
{
    std::string numberText;
    core::IntToZeroStr(number, 5, numberText);
    // The line feed is added after the blanking, which would otherwise turn it into a blank.
    return Blanked(numberText + " " + date + " " + time + " " + program + " " + text) + "\n";
}

void LogFileSink::Row(std::uint32_t number, const std::string& date, const std::string& time,
                      const std::string& program, const std::string& text)
{
    const std::string line = FormatLogRow(number, date, time, program, text);
    // The source is asked at each row, so the folder may differ from one row to the next.
    const std::string folder = folderSource_();
    if (!folder.empty()) {
        RestrictFolder(folder);
        if (platform::AppendLogLine(folder + "/" + kLogFileName, line))
            return;
    }
    // Reached both for an empty folder name and for a failed append.
    std::fputs(line.c_str(), stderr);
}

std::shared_ptr<SuiteLogSink> SetSuiteLogSink(std::shared_ptr<SuiteLogSink> sink)
{
    return std::exchange(Sink(), std::move(sink));
}

SuiteLogSink& SuiteLog()
{
    // The default sink is made on demand, also after SetSuiteLogSink was given an empty pointer.
    // The reference returned does not keep the sink alive.
    if (!Sink())
        Sink() = std::make_shared<LogFileSink>();
    return *Sink();
}

LogClock SetLogClock(LogClock clock)
{
    return std::exchange(Clock(), std::move(clock));
}

std::tm SuiteNow()
{
    return Clock() ? Clock()() : LocalNow();
}

void LogAppend(const std::string& text)
{
    LogPending += text;
}

void LogWrite(const std::string& text)
{
    LogPending += text;
    LogOk = true;
}

void LogWritePadded(const std::string& text, std::int32_t width)
{
    LogPending += core::PadToField(text, width, LogFillLeft, LogFillRight, LogOverflowMarks, LogOk);
}

void LogWriteInt(std::int64_t value, std::int32_t width)
{
    std::string text;
    core::IntToStrOk(value, text, 10, LogOk);
    LogWritePadded(text, width);
}

void LogLn()
{
    // Counted before the cells are written, so the first row after ResetSuiteLog is 1.
    ++LogRow;
    std::string date;
    std::string time;
    core::GetDateTimeStrings(SuiteNow(), date, time);
    WriteLogCell(date, LogRow, 1);
    WriteLogCell(time, LogRow, 2);
    WriteLogCell(LogProgramName.empty() ? "WinVantrel" : LogProgramName, LogRow, 3);
    // The text must come last: column 4 sends the row, and a cell written after it would end up in
    // the next row.
    WriteLogCell(LogPending, LogRow, 4);
    LogPending.clear();
}

void WriteLogCell(const std::string& text, std::uint32_t row, int column)
{
    if (column < 1 || column > 4)
        return;
    // The cells are kept without their row number; the number that counts is the one passed with
    // column 4.
    pendingCells[static_cast<std::size_t>(column - 1)] = text;
    if (column == 4) {
        SuiteLog().Row(row, pendingCells[0], pendingCells[1], pendingCells[2], pendingCells[3]);
        pendingCells = {};
    }
}

void SetMainStatusText(int kind, const std::string& text, int panel)
{
    if (kind == 1)
        SuiteLog().Status(panel, text);
}

void SetStatusBarPanel(int bar, const std::string& text, int panel)
{
    if (bar >= 1 && bar <= 4)
        SuiteLog().Panel(bar, panel, text);
}

void ResetProgressBars()
{
    for (int bar = 1; bar <= 4; ++bar)
        SuiteLog().Progress(bar, 0);
}

void SetPageFinisher(std::function<void()> finisher)
{
    PageFinisher() = std::move(finisher);
}

void EndRun(bool quiet)
{
    // The page finisher is not entered again from within itself (through an
    // error it reports and the stop that follows).
    static bool ending = false;
    if (ending)
        return;
    ending = true;
    // The destructor clears the flag even when the finisher throws; otherwise later calls of
    // EndRun would return at once.
    struct Done {
        ~Done() { ending = false; }
    } done;
    ShowDataSetProgress(2, 0, 100, "");
    if (PageFinisher())
        PageFinisher()();
    if (!quiet) {
        SetMainStatusText(1, LookupMessage(24, 16), 0);
        ResetProgressBars();
    }
}

// Sink, clock and page finisher stay installed; only the texts, counters and fill settings go
// back.
void ResetSuiteLog()
{
    LogPending.clear();
    LogRow = 0;
    LogOk = true;
    LogOverflowMarks = false;
    LogFillLeft = ' ';
    LogFillRight = ' ';
    LogProgramName.clear();
    pendingCells = {};
}

}  // namespace browser
