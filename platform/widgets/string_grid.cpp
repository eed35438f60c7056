/*
 * Stores a fixed-size table of text in one flat array and shows it through a Qt table view whose
 * headers are grid row 0 and grid column 0. Model indexes therefore lie one below grid
 * coordinates, and the methods shift by one wherever they cross between the two. Copying goes from
 * the selection's rectangle through a check for splitting characters to tab-separated text.
 * Pasting parses such text, lets two checks refuse it, and only then writes cells, so a refusal
 * leaves the grid untouched. Key presses reach these operations only when their flags are on.
 */
#include "platform/widgets/string_grid.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyleOptionHeader>
#include <QStylePainter>

#include <algorithm>
#include <climits>

namespace platform {

// ---- clipboard text ---------------------------------------------------------

QString FormatCellBlock(const QList<QStringList>& rows)
{
    // The last row gets a line end too, so a single empty cell becomes "\n" and parses back as one
    // row, whereas empty text parses as none.
    QString text;
    for (const QStringList& row : rows) {
        text += row.join(QLatin1Char('\t'));
        text += QLatin1Char('\n');
    }
    return text;
}

QList<QStringList> ParseCellBlock(const QString& text)
{
    // CR, LF and CRLF each end a line: editors and clipboards use all three,
    // and a CR dropped instead of taken as a line end would join two lines.
    QList<QStringList> rows;
    // start marks the first character of the line being read. For "a\tb\r\nc" the CR at 3 closes
    // the row {a, b}, the LF at 4 is skipped, start becomes 5, and the rest gives the row {c}.
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        rows.append(text.mid(start, i - start).split(QLatin1Char('\t')));
        // Without this skip, the LF of a CRLF would end a second, empty line.
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // Adds a last line that has no line end; text that ends in one has start at its size and gains
    // no extra row.
    if (start < text.size())
        rows.append(text.mid(start).split(QLatin1Char('\t')));
    return rows;
}

// Testing single UTF-16 units is enough, since none of these characters needs a surrogate pair.
bool BreaksCellText(const QString& text)
{
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\t':
        case u'\n':
        case u'\v':
        case u'\f':
        case u'\r':
        case 0x85:
        case 0x2028:
        case 0x2029:
            return true;
        default:
            break;
        }
    }
    return false;
}

// ---- model ------------------------------------------------------------------

StringGridModel::StringGridModel(int columns, int rows, QObject* parent)
    : QAbstractTableModel(parent), columns_(columns), rows_(rows), cells_(columns * rows)
{
}

QString StringGridModel::cell(int column, int row) const
{
    // The column needs its own check: in a row-major array, a column past the end would silently
    // read the next row. With 5 columns, cell (2, 3) is at 3 * 5 + 2 = 17.
    if (column < 0 || column >= columns_ || row < 0 || row >= rows_)
        return {};
    return cells_[row * columns_ + column];
}

void StringGridModel::setCell(int column, int row, const QString& text)
{
    if (column < 0 || column >= columns_ || row < 0 || row >= rows_)
        return;
    QString& stored = cells_[row * columns_ + column];
    // An unchanged text returns before any signal, which spares the view a repaint.
    if (stored == text)
        return;
    stored = text;
    // Picks the signal by where the cell is shown: row 0 in the horizontal header, column 0 in the
    // vertical one, the rest in the body. Cell (0, 0) belongs to none of these and is stored
    // without a signal.
    if (row == 0 && column > 0)
        emit headerDataChanged(Qt::Horizontal, column - 1, column - 1);
    else if (column == 0 && row > 0)
        emit headerDataChanged(Qt::Vertical, row - 1, row - 1);
    else if (row > 0 && column > 0)
        emit dataChanged(index(row - 1, column - 1), index(row - 1, column - 1));
}

void StringGridModel::removeGridRow(int row)
{
    // Row 0 is the header row and can't be removed.
    if (row < 1 || row >= rows_)
        return;
    // Taking out one row and appending an empty one keeps the array at columns times rows, which
    // the index arithmetic relies on. With 3 columns and 4 rows, removing row 2 drops items 6 to
    // 8, and row 3 moves into their place.
    cells_.remove(row * columns_, columns_);
    cells_.insert(cells_.size(), columns_, QString());
    // The row count stays the same, so this is reported as changed contents from the removed row
    // down, not as a removed row. The header needs its own signal because the texts of column 0
    // moved as well.
    emit dataChanged(index(row - 1, 0), index(rows_ - 2, columns_ - 2));
    emit headerDataChanged(Qt::Vertical, row - 1, rows_ - 2);
}

int StringGridModel::rowCount(const QModelIndex& parent) const
{
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : rows_ - 1;
}

int StringGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columns_ - 1;
}

QVariant StringGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    return cell(index.column() + 1, index.row() + 1);
}

QVariant StringGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    return orientation == Qt::Horizontal ? cell(section + 1, 0) : cell(0, section + 1);
}

Qt::ItemFlags StringGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Leaving out the editable flag keeps cells read-only for the view; programs write through
    // setCell.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// ---- view -------------------------------------------------------------------

StringGrid::StringGrid(int columns, int rows, QWidget* parent)
    : QTableView(parent), model_(new StringGridModel(columns, rows, this))
{
    setModel(model_);
    // Contiguous selection suits GridRect, which can describe only one rectangle.
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setShowGrid(true);
    setWordWrap(false);
    setAcceptDrops(false);
    viewport()->setAcceptDrops(false);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // Cell (0, 0) sits in the view's corner button; draw its text there.
    if (auto* corner = findChild<QAbstractButton*>())
        corner->installEventFilter(this);
}

bool StringGrid::eventFilter(QObject* watched, QEvent* event)
{
    auto* corner = qobject_cast<QAbstractButton*>(watched);
    // Paints the corner like a lone header section with the text of cell (0, 0). Returning true
    // keeps the button from painting over it; other events go on to the base class.
    if (corner && event->type() == QEvent::Paint) {
        QStyleOptionHeader option;
        option.initFrom(corner);
        option.rect = corner->rect();
        option.position = QStyleOptionHeader::OnlyOneSection;
        option.text = cell(0, 0);
        option.textAlignment = Qt::AlignCenter;
        QStylePainter painter(corner);
        painter.drawControl(QStyle::CE_Header, option);
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

void StringGrid::setDefaultRowHeight(int height)
{
    // The minimum goes first, since the header would otherwise raise a small height to its style's
    // minimum.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(height);
}

void StringGrid::setGridColumnWidth(int column, int width)
{
    // Grid column 0 is the vertical header itself, not a model column, so its width is set on that
    // widget.
    if (column == 0)
        verticalHeader()->setFixedWidth(width);
    else
        setColumnWidth(column - 1, width);
}

GridRect StringGrid::selectedCells() const
{
    GridRect rect;
    const QItemSelection selection = selectionModel()->selection();
    if (!selection.isEmpty()) {
        // Starts from inverted extremes so that the first range replaces them, then grows to the
        // box around all ranges. A range over model rows 0 to 1 and columns 2 to 3 gives left 3,
        // top 1, right 4, bottom 2.
        rect.left = rect.top = INT_MAX;
        rect.right = rect.bottom = -1;
        for (const QItemSelectionRange& range : selection) {
            rect.left = std::min(rect.left, range.left() + 1);
            rect.top = std::min(rect.top, range.top() + 1);
            rect.right = std::max(rect.right, range.right() + 1);
            rect.bottom = std::max(rect.bottom, range.bottom() + 1);
        }
        return rect;
    }
    if (currentIndex().isValid()) {
        rect.left = rect.right = currentIndex().column() + 1;
        rect.top = rect.bottom = currentIndex().row() + 1;
    }
    // With neither selection nor current cell this is still the default, empty rectangle, over
    // which the loops of the callers run zero times.
    return rect;
}

void StringGrid::selectCells(const GridRect& rect)
{
    if (rect.isEmpty())
        return;
    const QModelIndex topLeft = model_->index(rect.top - 1, rect.left - 1);
    const QModelIndex bottomRight = model_->index(rect.bottom - 1, rect.right - 1);
    // NoUpdate moves only the current cell; the next call then replaces the selection with the
    // whole rectangle.
    selectionModel()->setCurrentIndex(topLeft, QItemSelectionModel::NoUpdate);
    selectionModel()->select(QItemSelection(topLeft, bottomRight), QItemSelectionModel::ClearAndSelect);
}

int StringGrid::currentGridColumn() const
{
    return currentIndex().isValid() ? currentIndex().column() + 1 : 1;
}

int StringGrid::currentGridRow() const
{
    return currentIndex().isValid() ? currentIndex().row() + 1 : 1;
}

void StringGrid::setCurrentCell(int column, int row)
{
    const QModelIndex index = model_->index(row - 1, column - 1);
    // The model gives an invalid index for anything outside it, so header cells (row or column 0)
    // are ignored here too.
    if (!index.isValid())
        return;
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
}

QString StringGrid::selectionText() const
{
    const GridRect rect = selectedCells();
    QList<QStringList> rows;
    for (int row = rect.top; row <= rect.bottom; ++row) {
        QStringList cells;
        for (int column = rect.left; column <= rect.right; ++column)
            cells.append(cell(column, row));
        rows.append(cells);
    }
    return FormatCellBlock(rows);
}

int StringGrid::pasteText(const QString& text)
{
    // Only the top-left corner counts; the selection's size doesn't limit the paste.
    GridRect rect = selectedCells();
    if (rect.isEmpty())
        rect.left = rect.top = 1;
    const QList<QStringList> rows = ParseCellBlock(text);
    // A line that still holds a line break (VT, FF, NEL, U+2028, U+2029)
    // would be read as several lines elsewhere, as a copied cell would.
    QList<int> broken;
    for (int r = 0; r < rows.size(); ++r) {
        // Parsing has already used up tabs, CR and LF, so only the rarer line breaks can match
        // here.
        if (std::any_of(rows[r].begin(), rows[r].end(), BreaksCellText))
            broken.append(r);
    }
    if (!broken.isEmpty()) {
        emit pasteBroken(broken, rows);
        return -1;
    }
    // Without a check set, the paste is allowed. The check sees all parsed rows, including those
    // that would fall below the grid.
    if (pasteCheck_) {
        const QString refusal = pasteCheck_(rect.top, rows);
        if (!refusal.isEmpty()) {
            emit pasteRefused(refusal);
            return -1;
        }
    }
    int written = 0;
    // Pasting 5 lines at row 8 of a grid with 10 rows writes rows 8 and 9 and answers 2. A line
    // shorter than the grid leaves the cells to its right as they were.
    for (int r = 0; r < rows.size() && rect.top + r < gridRows(); ++r) {
        const QStringList& cells = rows[r];
        for (int c = 0; c < cells.size() && rect.left + c < gridColumns(); ++c)
            setCell(rect.left + c, rect.top + r, cells[c]);
        ++written;
    }
    emit pasted(written);
    return written;
}

bool StringGrid::copySelectionToClipboard()
{
    const GridRect rect = selectedCells();
    QList<int> broken;
    for (int row = rect.top; row <= rect.bottom; ++row) {
        for (int column = rect.left; column <= rect.right; ++column) {
            if (BreaksCellText(cell(column, row))) {
                // Leaving the row at its first bad cell lists each row once. These are grid rows,
                // unlike the line indexes of pasteBroken.
                broken.append(row);
                break;
            }
        }
    }
    if (!broken.isEmpty()) {
        emit copyRefused(broken);
        return false;
    }
    QGuiApplication::clipboard()->setText(selectionText());
    return true;
}

int StringGrid::pasteSelectionFromClipboard()
{
    return pasteText(QGuiApplication::clipboard()->text());
}

void StringGrid::deleteRow(int row)
{
    // Repeats the model's range check so that rowDeleted isn't sent for a row the model would
    // ignore.
    if (row < 1 || row >= gridRows())
        return;
    model_->removeGridRow(row);
    emit rowDeleted(row);
}

void StringGrid::keyPressEvent(QKeyEvent* event)
{
    // Returning here, even after a refused copy, keeps the base class from handling the key and
    // putting the current cell's text on the clipboard.
    if (allowClipboardShortCuts_ && event->matches(QKeySequence::Copy)) {
        copySelectionToClipboard();
        event->accept();
        return;
    }
    // Paste needs both clipboard flags, while copy needs only the first.
    if (allowClipboardShortCuts_ && allowClipboardAlways_ && event->matches(QKeySequence::Paste)) {
        pasteSelectionFromClipboard();
        event->accept();
        return;
    }
    if (allowDeleteRow_ && event->key() == Qt::Key_Delete && event->modifiers() == Qt::ControlModifier) {
        if (currentIndex().isValid())
            deleteRow(currentIndex().row() + 1);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

}  // namespace platform
