/*
 * Runs the updater window: a button starts a check, and WebUpdate1 reports back through callbacks
 * that show status and progress, let the user choose files and ask before a restart. Button1Click
 * prepares the request and the flags, then calls DoUpdate with the other buttons locked. While
 * WebUpdate1 is busy, Cancel, Escape and closing the window all lead to CancelButtonClick, and a
 * wish to close is put off until DoUpdate has returned.
 */
#include "entry/ui/web_update_form.h"

#include "core/messages.h"
#include "entry/ui/update_dialogs.h"
#include "platform/translation.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>
#include <climits>

namespace entry {
namespace {

constexpr std::string_view Form = "TWebUpdateForm1";

constexpr platform::FormText Texts[] = {
    {"Caption", "Updater for KorvaneEntry", "Aktualisierung von KorvaneEntry"},
    {"Label1", "Web update download progress", "Fortschritt des Herunterladens"},
    {"Button1", "Check for Updates", "Nach Updates suchen"},
    {"Button2", "Set proxy info", "Proxy einstellen"},
    {"Button3", "Exit", "Beenden"},
    {"CancelButton", "Cancel", "Abbrechen"},
    {"IDS_12", "No new version available", "Keine neue Version verfügbar"},
    {"IDS_13", "Update discontinued", "Aktualisierung abgebrochen"},
    {"IDS_14", "Shutting down application to update executable files ?",
     "Programm beenden, um die Programmdateien zu aktualisieren?"},
};
const platform::FormTextsAtStart TextsAtStart{Form, Texts};

// The registry keys of the development tools whose codes the post data
// names. None of these tools exists on this system, so no key is named and
// the "&DEV=" field stays empty.
const std::array<std::string, 8> DevelopmentToolKeys{};

QString Text(std::string_view id)
{
    return QString::fromStdString(platform::Tr(Form, id));
}

}  // namespace

// basePostData_ keeps the post data as it stands before the first check. Members are initialised
// in declaration order, so WebUpdate1 has to be declared ahead of it in the class.
TWebUpdateForm1::TWebUpdateForm1(platform::Registry& machine, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), machine_(machine),
      basePostData_(WebUpdate1.postData)
{
    auto* picture = new QLabel(this);
    picture->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(48, 48));
    Label1 = new QLabel(this);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setValue(0);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    Button1 = new QPushButton(this);
    Button2 = new QPushButton(this);
    Button3 = new QPushButton(this);
    CancelButton = new QPushButton(this);
    CancelButton->setEnabled(false);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });

    auto* top = new QHBoxLayout;
    top->addWidget(picture);
    auto* progress = new QVBoxLayout;
    progress->addWidget(Label1);
    progress->addWidget(ProgressBar1);
    top->addLayout(progress, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {Button1, Button2, CancelButton, Button3})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->addWidget(StatusBar1);
    setMinimumWidth(480);

    WebUpdate1.OnStatus = [this](const std::string& text, int code) { WebUpdate1Status(text, code); };
    WebUpdate1.OnFileProgress = [this](const std::string& file, qint64 size, qint64 position) {
        WebUpdate1FileProgress(file, size, position);
    };
    WebUpdate1.OnGetFileList = [this](std::vector<std::string>& files) { WebUpdate1GetFileList(files); };
    WebUpdate1.OnAppRestart = [this](bool& allow) { WebUpdate1AppRestart(allow); };
    WebUpdate1.OnAppDoClose = [this] { WebUpdate1AppDoClose(); };

    // The label and buttons were made without captions; this call fills them, and the hook repeats
    // it for a new language.
    Retranslate();
    languageHook_ = platform::AddLanguageHook([this] { Retranslate(); });
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// The hook's lambda holds this, so it must be removed here; a later language change would
// otherwise call into a destroyed window.
TWebUpdateForm1::~TWebUpdateForm1()
{
    platform::RemoveLanguageHook(languageHook_);
}

void TWebUpdateForm1::Retranslate()
{
    setWindowTitle(Text("Caption"));
    Label1->setText(Text("Label1"));
    Button1->setText(Text("Button1"));
    Button2->setText(Text("Button2"));
    Button3->setText(Text("Button3"));
    CancelButton->setText(Text("CancelButton"));
}

void TWebUpdateForm1::SetRunning(bool running)
{
    for (QPushButton* button : {Button1, Button2, Button3})
        button->setEnabled(!running);
    CancelButton->setEnabled(running);
}

void TWebUpdateForm1::Button1Click()
{
    WebUpdate1.settings = update::ReadUpdateSettings(machine_);
    // Built anew from the base at each press, so a second check sends the
    // fields once.
    WebUpdate1.postData = update::ComposePostData(basePostData_, update::UpdateTimeText(WebUpdate1.clock()),
                                                  update::SystemVersionText(),
                                                  update::DevelopmentToolText(machine_, DevelopmentToolKeys));
    ProgressBar1->setValue(0);
    // Both flags may be left from an earlier run. A stale cancelled_ would suppress the message
    // about a discontinued update, and a stale closeAfterRun_ would close the window after this
    // check.
    cancelled_ = false;
    closeAfterRun_ = false;
    SetRunning(true);
    WebUpdate1.DoUpdate();
    SetRunning(false);
    if (closeAfterRun_)
        close();
}

// The fields start with the proxy in use. Ok replaces all three values together, emptied fields
// included; Cancel leaves them as they were.
void TWebUpdateForm1::Button2Click()
{
    Tproxy proxy(this);
    proxy.Edit1->setText(WebUpdate1.proxy.server);
    proxy.Edit2->setText(WebUpdate1.proxy.user);
    proxy.Edit3->setText(WebUpdate1.proxy.password);
    if (proxy.exec() == QDialog::Accepted)
        WebUpdate1.proxy = {proxy.Edit1->text(), proxy.Edit2->text(), proxy.Edit3->text()};
}

void TWebUpdateForm1::Button3Click()
{
    close();
}

void TWebUpdateForm1::CancelButtonClick()
{
    if (!WebUpdate1.Busy())
        return;
    // Set ahead of Cancel(), so that a discontinued status reported from inside that call already
    // finds it and opens no message.
    cancelled_ = true;
    WebUpdate1.Cancel();
}

void TWebUpdateForm1::WebUpdate1Status(const std::string& text, int code)
{
    StatusBar1->showMessage(QString::fromStdString(text));
    if (code == update::StatusNoNewVersion)
        core::ShowMessageDialog(platform::Tr(Form, "IDS_12"), core::DialogType::Information, {core::DialogButton::OK});
    else if (code == update::StatusDiscontinued && !cancelled_)
        core::ShowMessageDialog(text + "\n" + platform::Tr(Form, "IDS_13"), core::DialogType::Information,
                                {core::DialogButton::OK});
}

// Size and position are divided by the same step, which is 1 below INT_MAX, so the bar then counts
// bytes. For 5,000,000,000 bytes the division gives 2, step becomes 3 and the maximum
// 1,666,666,666, which fits an int. With size 0 the maximum is 0, which Qt shows as a busy bar.
void TWebUpdateForm1::WebUpdate1FileProgress(const std::string&, qint64 size, qint64 position)
{
    // The bar counts in ints; a file beyond that is shown in coarser steps.
    const qint64 step = size / INT_MAX + 1;
    ProgressBar1->setMaximum(int(size / step));
    ProgressBar1->setValue(int(position / step));
}

// A refused file is emptied, not erased, so the vector keeps its length and order. With three
// files and the second unticked, only files[1] becomes empty; leaving the dialog by Cancel empties
// all three.
void TWebUpdateForm1::WebUpdate1GetFileList(std::vector<std::string>& files)
{
    Tselcomp selection(this);
    selection.SetFiles(files);
    const bool accepted = selection.exec() == QDialog::Accepted;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!accepted || !selection.Checked(int(i)))
            files[i].clear();
    }
}

void TWebUpdateForm1::WebUpdate1AppRestart(bool& allow)
{
    // Written whatever the answer, so the value on entry does not matter; only Yes gives true.
    allow = core::ShowMessageDialog(platform::Tr(Form, "IDS_14"), core::DialogType::Confirmation,
                                    {core::DialogButton::No, core::DialogButton::Yes}) == core::DialogButton::Yes;
}

// done() goes past the busy checks in reject and closeEvent, which would hold the window open
// during a run, and ends it with Accepted where an ordinary close gives Rejected.
void TWebUpdateForm1::WebUpdate1AppDoClose()
{
    done(QDialog::Accepted);
}

// Escape arrives here, and so does QDialog::closeEvent for an idle window. During a run it only
// cancels, and the window stays open.
void TWebUpdateForm1::reject()
{
    if (WebUpdate1.Busy())
        CancelButtonClick();
    else
        QDialog::reject();
}

void TWebUpdateForm1::closeEvent(QCloseEvent* event)
{
    if (!WebUpdate1.Busy())
        return QDialog::closeEvent(event);
    // Read by Button1Click once DoUpdate has returned; until then the event is refused, so the
    // window stays up while the run winds down.
    closeAfterRun_ = true;
    CancelButtonClick();
    event->ignore();
}

}  // namespace entry
