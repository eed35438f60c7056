#pragma once
// Helpers shared by the readers of KorvaneEntry's parameter files.

#include <string>
#include <vector>

namespace entry {

// Reads every line of a parameter file through a text-file slot (the name is
// cleaned as the file layer does; text is UTF-8 or Windows-1252, no line keeps
// a CR). An empty file gives one empty line. Answers false with reason set
// when the file cannot be opened or read.
bool ReadParameterLines(const std::string& path, std::vector<std::string>& lines, std::string& reason);

// True when a parameter file exists (the name cleaned as for reading).
bool ParameterFileExists(const std::string& path);

// Reports that a parameter file cannot be used, with its name and the reason,
// as an error dialog (English or German by the Language setting).
void ReportParameterFile(const std::string& path, const std::string& reason);

// Reports that a parameter file cannot be written, with its name and the reason.
void ReportParameterFileNotWritten(const std::string& path, const std::string& reason);

// True when name can be used as one folder or file name below the parameter
// folder: not empty, not "." or "..", free of "/" and "\" and of control
// characters.
bool IsSingleFolderName(const std::string& name);

// Fields 1..count of a ";"-separated line (index 0 is field 1). Empty fields
// keep their place, a leading one too; a field " " reads as empty; missing
// fields are empty.
std::vector<std::string> SplitParameterLine(std::string line, int count);

// s without its trailing blanks.
std::string WithoutTrailingBlanks(std::string s);

}  // namespace entry
