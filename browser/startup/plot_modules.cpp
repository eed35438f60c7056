/*
 * Empty bodies: a call returns at once and changes no state.
 */
#include "browser/startup/plot_modules.h"

namespace browser {

void ArchPlotDefaults() {}

void ExpandRedirectTemplate(bool) {}

void ReadRgbTable() {}

void ReadCmykTable() {}

void ReadFontTable() {}

}  // namespace browser
