/*
 * Writes the redirect file from its templates and then loads that same file, so these two steps
 * must keep their order; the find data and the plot tables follow.
 */
#include "browser/suite/suite_templates.h"

#include "browser/suite/plot_tables.h"
#include "browser/suite/redirect_templates.h"
#include "browser/suite/redirected_files.h"
#include "browser/suite/suite_arrays.h"
#include "browser/suite/suite_file_names.h"
#include "core/suite_records.h"

namespace browser {

void RunSuiteTemplatesAndTables()
{
    ExpandRedirectTemplate(SuiteFileNames.Redirect, true);
    LoadRedirection(SuiteFileNames.Redirect, 1);
    if (!core::ProjectPara.IndividualDataMissing)
        LoadIndividualFindVector();
    ReadRgbTable();
    ReadCmykTable();
    ReadFontTable();
}

}  // namespace browser
