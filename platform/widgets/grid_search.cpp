/*
 * Finds occurrences of a text in a grid, one at a time. The constructor lays out the cells to
 * visit as a flat list; first() and next() choose a starting cell and offset, and scan() walks the
 * list from there, asking findInCell() for each cell. The list is fixed, but the texts are read
 * from the grid during the scan, so replacements made between two calls are seen. The grid is held
 * by reference and must outlive the search.
 */
#include "platform/widgets/grid_search.h"

#include <algorithm>
#include <climits>

namespace platform {

GridSearch::GridSearch(const StringGrid& grid, GridSearchOptions options)
    : grid_(grid), options_(std::move(options))
{
    // Row 0 and column 0 are the fixed cells. The scopes below override one axis only, so the
    // other still leaves out its fixed cell.
    const int firstColumn = options_.findInFixedCells ? 0 : 1;
    const int firstRow = options_.findInFixedCells ? 0 : 1;
    int columnFrom = firstColumn, columnTo = grid.gridColumns() - 1;
    int rowFrom = firstRow, rowTo = grid.gridRows() - 1;
    if (options_.scope == SearchScope::CurrentRow)
        rowFrom = rowTo = grid.currentGridRow();
    if (options_.scope == SearchScope::CurrentColumn)
        columnFrom = columnTo = grid.currentGridColumn();

    const bool columnMajor = options_.direction == SearchDirection::ForwardTopToBottom ||
                             options_.direction == SearchDirection::BackwardBottomToTop;
    if (columnMajor) {
        for (int column = columnFrom; column <= columnTo; ++column)
            for (int row = rowFrom; row <= rowTo; ++row)
                cells_.append(QPoint(column, row));
    } else {
        for (int row = rowFrom; row <= rowTo; ++row)
            for (int column = columnFrom; column <= columnTo; ++column)
                cells_.append(QPoint(column, row));
    }
    // The backward orders are the forward ones reversed: (1,1), (1,2), (2,1), (2,2) becomes (2,2),
    // (2,1), (1,2), (1,1).
    if (backward())
        std::reverse(cells_.begin(), cells_.end());
}

bool GridSearch::backward() const
{
    return options_.direction == SearchDirection::BackwardBottomToTop ||
           options_.direction == SearchDirection::BackwardRightToLeft;
}

std::optional<GridMatch> GridSearch::first() const
{
    // INT_MAX stands for the end of the cell; findInCell cuts it down to the last possible
    // position.
    return scan(0, backward() ? INT_MAX : 0);
}

std::optional<GridMatch> GridSearch::next(const GridMatch& previous, int previousLength) const
{
    // Going backward from offset 0 gives -1, which matches nothing in that cell, so scan moves on
    // to the next one.
    return scan(previous.cellIndex, backward() ? previous.offset - 1 : previous.offset + previousLength);
}

std::optional<GridMatch> GridSearch::scan(int cellIndex, int offset) const
{
    if (options_.findText.isEmpty())
        return std::nullopt;
    for (int i = cellIndex; i < cells_.size(); ++i) {
        const QPoint at = cells_[i];
        const QString text = grid_.cell(at.x(), at.y());
        // The offset belongs to the starting cell only; later cells are searched from their
        // beginning, or from their end when going backward.
        const int start = i == cellIndex ? offset : (backward() ? INT_MAX : 0);
        const int found = findInCell(text, start);
        if (found >= 0)
            return GridMatch{i, at.x(), at.y(), found, static_cast<int>(options_.findText.size())};
    }
    return std::nullopt;
}

// The first qualifying occurrence at or after `offset` (forward), or at or
// before it (backward); -1 when there is none.
int GridSearch::findInCell(const QString& text, int offset) const
{
    const Qt::CaseSensitivity cs = options_.caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const int length = static_cast<int>(options_.findText.size());
    const int last = static_cast<int>(text.size()) - length;
    if (last < 0)
        return -1;
    if (!backward()) {
        for (int at = static_cast<int>(text.indexOf(options_.findText, std::max(offset, 0), cs)); at >= 0;
             at = static_cast<int>(text.indexOf(options_.findText, at + 1, cs))) {
            // Further hits lie only more to the right, so the cell is done. The backward loop
            // below continues instead, as it is still on its way down to 0.
            if (options_.matchFromFirstChar && at != 0)
                return -1;
            if (!options_.wholeWords || isWholeWord(text, at))
                return at;
        }
        return -1;
    }
    for (int at = std::min(offset, last); at >= 0; --at) {
        if (options_.matchFromFirstChar && at != 0)
            continue;
        if (QStringView(text).mid(at, length).compare(options_.findText, cs) == 0 &&
            (!options_.wholeWords || isWholeWord(text, at)))
            return at;
    }
    return -1;
}

bool GridSearch::isWholeWord(const QString& text, int at) const
{
    auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    // end is the position just after the occurrence. "cat" at 0 in "cat_1" has end 3, where "_"
    // counts as a word character, so it is not a whole word.
    const int end = at + static_cast<int>(options_.findText.size());
    return (at == 0 || !isWordChar(text[at - 1])) && (end >= text.size() || !isWordChar(text[end]));
}

}  // namespace platform
