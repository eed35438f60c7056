/*
 * Reads the field mapping file into arrays indexed by column, one line of the file per array. The
 * file is loaded as a whole and its length checked before any cell is parsed. Cells are then taken
 * from the left of each line, so a column's number is simply its position after the label.
 */
#include "entry/params/field_mapping.h"

#include "core/csv_fields.h"
#include "entry/params/parameter_files.h"

#include <vector>

namespace entry {
namespace {

constexpr int FirstMappingLine = 3;
constexpr int LastMappingLine = 10;

// The line is taken by value because GetNextField uses it up cell by cell.
void ReadTextCells(std::string line, FieldMapping::Columns<std::string>& cells)
{
    std::string cell;
    core::GetNextField(cell, line);  // the label
    for (int column = 1; column <= MappedColumns; ++column) {
        // Cleared each time so that the text of the column before cannot carry over into a missing
        // cell.
        cell.clear();
        core::GetNextField(cell, line);
        cells[static_cast<std::size_t>(column)] = cell;
    }
}

void ReadNumberCells(std::string line, FieldMapping::Columns<std::uint32_t>& cells)
{
    std::string label;
    core::GetNextField(label, line);
    for (int column = 1; column <= MappedColumns; ++column) {
        std::uint32_t value = 0;
        core::GetNextIntField(value, line);
        cells[static_cast<std::size_t>(column)] = value;
    }
}

}  // namespace

bool ReadFieldMapping(const std::string& parameterFiles, FieldMapping& mapping)
{
    // Emptied first, so that both error returns below leave no old mapping behind.
    mapping = FieldMapping{};
    const std::string path = parameterFiles + FieldMappingFileName;
    std::vector<std::string> lines;
    std::string reason;
    if (!ReadParameterLines(path, lines, reason)) {
        ReportParameterFile(path, reason);
        return false;
    }
    // This check is what makes the unchecked index in the lambda below valid: line(10) reads
    // lines[9].
    if (lines.size() < static_cast<std::size_t>(LastMappingLine)) {
        const bool empty = lines.size() == 1 && lines.front().empty();
        ReportParameterFile(path, (empty ? std::string("the file is empty")
                                         : "the file ends after line " + std::to_string(lines.size())) +
                                      "; the field mapping needs lines " + std::to_string(FirstMappingLine) +
                                      " to " + std::to_string(LastMappingLine));
        return false;
    }
    const auto line = [&lines](int number) { return lines[static_cast<std::size_t>(number - 1)]; };
    // Filled apart and moved over at the end, so the caller's mapping changes in one step.
    FieldMapping read;
    ReadTextCells(line(3), read.FieldName);
    ReadNumberCells(line(4), read.MapSlot);
    ReadTextCells(line(5), read.Necessary);
    ReadTextCells(line(6), read.CellType);
    ReadNumberCells(line(7), read.MaxLength);
    ReadTextCells(line(8), read.IllegalCheck);
    ReadTextCells(line(9), read.Remark);
    ReadTextCells(line(10), read.KeyFlag);
    mapping = std::move(read);
    return true;
}

}  // namespace entry
