#pragma once
// A string grid: a fixed number of columns and rows of text cells, addressed
// as cell(column, row) from 0, where row 0 is the fixed header row and column 0
// the fixed number column. The fixed row and column are the view's headers,
// so they stay in place while the cells scroll. Cells are never edited in
// place; programs fill them, and the user selects a range of cells, copies it
// to the clipboard and pastes text back.

#include <QAbstractTableModel>
#include <QTableView>
#include <QVector>
#include <functional>

namespace platform {

// The cells of a StringGrid. Data row r / column c of the view is grid cell
// (c + 1, r + 1); the headers show row 0 and column 0.
class StringGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    StringGridModel(int columns, int rows, QObject* parent = nullptr);

    int gridColumns() const { return columns_; }
    int gridRows() const { return rows_; }
    QString cell(int column, int row) const;
    void setCell(int column, int row, const QString& text);
    // Removes `row` (all columns); the rows below move up one, the last row
    // becomes empty.
    void removeGridRow(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    int columns_;
    int rows_;
    QVector<QString> cells_;  // row-major
};

// The grid's selection in grid coordinates (inclusive).
struct GridRect {
    int left = 1;
    int top = 1;
    int right = 0;
    int bottom = 0;
    bool isEmpty() const { return right < left || bottom < top; }
};

class StringGrid : public QTableView {
    Q_OBJECT
public:
    StringGrid(int columns, int rows, QWidget* parent = nullptr);

    int gridColumns() const { return model_->gridColumns(); }
    int gridRows() const { return model_->gridRows(); }
    QString cell(int column, int row) const { return model_->cell(column, row); }
    void setCell(int column, int row, const QString& text) { model_->setCell(column, row, text); }

    void setDefaultRowHeight(int height);
    // Width of grid column `column`; column 0 is the fixed number column.
    void setGridColumnWidth(int column, int width);

    // The selected cells; without a selection, the current cell.
    GridRect selectedCells() const;
    void selectCells(const GridRect& rect);
    // The current cell in grid coordinates, (1, 1) when there is none.
    int currentGridColumn() const;
    int currentGridRow() const;
    void setCurrentCell(int column, int row);

    // The selected cells as text: columns separated by tabs, each row a line
    // ending in "\n".
    QString selectionText() const;
    // Copies the selection to the clipboard. A cell holding a tab or a line
    // break would come back as extra cells or rows, so then nothing is
    // copied: copyRefused names the rows of those cells and the answer is
    // false.
    bool copySelectionToClipboard();

    // Decides on a paste before anything is written: given the grid row of
    // the first pasted line and the pasted rows (cells), answers an empty
    // text to allow it or the reason for refusing it.
    using PasteCheck = std::function<QString(int firstRow, const QList<QStringList>& rows)>;
    void setPasteCheck(PasteCheck check) { pasteCheck_ = std::move(check); }
    // Writes text (tab-separated columns; lines ended by CR, LF or CRLF)
    // into the cells starting at the top-left selected cell; what lies
    // outside the grid is left out. Answers the number of rows written, or
    // -1 when the paste was refused and nothing was written: pasteBroken
    // when a line holds another line break (one that copy refuses too),
    // pasteRefused with the reason when the paste check refused it.
    int pasteText(const QString& text);
    int pasteSelectionFromClipboard();

    // Removes `row` in this grid and reports it with rowDeleted.
    void deleteRow(int row);

    // Keyboard: Ctrl+C / Ctrl+Insert copy, Ctrl+V / Shift+Insert paste,
    // Ctrl+Delete removes the current row. Each is off until allowed.
    void setAllowClipboardShortCuts(bool on) { allowClipboardShortCuts_ = on; }
    void setAllowClipboardAlways(bool on) { allowClipboardAlways_ = on; }
    void setAllowDeleteRow(bool on) { allowDeleteRow_ = on; }

signals:
    void rowDeleted(int row);
    void pasted(int rows);
    void copyRefused(const QList<int>& rows);
    void pasteRefused(const QString& reason);
    // The indexes (from 0) of the pasted lines that hold a line break, and
    // all pasted lines.
    void pasteBroken(const QList<int>& lines, const QList<QStringList>& rows);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    StringGridModel* model_;
    bool allowClipboardShortCuts_ = false;
    bool allowClipboardAlways_ = false;
    bool allowDeleteRow_ = false;
    PasteCheck pasteCheck_;
};

// True when text holds a tab or a line break (LF, CR, VT, FF, NEL, U+2028,
// U+2029): characters that split a cell on its way through the clipboard
// and an editor.
bool BreaksCellText(const QString& text);

// The text format of the grid's clipboard, separate for testing: cells
// separated by tabs, lines ended by LF (CR and CRLF are read as well; a line
// end after the last line is optional).
QString FormatCellBlock(const QList<QStringList>& rows);
QList<QStringList> ParseCellBlock(const QString& text);

}  // namespace platform
