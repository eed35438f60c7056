#pragma once
// A job workbook for the browser's tests: a header and data rows on the
// first sheet with text and number cells up to column 83, and two more
// sheets, so that what a rewrite must leave alone is there to be compared.

#include "platform/workbook.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace browser_testing {

struct CellSnapshot {
    int sheet;
    std::uint32_t row, column;
    platform::CellType type;
    std::string text;
    bool operator==(const CellSnapshot&) const = default;
};

// Every non-empty cell of every sheet of the file.
inline std::vector<CellSnapshot> CellsOf(const std::string& file)
{
    platform::Workbook book;
    book.Read(file);
    std::vector<CellSnapshot> cells;
    for (int s = 0; s < book.SheetCount(); ++s) {
        const platform::Worksheet sheet = std::as_const(book).Sheet(s);
        for (std::uint32_t r = 0; r <= sheet.LastRow(); ++r) {
            for (std::uint32_t c = 0; c <= sheet.LastCol(); ++c) {
                if (sheet.TypeOf(c, r) != platform::CellType::Empty)
                    cells.push_back({s, r, c, sheet.TypeOf(c, r), sheet.CellText(c, r)});
            }
        }
    }
    return cells;
}

// The text of a cell of the first sheet (column from 1) as the file holds it.
inline std::string CellOnDisk(const std::string& file, int column, std::uint32_t row)
{
    platform::Workbook book;
    book.Read(file);
    return std::as_const(book).Sheet(0).CellText(static_cast<std::uint32_t>(column - 1), row);
}

// The fields of a data row by column (1..83); a number cell where the text
// is prefixed with "#".
using RowCells = std::vector<std::pair<int, std::string>>;

// A row of the demo project: culture Awaren, site Testsite, find unit 12a,
// plate P7, figure 5, quotation "0815", batch (empty unless given), numbers in 58, 59,
// and text and number cells in 60..83. running is column 35.
inline RowCells DemoRow(const std::string& running, const std::string& figure = "5", const std::string& batch = "")
{
    RowCells cells = {{1, "Awaren"},    {4, "Fibula"},  {5, "Bow"},      {25, "Settlement"}, {26, "Hungary"},
                      {28, "Testsite"}, {29, "#12"},    {30, "a"},       {35, running.empty() ? running : "#" + running}, {36, "1"},
                      {37, "#7"},       {39, "P"},      {40, "#" + figure}, {45, "Bronze"},   {53, "0815"},
                      {54, "W1"},       {56, "01.02.2003"}, {57, "12:30"}, {58, "#4"},       {59, "17"}};
    if (!batch.empty())
        cells.emplace_back(55, batch);
    for (int column = 60; column <= 83; ++column)
        cells.emplace_back(column, column % 2 == 0 ? "#" + std::to_string(column) : "text " + std::to_string(column));
    return cells;
}

// Writes the workbook: a header row, the rows, and the sheets "Sites" and
// "Notes" with a number and a text each.
inline void MakeWorkbook(const std::string& file, const std::vector<RowCells>& rows)
{
    platform::Workbook book;
    platform::Worksheet sheet = book.AddSheet("Images");
    for (std::uint32_t column = 0; column < 83; ++column) {
        std::string header = "H";
        header += std::to_string(column + 1);
        sheet.SetText(column, 0, header);
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (const auto& [column, text] : rows[i]) {
            const auto col = static_cast<std::uint32_t>(column - 1);
            const auto row = static_cast<std::uint32_t>(i + 1);
            if (!text.empty() && text.front() == '#')
                sheet.SetInteger(col, row, std::stoll(text.substr(1)));
            else
                sheet.SetText(col, row, text);
        }
    }
    platform::Worksheet sites = book.AddSheet("Sites");
    sites.SetInteger(0, 0, 42);
    sites.SetText(1, 3, "Testsite");
    platform::Worksheet notes = book.AddSheet("Notes");
    notes.SetText(2, 2, "0007");
    notes.SetNumber(0, 5, 2.5);
    book.Write(file);
}

}  // namespace browser_testing
