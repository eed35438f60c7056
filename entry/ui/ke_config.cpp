/*
 * Builds a dialog with three tabs once, in the constructor, and relabels it through Retranslate
 * whenever the language hook runs. Widgets find their captions by id: a page's object name, or a
 * key of captioned_, is also the id looked up under the form name. The program buttons hand the
 * settings and the registry to a chooser function and then refill their edit from the settings,
 * while the radio buttons switch the language of the whole interface.
 */
#include "entry/ui/ke_config.h"

#include "platform/translation.h"
#include "platform/widgets/window_fit.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace entry {
namespace {

constexpr std::string_view Form = "TKEConfig";

// Each entry holds an id, the English wording and the German wording. The ids must match the page
// names and the captioned_ keys used below, or Retranslate looks up a text that is not in this
// table.
constexpr platform::FormText Texts[] = {
    {"TKEConfig", "KorvaneEntry Configuration", "KorvaneEntry Konfiguration"},
    {"Helpers", "Helpers", "Hilfsprogramme"},
    {"Language", "Language", "Sprache"},
    {"Options", "Options", "Optionen"},
    {"CloseButton", "Close", "Schließen"},
    {"BrowserLabel", "ImageBrowser:", "Bildbetrachter:"},
    {"PaintShopLabel", "Paintshop Program:", "Grafikprogramm:"},
    {"EditorLabel", "Editor:", "Editor:"},
    {"ExcelLabel", "Excel:", "Excel:"},
    {"RadioEnglish", "English", "Englisch"},
    {"RadioGerman", "German", "Deutsch"},
    {"RadioDutch", "Dutch", "Niederländisch"},
    {"RadioSwedish", "Swedish", "Schwedisch"},
    {"RadioNorwegian", "Norwegian", "Norwegisch"},
    {"RadioFrench", "French", "Französisch"},
    {"RadioItalian", "Italian", "Italienisch"},
    {"RadioPortuguese", "Portuguese", "Portugiesisch"},
    {"RadioRomanian", "Romanian", "Rumänisch"},
    {"RadioSpanish", "Spanish", "Spanisch"},
    {"RadioGreek", "Greek", "Griechisch"},
    {"RadioHungarian", "Hungarian", "Ungarisch"},
    {"RadioFinnish", "Finnish", "Finnisch"},
    {"RadioRussian", "Russian", "Russisch"},
    {"RadioPolish", "Polish", "Polnisch"},
    {"RadioChinese", "Chinese", "Chinesisch"},
    {"RadioJapanese", "Japanese", "Japanisch"},
    {"RadioKorean", "Korean", "Koreanisch"},
    {"RadioArabic", "Arabic", "Arabisch"},
    {"RadioTurkish", "Turkish", "Türkisch"},
};
const platform::FormTextsAtStart TextsAtStart{Form, Texts};

// The radio buttons in the order of the language numbers 1..20.
constexpr const char* LanguageButtons[platform::kLanguageCount] = {
    "RadioEnglish",  "RadioGerman",     "RadioDutch",   "RadioSwedish",   "RadioNorwegian",
    "RadioFrench",   "RadioItalian",    "RadioPortuguese", "RadioRomanian", "RadioSpanish",
    "RadioGreek",    "RadioHungarian",  "RadioFinnish", "RadioRussian",   "RadioPolish",
    "RadioChinese",  "RadioJapanese",   "RadioKorean",  "RadioArabic",    "RadioTurkish",
};

QString Text(std::string_view id)
{
    return QString::fromStdString(platform::Tr(Form, id));
}

}  // namespace

// The order of the steps matters. Retranslate reads the pages, the close button and captioned_, so
// it follows both Build calls, and FormCreate writes to the edits that BuildHelpers made. The
// settings, registry and dialogs are kept as references and must outlive this object.
TKEConfig::TKEConfig(Settings& settings, platform::Registry& user, ProgramDialogs& dialogs, QWidget* parent)
    : QDialog(parent), settings_(settings), user_(user), dialogs_(dialogs)
{
    setObjectName(QStringLiteral("KEConfig"));
    platform::ResizeWithinScreen(*this, QSize(621, 393));
    auto* layout = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(pages_);
    for (const char* name : {"Helpers", "Language", "Options"}) {
        auto* page = new QWidget(pages_);
        page->setObjectName(QString::fromLatin1(name));
        // The tab gets its caption later, when Retranslate looks it up by the page's object name.
        pages_->addTab(page, QString());
    }
    // Each choice is stored as it is made; the dialog has only to be closed.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->setObjectName(QStringLiteral("CloseButtons"));
    layout->addWidget(buttons);
    // Qt gives the Close button the reject role, so a click arrives as rejected and not as
    // accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    BuildHelpers(pages_->widget(0));
    BuildLanguages(pages_->widget(1));
    Retranslate();
    // The hook's lambda holds this, so the returned id is kept for the destructor.
    languageHook_ = platform::AddLanguageHook([this] { Retranslate(); });
    FormCreate();
}

TKEConfig::~TKEConfig()
{
    // Without this, the next language change would call Retranslate on a destroyed dialog.
    platform::RemoveLanguageHook(languageHook_);
}

void TKEConfig::BuildHelpers(QWidget* page)
{
    auto* grid = new QGridLayout(page);
    // One program's line: the object names of its three widgets, the member that receives the
    // edit, and the click handler. Another program needs a row here, a text for its label and a
    // line in FormCreate.
    struct Row {
        const char* label;
        const char* edit;
        const char* button;
        QLineEdit** field;
        void (TKEConfig::*click)();
    };
    const Row rows[] = {
        {"BrowserLabel", "BrowserEdit", "ImageBrowserButton", &browserEdit_, &TKEConfig::ImageBrowserButtonClick},
        {"PaintShopLabel", "PaintShopEdit", "PaintshopButton", &paintShopEdit_, &TKEConfig::PaintshopButtonClick},
        {"EditorLabel", "EditorEdit", "EditButton", &editorEdit_, &TKEConfig::EditButtonClick},
        {"ExcelLabel", "ExcelEdit", "ExcelButton", &excelEdit_, &TKEConfig::ExcelButtonClick},
    };
    int line = 0;
    for (const Row& row : rows) {
        auto* label = new QLabel(page);
        label->setObjectName(QString::fromLatin1(row.label));
        captioned_[row.label] = label;
        // The path is shown only; a program is taken only through its chooser.
        auto* edit = new QLineEdit(page);
        edit->setObjectName(QString::fromLatin1(row.edit));
        edit->setReadOnly(true);
        *row.field = edit;
        auto* button = new QPushButton(QStringLiteral("...."), page);
        button->setObjectName(QString::fromLatin1(row.button));
        // The handler pointer is copied into the lambda, because rows is gone when this function
        // returns and the click comes later.
        connect(button, &QPushButton::clicked, this, [this, click = row.click] { (this->*click)(); });
        grid->addWidget(label, line, 0);
        grid->addWidget(edit, line, 1);
        grid->addWidget(button, line, 2);
        ++line;
    }
    // After four programs line is 4, the first empty row. Its stretch takes the spare height, so
    // the rows above stay together at the top.
    grid->setRowStretch(line, 1);
    grid->setColumnStretch(1, 1);
}

void TKEConfig::BuildLanguages(QWidget* page)
{
    auto* grid = new QGridLayout(page);
    // Twenty languages make 10 per column, filled downwards: Finnish is number 13, so i is 12 and
    // its button goes to row 2 of column 1.
    constexpr int PerColumn = platform::kLanguageCount / 2;
    for (int i = 0; i < platform::kLanguageCount; ++i) {
        const int language = i + 1;
        auto* button = new QRadioButton(page);
        button->setObjectName(QString::fromLatin1(LanguageButtons[i]));
        button->setProperty("Tag", language);
        button->setChecked(language == platform::ActiveLanguage());
        captioned_[LanguageButtons[i]] = button;
        // A click emits this signal but setChecked does not, so checking a button above or in
        // ChangeLanguage starts no further language change.
        connect(button, &QRadioButton::clicked, this, [this, language] { ChangeLanguage(language); });
        grid->addWidget(button, i % PerColumn, i / PerColumn);
    }
}

void TKEConfig::Retranslate()
{
    setWindowTitle(Text("TKEConfig"));
    if (auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("CloseButtons")))
        buttons->button(QDialogButtonBox::Close)->setText(Text("CloseButton"));
    for (int i = 0; i < pages_->count(); ++i)
        pages_->setTabText(i, Text(pages_->widget(i)->objectName().toStdString()));
    // The map holds labels and radio buttons as plain QWidget pointers, which have no setText, so
    // the cast finds the kind of each one.
    for (const auto& [id, widget] : captioned_) {
        if (auto* label = qobject_cast<QLabel*>(widget))
            label->setText(Text(id));
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            button->setText(Text(id));
    }
}

void TKEConfig::FormCreate()
{
    // The edits are filled from the settings alone, so this can be called again whenever the
    // settings have changed.
    browserEdit_->setText(QString::fromStdString(settings_.BrowserProgrammPath));
    paintShopEdit_->setText(QString::fromStdString(settings_.GraphicsProgrammPath));
    editorEdit_->setText(QString::fromStdString(settings_.EditorProgrammPath));
    excelEdit_->setText(QString::fromStdString(settings_.ExcelProgrammPath));
}

void TKEConfig::ImageBrowserButtonClick()
{
    // The chooser's result is not looked at here: the edit is read back from the setting, whatever
    // the chooser did. The other three buttons work the same way.
    ConfigChooseBrowser(settings_, user_, dialogs_);
    browserEdit_->setText(QString::fromStdString(settings_.BrowserProgrammPath));
}

void TKEConfig::PaintshopButtonClick()
{
    ConfigChoosePaintProgram(settings_, user_, dialogs_);
    paintShopEdit_->setText(QString::fromStdString(settings_.GraphicsProgrammPath));
}

void TKEConfig::EditButtonClick()
{
    ConfigChooseEditor(settings_, user_, dialogs_);
    editorEdit_->setText(QString::fromStdString(settings_.EditorProgrammPath));
}

void TKEConfig::ExcelButtonClick()
{
    ConfigChooseExcel(settings_, user_, dialogs_);
    excelEdit_->setText(QString::fromStdString(settings_.ExcelProgrammPath));
}

void TKEConfig::ChangeLanguage(int language)
{
    platform::SetActiveLanguage(platform::kEnglish);
    platform::SetActiveLanguage(language);
    // The table index is language - 1, so 1 gives RadioEnglish and 20 gives RadioTurkish; other
    // numbers have no button to check. After a click the button is already checked, so the step
    // below counts for calls from code.
    if (language < 1 || language > platform::kLanguageCount)
        return;
    if (auto* button = findChild<QRadioButton*>(QString::fromLatin1(LanguageButtons[language - 1])))
        button->setChecked(true);
}

}  // namespace entry
