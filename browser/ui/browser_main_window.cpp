#include "browser/ui/browser_main_window.h"

#include "platform/widgets/crash_reporting.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>

#include <exception>

namespace browser {

namespace {

// No exception leaves a handler: it is reported like a crash.
template <typename Action>
void Handled(Action&& action)
{
    try {
        action();
    } catch (const std::exception& error) {
        platform::ReportError(error.what());
    }
}

}  // namespace

BrowserMainWindow::BrowserMainWindow(BrowserSession& session, const std::vector<std::string>& arguments,
                                     BrowserSession::WorkbookChooser chooser)
    : session_(session), chooser_(std::move(chooser))
{
    if (!chooser_)
        chooser_ = [this](const std::string& folder) { return OpenExcelFileDialog(folder); };
    session_.ReadSettings(arguments);
    setWindowTitle(QString::fromStdString(BrowserSession::Caption()));

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    openExcel_ = file->addAction(QStringLiteral("&Open Excel-File"));
    return_ = file->addAction(QStringLiteral("&Return to KorvaneEntry"));
    exit_ = file->addAction(QStringLiteral("E&xit"));
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    aboutAction_ = help->addAction(QStringLiteral("&About..."));
    connect(openExcel_, &QAction::triggered, this, [this] { Handled([this] { OpenExcel1(); }); });
    connect(return_, &QAction::triggered, this, [this] { Handled([this] { ReturntoKorvaneEntry1Click(); }); });
    connect(exit_, &QAction::triggered, this, [this] { close(); });
    connect(aboutAction_, &QAction::triggered, this, [this] {
        if (about_ != nullptr)
            about_->exec();
    });

    status1_ = new QLabel(QStringLiteral("StatusBar1"), this);
    status2_ = new QLabel(QStringLiteral("StatusBar2"), this);
    statusBar()->addWidget(status1_, 1);
    statusBar()->addWidget(status2_, 2);
    setCentralWidget(new QWidget(this));
    resize(900, 600);
}

void BrowserMainWindow::SetBrowsingArea(QWidget* area) { setCentralWidget(area); }

std::string BrowserMainWindow::OpenExcelFileDialog(const std::string& folder)
{
    return QFileDialog::getOpenFileName(this, QStringLiteral("Open CSV-File"), QString::fromStdString(folder),
                                        QStringLiteral("Excel Files (*.XLS *.xls);;All files (*)"))
        .toStdString();
}

void BrowserMainWindow::OpenExcel1()
{
    session_.OpenExcel(chooser_);
    status2_->setText(QString::fromStdString(session_.WorkbookPath()));
}

void BrowserMainWindow::ReturntoKorvaneEntry1Click()
{
    if (!session_.ReturnToKorvaneEntry())
        return;
    returning_ = true;
    close();
}

void BrowserMainWindow::closeEvent(QCloseEvent* event)
{
    bool close = true;
    Handled([&] { close = returning_ || session_.MayClose(); });
    if (close)
        event->accept();
    else
        event->ignore();
}

}  // namespace browser
