/*
 * Sets the shared modes of the core's text-file and array routines and connects array range errors
 * to ReportRangeError.
 */
#include "browser/suite/suite_modes.h"

#include "browser/suite/suite_arrays.h"
#include "core/fio.h"
#include "core/huge_arrays.h"

namespace browser {

void InstallSuiteModes()
{
    core::SetFioMode(core::FioMode{.RaiseOnFailure = false, .MessagePrefix = "FIO."});
    core::FioInit();
    core::SetHugeArrayMode(core::HugeArrayMode::Capacity);
    core::SetHugeArrayRangeReporter(ReportRangeError);
}

}  // namespace browser
