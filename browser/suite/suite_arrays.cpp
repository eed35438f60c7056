/*
 * Reports suite errors, shows the progress of data-set work and loads the individual find data. An
 * index error runs from ReportRangeError through ReportHugeArrayError to StopOnError unless
 * KillOnError is set; the stop ends a run in progress before it closes the redirected files.
 * LoadIndividualFindVector fills IndividualFinds and IndividualFindVector under the same line
 * numbers and builds the hash index last, once the highest number is known.
 */
#include "browser/suite/suite_arrays.h"

#include "browser/suite/redirected_files.h"
#include "browser/suite/suite_file_names.h"
#include "browser/suite/suite_log.h"
#include "browser/suite/suite_messages.h"
#include "core/csv_fields.h"
#include "core/hashing.h"
#include "core/number_padding.h"
#include "core/redirection.h"
#include "core/suite_records.h"
#include "core/suite_startup.h"

#include <algorithm>

namespace browser {

void ReportRangeError(const core::HugeArrayRangeError& error)
{
    LogWrite(std::string(error.Prefix));
    LogWrite(std::string(error.Name));
    LogLn();
    LogWrite("Index:");
    LogWriteInt(error.Index, 6);
    LogWrite(">");
    LogWriteInt(error.Limit, 6);
    LogLn();
    ReportHugeArrayError("Error 58");
}

void ReportHugeArrayError(const std::string& code)
{
    LogWrite(LookupMessage(16, 1));
    LogWrite(code);
    LogLn();
    if (!core::SuiteSettings.KillOnError)
        StopOnError();
}

bool StopOnError()
{
    // An error reported while stopping (a page finisher of EndRun that
    // fails) is stopped by the stop already under way.
    static bool stopping = false;
    if (stopping)
        return false;
    stopping = true;
    // The destructor clears the flag on every way out, an exception from EndRun included, so that
    // a later error can stop again.
    struct Done {
        ~Done() { stopping = false; }
    } done;
    if (RunInProgress)
        EndRun(true);
    SetMainStatusText(1, LookupMessage(24, 16), 0);
    RedCloseAll();
    return false;
}

bool ShowDataSetProgress(int bar, std::int32_t current, std::int32_t total, const std::string& text)
{
    if (total <= 0)
        return true;
    // Total 100 keeps step 1, 10000 gives 1000 and 10001 gives 100. The step is at least 1 in each
    // case, so the remainder below is defined.
    std::int32_t step = 1;
    if (total > 10000)
        step = total / 100;
    else if (total > 100)
        step = total / 10;
    if (current % step != 0)
        return true;
    const std::int32_t percent = core::Percentage(total, current);
    if (bar >= 1 && bar <= 4) {
        std::int32_t& remembered = DataSetProgress[static_cast<std::size_t>(bar)];
        remembered = percent;
        SuiteLog().Progress(bar, percent);
        // The log has been given the 100 already; only the remembered value goes back to 0.
        if (remembered >= 100)
            remembered = 0;
    }
    std::string number;
    SetStatusBarPanel(bar, "DataSet", 3);
    core::IntToZeroStr(current, 5, number);
    SetStatusBarPanel(bar, number, 4);
    core::IntToZeroStr(total, 5, number);
    SetStatusBarPanel(bar, number, 6);
    SetStatusBarPanel(bar, text, 8);
    return true;
}

std::int32_t LoadIndividualFindVector()
{
    std::string name = SuiteFileNames.IndividualData;
    RedCleanName(name);
    // The same condition under which RedOpenRead uses the table, so the check and the opening
    // search alike.
    const bool exists = core::UseRedirection && RedirectionLoaded ? core::FindRedirected(name)
                                                                  : core::FioFileExists(name);
    if (!exists) {
        // Returns before a table is touched: finds from an earlier load stay in place beside the
        // flag.
        core::ProjectPara.IndividualDataMissing = true;
        return 0;
    }
    // Indices 0..9999, so the highest line number kept still fits; index 0 is not used.
    IndividualFinds.assign(kIndividualFindCapacity, IndividualFind{});
    core::InitArray("IndividualFindVector", IndividualFindVector, kIndividualFindCapacity, 24);
    core::FileM2 file;
    RedOpenRead(name, file);
    std::string line;
    if (!file.Eof)
        core::RdStr(file, line);  // the header
    const int levels = std::clamp(core::ProjectPara.SitePathMode, 0, 3);
    // A line is kept at its number in the data file, empty lines counted.
    std::uint32_t lineNumber = 0;
    std::uint32_t count = 0;  // the number of the last line kept
    bool dropped = false;
    while (!file.Eof) {
        core::RdStr(file, line);
        ++lineNumber;
        if (line.empty())
            continue;
        if (lineNumber > kMaxIndividualFindLines) {
            dropped = true;
            break;
        }
        count = lineNumber;
        core::NormaliseLine(line);
        std::string key;
        std::string field;
        for (int level = 0; level < levels; ++level) {
            core::GetNextField(field, line);
            key += field + ".";
        }
        std::string number;
        std::string letter;
        core::GetNextField(number, line);
        core::GetNextField(letter, line);
        core::GetNextField(field, line);  // not kept
        IndividualFind& find = IndividualFinds[count];
        // The calls follow the column order of the data file, which is not the order of the
        // members; swapping two of them swaps their contents.
        core::GetNextField(find.S2, line);
        if (find.S2.empty() || find.S2 == " ")
            find.S2 = "$";
        core::GetNextField(find.S3, line);
        core::GetNextField(find.S1, line);
        core::GetNextField(find.S5, line);
        core::GetNextField(find.S6, line);
        core::GetNextField(find.S4, line);
        std::string padded;
        core::ZeroPadLeft(number, 4, padded);
        // With two levels "A" and "B", number "12" and letter "a", the key is "A.B.0012a".
        core::PutItem(IndividualFindVector, count, key + padded + letter);
    }
    if (dropped) {
        LogWrite(name + ": data lines after line " + std::to_string(kMaxIndividualFindLines) + " ignored");
        LogLn();
    }
    core::HashInit("HashPointer2IndividualFindVector", HashPointer2IndividualFindVector, 30, count);
    core::HashBuild(IndividualFindVector, HashPointer2IndividualFindVector, 30, count, 5);
    RedClose(file);
    core::ProjectPara.IndividualDataMissing = false;
    return 0;
}

}  // namespace browser
