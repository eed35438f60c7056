#pragma once
// The fixture of the page writer's tests: known version texts, the suite's
// program folder in the test folder, and no table (pages go to the test
// folder).

#include "browser/suite/tests/suite_test_support.h"
#include "core/suite_records.h"
#include "core/version_strings.h"

#include <string>

namespace suite_testing {

class HtmlTest : public SuiteTest {
protected:
    HtmlTest()
        : saved_{core::SuiteName, core::VersionText, core::BuildText, core::CompilerTag}
    {
        core::SuiteName = "Vantrel & Co";
        core::VersionText = "2.3.2";
        core::BuildText = "1166";
        core::CompilerTag = "T";
        core::SuiteSettings.ProgDir = Path("prog");
    }
    ~HtmlTest() override
    {
        core::SuiteName = saved_[0];
        core::VersionText = saved_[1];
        core::BuildText = saved_[2];
        core::CompilerTag = saved_[3];
    }

    // The product text as the pages show it.
    static constexpr const char* kProduct = "Vantrel &amp; Co 2.3.2 Build1166 @T";

private:
    std::string saved_[4];
};

}  // namespace suite_testing
