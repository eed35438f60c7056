#pragma once
// The steps of the suite set-up that write and load the project's redirect
// file and read the plot tables, in the set-up's order.

namespace browser {

// After the project file is read, the file-name table built and the message
// lookup reset: writes the project's redirect file (SuiteFileNames.Redirect)
// from the templates, forced, and loads it with forced reload; loads the
// individual find data unless the project parameters say it is missing; reads
// the RGB, CMYK and font tables of the plot modules.
void RunSuiteTemplatesAndTables();

}  // namespace browser
