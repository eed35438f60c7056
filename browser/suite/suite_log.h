#pragma once
// The suite's helper routines: the parsers for the words of the project file
// and the message log with the status and progress operations of the suite's
// main window.
//
// KorvaneEntryBrowser shows no such window; a SuiteLogSink takes its
// outputs: by default a LogFileSink, which appends each log row to
// "KorvaneEntryBrowser.log" in the user data folder and keeps status texts
// and progress without showing them. Tests install their own sink and clock.
//
// GUI thread only.

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace browser {

// Deletes every blank.
void StripBlanks(std::string& text);
// Without blanks: "Global" false, "Local" true (exact case); anything else
// true with ok := false (otherwise ok := true).
bool ParseScope(const std::string& text, bool& ok);
// Without blanks: a text beginning "On" false, one beginning "Off" true;
// anything else true with ok := false (otherwise ok := true).
bool ParseOnOff(const std::string& text, bool& ok);

// The outputs of the suite's main window.
class SuiteLogSink {
public:
    virtual ~SuiteLogSink() = default;
    // One log row: number, date, time, program name, text.
    virtual void Row(std::uint32_t number, const std::string& date, const std::string& time,
                     const std::string& program, const std::string& text) = 0;
    // A panel of the main status bar.
    virtual void Status(int panel, const std::string& text) = 0;
    // The progress bar of status bar 1..4.
    virtual void Progress(int bar, int percent) = 0;
    // A text panel of status bar 1..4.
    virtual void Panel(int bar, int panel, const std::string& text) = 0;
};

inline constexpr const char* kLogFileName = "KorvaneEntryBrowser.log";

// Appends rows to folder + "/KorvaneEntryBrowser.log". The folder comes from
// folderSource at the first row (by default platform::CreateUserDataFolder())
// and is made user-only; the file is created with mode 0600, opened for
// appending only and never through a symbolic link. A row is one line written
// with one write; control characters become blanks. A row that cannot be
// written goes to standard error. Status texts and progress are kept.
class LogFileSink : public SuiteLogSink {
public:
    explicit LogFileSink(std::function<std::string()> folderSource = {});

    void Row(std::uint32_t number, const std::string& date, const std::string& time, const std::string& program,
             const std::string& text) override;
    void Status(int panel, const std::string& text) override { status_[panel] = text; }
    void Progress(int bar, int percent) override { progress_[static_cast<std::size_t>(bar)] = percent; }
    void Panel(int bar, int panel, const std::string& text) override { panels_[{bar, panel}] = text; }

    const std::map<int, std::string>& StatusTexts() const { return status_; }
    int ProgressOf(int bar) const { return progress_.at(static_cast<std::size_t>(bar)); }
    const std::map<std::pair<int, int>, std::string>& PanelTexts() const { return panels_; }

private:
    std::function<std::string()> folderSource_;
    std::map<int, std::string> status_;
    std::array<int, 5> progress_{};
    std::map<std::pair<int, int>, std::string> panels_;
};

// The line LogFileSink writes for a row, control characters made blanks.
std::string FormatLogRow(std::uint32_t number, const std::string& date, const std::string& time,
                         const std::string& program, const std::string& text);

// Replaces the sink (an empty pointer restores the default LogFileSink) and
// answers the previous one.
std::shared_ptr<SuiteLogSink> SetSuiteLogSink(std::shared_ptr<SuiteLogSink> sink);
SuiteLogSink& SuiteLog();

// The clock of the log rows; an empty one restores the local time.
using LogClock = std::function<std::tm()>;
LogClock SetLogClock(LogClock clock);
// The time of that clock: the stamps of the log rows and of the pages.
std::tm SuiteNow();

// Message-log state.
inline std::string LogPending;         // the row being built
inline std::uint32_t LogRow = 0;       // the last row written
inline bool LogOk = true;              // false after a padded write overflowed with marks
inline bool LogOverflowMarks = false;  // a text too long for its field becomes "?"s
inline char LogFillLeft = ' ';
inline char LogFillRight = ' ';
inline std::string LogProgramName;     // shown in the rows; "WinVantrel" when empty

void LogAppend(const std::string& text);
// As LogAppend; LogOk := true.
void LogWrite(const std::string& text);
// text in a field of |width| characters (core::PadToField): right-aligned for
// a positive width (LogFillLeft before), left-aligned for a negative one
// (LogFillRight after). A longer text is appended whole, or with
// LogOverflowMarks as width "?"s (LogOk := false).
void LogWritePadded(const std::string& text, std::int32_t width);
// The decimal text of value taken as unsigned 32-bit, padded.
void LogWriteInt(std::int64_t value, std::int32_t width);
// Writes LogPending as row LogRow + 1 (date, time, program name) and clears it.
void LogLn();
// Cell column 1..4 (date, time, program, text) of log row row; the row goes to
// the sink when its text (column 4) is written.
void WriteLogCell(const std::string& text, std::uint32_t row, int column);

// kind 1: panel of the main status bar := text; other kinds do nothing.
void SetMainStatusText(int kind, const std::string& text, int panel);
// Panel of status bar 1..4 := text; other bars do nothing.
void SetStatusBarPanel(int bar, const std::string& text, int panel);
// Progress 0 on the four status bars.
void ResetProgressBars();

// Finishes the pages being written (set by the page writer); empty by default.
void SetPageFinisher(std::function<void()> finisher);
// Progress 0 of 100 on bar 2, finishes the pages; unless quiet, shows message
// 16 of group 24 in the main status bar and resets the progress bars. Called
// again while it runs (from the page finisher), it does nothing.
void EndRun(bool quiet);

// Start values of the log state (program start and tests).
void ResetSuiteLog();

}  // namespace browser
