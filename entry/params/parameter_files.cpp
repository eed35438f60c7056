/*
 * Turns parameter files into lines and lines into fields, and words the error reports in English
 * and German. A reader fetches all lines in one call, then cuts each into a fixed number of
 * fields. A failed open comes back as a reason text, which the caller hands to the report routine
 * itself.
 */
#include "entry/params/parameter_files.h"

#include "core/csv_fields.h"
#include "core/current_folder.h"
#include "core/errors.h"
#include "core/fio.h"
#include "core/redirection.h"
#include "entry/params/bilingual_message.h"

#include <system_error>

namespace entry {

bool ReadParameterLines(const std::string& path, std::vector<std::string>& lines, std::string& reason)
{
    lines.clear();
    std::string name = path;
    core::FileM2 file;
    try {
        core::FioOpenRead(name, file);
    } catch (const core::IoError& error) {
        // Code 0 means no system error is attached, so the exception's own text is the reason.
        reason = error.code() != 0 ? std::system_category().message(error.code()) : error.what();
        return false;
    }
    std::string line;
    // Reads before testing Eof, which is why an empty file still gives one line.
    do {
        core::RdStr(file, line);
        lines.push_back(line);
    } while (!file.Eof);
    core::CloseFileChecked(file);
    return true;
}

bool ParameterFileExists(const std::string& path)
{
    std::string name = path;
    core::CleanFileName(name);
    return core::FioFileExists(name);
}

void ReportParameterFile(const std::string& path, const std::string& reason)
{
    ShowBilingualError("The parameter file " + path + " cannot be read: " + reason,
                       "Die Parameterdatei " + path + " kann nicht gelesen werden: " + reason);
}

void ReportParameterFileNotWritten(const std::string& path, const std::string& reason)
{
    ShowBilingualError("The parameter file " + path + " cannot be written: " + reason,
                       "Die Parameterdatei " + path + " kann nicht geschrieben werden: " + reason);
}

bool IsSingleFolderName(const std::string& name)
{
    // A name with a separator, or "..", could lead out of the folder it is joined to.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && !core::HasControlCharacter(name);
}

std::vector<std::string> SplitParameterLine(std::string line, int count)
{
    core::NormaliseLine(line);
    // NormaliseLine keeps a leading empty field as a bare ";", which the field
    // reader would pass over; a blank keeps its place.
    if (!line.empty() && line.front() == ';')
        line.insert(line.begin(), ' ');
    // For example ";Nord;X" with count 4 arrives here as " ;Nord;X" and gives "", "Nord", "X", "".
    std::vector<std::string> fields(static_cast<std::size_t>(count));
    for (int n = 1; n <= count; ++n)
        core::GetNthField(fields[static_cast<std::size_t>(n - 1)], n, line);
    return fields;
}

std::string WithoutTrailingBlanks(std::string s)
{
    core::TrimRightBlanks(s);
    return s;
}

}  // namespace entry
