#pragma once
// Ostrabel's window: files and folders dropped on it fill two grids with the
// same list of full paths. Grid 1 keeps the current names; grid 2 receives
// the target names, which the user edits with the find-and-replace dialog or
// by copying rows to the clipboard, changing them elsewhere and pasting them
// back. Rename renames the path of row i of grid 1 to the path of row i of
// grid 2 (see rename_engine.h). Only rows 1..n of the most recent drop take
// part; rows above n keep what an earlier, larger drop left there.

#include "platform/widgets/file_drop_target.h"
#include "platform/widgets/grid_replace_dialog.h"
#include "platform/widgets/string_grid.h"

#include <QMessageBox>
#include <QWidget>
#include <functional>

class QPushButton;

namespace renamer {

class TRename : public QWidget {
    Q_OBJECT
public:
    // The grids have a header row and rows 1..4999 for entries.
    static constexpr int GridRows = 5000;
    static constexpr int MaxEntries = GridRows - 1;

    // Shows a message with its icon; `details` (may be empty) goes below it
    // on request.
    using MessageFunction = std::function<void(QMessageBox::Icon icon, const QString& text, const QString& details)>;

    explicit TRename(QWidget* parent = nullptr);

    // Replaces the message box (for tests).
    void setMessageFunction(MessageFunction show) { showMessage_ = std::move(show); }

    // n: the number of entries of the most recent drop.
    int entryCount() const { return entryCount_; }

    QPushButton* SortDate;
    QPushButton* ReplaceButton;
    QPushButton* RenameButton;
    QPushButton* ClearButton;
    platform::StringGrid* AdvStringGrid1;
    QPushButton* ToClipBoard;
    QPushButton* FromClipBoard;
    platform::StringGrid* AdvStringGrid2;
    platform::FileDropTarget* PJFormDropFiles1;
    platform::GridReplaceDialog* AdvGridReplaceDialog1;

public slots:
    void FormCreate();
    void PJFormDropFiles1DropFiles(const QStringList& paths);
    void ClearButtonClick();
    void ReplaceButtonClick();
    void ToClipBoardClick();
    void FromClipBoardClick();
    void SortDateClick();
    void RenameButtonClick();

private:
    void createControls();
    // Runs a handler; an exception is shown as a message instead of leaving
    // the Qt event handler.
    void guarded(const std::function<void()>& handler);
    void grid2RowDeleted(int row);
    void numberRows();
    // Why a paste into grid 2 is refused ("" when it is allowed): it must
    // stay within rows 1..n, and every line must be one full path.
    QString checkPaste(int firstRow, const QList<QStringList>& rows) const;
    void copyRefused(const QList<int>& rows);
    // A paste refused by the grid: these lines hold a line break other than
    // the line ends.
    void pasteBroken(const QList<int>& lines, const QList<QStringList>& rows);
    void dropRefused(const QStringList& names);

    int entryCount_ = 0;
    MessageFunction showMessage_;
};

}  // namespace renamer
