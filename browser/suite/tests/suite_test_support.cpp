/*
 * Gives each suite test a fresh start and puts the process back afterwards. The constructor of
 * SuiteTest swaps in the recording sink and the stepping clock, clears the global state and moves
 * to the temporary folder; the destructor clears that state again and hands back what was there
 * before. FileSizeLimit does a similar swap for the file size limit.
 */
#include "browser/suite/tests/suite_test_support.h"

#include "browser/suite/html_contents.h"
#include "browser/suite/html_writer.h"
#include "browser/suite/plot_tables.h"
#include "browser/suite/project_file.h"
#include "browser/suite/redirect_templates.h"
#include "browser/suite/project_list.h"
#include "browser/suite/redirected_files.h"
#include "browser/suite/suite_arrays.h"
#include "browser/suite/suite_file_names.h"
#include "browser/suite/suite_messages.h"
#include "browser/suite/suite_modes.h"
#include "core/current_folder.h"
#include "core/fio.h"
#include "core/huge_arrays.h"
#include "core/redirection.h"
#include "core/suite_records.h"

#include <csignal>
#include <filesystem>
#include <sys/resource.h>

namespace suite_testing {
namespace {

// Tests of one process share these globals; one left out here would carry its value from one test
// into the next.
void ResetSuiteState()
{
    core::FioInit();
    core::LastError = core::kFioOk;
    core::ResetRedirection();
    browser::ResetSuiteLog();
    browser::ResetRedirectedFiles();
    core::ProjectPara = {};
    core::SiteMapParas.fill({});
    core::DataSetParas.fill({});
    core::ProjectNames = {};
    core::SuiteSettings = {};
    core::SuiteSettings.KillOnError = true;
    browser::SuiteFileNames = {};
    browser::ProjectList.fill({});
    browser::ProjectCount = 0;
    browser::CurrentDataSet = {};
    browser::DataSetCount = 0;
    browser::SiteMapCount = 0;
    browser::MessagesLoaded = false;
    browser::MessageTable = {};
    browser::RunInProgress = false;
    browser::DataSetProgress = {};
    browser::SetPageFinisher({});
    browser::ResetRedirectTemplates();
    browser::ResetPlotTables();
    browser::HtmlPage = {};
    browser::HtmlFrameset = {};
}

}  // namespace

std::vector<std::string> RecordingSink::Texts() const
{
    std::vector<std::string> texts;
    for (const auto& row : rows)
        texts.push_back(row.text);
    return texts;
}

browser::LogClock SteppingClock()
{
    // The counter lives in the closure, so a copy of the clock counts on by itself. The 61st call
    // finds second at 60 and gives 09:01:00.
    return [second = 0]() mutable {
        std::tm when{};
        when.tm_year = 2026 - 1900;
        when.tm_mon = 11;
        when.tm_mday = 17;
        when.tm_hour = 9;
        when.tm_min = second / 60;
        when.tm_sec = second % 60;
        ++second;
        return when;
    };
}

// log is declared before the saved members and so exists when it is passed on here. The two
// setters return what they replaced.
SuiteTest::SuiteTest()
    : savedFolder_(core::CurrentFolder()),
      savedSink_(browser::SetSuiteLogSink(log)),
      savedClock_(browser::SetLogClock(SteppingClock()))
{
    browser::InstallSuiteModes();
    ResetSuiteState();
    core::SetCurrentFolder(dir.path());
}

SuiteTest::~SuiteTest()
{
    ResetSuiteState();
    core::SetFioMode({});
    core::SetHugeArrayMode(core::HugeArrayMode::HighWater);
    core::SetHugeArrayRangeReporter({});
    // Done here because dir is destroyed only after this body; the process must not stay in the
    // temporary folder.
    core::SetCurrentFolder(savedFolder_);
    browser::SetSuiteLogSink(savedSink_);
    browser::SetLogClock(savedClock_);
}

void SuiteTest::Write(const std::string& name, const std::string& contents) const
{
    const std::filesystem::path file = Path(name);
    std::filesystem::create_directories(file.parent_path());
    testing_support::WriteFile(file.string(), contents);
}

FileSizeLimit::FileSizeLimit(std::uint64_t bytes)
{
    // SIGXFSZ ends the process by default, so it is ignored before the limit is lowered. The
    // destructor goes the other way round.
    savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    savedLimit_ = limit.rlim_cur;
    // Only the soft limit changes; with the hard limit untouched, an unprivileged process can
    // raise it again.
    limit.rlim_cur = bytes;
    EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
}

FileSizeLimit::~FileSizeLimit()
{
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = savedLimit_;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, savedHandler_);
}

}  // namespace suite_testing
