#pragma once
// Finding text in the cells of a StringGrid, for the find-and-replace dialog:
// the cells are visited in the chosen direction and scope, and each match is
// one occurrence (cell and position), so a cell may hold several.

#include "platform/widgets/string_grid.h"

#include <QPoint>
#include <QString>
#include <QVector>
#include <optional>

namespace platform {

enum class SearchDirection {
    ForwardTopToBottom,   // column by column, each from the top
    ForwardLeftToRight,   // row by row, each from the left
    BackwardBottomToTop,
    BackwardRightToLeft,
};

enum class SearchScope { AllCells, CurrentRow, CurrentColumn };

struct GridSearchOptions {
    QString findText;
    bool caseSensitive = false;
    bool wholeWords = false;
    bool matchFromFirstChar = false;  // only at the start of a cell
    bool findInFixedCells = false;    // also the header row and number column
    SearchDirection direction = SearchDirection::ForwardTopToBottom;
    SearchScope scope = SearchScope::AllCells;
};

struct GridMatch {
    int cellIndex = 0;  // position in the visiting order
    int column = 0;
    int row = 0;
    int offset = 0;     // position of the occurrence in the cell's text
    int length = 0;
};

class GridSearch {
public:
    // The scope's current row and column are taken from the grid's current
    // cell at construction.
    GridSearch(const StringGrid& grid, GridSearchOptions options);

    // The first occurrence in visiting order.
    std::optional<GridMatch> first() const;
    // The occurrence after `previous`, whose text now has `previousLength`
    // characters at its offset (the replacement's length after a replace),
    // so a replacement is never searched again.
    std::optional<GridMatch> next(const GridMatch& previous, int previousLength) const;

private:
    bool backward() const;
    std::optional<GridMatch> scan(int cellIndex, int offset) const;
    int findInCell(const QString& text, int offset) const;
    bool isWholeWord(const QString& text, int at) const;

    const StringGrid& grid_;
    GridSearchOptions options_;
    QVector<QPoint> cells_;  // (column, row) in visiting order
};

}  // namespace platform
