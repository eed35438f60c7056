/*
 * Lists the job history in a grid and turns a left click on a row into the choice of that job.
 * FillJobGrid starts a showing: it makes a new grid when the row count no longer fits the jobs,
 * fills the cells and runs the dialog modally. MakeGrid builds the grid, watches its viewport and
 * has FormCreate set captions, line numbers and widths. Mouse releases reach StringGrid1MouseUp
 * through eventFilter; once ChooseJob accepts the row, the dialog closes and the job's scans
 * folder goes to the callback, if one is set.
 */
#include "entry/ui/select_dataset.h"

#include "entry/dialogs/job_choice.h"
#include "platform/translation.h"
#include "platform/widgets/string_grid.h"
#include "platform/widgets/window_fit.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace entry {
namespace {

constexpr std::string_view Form = "TSelectDataSet";

constexpr platform::FormText Texts[] = {
    {"TSelectDataSet", "KorvaneEntry: Select DataSet", "KorvaneEntry: Datensatz wählen"},
    {"Button3", "Left click with mouse in desired row!", "Mit der linken Maustaste in die gewünschte Zeile klicken!"},
    {"AutoresizeColumns", "Autoresize Columns", "Spaltenbreiten anpassen"},
    {"IDS_2", "Line #", "Zeile"},
    {"IDS_3", "Excel File", "Excel-Datei"},
    {"IDS_4", "Directory", "Verzeichnis"},
    {"IDS_5", "Scans", "Scans"},
    {"IDS_6", "Extension", "Endung"},
    {"CloseButton", "Close", "Schließen"},
};
const platform::FormTextsAtStart TextsAtStart{Form, Texts};

// Captions and widths go with this number: FormCreate adds 2 to the column to get the caption's
// id, so column 0 takes IDS_2 and column 4 takes IDS_6. A further column needs both a width and a
// text IDS_7.
constexpr int Columns = 5;
constexpr int ColumnWidths[Columns] = {50, 100, 400, 400, 60};
constexpr int RowHeight = 21;

QString Text(std::string_view id)
{
    return QString::fromStdString(platform::Tr(Form, id));
}

QString LineNumber(int row)
{
    // Padded with zeros to five digits: row 7 gives 00007. A longer number is not cut.
    return QStringLiteral("%1").arg(row, 5, 10, QLatin1Char('0'));
}

}  // namespace

TSelectDataSet::TSelectDataSet(JobHistoryTable& jobs, QWidget* parent) : QDialog(parent), jobs_(jobs)
{
    setObjectName(QStringLiteral("SelectDataSet"));
    setWindowTitle(Text("TSelectDataSet"));
    platform::ResizeWithinScreen(*this, QSize(1092, 392));
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("PopupMenu1"));
    // The item has never done anything; opening the menu sets the grid up
    // again.
    popup_->addAction(Text("AutoresizeColumns"));
    panel_ = new QPushButton(Text("Button3"), this);
    panel_->setObjectName(QStringLiteral("Button3"));
    panel_->setFlat(true);
    layout_->addWidget(panel_);
    connect(panel_, &QPushButton::clicked, this, [this] { Button3Click(); });
    // Closing chooses no job.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->setObjectName(QStringLiteral("CloseButtons"));
    buttons->button(QDialogButtonBox::Close)->setText(Text("CloseButton"));
    // The grid reaches the dialog's edges; the button keeps the style's
    // margins to them.
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(style()->pixelMetric(QStyle::PM_LayoutLeftMargin), 0,
                               style()->pixelMetric(QStyle::PM_LayoutRightMargin),
                               style()->pixelMetric(QStyle::PM_LayoutBottomMargin));
    bottom->addWidget(buttons);
    layout_->addLayout(bottom);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Needs layout_, and comes after the panel and the button row because MakeGrid inserts the
    // grid at position 0, above both.
    MakeGrid(JobGridRowCount(jobs_));
}

void TSelectDataSet::MakeGrid(int rows)
{
    // On the first call grid_ is null and the delete does nothing. Later the old grid takes its
    // connections and its event filter with it, so all of them are set up again below.
    delete grid_;
    grid_ = new platform::StringGrid(Columns, rows, this);
    grid_->setObjectName(QStringLiteral("AdvStringGrid1"));
    grid_->setDefaultRowHeight(RowHeight);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        FormCreate();
        popup_->popup(grid_->viewport()->mapToGlobal(at));
    });
    // The mouse events of the cells arrive at the viewport, so a filter on the grid itself would
    // miss the releases.
    grid_->viewport()->installEventFilter(this);
    layout_->insertWidget(0, grid_, 1);
    FormCreate();
}

void TSelectDataSet::FormCreate()
{
    for (int row = 1; row < grid_->gridRows(); ++row)
        grid_->setCell(0, row, LineNumber(row));
    for (int column = 0; column < Columns; ++column) {
        grid_->setCell(column, 0, Text("IDS_" + std::to_string(column + 2)));
        // At least as wide as the column's caption.
        const int caption = column == 0 ? 0 : grid_->horizontalHeader()->sectionSizeHint(column - 1);
        // The caption must be in place before it is measured. The header's sections begin with
        // grid column 1, hence column - 1, and column 0 has no section to measure. The last
        // column, set to 60, becomes 90 wide if its caption needs 90; column 2 keeps its 400.
        grid_->setGridColumnWidth(column, std::max(ColumnWidths[column], caption));
    }
}

void TSelectDataSet::FillJobGrid()
{
    // One row per job at every showing: a grid left longer by an earlier
    // showing would offer jobs that are gone.
    if (grid_->gridRows() != JobGridRowCount(jobs_))
        MakeGrid(JobGridRowCount(jobs_));
    const std::vector<JobGridRow> rows = JobGridRows(jobs_);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Row 0 holds the captions, so the first job goes into row 1.
        const int row = static_cast<int>(i) + 1;
        // Replaces the number that FormCreate wrote into this cell.
        grid_->setCell(0, row, QString::fromStdString(rows[i].line));
        grid_->setCell(1, row, QString::fromStdString(rows[i].excelFile));
        grid_->setCell(2, row, QString::fromStdString(rows[i].directory));
        grid_->setCell(3, row, QString::fromStdString(rows[i].scans));
        grid_->setCell(4, row, QString::fromStdString(rows[i].extension));
    }
    exec();
}

bool TSelectDataSet::eventFilter(QObject* watched, QEvent* event)
{
    if (grid_ && watched == grid_->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            StringGrid1MouseUp(mouse->position().toPoint().y());
    }
    // The release is only watched, not swallowed, so the grid still handles it itself.
    return QDialog::eventFilter(watched, event);
}

void TSelectDataSet::StringGrid1MouseUp(int y)
{
    // The header is not part of the cells, and below the last row there is
    // no row.
    const int row = grid_->rowAt(y);
    if (row < 0)
        return;
    // rowAt counts from 0 below the header and the jobs count from 1: a click on the top row gives
    // 0 and chooses job 1. If the choice is refused, the dialog stays open.
    if (!ChooseJob(jobs_, row + 1))
        return;
    // accept only hides the dialog and sets its result, so the lines below still run before exec
    // returns in FillJobGrid. The folder is read from entry 1 because the chosen job is at the top
    // of the history by then.
    accept();
    ReportJobChosen(jobs_);
    if (showScansFolder_)
        showScansFolder_(jobs_.JobList[1].ScansDirectory);
}

void TSelectDataSet::Button3Click()
{
    // These widths last until FormCreate runs again, which opening the context menu brings about.
    grid_->resizeColumnsToContents();
}

}  // namespace entry
