/*
 * Runs the main window: it builds the menus, reads the stored settings at start, hands menu
 * commands to MainCommands or to a dialog, and does the exit writes when it closes. Menus and
 * actions are kept in maps whose keys are also their text ids, which lets Retranslate label them
 * in one pass. Dialogs, the program starter, the URL opener and the about box have defaults set in
 * the constructor and can be replaced through setters. Commands that need a data entry port are
 * enabled only while one is set.
 */
#include "entry/ui/main_window.h"

#include "core/messages.h"
#include "core/version_strings.h"
#include "entry/programs/chosen_programs.h"
#include "entry/params/settings_registry.h"
#include "entry/session/exit_writes.h"
#include "entry/ui/about_box.h"
#include "entry/ui/command_dialogs.h"
#include "entry/ui/ke_config.h"
#include "entry/ui/select_dataset.h"
#include "entry/ui/web_update_form.h"
#include "entry/update/restart_request.h"
#include "platform/run_program.h"
#include "platform/translation.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>

namespace entry {
namespace {

constexpr std::string_view Form = "THauptFenster";

// For a menu or an action the id is also its object name or map key, so renaming one means
// renaming the other.
constexpr platform::FormText Texts[] = {
    {"File1", "&File", "&Datei"},
    {"DataEntry1", "Data Entry", "Dateneingabe"},
    {"SelectFromHistory", "Select from History", "Aus dem Verlauf wählen"},
    {"NewExcelFile", "New Excel-File", "Neue Excel-Datei"},
    {"EditExcelFile1", "Edit Excel-File", "Excel-Datei bearbeiten"},
    {"EditThesaurus1", "Edit Thesaurus", "Thesaurus bearbeiten"},
    {"PlateLocation", "Open Scans Directory", "Scan-Verzeichnis öffnen"},
    {"Exit1", "Exit", "Beenden"},
    {"Options", "Configuration", "Konfiguration"},
    {"Help1", "&Help", "&Hilfe"},
    {"Contents1", "Contents", "Inhalt"},
    {"ListofBugfixes1", "Updates History", "Update-Verlauf"},
    {"CheckforUpdates1", "Check for Updates", "Nach Updates suchen"},
    {"About1", "About...", "Über..."},
    {"OpenExcelDialog", "Open Excel-File", "Excel-Datei öffnen"},
    {"OpenScanDialog", "Open Scanned Plate", "Gescannte Tafel öffnen"},
    {"IDS_3", ", KorvaneEntry: Version  ", ", KorvaneEntry: Version  "},
    // The line below the program's name on the window's background.
    {"Subtitle", "Enter Data into Image Database Korvane", "Daten in die Bilddatenbank Korvane eingeben"},
    {"HelpFileMissing", "The help file %1 does not exist.", "Die Hilfedatei %1 gibt es nicht."},
};
const platform::FormTextsAtStart TextsAtStart{Form, Texts};

// Languages in the order of the language numbers 1..20.
constexpr QLocale::Language LanguageNumbers[] = {
    QLocale::English,   QLocale::German,   QLocale::Dutch,     QLocale::Swedish,  QLocale::NorwegianBokmal,
    QLocale::French,    QLocale::Italian,  QLocale::Portuguese, QLocale::Romanian, QLocale::Spanish,
    QLocale::Greek,     QLocale::Hungarian, QLocale::Finnish,  QLocale::Russian,  QLocale::Polish,
    QLocale::Chinese,   QLocale::Japanese, QLocale::Korean,    QLocale::Arabic,   QLocale::Turkish,
};

QString Text(std::string_view id)
{
    return QString::fromStdString(platform::Tr(Form, id));
}

// The window's background: a drawn plate of finds, our own picture, with the
// program's name and the subtitle.
QPixmap Background(QSize size, const QString& subtitle)
{
    // A new QPixmap has undefined contents, so the fill has to come before any drawing.
    QPixmap pixmap(size);
    pixmap.fill(QColor(0xEE, 0xE6, 0xD2));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x5A, 0x4A, 0x32), 2));
    // The right and bottom edges move in by 13, not 12, because drawRect with a pen reaches one
    // pixel past the rectangle. At a width of 578 the frame runs from x = 12 to x = 565, which
    // leaves 12 pixels on either side.
    painter.drawRect(pixmap.rect().adjusted(12, 12, -13, -13));
    const QColor finds(0x8A, 0x6E, 0x48);
    for (int i = 0; i < 5; ++i) {
        // Five shapes, 70 wide and 100 apart: the first starts at x = 50 and the last ends at 520,
        // inside the window's 578.
        const QRectF box(50 + i * 100, 190, 70, 130);
        QPainterPath path;
        path.moveTo(box.center().x(), box.top());
        // Two curves, down the right side and back up the left, close the outline at the top
        // centre.
        path.cubicTo(box.right(), box.top() + 30, box.right(), box.bottom() - 40, box.center().x(), box.bottom());
        path.cubicTo(box.left(), box.bottom() - 40, box.left(), box.top() + 30, box.center().x(), box.top());
        // Each shape is a little lighter than the one before, from 110 to 150 percent. Filling
        // before drawing keeps the outline on top.
        painter.fillPath(path, finds.lighter(110 + i * 10));
        painter.drawPath(path);
    }
    QFont font = painter.font();
    font.setPointSize(26);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(0, 50, size.width(), 60), Qt::AlignCenter, QStringLiteral("KorvaneEntry"));
    font.setPointSize(11);
    font.setBold(false);
    painter.setFont(font);
    painter.drawText(QRect(0, 110, size.width(), 30), Qt::AlignCenter, subtitle);
    return pixmap;
}

}  // namespace

int InterfaceLanguageFor(QLocale::Language language)
{
    // The table lists only Bokmal, so Nynorsk is sent to the same number, 5, by hand.
    if (language == QLocale::NorwegianNynorsk)
        return 5;
    // The position in the table plus one is the language number: German is at index 1 and gives 2.
    // A language that is not listed falls through to English.
    for (int i = 0; i < platform::kLanguageCount; ++i) {
        if (LanguageNumbers[i] == language)
            return i + 1;
    }
    return platform::kEnglish;
}

// The steps build on one another. The dialogs and the program starter must exist before
// MainCommands is made from them, and the menus before Retranslate and UpdateCommands, which work
// on their actions. The defs and the user registry are kept by reference and must outlive the
// window.
THauptFenster::THauptFenster(EnterKorvaneDefs& defs, platform::Registry& user, platform::Registry& machine,
                             QLocale::Language systemLanguage, QWidget* parent)
    : QMainWindow(parent), defs_(defs), user_(user), systemLanguage_(InterfaceLanguageFor(systemLanguage))
{
    setObjectName(QString::fromLatin1("HauptFenster"));
    setWindowFlags(Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    const QSize clientSize(578, 373);
    background_ = new QLabel(this);
    background_->setObjectName(QStringLiteral("abfImage1"));
    background_->setFixedSize(clientSize);
    setCentralWidget(background_);

    ownDialogs_ = std::make_unique<QtCommandDialogs>(this);
    dialogs_ = ownDialogs_.get();
    ownProgramDialogs_ = std::make_unique<QtProgramDialogs>(this);
    programDialogs_ = ownProgramDialogs_.get();
    startProgram_ = [](const std::string& program, const std::vector<std::string>& args) {
        platform::RunProgram(program, "", args, ProgramChoiceHint());
    };
    openUrl_ = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    showAbout_ = [this] {
        TAboutBox box(this);
        box.exec();
    };
    commands_ = std::make_unique<MainCommands>(defs_, *dialogs_, startProgram_);

    BuildMenu();
    // The language is set before the hook is added, so the first labelling comes from the direct
    // call to Retranslate.
    platform::SetActiveLanguage(systemLanguage_);
    core::SetVersionStrings();
    Retranslate();
    languageHook_ = platform::AddLanguageHook([this] { Retranslate(); });

    ReadStartupRegistry(user_, machine, defs_.settings, defs_.jobs);
    SetBaseFolders(defs_);
    UpdateCommands();
    // The menu bar's height is added to the picture's, so the picture keeps its full 373 pixels.
    // This comes after Retranslate because the bar's size hint depends on its titles.
    setFixedSize(clientSize.width(), clientSize.height() + menuBar()->sizeHint().height());
}

THauptFenster::~THauptFenster()
{
    // The hook's lambda holds this and must not run once the window is gone.
    platform::RemoveLanguageHook(languageHook_);
}

void THauptFenster::setDataEntryPort(DataEntryPort* port)
{
    // The port may be nullptr, which disables the two commands that need it. The window keeps the
    // bare pointer, so the port must stay alive until it is replaced or the window is gone.
    port_ = port;
    UpdateCommands();
}

void THauptFenster::setCommandDialogs(CommandDialogs* dialogs)
{
    // The pointer is dereferenced at once, so it must not be null, and the object has to live as
    // long as the window uses it. MainCommands is made anew because it was given the earlier
    // dialogs when it was constructed.
    dialogs_ = dialogs;
    commands_ = std::make_unique<MainCommands>(defs_, *dialogs_, startProgram_);
}

void THauptFenster::setProgramStarter(ProgramStarter starter)
{
    startProgram_ = std::move(starter);
    // Made anew for the same reason: the commands were constructed with the earlier starter.
    commands_ = std::make_unique<MainCommands>(defs_, *dialogs_, startProgram_);
}

void THauptFenster::setUrlOpener(std::function<void(const QUrl&)> opener)
{
    openUrl_ = std::move(opener);
}

void THauptFenster::setAboutBox(std::function<void()> showAbout)
{
    showAbout_ = std::move(showAbout);
}

void THauptFenster::setProgramDialogs(ProgramDialogs* dialogs)
{
    // Nothing is rebuilt here, since Options reads this pointer each time it opens the dialog. It
    // must not be null by then.
    programDialogs_ = dialogs;
}

void THauptFenster::setScansFolderView(std::function<void(const std::string&)> show)
{
    showScansFolder_ = std::move(show);
}

QAction* THauptFenster::action(const QString& name) const
{
    // An unknown name gives nullptr, so callers with a fixed name depend on BuildMenu having added
    // it.
    const auto found = actions_.find(name);
    return found == actions_.end() ? nullptr : found->second;
}

QAction* THauptFenster::AddAction(QMenu* menu, const char* name, void (THauptFenster::*handler)())
{
    // The caption stays empty until Retranslate fills it from the name.
    QAction* action = menu->addAction(QString());
    action->setObjectName(QString::fromLatin1(name));
    // A null handler leaves an entry that shows in the menu but is connected to nothing.
    if (handler)
        connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    actions_[QString::fromLatin1(name)] = action;
    return action;
}

void THauptFenster::BuildMenu()
{
    QMenu* file = menuBar()->addMenu(QString());
    menus_[QStringLiteral("File1")] = file;
    AddAction(file, "DataEntry1", &THauptFenster::DataEntry1Click);
    AddAction(file, "SelectFromHistory", &THauptFenster::SelectFromHistoryClick);
    AddAction(file, "NewExcelFile", &THauptFenster::NewExcelFileClick);
    file->addSeparator();
    AddAction(file, "EditExcelFile1", &THauptFenster::EditExcelFile1Click);
    AddAction(file, "EditThesaurus1", nullptr);  // has never done anything
    file->addSeparator();
    AddAction(file, "PlateLocation", &THauptFenster::PlateLocationClick);
    file->addSeparator();
    AddAction(file, "Exit1", &THauptFenster::Exit1Click);

    // Options sits directly on the menu bar without a menu of its own. AddAction needs a menu, so
    // the same steps are done by hand, including the entry in actions_ that Retranslate relies on.
    QAction* options = menuBar()->addAction(QString());
    options->setObjectName(QStringLiteral("Options"));
    connect(options, &QAction::triggered, this, [this] { Options(); });
    actions_[QStringLiteral("Options")] = options;

    QMenu* help = menuBar()->addMenu(QString());
    menus_[QStringLiteral("Help1")] = help;
    AddAction(help, "Contents1", &THauptFenster::Contents1Click);
    help->addSeparator();
    AddAction(help, "ListofBugfixes1", &THauptFenster::ListofBugfixes1Click);
    help->addSeparator();
    AddAction(help, "CheckforUpdates1", &THauptFenster::CheckforUpdates1Click);
    help->addSeparator();
    AddAction(help, "About1", &THauptFenster::About1Click);
}

void THauptFenster::Retranslate()
{
    setWindowTitle(QString::fromStdString(MainWindowCaption(platform::Tr(Form, "IDS_3"))));
    // The subtitle is painted into the picture, so a change of language has to draw the whole
    // background again.
    background_->setPixmap(Background(background_->size(), Text("Subtitle")));
    for (const auto& [name, menu] : menus_)
        menu->setTitle(Text(name.toStdString()));
    for (const auto& [name, action] : actions_)
        action->setText(Text(name.toStdString()));
}

void THauptFenster::UpdateCommands()
{
    // The actions are used without a null check, so BuildMenu must have run before this.
    action(QStringLiteral("DataEntry1"))->setEnabled(port_ != nullptr);
    action(QStringLiteral("NewExcelFile"))->setEnabled(port_ != nullptr);
}

void THauptFenster::DataEntry1Click()
{
    if (port_)
        commands_->DataEntry(*port_);
    // Checked after the command has returned, since the window may have been closed while it was
    // running.
    EndWhenClosed();
}

void THauptFenster::EndWhenClosed()
{
    // closed_ is set in closeEvent and not reset here, so a close during a data entry command ends
    // the application as soon as that command is finished.
    if (closed_)
        QCoreApplication::quit();
}

void THauptFenster::SelectFromHistoryClick()
{
    TSelectDataSet dialog(defs_.jobs, this);
    // Set before FillJobGrid, so the view is in place when that call runs. The dialog lives only
    // for this click.
    dialog.setScansFolderView(showScansFolder_);
    dialog.FillJobGrid();
}

void THauptFenster::NewExcelFileClick()
{
    if (port_)
        commands_->NewExcelFile(*port_);
    EndWhenClosed();
}

void THauptFenster::EditExcelFile1Click()
{
    commands_->EditExcelFile();
}

void THauptFenster::PlateLocationClick()
{
    commands_->ChooseScanFile();
}

void THauptFenster::Options()
{
    // The dialog gets the settings by reference, so a program chosen there is in defs_.settings
    // without a copy back.
    TKEConfig config(defs_.settings, user_, *programDialogs_, this);
    config.exec();
}

void THauptFenster::Contents1Click()
{
    // The choice follows the language found at start, not the active one, so switching the
    // language in the configuration dialog leaves the help file the same.
    const std::string file = HelpFileForLanguage(defs_.folders.HelpFile, systemLanguage_ == platform::kGerman);
    // The desktop's handler says nothing about a file that is not there.
    if (!QFileInfo(QString::fromStdString(file)).isFile()) {
        core::ShowMessage(Text("HelpFileMissing").arg(QString::fromStdString(file)).toStdString());
        return;
    }
    openUrl_(QUrl::fromLocalFile(QString::fromStdString(file)));
}

void THauptFenster::ListofBugfixes1Click()
{
    commands_->ShowUpdateNotes();
}

void THauptFenster::CheckforUpdates1Click()
{
    {
        // The inner block ends the life of the form and the registry object before close() can run
        // below.
        platform::Registry machine(platform::RootKey::HKEY_LOCAL_MACHINE);
        TWebUpdateForm1 form(machine, this);
        form.exec();
    }
    // The user chose to restart into the new version: the program ends the
    // normal way, writing its settings, and then starts it.
    if (update::PendingRestart())
        close();
}

void THauptFenster::About1Click()
{
    showAbout_();
}

void THauptFenster::Exit1Click()
{
    close();
}

void THauptFenster::closeEvent(QCloseEvent* event)
{
    // Exit, a pending restart and the window's own close button all come through here, so the exit
    // writes have this one place. They run before the port gets its exit flag.
    RunExitWrites(WritesOnClose(defs_, user_));
    if (port_)
        port_->SetWatcherExitFlag(true);
    // Tells EndWhenClosed, which may run after this event, that the window is already closed.
    closed_ = true;
    event->accept();
}

}  // namespace entry
