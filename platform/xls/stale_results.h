#pragma once
// Which kept formula results a row move makes untrue. There is no formula
// engine here, so a result that may have changed is not worked out but
// marked unknown (MarkResultUnknown); programs that open the file
// calculate it.

#include "platform/xls/model.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::xls {

struct ChangedInputs {
    // Per sheet (book.sheets order): keys of the formulas whose references
    // now stand for other cells (after the move).
    std::vector<std::vector<std::uint32_t>> formulas;
    // NAME records (counted from 1) whose references now stand for other
    // cells.
    std::vector<std::uint16_t> names;
};

// Marks unknown, after rows moved: the formulas of `changed`; every formula
// and name that reads the cell of an unknown result or uses a changed or
// unknown name, directly or through others; formulas and names whose
// results depend on where cells stand (ROW, OFFSET, INDIRECT, CELL); and,
// once any result is unknown, formulas whose tokens cannot be read. Other
// formulas keep their results.
void MarkStaleResults(WorkbookData& book, const ChangedInputs& changed);

}  // namespace platform::xls
