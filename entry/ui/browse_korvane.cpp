/*
 * Builds the browser window for image folders: a folder combo, a tree, a list and a preview kept
 * together by a ShellLink, with buttons and menus around them. Commands from either pane go
 * through one ShellOperations object to handler_, which passes them on to the plain file
 * operations or to a handler that also keeps the workbook's rows. Finished operations come back to
 * ShellListOperation, which marks the workbook as modified, and SaveRows uses that mark when the
 * window is left. Widgets and actions are registered by name, and the handlers find them that way.
 */
#include "entry/ui/browse_korvane.h"

#include "core/errors.h"
#include "core/messages.h"
#include "core/redirection.h"
#include "core/version_strings.h"
#include "entry/ui/about_box.h"
#include "platform/shell/folder_combo.h"
#include "platform/shell/shell_actions.h"
#include "platform/shell/shell_link.h"
#include "platform/shell/shell_list.h"
#include "platform/shell/shell_operations.h"
#include "platform/shell/shell_tree.h"
#include "platform/shell/thumbnail_preview.h"
#include "platform/widgets/window_fit.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>
#include <filesystem>

namespace entry {

namespace {

using platform::shell::ShellActions;
using Command = ShellActions::Command;

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// The redirection table is read once a run, by the first window.
bool redirectionRead = false;

}  // namespace

// BuildForm comes first because BuildMenu extends the tree's pop-up made there, and FormCreate
// sets the tree's root.
TBrowseKorvane1::TBrowseKorvane1(EnterKorvaneDefs& defs, Trash& trash, QWidget* parent)
    : QMainWindow(parent),
      defs_(defs),
      files_([&trash](const std::string& path, std::error_code& error) {
          // A delete counts as done when the trash returns a non-empty path. The trash is held by
          // reference and must outlive the window.
          return !trash.MoveToTrash(path, error).empty();
      }),
      handler_(&files_)
{
    setObjectName("TBrowseKorvane1");
    platform::ResizeWithinScreen(*this, QSize(958, 799));
    BuildForm();
    BuildMenu();
    FormCreate();
}

TBrowseKorvane1::~TBrowseKorvane1()
{
    // Undoes the installation in FormCreate before the members go, so no event of the program
    // reaches a window that is being destroyed.
    qApp->removeEventFilter(this);
}

void TBrowseKorvane1::SetRowKeeping(platform::shell::OperationHandler* rowKeeping)
{
    // Null puts the plain file operations back. ShellListOperation compares the next handler with
    // files_ to tell whether rows are being kept.
    handler_.SetNext(rowKeeping != nullptr ? rowKeeping : &files_);
}

void TBrowseKorvane1::SetWorkbookRows(std::function<bool()> open, std::function<bool()> save)
{
    // Either function may be empty: without open the workbook line stays as it is, and without
    // save SaveRows has nothing to do and reports success.
    openRows_ = std::move(open);
    saveRows_ = std::move(save);
}

// Makes a button with either an icon or a text: when text is given, the icon number is not used,
// which is why Back and Forward pass 0. Panel1 must already be registered and have its layout,
// since the button is placed there.
QToolButton* TBrowseKorvane1::AddButton(const char* name, const char* hint, int icon, const QString& text)
{
    auto* button = new QToolButton(controls_["Panel1"]);
    button->setObjectName(name);
    button->setToolTip(hint);
    // The status tip is what the event filter shows in the bottom line when the mouse is over the
    // button.
    button->setStatusTip(hint);
    button->setAutoRaise(true);
    if (text.isEmpty())
        button->setIcon(style()->standardIcon(static_cast<QStyle::StandardPixmap>(icon)));
    else
        button->setText(text);
    controls_["Panel1"]->layout()->addWidget(button);
    controls_[name] = button;
    return button;
}

void TBrowseKorvane1::BuildForm()
{
    using platform::shell::ShellList;
    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The tool bar: the folder combo box, then the speed buttons.
    auto* panel1 = new QWidget(central);
    panel1->setObjectName("Panel1");
    panel1->setFixedHeight(30);
    // Registered before the first AddButton, which looks the panel up by this name.
    controls_["Panel1"] = panel1;
    auto* bar = new QHBoxLayout(panel1);
    bar->setContentsMargins(2, 0, 2, 0);
    combo_ = new platform::shell::FolderCombo(panel1);
    combo_->setObjectName("JamShellCombo1");
    combo_->setMaxVisibleItems(16);
    combo_->setMinimumWidth(260);
    controls_["JamShellCombo1"] = combo_;
    bar->addWidget(combo_);
    AddButton("PropertiesButton", "Show Properties", QStyle::SP_FileDialogInfoView);
    // A button group is exclusive by default, so choosing one view releases the other buttons.
    QButtonGroup* views = new QButtonGroup(this);
    const std::pair<const char*, const char*> viewButtons[] = {{"LargeIconsButton", "Show Large Icons"},
                                                               {"SmallIconsButton", "Show Small Icons"},
                                                               {"IconListButton", "Show List"},
                                                               {"DetailsButton", "Show Details"},
                                                               {"TumbnailsButton", "Show Thumbnails"}};
    const int viewIcons[] = {QStyle::SP_FileDialogContentsView, QStyle::SP_FileDialogListView,
                             QStyle::SP_FileDialogListView, QStyle::SP_FileDialogDetailedView,
                             QStyle::SP_DesktopIcon};
    int index = 0;
    for (const auto& [name, hint] : viewButtons) {
        QToolButton* button = AddButton(name, hint, viewIcons[index]);
        button->setCheckable(true);
        // The position in the table becomes the button's id, from 0 for large icons to 4 for
        // thumbnails. The handler below relies on this order.
        views->addButton(button, index++);
    }
    connect(views, &QButtonGroup::idClicked, this, [this](int id) {
        // Thumbnails are a mode of their own and not a view style, so id 4 returns before the
        // cast.
        if (id == 4) {
            list_->SetThumbnails(true);
            return;
        }
        list_->SetThumbnails(false);
        // Ids 0 to 3 are cast straight to ViewStyle, so the first four buttons must stay in the
        // order of that enumeration.
        list_->SetViewStyle(static_cast<ShellList::ViewStyle>(id));
    });
    QToolButton* preview = AddButton("ThumbnailSpeedButton", "Enable/Disable Thumbnail Image", QStyle::SP_FileIcon);
    preview->setCheckable(true);
    // Matches the preview, which starts out visible; later clicks copy the button's state to it.
    preview->setChecked(true);
    connect(preview, &QToolButton::clicked, this, [this] { ThumbnailSpeedButtonClick(); });
    connect(AddButton("DeleteButton", "Delete", QStyle::SP_TrashIcon), &QToolButton::clicked, this,
            [this] { DeleteButtonClick(); });
    connect(AddButton("ParentButton", "Parent Folder", QStyle::SP_FileDialogToParent), &QToolButton::clicked, this,
            [this] { ParentButtonClick(); });
    connect(AddButton("NewFolderButton", "New Folder", QStyle::SP_FileDialogNewFolder), &QToolButton::clicked, this,
            [this] { NewFolderButtonClick(); });
    QToolButton* back = AddButton("MoveBackButton", "Back", 0, " <-");
    QToolButton* forward = AddButton("MoveForwardButton", "Forward", 0, "-> ");
    // There is no history yet; ShellTreeChange enables the two buttons when the tree can move.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(back, &QToolButton::clicked, this, [this] { MoveBackButtonClick(); });
    connect(forward, &QToolButton::clicked, this, [this] { MoveForwardButtonClick(); });
    // Added first to stand at the left of the row, and found again here by its name to be
    // connected.
    connect(qobject_cast<QToolButton*>(controls_["PropertiesButton"]), &QToolButton::clicked, this,
            [this] { PropertiesButtonClick(); });
    bar->addStretch();
    layout->addWidget(panel1);

    // The tree with the preview below it, the list beside them.
    auto* splitter1 = new QSplitter(Qt::Horizontal, central);
    splitter1->setObjectName("Splitter1");
    thumbnailSplitter_ = new QSplitter(Qt::Vertical, splitter1);
    thumbnailSplitter_->setObjectName("Panel2");
    controls_["Panel2"] = thumbnailSplitter_;
    tree_ = new platform::shell::ShellTree(thumbnailSplitter_);
    tree_->setObjectName("ShellTree");
    preview_ = new platform::shell::ThumbnailPreview(thumbnailSplitter_);
    preview_->setObjectName("Thumbnail");
    preview_->setToolTip("Thumbnail Preview");
    preview_->setStatusTip("Thumbnail Preview");
    thumbnailSplitter_->setSizes({686, 113});
    list_ = new ShellList(splitter1);
    list_->setObjectName("ShellList");
    list_->SetThumbnails(true);
    // Checking a button in code does not emit idClicked, so the list was switched to thumbnails
    // separately just above.
    qobject_cast<QToolButton*>(controls_["TumbnailsButton"])->setChecked(true);
    splitter1->setSizes({217, 741});
    // The list takes the extra width when the window grows.
    splitter1->setStretchFactor(1, 1);
    layout->addWidget(splitter1, 1);
    controls_["ShellTree"] = tree_;
    controls_["Thumbnail"] = preview_;
    controls_["ShellList"] = list_;

    // The workbook line above the line of hints, folder and selection.
    statusBar2_ = new QStatusBar(central);
    statusBar2_->setObjectName("StatusBar2");
    statusBar2_->setSizeGripEnabled(false);
    layout->addWidget(statusBar2_);
    // This one becomes the main window's own status bar and so lies below StatusBar2, which is
    // part of the central widget.
    statusBar1_ = new QStatusBar(this);
    statusBar1_->setObjectName("StatusBar1");
    setStatusBar(statusBar1_);
    controls_["StatusBar1"] = statusBar1_;
    controls_["StatusBar2"] = statusBar2_;

    // Shared by the tree's and the list's actions, so an operation from either pane takes the same
    // way through handler_ and is reported by the same signal.
    operations_ = new platform::shell::ShellOperations(&handler_, this);
    link_ = new platform::shell::ShellLink(tree_, list_, combo_, preview_, this);
    treeActions_ = new ShellActions(tree_, operations_);
    listActions_ = new ShellActions(list_, operations_);
    connect(operations_, &platform::shell::ShellOperations::operationPerformed, this,
            [this](const platform::shell::OperationRequest& request, const platform::shell::OperationOutcome& outcome) {
                ShellListOperation(request, outcome);
            });
    connect(tree_, &platform::shell::ShellTree::folderChanged, this,
            [this](const QString& folder) { ShellTreeChange(folder); });
    connect(list_, &ShellList::selectionCountChanged, this, [this](int count) { ShellListSelectItem(count); });
    // The menus themselves are connected, so entries added to the tree's pop-up later, in
    // BuildMenu, are covered as well.
    for (ShellActions* actions : {treeActions_, listActions_})
        connect(actions->ContextMenu(), &QMenu::triggered, this, [this] { ContextMenuSelect(); });
}

// Adds a menu entry that calls a member function of this window, and registers it under its object
// name for Action. The menu owns the action.
QAction* TBrowseKorvane1::AddAction(QMenu* menu, const char* name, const char* text,
                                    void (TBrowseKorvane1::*handler)())
{
    auto* action = menu->addAction(text);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    actions_[name] = action;
    return action;
}

void TBrowseKorvane1::BuildMenu()
{
    QMenu* file = menuBar()->addMenu("File");
    file->setObjectName("File1");
    // KorvaneEntry holds its workbook itself: no second copy is opened
    // here, and it is the program that is running already.
    AddAction(file, "OpenExcel", "Open Excel-File", &TBrowseKorvane1::OpenExcelClick)->setVisible(false);
    // Hidden like the entry before it, but still registered, so Action finds both by name.
    AddAction(file, "ReturntoKorvaneEntry1", "Return to KorvaneEntry", &TBrowseKorvane1::ReturntoKorvaneEntry1Click)
        ->setVisible(false);
    AddAction(file, "Exit1", "Exit", &TBrowseKorvane1::Exit1Click);
    QMenu* browse = menuBar()->addMenu("Browse");
    browse->setObjectName("Browse1");
    AddAction(browse, "Komplexe1", "Images", &TBrowseKorvane1::Komplexe1Click);
    QMenu* help = menuBar()->addMenu("Help");
    help->setObjectName("Help1");
    AddAction(help, "About1", "About...", &TBrowseKorvane1::About1Click);
    menuBar()->addMenu("Options")->setObjectName("Options");

    // The tree's pop-up: its shell commands, and expanding or collapsing a
    // folder with everything below it.
    QMenu* popup = treeActions_->ContextMenu();
    popup->setObjectName("TreeViewPopup");
    popup->addSeparator();
    AddAction(popup, "FullExpand1", "Full Expand", &TBrowseKorvane1::FullExpand1Click);
    AddAction(popup, "FullCollapse1", "Full Collapse", &TBrowseKorvane1::FullCollapse1Click);
}

QWidget* TBrowseKorvane1::Control(const QString& name) const
{
    // Looks up with find, because operator[] would add an empty entry for an unknown name. Such a
    // name gives null.
    const auto it = controls_.find(name);
    return it == controls_.end() ? nullptr : it->second;
}

QAction* TBrowseKorvane1::Action(const QString& name) const
{
    const auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : it->second;
}

// ---- Handlers ----

void TBrowseKorvane1::FormCreate()
{
    // The program folder's redirection table, by its full path: the
    // process's current folder is left alone (other threads use paths too).
    if (!redirectionRead && !defs_.settings.ProgPath.empty()) {
        redirectionRead = true;
        try {
            core::LoadRedirection(defs_.settings.ProgPath + "/" + BrowserRedirectionFile, 0);
        } catch (const std::exception& error) {
            core::ShowMessage(error.what());
        }
    }
    // Installed on the application and not on this window, so that hints from other windows arrive
    // too.
    qApp->installEventFilter(this);
    // Must run before the title is put together, as it fills the version and build strings used
    // there.
    core::SetVersionStrings();
    setWindowTitle(Q("KorvaneEntryBrowser, for KorvaneEntry, Image Database Korvane: Version  " + core::VersionText +
                     " Beta,  Build:" + core::BuildText));
    if (!defs_.folders.ImagesFolder.empty())
        tree_->SetRoot(Q(defs_.folders.ImagesFolder).chopped(1));
}

void TBrowseKorvane1::BrowseFolder(const QString& path)
{
    link_->Browse(path);
}

void TBrowseKorvane1::ShowHint(const QString& hint)
{
    statusBar1_->showMessage(hint);
}

bool TBrowseKorvane1::eventFilter(QObject* watched, QEvent* event)
{
    // The hints of every window of the program go to the bottom line.
    if (event->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
        // Qt sends an empty tip when the mouse leaves a control. It is passed over, so the line
        // keeps its last text instead of being cleared.
        if (!tip.isEmpty())
            ShowHint(tip);
    }
    // The event is only read here, not consumed, so its own receiver still gets it.
    return QMainWindow::eventFilter(watched, event);
}

void TBrowseKorvane1::ShellListOperation(const platform::shell::OperationRequest& request,
                                         const platform::shell::OperationOutcome& outcome)
{
    // An operation in which nothing was done must neither mark the workbook nor change the status
    // line.
    if (!outcome.AnyDone())
        return;
    // The rows were rewritten and saved by the handler.
    if (handler_.Next() != &files_)
        WorkbookModified = true;
    // An operation without a destination leaves the bottom line as it was.
    if (!request.destination.empty())
        statusBar1_->showMessage(Q(request.destination));
}

void TBrowseKorvane1::OpenExcelClick()
{
    WorkbookModified = false;
    // A reference to the shared settings, so a file chosen in the dialog becomes the current job
    // for the rest of the program.
    JobHistory& job = defs_.jobs.CurrentJob;
    // The dialog comes up only if no workbook is named yet; cancelling it ends the command.
    if (job.ExcelFileName.empty() && !OpenExcelFileDialog(job))
        return;
    // The name appears in the workbook line only once the rows have really been opened.
    if (openRows_ && openRows_())
        statusBar2_->showMessage(Q(job.ExcelFileName));
}

// Returns false and leaves the job untouched when the choice is cancelled, which both ways of
// choosing signal by an empty name.
bool TBrowseKorvane1::OpenExcelFileDialog(JobHistory& job)
{
    std::string chosen;
    // When set, this function supplies the name and the Qt dialog is not shown.
    if (chooseFile_) {
        chosen = chooseFile_();
    } else {
        chosen = QFileDialog::getOpenFileName(this, "Open Excel-File", Q(job.ExcelFileName),
                                              "Excel Files (*.xls *.XLS);;All files (*)")
                     .toStdString();
    }
    if (chosen.empty())
        return false;
    job.ExcelFileName = chosen;
    return true;
}

bool TBrowseKorvane1::SaveRows()
{
    // Reads from left to right: unmodified rows or no save function give true without saving. Only
    // a save that was called and failed gives false.
    return !WorkbookModified || !saveRows_ || saveRows_();
}

void TBrowseKorvane1::Exit1Click()
{
    SaveRows();
    close();
}

void TBrowseKorvane1::ReturntoKorvaneEntry1Click()
{
    // Saved before the other program is started, so the rows are written by the time it runs.
    SaveRows();
    const std::string program = defs_.settings.ProgPath + "/KorvaneEntry";
    // Started detached, so the program lives on after this window closes. A function in start_
    // takes the place of the real start.
    const bool started = start_ ? start_(program) : QProcess::startDetached(Q(program), {});
    if (!started)
        core::ShowMessage("KorvaneEntry could not be started: " + program);
    close();
}

void TBrowseKorvane1::Komplexe1Click()
{
    // Shows the folder that holds the current workbook: for "/data/Excel/a.xls" the root becomes
    // "/data/Excel". Without a workbook the tree stays where it is.
    const std::string& workbook = defs_.jobs.CurrentJob.ExcelFileName;
    if (!workbook.empty())
        tree_->SetRoot(Q(std::filesystem::path(workbook).parent_path().string()));
}

void TBrowseKorvane1::About1Click()
{
    if (showAbout_) {
        showAbout_();
        return;
    }
    TAboutBox about(this);
    // Runs modally and returns when the box is closed, so the box can live on the stack.
    about.exec();
}

// Keeps the navigation buttons in step with the tree after each change of folder. At level 0, the
// root, there is no parent to go to.
void TBrowseKorvane1::ShellTreeChange(const QString& folder)
{
    statusBar1_->showMessage(folder);
    Control("MoveForwardButton")->setEnabled(tree_->CanGoForward());
    Control("MoveBackButton")->setEnabled(tree_->CanGoBack());
    Control("ParentButton")->setEnabled(tree_->Level() > 0);
}

void TBrowseKorvane1::ShellListSelectItem(int count)
{
    statusBar1_->showMessage(QString::number(count) + ItemsSelectedText);
}

// Sends a command to the pane that has the focus, and does nothing if neither has it. A tool
// button does not take the focus when clicked with the mouse, so the pane used last still has it.
void TBrowseKorvane1::RunVerb(int command)
{
    const auto verb = static_cast<Command>(command);
    if (list_->HasFocus())
        listActions_->Action(verb)->trigger();
    if (tree_->hasFocus())
        treeActions_->Action(verb)->trigger();
}

void TBrowseKorvane1::PropertiesButtonClick()
{
    RunVerb(static_cast<int>(Command::Properties));
}

void TBrowseKorvane1::DeleteButtonClick()
{
    RunVerb(static_cast<int>(Command::Delete));
}

void TBrowseKorvane1::ParentButtonClick()
{
    tree_->SelectParent();
}

void TBrowseKorvane1::NewFolderButtonClick()
{
    // Goes through the list's actions whichever pane has the focus, unlike Delete and Properties.
    listActions_->Action(Command::NewFolder)->trigger();
}

void TBrowseKorvane1::MoveBackButtonClick()
{
    tree_->GoBack();
}

void TBrowseKorvane1::MoveForwardButtonClick()
{
    tree_->GoForward();
}

void TBrowseKorvane1::ThumbnailSpeedButtonClick()
{
    // The button has already switched when clicked arrives, so its state is the new one: checked
    // shows the preview, unchecked hides it.
    preview_->setVisible(qobject_cast<QToolButton*>(Control("ThumbnailSpeedButton"))->isChecked());
}

void TBrowseKorvane1::FullExpand1Click()
{
    tree_->FullExpand();
}

void TBrowseKorvane1::FullCollapse1Click()
{
    tree_->FullCollapse();
}

}  // namespace entry
