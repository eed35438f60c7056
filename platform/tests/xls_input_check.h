#pragma once
// What the reader must do with any input, however damaged: either refuse
// it with a workbook or input/output error, or read it; and what it has
// read, our writer must write so that it reads back the same. Shared by
// the fuzz target and the regression tests of the inputs it ever found.

#include <string>
#include <string_view>

namespace xls_test {

// Empty when the input was handled soundly; otherwise what went wrong.
// Inputs starting with the compound document signature are read as files,
// others as workbook streams.
std::string CheckWorkbookInput(std::string_view bytes);

}  // namespace xls_test
