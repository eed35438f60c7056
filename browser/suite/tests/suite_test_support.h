#pragma once
// Fixtures for the tests of the browser program's suite modules.

#include "browser/suite/suite_log.h"
#include "core/tests/test_support.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace suite_testing {

// Records everything the suite modules send to the missing main window.
class RecordingSink : public browser::SuiteLogSink {
public:
    struct LoggedRow {
        std::uint32_t number;
        std::string date, time, program, text;
    };
    void Row(std::uint32_t number, const std::string& date, const std::string& time, const std::string& program,
             const std::string& text) override
    {
        rows.push_back({number, date, time, program, text});
    }
    void Status(int panel, const std::string& text) override { status[panel] = text; }
    void Progress(int bar, int percent) override { progress[bar] = percent; }
    void Panel(int bar, int panel, const std::string& text) override { panels[{bar, panel}] = text; }

    // The texts of the rows, in order.
    std::vector<std::string> Texts() const;

    std::vector<LoggedRow> rows;
    std::map<int, std::string> status;
    std::map<int, int> progress;
    std::map<std::pair<int, int>, std::string> panels;
};

// A clock that starts at 17.12.2026 09:00:00 and goes on by one second a call.
browser::LogClock SteppingClock();

// While it lives, no file of the process grows beyond `bytes`: a write past
// that fails with EFBIG, as on a full disk (its signal ignored meanwhile).
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uint64_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    std::uint64_t savedLimit_ = 0;
    void (*savedHandler_)(int) = nullptr;
};

// Every test of the suite modules: the browser's modes, a recording sink, a
// stepping clock, all module state at its start values with KillOnError set
// (the setting "Off", so a report does not stop), and a temporary folder as
// the current folder. Everything is restored afterwards.
class SuiteTest : public ::testing::Test {
protected:
    SuiteTest();
    ~SuiteTest() override;

    std::string Path(const std::string& name) const { return dir / name; }
    void Write(const std::string& name, const std::string& contents) const;
    std::string Read(const std::string& name) const { return testing_support::ReadFile(Path(name)); }
    bool Exists(const std::string& name) const { return testing_support::Exists(Path(name)); }

    testing_support::TempDir dir;
    std::shared_ptr<RecordingSink> log = std::make_shared<RecordingSink>();
    testing_support::MessageRecorder messages;

private:
    std::string savedFolder_;
    std::shared_ptr<browser::SuiteLogSink> savedSink_;
    browser::LogClock savedClock_;
};

}  // namespace suite_testing
