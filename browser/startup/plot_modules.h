#pragma once
// The entry points of the suite's plot modules and of the expansion of a
// project's redirection template, which the suite set-up calls. The plot
// modules are not part of this program yet: until they are, these set
// nothing up and read nothing.

namespace browser {

// The names of the plot parameter files.
void ArchPlotDefaults();
// Writes the project's redirection file from its template; forced: even when
// the file is newer than the template.
void ExpandRedirectTemplate(bool forced);
// The colour tables and the font table of the plot modules.
void ReadRgbTable();
void ReadCmykTable();
void ReadFontTable();

}  // namespace browser
