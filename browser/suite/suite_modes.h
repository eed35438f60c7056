#pragma once
// The browser program's modes of the shared core routines. KorvaneEntry keeps
// the core's defaults; KorvaneEntryBrowser calls InstallSuiteModes once at
// start-up, before its first file is opened.

namespace browser {

// The quiet text-file layer with "FIO." messages (slot table emptied with
// FioInit), string arrays read up to their capacity, and range errors of the
// named arrays reported to the suite's message log (ReportRangeError).
void InstallSuiteModes();

}  // namespace browser
