#pragma once
// A row of the first sheet as it is, cell by cell with its type, so that a
// row changed or deleted by a step of an operation can be put back exactly
// when a later step fails.

#include "platform/workbook.h"

#include <cstdint>
#include <string>
#include <vector>

namespace entry {

class RowSnapshot {
public:
    // The cells of sheet 0, row, as they are now.
    static RowSnapshot Take(const platform::Workbook& book, std::uint32_t row);

    // Row (which exists) becomes exactly the snapshot: it is taken out and an
    // empty row put in its place and filled. Throws what the workbook throws.
    void PutBack(platform::Workbook& book, std::uint32_t row) const;
    // An empty row inserted at row and filled with the snapshot.
    void InsertAt(platform::Workbook& book, std::uint32_t row) const;

private:
    struct Cell {
        std::uint32_t column;
        platform::CellType type;
        std::string text;
        double number;
    };
    void Fill(platform::Worksheet sheet, std::uint32_t row) const;

    std::vector<Cell> cells_;
};

}  // namespace entry
