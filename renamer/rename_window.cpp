/*
 * Builds the Ostrabel window and turns its signals into work on two parallel grids, where row i of
 * grid 1 is the current path and row i of grid 2 its target. A drop fills both and sets
 * entryCount_, which bounds the loops over entries as well as the paste check. Replacing text,
 * pasting or sorting then changes the cells, and Rename reads them back as pairs for RenameRows
 * and reports the rows that failed. Handlers run through guarded and speak to the user through
 * showMessage_, so that function has to be set before the first handler runs.
 */
#include "renamer/rename_window.h"

#include "platform/widgets/window_fit.h"
#include "renamer/date_sort.h"
#include "renamer/rename_engine.h"

#include <QFile>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

namespace renamer {

namespace {

// toStdString copies by length, so a NUL inside a name reaches RenameRows, which reports it as
// ControlCharacter instead of seeing a shortened path.
std::string ToPath(const QString& text)
{
    return QFile::encodeName(text).toStdString();
}

// The reverse of ToPath. SortDateClick sends paths through both, so the two must keep using the
// same encoding.
QString FromPath(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// A name as a message shows it: a tab, a line break or a NUL in it made
// visible, so each name stays on its line.
QString Shown(const QString& name)
{
    // NUL is tested on its own, next to what BreaksCellText reports. The same test decides below
    // which characters are copied as they are.
    const auto plain = [](QChar c) { return !c.isNull() && !platform::BreaksCellText(QString(c)); };
    if (std::all_of(name.begin(), name.end(), plain))
        return name;
    QString shown;
    for (const QChar c : name) {
        if (plain(c))
            shown += c;
        else if (c == QLatin1Char('\t'))
            shown += QStringLiteral("\\t");
        else if (c == QLatin1Char('\n'))
            shown += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            shown += QStringLiteral("\\r");
        else if (c.isNull())
            shown += QStringLiteral("\\0");
        else
            shown += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    return shown;
}

// A sentence followed by the lines it is about, at most ten of them in the
// text itself; all of them then go to the details.
void ShowListed(const TRename::MessageFunction& show, const QString& sentence, const QStringList& lines)
{
    // With 12 lines the text lists the first ten and says "... and 2 more", and the details hold
    // all 12. With ten or fewer the details stay empty, because the text already shows everything.
    constexpr int kShown = 10;
    QString text = sentence;
    for (int i = 0; i < lines.size() && i < kShown; ++i)
        text += QLatin1Char('\n') + lines[i];
    if (lines.size() > kShown) {
        text += QStringLiteral("\n... and %1 more (see the details).").arg(lines.size() - kShown);
        show(QMessageBox::Warning, text, lines.join(QLatin1Char('\n')));
    } else {
        show(QMessageBox::Warning, text, {});
    }
}

// The sizes are minimums, so the layout can still give a button more room when its caption needs
// it. The parent owns the button.
QPushButton* Button(const QString& caption, int width, const QString& hint, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setMinimumWidth(width);
    button->setMinimumHeight(25);
    button->setToolTip(hint);
    return button;
}

}  // namespace

// The order matters: FormCreate runs inside guarded, which reports through showMessage_, and it
// fills the grids that createControls makes.
TRename::TRename(QWidget* parent) : QWidget(parent)
{
    // exec() does not return until the box is closed, so a handler that shows a message waits
    // there. An empty details text adds no details button to the box.
    showMessage_ = [this](QMessageBox::Icon icon, const QString& text, const QString& details) {
        QMessageBox box(icon, windowTitle(), text, QMessageBox::Ok, this);
        box.setDetailedText(details);
        box.exec();
    };
    createControls();
    FormCreate();
}

// Each control gets this window as its parent and is deleted with it. The signals are connected
// last, when every control they name exists.
void TRename::createControls()
{
    setWindowTitle(QStringLiteral("Ostrabel"));
    QFont tahoma = font();
    tahoma.setFamilies({QStringLiteral("Tahoma")});
    setFont(tahoma);
    platform::ResizeWithinScreen(*this, QSize(1072, 666));

    SortDate = Button(QStringLiteral("SortDate"), 75, {}, this);
    // The doubled "&" shows one ampersand; a single one would mark the next character as a
    // keyboard shortcut.
    ReplaceButton = Button(QStringLiteral("Search && Replace"), 97, QStringLiteral("Open Dialog."), this);
    RenameButton = Button(QStringLiteral("Rename"), 75,
                          QStringLiteral("Rename file_n in window1 to file_n in window2. "), this);
    ClearButton = Button(QStringLiteral("Clear"), 75, QStringLiteral("Clear both windows."), this);
    AdvStringGrid1 = new platform::StringGrid(2, GridRows, this);
    AdvStringGrid1->setToolTip(QStringLiteral("Drag n Drop File from Explorer to first window."));
    ToClipBoard = Button(QStringLiteral("Select Rows and put to Clipboard"), 155, {}, this);
    FromClipBoard = Button(QStringLiteral("Select Rows and get from ClipBoard"), 171, {}, this);
    AdvStringGrid2 = new platform::StringGrid(2, GridRows, this);
    AdvStringGrid2->setToolTip(QStringLiteral("Replace text in second window."));
    PJFormDropFiles1 = new platform::FileDropTarget(this);
    // The dialog is given grid 2 alone, so replacing text changes target names and leaves the
    // current names in grid 1 as they are.
    AdvGridReplaceDialog1 = new platform::GridReplaceDialog(AdvStringGrid2, this);

    // Before the first drop there is nothing to replace, rename or clear. SortDate stays enabled:
    // with entryCount_ at 0 its loops touch no row.
    ReplaceButton->setEnabled(false);
    RenameButton->setEnabled(false);
    ClearButton->setEnabled(false);

    // Buttons over grid 1, the clipboard buttons between the grids, grid 2 at
    // the bottom; the grids share the height as 306 to 274.
    auto* top = new QHBoxLayout;
    top->addSpacing(72);
    top->addWidget(SortDate);
    top->addSpacing(229);
    top->addWidget(ReplaceButton);
    top->addSpacing(15);
    top->addWidget(RenameButton);
    top->addSpacing(13);
    top->addWidget(ClearButton);
    // The stretch takes the surplus width, so the buttons stay at the left when the window grows.
    top->addStretch();
    auto* middle = new QHBoxLayout;
    middle->addSpacing(288);
    middle->addWidget(ToClipBoard);
    middle->addSpacing(53);
    middle->addWidget(FromClipBoard);
    middle->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(6);
    layout->addLayout(top);
    layout->addWidget(AdvStringGrid1, 306);
    layout->addLayout(middle);
    layout->addWidget(AdvStringGrid2, 274);

    // The button and drop slots call guarded themselves, so they are connected directly. The
    // private handlers further down do not, so their connections wrap them.
    connect(SortDate, &QPushButton::clicked, this, &TRename::SortDateClick);
    connect(ReplaceButton, &QPushButton::clicked, this, &TRename::ReplaceButtonClick);
    connect(RenameButton, &QPushButton::clicked, this, &TRename::RenameButtonClick);
    connect(ClearButton, &QPushButton::clicked, this, &TRename::ClearButtonClick);
    connect(ToClipBoard, &QPushButton::clicked, this, &TRename::ToClipBoardClick);
    connect(FromClipBoard, &QPushButton::clicked, this, &TRename::FromClipBoardClick);
    connect(PJFormDropFiles1, &platform::FileDropTarget::filesDropped, this, &TRename::PJFormDropFiles1DropFiles);
    // Deleting a row in grid 2 must reach grid 1 too, otherwise the rows below would pair a
    // current name with the target of another file.
    connect(AdvStringGrid2, &platform::StringGrid::rowDeleted, this, [this](int row) {
        guarded([&] { grid2RowDeleted(row); });
    });
    // A paste by key enables Rename as the paste button does.
    connect(AdvStringGrid2, &platform::StringGrid::pasted, this, [this] { RenameButton->setEnabled(true); });
    // The clipboard round trip must never shift a name to another row.
    AdvStringGrid2->setPasteCheck(
        [this](int firstRow, const QList<QStringList>& rows) { return checkPaste(firstRow, rows); });
    connect(AdvStringGrid2, &platform::StringGrid::pasteRefused, this, [this](const QString& reason) {
        guarded([&] { showMessage_(QMessageBox::Warning, reason, {}); });
    });
    connect(AdvStringGrid2, &platform::StringGrid::pasteBroken, this,
            [this](const QList<int>& lines, const QList<QStringList>& rows) {
                guarded([&] { pasteBroken(lines, rows); });
            });
    connect(AdvStringGrid2, &platform::StringGrid::copyRefused, this,
            [this](const QList<int>& rows) { guarded([&] { copyRefused(rows); }); });
    connect(PJFormDropFiles1, &platform::FileDropTarget::entriesRefused, this,
            [this](const QStringList& names) { guarded([&] { dropRefused(names); }); });
}

// Runs the handler at once, before returning, so handlers may capture their locals by reference.
// Steps done before an exception are not undone; only the message is added.
void TRename::guarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& e) {
        showMessage_(QMessageBox::Critical, QStringLiteral("Error: ") + QString::fromUtf8(e.what()), {});
    } catch (...) {
        showMessage_(QMessageBox::Critical, QStringLiteral("Error: unknown failure"), {});
    }
}

void TRename::FormCreate()
{
    guarded([&] {
        const QString titles[2] = {QStringLiteral("Files to Rename"), QStringLiteral("Rename to Files")};
        platform::StringGrid* grids[2] = {AdvStringGrid1, AdvStringGrid2};
        // Row 0 is the header and column 0 the row number, so entries start at row 1 and their
        // paths are in column 1. The other methods rely on this layout.
        for (int g = 0; g < 2; ++g) {
            grids[g]->setDefaultRowHeight(18);
            grids[g]->setGridColumnWidth(0, 45);
            grids[g]->setGridColumnWidth(1, 2000);
            grids[g]->setCell(0, 0, QStringLiteral("#"));
            grids[g]->setCell(1, 0, titles[g]);
        }
        // Only grid 2 gets the clipboard keys and row deletion, as it is the grid to edit. Grid 1
        // follows a deletion through grid2RowDeleted.
        AdvStringGrid2->setAllowClipboardShortCuts(true);
        AdvStringGrid2->setAllowDeleteRow(true);
        AdvStringGrid2->setAllowClipboardAlways(true);
    });
}

void TRename::PJFormDropFiles1DropFiles(const QStringList& dropped)
{
    guarded([&] {
        // A drop of 5003 entries gives leftOut = 4 and fills rows 1 to 4999; a smaller drop gives
        // a negative difference, which max turns into 0.
        const int leftOut = std::max(0, static_cast<int>(dropped.size()) - MaxEntries);
        const QStringList paths = dropped.mid(0, MaxEntries);
        // The count is replaced, not added to: a new drop starts again at row 1 and overwrites the
        // earlier list.
        entryCount_ = static_cast<int>(paths.size());
        if (entryCount_ > 0) {
            ReplaceButton->setEnabled(true);
            ClearButton->setEnabled(true);
        }
        // paths[0] goes to row 1. Both grids get the same path, so a row that is never edited has
        // equal source and target.
        for (int i = 0; i < entryCount_; ++i) {
            for (platform::StringGrid* grid : {AdvStringGrid1, AdvStringGrid2}) {
                grid->setCell(0, i + 1, QString::number(i + 1));
                grid->setCell(1, i + 1, paths[i]);
            }
        }
        if (leftOut > 0) {
            // After the drop has finished, so the file manager is not kept waiting.
            const QString text = QStringLiteral("Only the first %1 entries were taken; %2 entries were left out.")
                                     .arg(MaxEntries)
                                     .arg(leftOut);
            // The text is captured by value because the local is gone when the timer fires. With
            // the window as context, the call is dropped if the window is destroyed first.
            QTimer::singleShot(0, this, [this, text] { showMessage_(QMessageBox::Information, text, {}); });
        }
    });
}

void TRename::ClearButtonClick()
{
    guarded([&] {
        for (int row = 1; row <= entryCount_; ++row) {
            for (platform::StringGrid* grid : {AdvStringGrid1, AdvStringGrid2}) {
                grid->setCell(0, row, {});
                grid->setCell(1, row, {});
            }
        }
        // Back to the state at startup: the next drop enables Replace and Clear, while Rename
        // waits for the dialog to be opened or for a paste.
        ReplaceButton->setEnabled(false);
        RenameButton->setEnabled(false);
        ClearButton->setEnabled(false);
    });
}

// show() returns at once, so Rename is enabled before anything has been replaced. Rows that still
// have equal names come back from RenameRows as Unchanged. raise() brings a dialog that is already
// open to the front.
void TRename::ReplaceButtonClick()
{
    guarded([&] {
        AdvGridReplaceDialog1->show();
        AdvGridReplaceDialog1->raise();
        RenameButton->setEnabled(true);
    });
}

// A refused copy is not seen here; it arrives through the copyRefused signal, which lists the
// rows.
void TRename::ToClipBoardClick()
{
    guarded([&] { AdvStringGrid2->copySelectionToClipboard(); });
}

void TRename::FromClipBoardClick()
{
    guarded([&] {
        // A negative result leaves Rename as it was. The reasons for a refusal come through the
        // pasteRefused and pasteBroken signals, so no message is shown here.
        if (AdvStringGrid2->pasteSelectionFromClipboard() >= 0)
            RenameButton->setEnabled(true);
    });
}

void TRename::SortDateClick()
{
    guarded([&] {
        std::vector<std::string> paths;
        for (int row = 1; row <= entryCount_; ++row)
            paths.push_back(ToPath(AdvStringGrid1->cell(1, row)));
        // The paths come from grid 1 only. The result must hold one path for each path passed in,
        // because the loop below indexes it without a check.
        const std::vector<std::string> sorted = SortPathsByDate(paths);
        // Both grids: target names typed into grid 2 are replaced as well.
        for (int row = 1; row <= entryCount_; ++row) {
            AdvStringGrid1->setCell(1, row, FromPath(sorted[row - 1]));
            AdvStringGrid2->setCell(1, row, FromPath(sorted[row - 1]));
        }
    });
}

void TRename::RenameButtonClick()
{
    guarded([&] {
        // Pairs are collected in row order, and RenameRows works in that order, so the order of
        // the list decides whether a chain such as a to b, b to c can succeed.
        std::vector<RenamePair> pairs;
        for (int row = 1; row <= entryCount_; ++row)
            pairs.push_back({ToPath(AdvStringGrid1->cell(1, row)), ToPath(AdvStringGrid2->cell(1, row))});
        const RenameReport report = RenameRows(pairs);
        const int RenamedCount = report.renamedCount;

        QStringList failures;
        // report.rows has one result per pair in the same order, so index i finds the names in
        // pairs and i + 1 is the grid row.
        for (std::size_t i = 0; i < report.rows.size(); ++i) {
            const RowResult& row = report.rows[i];
            if (row.outcome == RowOutcome::Renamed || row.outcome == RowOutcome::Unchanged)
                continue;
            // The three texts go into one arg call, which replaces their markers in a single pass.
            // With chained calls, a "%4" inside a file name would be taken for a marker.
            failures.append(QStringLiteral("Row %1: %2 -> %3: %4")
                                .arg(i + 1)
                                .arg(Shown(FromPath(pairs[i].oldName)), Shown(FromPath(pairs[i].newName)),
                                     QString::fromStdString(DescribeOutcome(row))));
        }
        // Unchanged rows appear in neither number: of five rows with two renamed, two unchanged
        // and one refused, the message says 2 files and 1 row not renamed.
        QString text = QString::number(RenamedCount) + QStringLiteral(" Files have been successfully renamed!");
        if (failures.isEmpty()) {
            showMessage_(QMessageBox::Information, text, {});
            return;
        }
        text += failures.size() == 1 ? QStringLiteral("\n1 row was not renamed.")
                                     : QStringLiteral("\n%1 rows were not renamed.").arg(failures.size());
        showMessage_(QMessageBox::Warning, text, failures.join(QLatin1Char('\n')));
    });
}

void TRename::grid2RowDeleted(int row)
{
    // Keep the lists aligned: the same row goes in grid 1, and the rows below
    // move up in both.
    AdvStringGrid1->deleteRow(row);
    // Deleting row 3 of 5 lowers the count to 4 and renumbers the rows. A row above n is a
    // leftover of an earlier drop, so neither the count nor the numbers change.
    if (row <= entryCount_) {
        --entryCount_;
        numberRows();
    }
}

QString TRename::checkPaste(int firstRow, const QList<QStringList>& rows) const
{
    const int count = static_cast<int>(rows.size());
    // firstRow + count - 1 is the last row the paste would fill. With 10 entries, three lines from
    // row 8 end at row 10 and pass, while four would end at 11 and are refused.
    if (count > 0 && firstRow + count - 1 > entryCount_) {
        return QStringLiteral("Nothing was pasted: the clipboard holds %1 lines, which from row %2 would run past "
                              "the end of the list (%3 rows).")
            .arg(count)
            .arg(firstRow)
            .arg(entryCount_);
    }
    // Every line is checked before the answer, so one bad line refuses the whole paste and the
    // message can name all the culprits up to its limit.
    QStringList notPaths;
    for (int i = 0; i < count; ++i) {
        const QString line = rows[i].join(QLatin1Char('\t'));
        // More than one cell means that a tab split the line; the join puts it back for the
        // message. An empty line fails the "/" test. The line's text is inserted last, so a "%1"
        // in it stays as it is.
        if (rows[i].size() != 1 || !line.startsWith(QLatin1Char('/')) || line.contains(QChar(0)))
            notPaths.append(QStringLiteral("Line %1: %2").arg(i + 1).arg(Shown(line)));
    }
    if (notPaths.isEmpty())
        return {};
    QString reason = QStringLiteral("Nothing was pasted: these lines of the clipboard are not full paths "
                                    "(one path a line, starting with \"/\"):");
    // The answer is a single text without details, so lines after the tenth are only counted.
    for (int i = 0; i < notPaths.size() && i < 10; ++i)
        reason += QLatin1Char('\n') + notPaths[i];
    if (notPaths.size() > 10)
        reason += QStringLiteral("\n... and %1 more.").arg(notPaths.size() - 10);
    return reason;
}

// The row numbers are grid rows, which already start at 1 for entries, so they are shown
// unchanged.
void TRename::copyRefused(const QList<int>& rows)
{
    QStringList lines;
    for (const int row : rows)
        lines.append(QStringLiteral("Row %1: %2").arg(row).arg(Shown(AdvStringGrid2->cell(1, row))));
    ShowListed(showMessage_,
               QStringLiteral("Nothing was copied: the names of these rows contain a tab or a line break, "
                              "which would shift the rows when they are pasted back:"),
               lines);
}

void TRename::pasteBroken(const QList<int>& lines, const QList<QStringList>& rows)
{
    QStringList listed;
    // Here the numbers count from 0 and index rows directly; only the shown number gets + 1.
    for (const int line : lines)
        listed.append(QStringLiteral("Line %1: %2").arg(line + 1).arg(Shown(rows[line].join(QLatin1Char('\t')))));
    ShowListed(showMessage_,
               QStringLiteral("Nothing was pasted: these lines of the clipboard hold a line break inside the line "
                              "(a vertical tab, form feed, U+0085, U+2028 or U+2029), which other programs take as "
                              "the end of a line:"),
               listed);
}

void TRename::dropRefused(const QStringList& names)
{
    // After the drop has finished, so the file manager is not kept waiting.
    QTimer::singleShot(0, this, [this, names] {
        // A second guard is needed inside the timer call: the one around dropRefused has already
        // returned when this runs.
        guarded([&] {
            ShowListed(showMessage_,
                       QStringLiteral("These entries were not taken: their names are not valid UTF-8, so they "
                                      "cannot be shown or edited safely:"),
                       names);
        });
    });
}

// Rewrites the numbers of rows 1..n only. It must run after entryCount_ has been lowered, since
// the numbers moved up together with their rows.
void TRename::numberRows()
{
    for (int row = 1; row <= entryCount_; ++row) {
        AdvStringGrid1->setCell(0, row, QString::number(row));
        AdvStringGrid2->setCell(0, row, QString::number(row));
    }
}

}  // namespace renamer
