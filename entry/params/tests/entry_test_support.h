#pragma once
// Fixtures for the tests of KorvaneEntry's parameter files.

#include "core/tests/test_support.h"

#include <filesystem>
#include <map>
#include <string>

namespace entry_testing {

// A base folder in a fresh temporary folder, with an empty "Params" below it.
class BaseFolder {
public:
    BaseFolder() { std::filesystem::create_directory(ParamsPath()); }

    const std::string& path() const { return dir_.path(); }
    std::string ParamsPath() const { return dir_ / "Params"; }
    // The parameter files' folder with its trailing "/".
    std::string ParameterFiles() const { return ParamsPath() + "/"; }

    // Writes a file below Params, creating its folders.
    void WriteParam(const std::string& relative, const std::string& contents) const
    {
        const auto file = std::filesystem::path(ParamsPath()) / relative;
        std::filesystem::create_directories(file.parent_path());
        testing_support::WriteFile(file.string(), contents);
    }

private:
    testing_support::TempDir dir_;
};

// One line of a field-mapping file: label, then 83 cells each followed by ";".
// cells gives the text of single columns; the others are written as emptyCell.
inline std::string MappingLine(const std::string& label, const std::map<int, std::string>& cells,
                               const std::string& emptyCell = " ")
{
    std::string line = label + ";";
    for (int column = 1; column <= 83; ++column) {
        const auto it = cells.find(column);
        line += (it != cells.end() ? it->second : emptyCell) + ";";
    }
    return line;
}

}  // namespace entry_testing
