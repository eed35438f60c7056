/*
 * Builds the about box and keeps its texts in the current language. The constructor lays out the
 * widgets without texts, then Retranslate fills them from the form's table and runs again through
 * a language hook whenever that is called. The box also filters the events of the panel and the
 * two links: mouse moves set the link colours, and a left button release hands the address to the
 * opener.
 */
#include "entry/ui/about_box.h"

#include "core/version_strings.h"
#include "platform/translation.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace entry {
namespace {

// The key under which the texts are registered and looked up again; both uses must agree.
constexpr std::string_view Form = "TAboutBox";

// Each row holds the id, the English text and the German text. The ids are the ones Retranslate
// and VersionLine ask for.
constexpr platform::FormText Texts[] = {
    {"Caption", "About KorvaneEntry", "Über KorvaneEntry"},
    {"IDS_0", "KorvaneEntry ", "KorvaneEntry "},
    {"ProductName", "KorvaneEntry. Enter Data into Image Database Korvane",
     "KorvaneEntry. Dateneingabe in die Bilddatenbank Korvane"},
    {"URLlbl", "Visit the Korvane web site", "Besuchen Sie die Korvane-Website"},
    {"Label2", "Write to the author", "Schreiben Sie dem Autor"},
    {"OKButton", "Ok", "Ok"},
};
// Constructed during static initialization, so the table is handed over before a box can ask for
// its texts.
const platform::FormTextsAtStart TextsAtStart{Form, Texts};

// One element for each line of the memo. These lines are not in the table above, so they stay
// English in either language.
constexpr const char* Description[] = {
    "KorvaneEntry is a DataEntry program ", "for Image Database Korvane, ", "designated for the Archaeologist. ",
    "With our suite consisting of ",        "KorvaneEntry, ",               "KorvaneEntryBrowser and ",
    "Korvane it is possible to make ",      "typology as transparent and easy as ", "ever possible. Given typology,  ",
    "evaluation of chronology and ",        "horizontal stratigraphy is at your ",  "fingertips....",
};

QString Text(std::string_view id)
{
    return QString::fromStdString(platform::Tr(Form, id));
}

}  // namespace

TAboutBox::TAboutBox(QWidget* parent, UrlOpener opener)
    : QDialog(parent, Qt::Tool), opener_(std::move(opener))
{
    // An opener passed in takes the place of the desktop's handler, so a caller can receive the
    // address without a browser or mail program starting.
    if (!opener_)
        opener_ = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    setFixedSize(328, 471);

    panel_ = new QFrame(this);
    panel_->setFrameShape(QFrame::Panel);
    panel_->setFrameShadow(QFrame::Raised);
    // Without tracking, move events would come only while a button is held down, and the links
    // would not turn blue again.
    panel_->setMouseTracking(true);
    panel_->installEventFilter(this);

    auto* icon = new QLabel(panel_);
    icon->setPixmap(style()->standardIcon(QStyle::SP_FileDialogInfoView).pixmap(32, 32));
    productName_ = new QLabel(panel_);
    productName_->setWordWrap(true);
    version_ = new QLabel(panel_);

    auto* memo = new QPlainTextEdit(panel_);
    QStringList lines;
    for (const char* line : Description)
        lines.append(QString::fromLatin1(line));
    memo->setPlainText(lines.join(QLatin1Char('\n')));
    memo->setReadOnly(true);
    memo->setEnabled(false);
    QPalette memoPalette = memo->palette();
    // The memo is disabled, so the Disabled group needs the colours too; otherwise the style would
    // show it greyed.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        memoPalette.setColor(group, QPalette::Base, Qt::yellow);
        memoPalette.setColor(group, QPalette::Text, Qt::black);
    }
    memo->setPalette(memoPalette);

    urlLabel_ = new QLabel(panel_);
    mailLabel_ = new QLabel(panel_);
    for (QLabel* link : {urlLabel_, mailLabel_}) {
        link->setCursor(Qt::PointingHandCursor);
        link->setMouseTracking(true);
        link->installEventFilter(this);
        SetLinkColour(link, Qt::blue);
    }

    auto* panelLayout = new QVBoxLayout(panel_);
    panelLayout->addWidget(icon);
    panelLayout->addWidget(productName_);
    panelLayout->addWidget(version_);
    panelLayout->addWidget(memo, 1);
    panelLayout->addWidget(urlLabel_);
    panelLayout->addWidget(mailLabel_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel_, 1);
    layout->addWidget(buttons);

    // Comes after all labels and the button box exist, as it sets the text of each.
    Retranslate();
    // The hook captures this box, so its number is kept for the destructor to remove it.
    languageHook_ = platform::AddLanguageHook([this] { Retranslate(); });

    // Centres the box in the area left free by panels and task bars. With an area of 1920 by 1040
    // at the origin, the centre (959, 519) minus the box's own (163, 235) gives (796, 284).
    // Without a screen the position is left alone.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TAboutBox::~TAboutBox()
{
    // A language change after this point would otherwise call Retranslate on a destroyed box.
    platform::RemoveLanguageHook(languageHook_);
}

QString TAboutBox::VersionLine()
{
    // Reads the version strings at the time of the call, so they must have been set before. The
    // space after the program's name is part of the text IDS_0.
    return Text("IDS_0") + QString::fromStdString(core::VersionText) + QStringLiteral(" Beta,  Build:") +
           QString::fromStdString(core::BuildText);
}

void TAboutBox::Retranslate()
{
    setWindowTitle(Text("Caption"));
    productName_->setText(Text("ProductName"));
    version_->setText(VersionLine());
    urlLabel_->setText(Text("URLlbl"));
    mailLabel_->setText(Text("Label2"));
    // Replaces the label that Qt gives its standard button, which does not come from the form's
    // table.
    if (auto* box = findChild<QDialogButtonBox*>())
        box->button(QDialogButtonBox::Ok)->setText(Text("OKButton"));
}

void TAboutBox::SetLinkColour(QLabel* label, Qt::GlobalColor colour)
{
    // Changes a copy of the label's palette, so its other colours stay as they are.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// Sees the events of the panel and the links before they do. A move over a link reddens that link,
// and a move over the panel turns both blue.
bool TAboutBox::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove) {
        if (watched == panel_) {
            SetLinkColour(urlLabel_, Qt::blue);
            SetLinkColour(mailLabel_, Qt::blue);
        } else if (watched == urlLabel_ || watched == mailLabel_) {
            SetLinkColour(static_cast<QLabel*>(watched), Qt::red);
            return true;  // not on to the panel, which would turn it blue again
        }
    } else if (event->type() == QEvent::MouseButtonRelease) {
        // The links act on the release of the left button; other buttons are ignored, and the
        // event goes on to the base class in either case.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && watched == urlLabel_)
            opener_(QUrl(QString::fromLatin1(AboutWebSite)));
        else if (mouse->button() == Qt::LeftButton && watched == mailLabel_)
            opener_(QUrl(QString::fromLatin1(AboutMail)));
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace entry
