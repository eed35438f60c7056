/*
 * Shows the entry program's browser window as a program of its own, tied to a BrowserSession. The
 * constructor copies the session's settings into defs_, builds the window from them and takes over
 * its workbook commands. File operations go from the window through SessionOperations to the
 * session, and the results are translated back for the shell. Closing passes the event filter,
 * which asks the session first unless the user is returning to KorvaneEntry.
 */
#include "browser/ui/browser_main_window.h"

#include "platform/shell/shell_tree.h"
#include "platform/widgets/crash_reporting.h"
#include "platform/widgets/termination_signals.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolButton>

#include <exception>

namespace browser {

namespace {

using platform::shell::ItemOutcome;
using platform::shell::ItemResult;
using platform::shell::Operation;

// No exception leaves a handler: it is reported like a crash.
template <typename Action>
void Handled(Action&& action)
{
    // Qt does not support exceptions thrown out of a slot into its event delivery.
    try {
        action();
    } catch (const std::exception& error) {
        platform::ReportError(error.what());
    }
}

// An item that was taken back counts as failed for the shell, since in the end the operation did
// not happen to it.
ItemResult ShellResult(entry::KeptResult result)
{
    switch (result) {
    case entry::KeptResult::Done: return ItemResult::Done;
    case entry::KeptResult::Skipped: return ItemResult::Skipped;
    case entry::KeptResult::NotDone: return ItemResult::NotDone;
    case entry::KeptResult::Failed:
    case entry::KeptResult::TakenBack: break;  // as it was
    }
    return ItemResult::Failed;
}

// NewFolder would come out as Delete here, so the caller has to handle it beforehand, as Perform
// does.
entry::KeepOperation KeepOperationOf(Operation operation)
{
    switch (operation) {
    case Operation::Copy: return entry::KeepOperation::Copy;
    case Operation::Move: return entry::KeepOperation::Move;
    case Operation::Rename: return entry::KeepOperation::Rename;
    case Operation::Delete:
    case Operation::NewFolder: break;
    }
    return entry::KeepOperation::Delete;
}

}  // namespace

platform::shell::OperationOutcome SessionOperations::Perform(const platform::shell::OperationRequest& request)
{
    if (request.operation == Operation::NewFolder)
        return files_.Perform(request);
    const entry::KeepOutcome kept =
        session_.Keep({KeepOperationOf(request.operation), request.sources, request.destination});
    platform::shell::OperationOutcome outcome;
    outcome.cancelled = kept.cancelled;
    for (const entry::KeptItem& item : kept.items)
        outcome.items.push_back(ItemOutcome{item.source, item.target, ShellResult(item.result), item.error});
    return outcome;
}

BrowserMainWindow::BrowserMainWindow(BrowserSession& session, entry::Trash& trash,
                                     const std::vector<std::string>& arguments,
                                     BrowserSession::WorkbookChooser chooser)
    : session_(session), chooser_(std::move(chooser))
{
    // defs_ takes values from the settings read here, and the window is built from defs_, so this
    // order has to stay.
    session_.ReadSettings(arguments);
    defs_.settings = session_.Settings().Settings;
    // An empty folder stays empty; with the slash added it would name the file-system root.
    defs_.folders.ImagesFolder = session_.ImagesFolder().empty() ? std::string() : session_.ImagesFolder() + "/";
    defs_.jobs.CurrentJob.ExcelFileName = session_.Settings().CurrentJob.ExcelFileName;
    window_ = std::make_unique<entry::TBrowseKorvane1>(defs_, trash);
    window_->setWindowTitle(QString::fromStdString(BrowserSession::Caption()));
    window_->Tree()->SetRoot(QString::fromStdString(session_.TreeRoot()));
    // Made after the window, whose file operations it uses for new folders. The window receives a
    // plain pointer; operations_ keeps the ownership.
    operations_ = std::make_unique<SessionOperations>(session_, window_->Files());
    window_->SetRowKeeping(operations_.get());
    if (!chooser_)
        chooser_ = [this](const std::string& folder) { return OpenExcelFileDialog(folder); };

    // File: the workbook commands of this program.
    QAction* open = window_->Action("OpenExcel");
    QAction* back = window_->Action("ReturntoKorvaneEntry1");
    for (QAction* action : {open, back}) {
        // The null receiver and slot drop every connection of this signal, so no earlier handler
        // runs beside the one connected below.
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        action->setVisible(true);
    }
    connect(open, &QAction::triggered, this, [this] { Handled([this] { OpenExcel1(); }); });
    connect(back, &QAction::triggered, this, [this] { Handled([this] { ReturntoKorvaneEntry1Click(); }); });
    window_->installEventFilter(this);
    UseProgramTexts();
}

BrowserMainWindow::~BrowserMainWindow()
{
    // Keeps events sent while the window is being destroyed from reaching this object when it is
    // half gone.
    if (window_ != nullptr)
        window_->removeEventFilter(this);
}

void BrowserMainWindow::UseProgramTexts()
{
    const std::pair<const char*, const char*> actions[] = {
        {"OpenExcel", "&Open Excel-File"}, {"ReturntoKorvaneEntry1", "&Return to KorvaneEntry"},
        {"Exit1", "E&xit"},                {"Komplexe1", "&Images"},
        {"About1", "&About..."},           {"FullExpand1", "Full &Expand"},
        {"FullCollapse1", "Full &Collapse"},
    };
    // Actions are looked up by object name, and one that is not found is passed over.
    for (const auto& [name, text] : actions) {
        if (QAction* action = window_->Action(QString::fromLatin1(name)))
            action->setText(QString::fromLatin1(text));
    }
    const std::pair<const char*, const char*> menus[] = {{"File1", "&File"}, {"Browse1", "&Browse"}, {"Help1", "&Help"}};
    for (const auto& [name, text] : menus) {
        if (auto* menu = window_->menuBar()->findChild<QMenu*>(QString::fromLatin1(name)))
            menu->setTitle(QString::fromLatin1(text));
    }
    if (auto* button = qobject_cast<QToolButton*>(window_->Control("MoveBackButton")))
        button->setText(QStringLiteral("<-"));
    if (auto* button = qobject_cast<QToolButton*>(window_->Control("MoveForwardButton")))
        button->setText(QStringLiteral("->"));
    if (auto* button = qobject_cast<QToolButton*>(window_->Control("ThumbnailSpeedButton"))) {
        button->setToolTip(QStringLiteral("Enable / Disbale Thumbnail Image"));
        button->setStatusTip(button->toolTip());
    }
    if (auto* combo = qobject_cast<QComboBox*>(window_->Control("JamShellCombo1")))
        combo->setPlaceholderText(QStringLiteral("Arbeitsplatz"));
}

void BrowserMainWindow::SetAboutBox(TAboutBox* about)
{
    // Only the pointer is captured: the caller keeps the box, which must live as long as the
    // window can open it.
    window_->SetAboutBox([about] {
        if (about != nullptr)
            about->exec();
    });
}

std::string BrowserMainWindow::OpenExcelFileDialog(const std::string& folder)
{
    // Asked to end after a workbook could not be opened: none is asked for.
    if (platform::Terminating())
        return {};
    // A cancelled dialog gives an empty string.
    return QFileDialog::getOpenFileName(window_.get(), QStringLiteral("Open CSV-File"), QString::fromStdString(folder),
                                        QStringLiteral("Excel Files (*.XLS *.xls);;All files (*)"))
        .toStdString();
}

void BrowserMainWindow::OpenExcel1()
{
    session_.OpenExcel(chooser_);
    // defs_ holds its own copy of the workbook name, so it is refreshed after the session may have
    // changed it.
    defs_.jobs.CurrentJob.ExcelFileName = session_.Settings().CurrentJob.ExcelFileName;
    if (auto* status = qobject_cast<QStatusBar*>(window_->Control("StatusBar2")))
        status->showMessage(QString::fromStdString(session_.WorkbookPath()));
}

void BrowserMainWindow::ReturntoKorvaneEntry1Click()
{
    if (!session_.ReturnToKorvaneEntry())
        return;
    // Set before close(), which delivers the close event at once; the event filter then lets the
    // window go without asking MayClose.
    returning_ = true;
    window_->close();
}

bool BrowserMainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_.get() && event->type() == QEvent::Close) {
        // Stays true if MayClose throws a standard exception: the error is reported and the window
        // closes.
        bool close = true;
        Handled([&] { close = returning_ || session_.MayClose(); });
        if (!close) {
            // close() goes by the event's accepted flag, so returning true alone would not keep
            // the window open; that only stops the event from going on to the window.
            event->ignore();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace browser
