// libFuzzer target for the workbook reader. Inputs that start with the
// compound document signature are read as .xls files (libgsf and our
// reader); all others as workbook streams, which are then written and read
// back to check that our writer keeps what the reader accepted.

#include "platform/tests/xls_input_check.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string problem =
        xls_test::CheckWorkbookInput(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!problem.empty()) {
        std::fprintf(stderr, "workbook input handled wrongly: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
