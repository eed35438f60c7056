/*
 * Loads a culture's frequency file into its two blocks of rows. ReadFrequencyFile finds, opens and
 * closes the file and turns errors into reports; ReadFrequencies does the parsing on the open file
 * and lets IoError through. Whenever reading fails, both blocks end up empty, so no half-read
 * table is used.
 */
#include "entry/params/frequencies.h"

#include "core/errors.h"
#include "core/string_routines.h"
#include "entry/params/parameter_files.h"

#include <system_error>

namespace entry {
namespace {

FrequencyRow ParseFrequencyRow(const std::string& line)
{
    auto fields = SplitParameterLine(WithoutTrailingBlanks(line), 4);
    bool ok = false;
    // ok is not looked at, so a row is kept whatever its count text holds.
    const auto count = core::StrToCardinalOk(WithoutTrailingBlanks(fields[3]), 10, ok);
    return {std::move(fields[0]), std::move(fields[1]), std::move(fields[2]), count};
}

void ReadBlock(core::FileM2& file, std::int32_t rows, std::vector<FrequencyRow>& block)
{
    block.clear();
    std::string line;
    // The count is an upper limit; zero or a negative count gives an empty block.
    for (std::int32_t row = 1; row <= rows && !file.Eof; ++row) {
        core::RdStr(file, line);
        block.push_back(ParseFrequencyRow(line));
    }
}

}  // namespace

bool ReadFrequencies(core::FileM2& file, CultureTables& tables)
{
    tables.FrequencyBlock1.clear();
    tables.FrequencyBlock2.clear();
    // Both counts stand before the first row, so they must be read before either block.
    const std::int32_t rows1 = core::RdInt(file);
    const std::int32_t rows2 = core::RdInt(file);
    ReadBlock(file, rows1, tables.FrequencyBlock1);
    ReadBlock(file, rows2, tables.FrequencyBlock2);
    return true;
}

std::string FrequencyFilePath(const std::string& paramsPath, const Culture& culture)
{
    return paramsPath + "/" + culture.Frequencies + "/" + FrequencyFileName;
}

bool ReadFrequencyFile(const std::string& paramsPath, const Culture& culture, CultureTables& tables)
{
    tables.FrequencyBlock1.clear();
    tables.FrequencyBlock2.clear();
    std::string path = FrequencyFilePath(paramsPath, culture);
    if (!ParameterFileExists(path))
        return false;
    core::FileM2 file;
    try {
        core::FioOpenRead(path, file);
    } catch (const core::IoError& error) {
        // A code of 0 means there is no system error to describe, so the exception's own text is
        // shown.
        ReportParameterFile(path, error.code() != 0 ? std::system_category().message(error.code()) : error.what());
        return false;
    }
    bool read = true;
    try {
        ReadFrequencies(file, tables);
    } catch (const core::IoError& error) {
        tables.FrequencyBlock1.clear();
        tables.FrequencyBlock2.clear();
        ReportParameterFile(path, error.what());
        read = false;
    }
    // The handler above only notes the failure, so the file is closed after an IoError too.
    core::FioClose(file);
    return read;
}

}  // namespace entry
