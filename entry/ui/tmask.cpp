#include "entry/ui/tmask.h"

#include "core/messages.h"
#include "entry/mask/edit_mode.h"
#include "entry/mask/mask_texts.h"
#include "entry/ui/browse_korvane.h"
#include "entry/ui/mask_captions.h"
#include "entry/ui/row_keeping_handler.h"
#include "entry/ui/mask_wiring.h"
#include "entry/ui/path_panel.h"
#include "entry/ui/tmask_edit_mode.h"
#include "platform/translation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <ctime>
#include <utility>
#include <exception>
#include <span>
#include <vector>

// The resources of a static library are linked in only when named.
static void InitMaskResources()
{
    Q_INIT_RESOURCE(mask_resources);
}

namespace entry {

namespace {

// Placeholder of a row whose picture is missing: a picture of our own.
const char* const PlaceholderResource = ":/korvane/Fehler.gif";

// The lines kept in the second status bar for what a picture operation does
// next: its longest sentence, in either language, at 1366 x 768.
constexpr int SentenceLines = 4;

// The controls shown only in edit mode, and those only administrators see.
constexpr const char* EditModeControls[] = {
    "SortBy", "SortedByLabel", "SortiertNach", "ZitatButton", "KomplexButton", "DateTimeButton", "BearbeiterButton",
    "EditImageGroupBox", "FirstButton", "BackButton", "LastButton", "ForeButton", "GotoButton", "RecordEdit",
    "DelButton", "GoLastItem", "GoNextItem", "SucheGroupBox"};
constexpr const char* AdministrationControls[] = {"Administration", "GoLastError", "GoNextError", "DeleteDoubles",
                                                  "ImageErrors", "RenameCulture", "DataErrors"};

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

void SetTextOf(QWidget* widget, const std::string& text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->setText(Q(text));
    else if (auto* combo = qobject_cast<QComboBox*>(widget))
        combo->setCurrentText(Q(text));
}

}  // namespace

std::tm TMask::LocalTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

TMask::TMask(EnterKorvaneDefs& defs, TXLSForm& form, QWidget* parent, MaskController::Clock clock)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint),
      defs_(defs), form_(form)
{
    InitMaskResources();
    setObjectName("TMask");
    BuildForm();
    Relabel();
    languageHook_ = platform::AddLanguageHook([this] { Relabel(); });
    controller_ = std::make_unique<MaskController>(defs_, form_, *this, std::move(clock));
    controller_->SetStepLog(PictureLog());
    wiring_ = new MaskWiring(*this);
    wiring_->FillAllLists();
    editMode_ = std::make_unique<TMaskEditMode>(*this, defs_, form_, *controller_);
    form_.SetObserver(&observer_);
    connect(qobject_cast<QPushButton*>(Control("BrowseKomplex")), &QPushButton::clicked, this, [this] {
        if (!busy_)
            RunHandler([this] { BrowseKomplexClick(); });
    });
    connect(qobject_cast<QPushButton*>(Control("BrowseTemp")), &QPushButton::clicked, this, [this] {
        if (!busy_)
            RunHandler([this] { BrowseTemp1(); });
    });
}

TMask::~TMask()
{
    delete browser_;
    rowKeeping_.reset();
    form_.SetObserver(nullptr);
    platform::RemoveLanguageHook(languageHook_);
    editMode_.reset();
    delete wiring_;
    controller_.reset();
}

EditModeController& TMask::EditMode()
{
    return editMode_->Controller();
}

TBrowseKorvane1& TMask::Browser()
{
    if (browser_ == nullptr) {
        browser_ = new TBrowseKorvane1(defs_, editMode_->PictureTrash(), this);
        browser_->Operations().SetMask([this] { return controller_->UnsavedRowPicture(); },
                                       [this] { EditMode().ReloadShownRow(); });
        // The rows of the workbook the form holds open follow the pictures.
        rowKeeping_ = std::make_unique<RowKeepingHandler>(defs_, form_, editMode_->PictureTrash(), browser_->Files());
        rowKeeping_->SetBusyRows([this](std::uint32_t row) { return row == controller_->UnsavedRow(); });
        browser_->SetRowKeeping(rowKeeping_.get());
        browser_->SetWorkbookRows([this] { return rowKeeping_->ReadRows(); }, [this] { return form_.SaveExcelFile(); });
    }
    return *browser_;
}

void TMask::BrowseKomplexClick()
{
    const std::string folder = controller_->BrowseKomplexClick(ReadFields());
    Browser().BrowseFolder(Q(folder));
    browser_->show();
    browser_->raise();
}

void TMask::BrowseTemp1()
{
    Browser().BrowseFolder(Q(controller_->BrowseTemp1()));
    browser_->show();
    browser_->raise();
}

void TMask::done(int result)
{
    // Data entry ends: the browser closes with it. Between two records the
    // mask closes and opens again, and the browser stays.
    if (browser_ != nullptr && controller_->State().MaskResult != MaskResultAgain)
        browser_->close();
    QDialog::done(result);
}

void TMask::UseTrash(Trash& trash)
{
    editMode_->UseTrash(trash);
}

void TMask::UseCommandDialogs(CommandDialogs& dialogs)
{
    editMode_->UseCommandDialogs(dialogs);
}

template <typename T>
T* TMask::Make(const char* name, QWidget* parent)
{
    auto* widget = new T(parent);
    widget->setObjectName(name);
    controls_[name] = widget;
    if (auto* button = qobject_cast<QPushButton*>(widget))
        button->setAutoDefault(false);
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        combo->setEditable(true);
        // The width of a list does not follow its entries, so a long site
        // name never widens the mask.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(6);
    }
    return widget;
}

void TMask::BuildForm()
{
    // The fields on the left, the picture on the right. The groups sit side by
    // side so that the mask fits a 1366 x 768 screen in both modes; the
    // controls of edit mode keep their place while hidden, so switching modes
    // moves nothing.
    auto* outer = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    outer->addLayout(left, 3);
    outer->addLayout(right, 2);

    // A labelled field in a grid.
    const auto field = [this](QGridLayout* grid, int row, int column, QWidget* widget) {
        auto* label = new QLabel(widget->parentWidget());
        label->setObjectName(QString("Label.") + widget->objectName());
        label->setBuddy(widget);
        grid->addWidget(label, row, column);
        grid->addWidget(widget, row, column + 1);
    };

    // Record identity and culture, and the site.
    auto* identityRow = new QHBoxLayout;
    left->addLayout(identityRow);
    auto* identity = new QGridLayout;
    identityRow->addLayout(identity, 1);
    QWidget* host = this;
    for (const char* name : {"LfdNrEdit", "GesamtEdit", "SortIndexEdit"})
        Make<QLineEdit>(name, host)->setEnabled(false);
    field(identity, 0, 0, Control("LfdNrEdit"));
    field(identity, 0, 2, Control("GesamtEdit"));
    field(identity, 0, 4, Control("SortIndexEdit"));
    field(identity, 1, 0, Make<QComboBox>("CultureComboBox", host));
    field(identity, 1, 2, Make<QLineEdit>("ThesaurusEdit", host));
    qobject_cast<QLineEdit*>(Control("ThesaurusEdit"))->setReadOnly(true);
    field(identity, 2, 0, Make<QComboBox>("LandComboBox", host));
    field(identity, 2, 2, Make<QComboBox>("RegionComboBox", host));
    field(identity, 2, 4, Make<QComboBox>("SiteTypeComboBox", host));

    auto* site = Make<QGroupBox>("FundortGroupBox", host);
    auto* siteGrid = new QGridLayout(site);
    siteGrid->addWidget(Make<QComboBox>("FuOComboBox", site), 0, 0, 1, 2);
    field(siteGrid, 1, 0, Make<QLineEdit>("CodeEdit", site));
    qobject_cast<QLineEdit*>(Control("CodeEdit"))->setReadOnly(true);
    identityRow->addWidget(site);

    // Find unit, plate and figure.
    auto* numbers = new QHBoxLayout;
    left->addLayout(numbers);
    auto* findUnit = Make<QGroupBox>("KomplexGroupBox", host);
    auto* findUnitGrid = new QGridLayout(findUnit);
    findUnitGrid->addWidget(Make<QLineEdit>("KomplexEdit", findUnit), 0, 0);
    findUnitGrid->addWidget(Make<QLineEdit>("KAlphaEdit", findUnit), 0, 1);
    findUnitGrid->addWidget(Make<QPushButton>("IncKomplex", findUnit), 1, 0);
    findUnitGrid->addWidget(Make<QPushButton>("IncKAlpha", findUnit), 1, 1);
    numbers->addWidget(findUnit);

    auto* plate = Make<QGroupBox>("TafelGroupBox", host);
    auto* plateGrid = new QGridLayout(plate);
    plateGrid->addWidget(Make<QComboBox>("PrefixComboBox", plate), 0, 0);
    plateGrid->addWidget(Make<QLineEdit>("TafelEdit", plate), 0, 1);
    plateGrid->addWidget(Make<QLineEdit>("TAlphaEdit", plate), 0, 2);
    plateGrid->addWidget(Make<QPushButton>("OpenScan", plate), 1, 0);
    plateGrid->addWidget(Make<QPushButton>("IncTafel", plate), 1, 1);
    plateGrid->addWidget(Make<QPushButton>("IncTAlpha", plate), 1, 2);
    numbers->addWidget(plate);

    auto* figure = Make<QGroupBox>("AbbildungGroupBox", host);
    auto* figureGrid = new QGridLayout(figure);
    int column = 0;
    for (const char* name : {"Abb1Edit", "A1AlphaEdit"})
        figureGrid->addWidget(Make<QLineEdit>(name, figure), 0, column++);
    auto* rangeSign = Make<QComboBox>("bisComboBox", figure);
    rangeSign->addItems({"", ",", "-"});
    figureGrid->addWidget(rangeSign, 0, column++);
    for (const char* name : {"Abb2Edit", "A2AlphaEdit"})
        figureGrid->addWidget(Make<QLineEdit>(name, figure), 0, column++);
    figureGrid->addWidget(Make<QPushButton>("IncAbb1", figure), 1, 0);
    figureGrid->addWidget(Make<QPushButton>("IncA1Alpha", figure), 1, 1);
    figureGrid->addWidget(Make<QPushButton>("IncAbbGesamt", figure), 1, 2);
    figureGrid->addWidget(Make<QPushButton>("IncAbb2", figure), 1, 3);
    figureGrid->addWidget(Make<QPushButton>("IncA2Alpha", figure), 1, 4);
    numbers->addWidget(figure);
    // Room for a four-digit number and its letter in the short fields.
    for (const char* name : {"KomplexEdit", "KAlphaEdit", "TafelEdit", "TAlphaEdit"}) {
        auto* edit = qobject_cast<QLineEdit*>(Control(name));
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QString(5, '0')) + 12);
    }

    // Types, sex and age, and the other fields.
    auto* kinds = new QHBoxLayout;
    left->addLayout(kinds);
    auto* types = Make<QGroupBox>("TypenGroupBox", host);
    auto* typesLayout = new QVBoxLayout(types);
    // Wide enough that a type, subtype or sex such as "Wheel-made pot" reads whole.
    for (const char* name : {"HauptTypComboBox", "UnterTypComboBox", "MaterialComboBox"}) {
        auto* combo = Make<QComboBox>(name, types);
        combo->setMinimumWidth(180);
        typesLayout->addWidget(combo);
    }
    kinds->addWidget(types);
    auto* sex = Make<QGroupBox>("SexGroupBox", host);
    auto* sexLayout = new QVBoxLayout(sex);
    for (const char* name : {"ArchSexComboBox", "AnthSexComboBox"}) {
        auto* combo = Make<QComboBox>(name, sex);
        combo->setMinimumWidth(140);
        sexLayout->addWidget(combo);
    }
    sexLayout->addWidget(Make<QCheckBox>("SexCheckBox", sex));
    kinds->addWidget(sex);
    auto* age = Make<QGroupBox>("AlterGroupBox", host);
    auto* ageGrid = new QGridLayout(age);
    ageGrid->addWidget(Make<QLineEdit>("Alter1Edit", age), 0, 0);
    ageGrid->addWidget(Make<QLineEdit>("Alter2Edit", age), 0, 1);
    ageGrid->addWidget(Make<QComboBox>("AlterComboBox", age), 1, 0, 1, 2);
    kinds->addWidget(age);
    // Count and batch with their buttons; quotation and co-worker across the
    // rest of the row, and the comment on a row of its own, so that their
    // texts read whole.
    auto* others = new QGridLayout;
    kinds->addLayout(others, 1);
    field(others, 0, 0, Make<QLineEdit>("AnzahlEdit", host));
    others->addWidget(Make<QPushButton>("AnzahlButton", host), 0, 2);
    field(others, 0, 3, Make<QLineEdit>("ChargeEdit", host));
    others->addWidget(Make<QPushButton>("IncCharge", host), 0, 5);
    for (const auto& [row, name] : {std::pair{1, "ZitatEdit"}, std::pair{2, "BearbeiterEdit"}}) {
        field(others, row, 0, Make<QLineEdit>(name, host));
        others->addWidget(Control(name), row, 1, 1, 5);
    }
    auto* commentRow = new QGridLayout;
    left->addLayout(commentRow);
    field(commentRow, 0, 0, Make<QLineEdit>("KommentarEdit", host));

    // Modes, entry mode with the navigation of edit mode.
    auto* modeRow = new QHBoxLayout;
    left->addLayout(modeRow);
    auto* modes = Make<QGroupBox>("ModesGroupBox", host);
    auto* modesLayout = new QHBoxLayout(modes);
    for (const char* name : {"TafelRadioButton", "KomplexRadioButton", "NormalRadioButton"})
        modesLayout->addWidget(Make<QRadioButton>(name, modes));
    modeRow->addWidget(modes);
    auto* entryMode = Make<QGroupBox>("EditGroupBox", host);
    auto* entryLayout = new QGridLayout(entryMode);
    entryLayout->addWidget(Make<QRadioButton>("EditRadioButton", entryMode), 0, 0);
    entryLayout->addWidget(Make<QRadioButton>("InputRadioButton", entryMode), 0, 1);
    column = 2;
    for (const char* name : {"FirstButton", "BackButton", "ForeButton", "LastButton"})
        entryLayout->addWidget(Make<QPushButton>(name, entryMode), 0, column++);
    entryLayout->addWidget(Make<QLineEdit>("RecordEdit", entryMode), 1, 0);
    entryLayout->addWidget(Make<QPushButton>("GotoButton", entryMode), 1, 1);
    entryLayout->addWidget(Make<QPushButton>("DelButton", entryMode), 1, 2, 1, 2);
    entryLayout->addWidget(Make<QPushButton>("GoLastItem", entryMode), 1, 4);
    entryLayout->addWidget(Make<QPushButton>("GoNextItem", entryMode), 1, 5);
    qobject_cast<QRadioButton*>(Control("InputRadioButton"))->setChecked(true);
    modeRow->addWidget(entryMode, 1);

    // Edit-mode groups: sort orders and image processing; search and the
    // administration.
    auto* editRow = new QHBoxLayout;
    left->addLayout(editRow);
    auto* sortBy = Make<QGroupBox>("SortBy", host);
    auto* sortLayout = new QHBoxLayout(sortBy);
    sortLayout->addWidget(Make<QLabel>("SortedByLabel", sortBy));
    sortLayout->addWidget(Make<QLabel>("SortiertNach", sortBy));
    for (const char* name : {"ZitatButton", "KomplexButton", "DateTimeButton", "BearbeiterButton"})
        sortLayout->addWidget(Make<QPushButton>(name, sortBy));
    editRow->addWidget(sortBy, 1);
    auto* imageProcessing = Make<QGroupBox>("EditImageGroupBox", host);
    auto* imageLayout = new QHBoxLayout(imageProcessing);
    for (const char* name : {"EditImage", "SeparateImage", "InsertImage", "ReplaceImage"})
        imageLayout->addWidget(Make<QPushButton>(name, imageProcessing));
    editRow->addWidget(imageProcessing);

    auto* toolRow = new QHBoxLayout;
    left->addLayout(toolRow);
    auto* search = Make<QGroupBox>("SucheGroupBox", host);
    auto* searchLayout = new QHBoxLayout(search);
    searchLayout->addWidget(Make<QPushButton>("SuchButton", search));
    searchLayout->addWidget(Make<QCheckBox>("SuchCheckBox", search));
    toolRow->addWidget(search);
    auto* administration = Make<QGroupBox>("Administration", host);
    auto* adminLayout = new QHBoxLayout(administration);
    adminLayout->addWidget(Make<QPushButton>("RenameCulture", administration));
    toolRow->addWidget(administration);
    for (const char* name : {"DataErrors", "DeleteDoubles", "ImageErrors", "GoLastError", "GoNextError"})
        toolRow->addWidget(Make<QPushButton>(name, host));
    toolRow->addStretch();

    // Commands.
    auto* commands = new QHBoxLayout;
    left->addLayout(commands);
    saveButton_ = Make<QPushButton>("SaveButton", host);
    exitButton_ = Make<QPushButton>("ExitButton", host);
    for (const char* name : {"SaveButton", "ExitButton", "Eureka", "Undo", "BrowseKomplex", "BrowseTemp"})
        commands->addWidget(name == std::string("SaveButton")   ? saveButton_
                            : name == std::string("ExitButton") ? exitButton_
                                                                 : Make<QPushButton>(name, host));
    saveButton_->setEnabled(false);
    left->addStretch();

    using Names = std::span<const char* const>;
    for (const Names names : {Names(EditModeControls), Names(AdministrationControls)}) {
        for (const char* name : names) {
            QSizePolicy policy = Control(name)->sizePolicy();
            policy.setRetainSizeWhenHidden(true);
            Control(name)->setSizePolicy(policy);
        }
    }

    // The picture with its status bars, and the logo. The picture takes the
    // room it is given and never asks for more, whatever its size.
    imageView_ = Make<QLabel>("ImageView", host);
    imageView_->setMinimumSize(340, 345);
    imageView_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    imageView_->setAlignment(Qt::AlignCenter);
    imageView_->installEventFilter(this);
    right->addWidget(imageView_, 1);
    const auto statusBar = [this, right](const char* name, auto& panels, bool sentences) {
        auto* bar = Make<QStatusBar>(name, this);
        bar->setSizeGripEnabled(false);
        for (std::size_t i = 0; i < panels.size(); ++i) {
            // The second panel of each bar holds a path or a message of any
            // length: it takes the room that is left. A path is shortened in
            // the middle; a sentence (what a picture operation does next)
            // wraps at its words, in room kept for it, so that it reads whole
            // and the picture above never moves.
            if (i != 1)
                panels[i] = new QLabel(bar);
            else if (sentences)
                panels[i] = new SentencePanel(SentenceLines, bar);
            else
                panels[i] = new PathPanel(bar);
            bar->addWidget(panels[i], i == 1 ? 1 : 0);
        }
        right->addWidget(bar);
    };
    statusBar("TntStatusBar1", panels1_, false);
    statusBar("TntStatusBar2", panels2_, true);
    statusBar("TntStatusBar3", panels3_, false);
    // The logo: the program's name in large letters in the captioned group;
    // no picture of another program.
    auto* logo = Make<QGroupBox>("LogoGroupBox", host);
    auto* logoName = new QLabel(QStringLiteral("KorvaneEntry"), logo);
    logoName->setObjectName(QStringLiteral("LogoLabel"));
    logoName->setAlignment(Qt::AlignCenter);
    QFont logoFont = logoName->font();
    logoFont.setBold(true);
    if (logoFont.pointSizeF() > 0)
        logoFont.setPointSizeF(logoFont.pointSizeF() * 2);
    else
        logoFont.setPixelSize(logoFont.pixelSize() * 2);
    logoName->setFont(logoFont);
    (new QVBoxLayout(logo))->addWidget(logoName);
    right->addWidget(logo);

    ShowEditControls(false, false);

    connect(saveButton_, &QPushButton::clicked, this, [this] { SaveClicked(); });
    connect(exitButton_, &QPushButton::clicked, this, [this] {
        if (busy_ || controller_->MayLeaveTakenBack())
            ExitClicked();
    });
    connect(qobject_cast<QRadioButton*>(Control("InputRadioButton")), &QRadioButton::clicked, this, [this] {
        if (!busy_)
            RunHandler([this] { controller_->InputRadioButtonClick(); });
    });
}

void TMask::Relabel()
{
    setWindowTitle(Q(MaskCaption("TMask")));
    for (auto& [name, widget] : controls_) {
        const QString caption = Q(MaskCaption(name));
        if (auto* button = qobject_cast<QAbstractButton*>(widget); button && !caption.isEmpty())
            button->setText(caption);
        else if (auto* group = qobject_cast<QGroupBox*>(widget); group && !caption.isEmpty())
            group->setTitle(caption);
        else if (auto* label = qobject_cast<QLabel*>(widget); label && !caption.isEmpty())
            label->setText(caption);
        // A field without a hint of its own shows its caption, which is
        // also how the messages name it.
        const std::string hint = MaskHint(name);
        widget->setToolTip(Q(hint.empty() ? FieldCaption(name) : hint));
    }
    for (auto* label : findChildren<QLabel*>()) {
        if (label->objectName().startsWith("Label."))
            label->setText(Q(MaskCaption(label->objectName().toStdString())));
    }
    ShowOperationHint(operationHint_);
    // A button may be as narrow as its caption ("+1", "<"), so the groups
    // fit side by side. The item buttons take the caption of the order
    // chosen: they are as wide as the widest of those, so that a caption
    // is never cut and the move buttons above them never shift.
    const std::vector<std::string> itemCaptions = ItemCaptionsOfAllOrders();
    for (auto* button : findChildren<QPushButton*>()) {
        const QFontMetrics metrics = button->fontMetrics();
        int widest = metrics.horizontalAdvance(button->text());
        if (button == Control("GoNextItem") || button == Control("GoLastItem")) {
            for (const std::string& caption : itemCaptions)
                widest = std::max(widest, metrics.horizontalAdvance(Q(caption)));
        }
        button->setMinimumWidth(widest + 2 * metrics.averageCharWidth() + 8);
    }
}

QWidget* TMask::Control(std::string_view name) const
{
    const auto it = controls_.find(name);
    return it == controls_.end() ? nullptr : it->second;
}

std::string TMask::ControlText(std::string_view name) const
{
    const QWidget* widget = Control(name);
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
        return edit->text().toStdString();
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->currentText().toStdString();
    return {};
}

MaskFields TMask::ReadFields() const
{
    MaskFields fields;
    for (const auto name : FieldControls())
        fields[std::string(name)] = ControlText(name);
    return fields;
}

int TMask::ShowMask()
{
    exec();
    return MaskResult();
}

// ---- MaskView ----

void TMask::ShowFields(const MaskFields& fields, bool sexAndAgeEnabled)
{
    for (const auto& [name, text] : fields) {
        if (QWidget* widget = Control(name))
            SetTextOf(widget, text);
    }
    for (const auto name : SexAndAgeControls())
        Control(name)->setEnabled(sexAndAgeEnabled);
}

void TMask::ClearPicture()
{
    picture_ = QPixmap();
    placeholderShown_ = false;
    imageView_->clear();
    // The size panels belong to the picture shown.
    panels1_[3]->clear();
    panels1_[5]->clear();
}

bool TMask::ShowPicture(const std::string& path)
{
    QImageReader reader(Q(path));
    const QImage image = reader.read();
    if (image.isNull()) {
        ClearPicture();
        return false;
    }
    placeholderShown_ = false;
    ShowPixmap(QPixmap::fromImage(image));
    return true;
}

void TMask::ShowPlaceholder()
{
    placeholderShown_ = true;
    ShowPixmap(QPixmap(PlaceholderResource));
}

void TMask::ShowPixmap(const QPixmap& pixmap)
{
    picture_ = pixmap;
    const QSize view = imageView_->size();
    // A picture narrower and lower than the view keeps its own size; any
    // other is scaled to fit, keeping its proportions.
    if (pixmap.width() < view.width() && pixmap.height() < view.height())
        imageView_->setPixmap(pixmap);
    else
        imageView_->setPixmap(pixmap.scaled(view, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TMask::ShowScansFolder(const std::string& folder)
{
    panels3_[0]->setText(QStringLiteral("ScansDir: "));
    panels3_[1]->setText(Q(folder));
}

void TMask::ShowOperationHint(bool shown)
{
    operationHint_ = shown;
    panels2_[1]->setText(shown ? Q(MaskCaption("OperationHint")) : QString());
}

void TMask::ShowOperationStatus(const std::string& text)
{
    operationHint_ = false;
    panels2_[1]->setText(Q(text));
}

void TMask::ShowImageStatus(const std::string& label, const std::string& path)
{
    panels1_[0]->setText(Q(label));
    panels1_[1]->setText(Q(path));
    // Painted at once: long walks (the sort orders, the surplus-image check)
    // show their progress here before the event loop runs again.
    panels1_[0]->repaint();
    panels1_[1]->repaint();
}

void TMask::ShowImageSize(const std::string& widthLabel, const std::string& heightLabel)
{
    // The placeholder of a missing picture has no size of the row's.
    const bool sized = !picture_.isNull() && !placeholderShown_;
    panels1_[2]->setText(Q(widthLabel));
    panels1_[3]->setText(sized ? QString::number(picture_.width()) : QString());
    panels1_[4]->setText(Q(heightLabel));
    panels1_[5]->setText(sized ? QString::number(picture_.height()) : QString());
}

void TMask::SetMaskChanged(bool changed)
{
    saveButton_->setEnabled(changed);
}

void TMask::WaitWithMessages(std::chrono::milliseconds time)
{
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit);
    loop.exec();
}

void TMask::PostToGui(std::function<void()> f)
{
    QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection);
}

void TMask::ShowEditControls(bool editMode, bool administrator)
{
    for (const char* name : EditModeControls)
        Control(name)->setVisible(editMode);
    for (const char* name : AdministrationControls)
        Control(name)->setVisible(editMode && administrator);
    ShowOperationHint(false);
    // The mode's button is ticked also when the mode changes without a click
    // on it (data entry starting again).
    qobject_cast<QRadioButton*>(Control(editMode ? "EditRadioButton" : "InputRadioButton"))->setChecked(true);
}

// ---- The workbook form's display ----

void TMask::FormObserver::ShowStatus(const std::string& panel0, const std::string& panel1)
{
    mask_.panels1_[0]->setText(Q(panel0));
    mask_.panels1_[1]->setText(Q(panel1));
}

void TMask::FormObserver::ShowRowCount(const std::string& text)
{
    SetTextOf(mask_.Control(GesamtEditName), text);
}

void TMask::FormObserver::ShowMask()
{
    mask_.controller_->PutAllToMask();
}

// ---- Handlers ----

void TMask::RunHandler(const std::function<void()>& handler)
{
    // While a handler waits (for a picture in Temp), the mask keeps painting
    // but takes no input except leaving it, so no handler runs twice. Input
    // is held back rather than controls disabled, so what the handler shows
    // (Save, the burial rule) stays as it sets it.
    busy_ = true;
    qApp->installEventFilter(this);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    try {
        handler();
    } catch (const std::exception& error) {
        core::ShowMessage(error.what());
    }
    QApplication::restoreOverrideCursor();
    qApp->removeEventFilter(this);
    busy_ = false;
    if (leaveRequested_) {
        leaveRequested_ = false;
        ExitClicked();
    }
}

void TMask::SaveClicked()
{
    if (busy_)
        return;
    RunHandler([this] { controller_->SaveButtonClick(ReadFields()); });
    // The next record begins at the find unit, the first field of a record's
    // own in the mask's order (the fields before it hold the job's site),
    // with its text selected so that typing replaces it. Otherwise the focus
    // would pass from the Save button, which a stored record turns off, to
    // Exit.
    if (auto* findUnit = qobject_cast<QLineEdit*>(Control("KomplexEdit")); findUnit && findUnit->isEnabled()) {
        findUnit->setFocus(Qt::TabFocusReason);
        findUnit->selectAll();
    }
}

void TMask::ExitClicked()
{
    if (busy_) {
        // End the pending wait first; the mask leaves when the handler returns.
        controller_->SetWatcherExitFlag(true);
        leaveRequested_ = true;
        return;
    }
    try {
        // A workbook that could not be saved keeps the mask open unless the
        // user chooses to close anyway.
        if (!controller_->ExitButtonClick())
            return;
    } catch (const std::exception& error) {
        core::ShowMessage(error.what());
    }
    done(QDialog::Accepted);
}

void TMask::closeEvent(QCloseEvent* event)
{
    if (busy_) {
        controller_->SetWatcherExitFlag(true);
        event->ignore();
        return;
    }
    if (!controller_->MayLeaveTakenBack()) {
        event->ignore();
        return;
    }
    controller_->FormClose();
    QDialog::closeEvent(event);
}

void TMask::reject()
{
    // Escape or the window manager's close: the close rule, not a bare hide.
    if (busy_) {
        controller_->SetWatcherExitFlag(true);
        return;
    }
    if (!controller_->MayLeaveTakenBack())
        return;
    controller_->FormClose();
    QDialog::reject();
}

void TMask::changeEvent(QEvent* event)
{
    // Another window was active meanwhile (the image browser, the graphics
    // program, a file manager): pictures may have come or gone.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && editMode_)
        EditMode().PicturesMayHaveChanged();
    QDialog::changeEvent(event);
}

bool TMask::eventFilter(QObject* watched, QEvent* event)
{
    if (busy_) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride: {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget != nullptr && widget != exitButton_ && (widget == this || isAncestorOf(widget)))
                return true;
            break;
        }
        default:
            break;
        }
    }
    // Ctrl + drag moves the picture inside the form.
    if (watched == imageView_) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->modifiers() & Qt::ControlModifier) {
                dragOffset_ = mouse->position().toPoint();
                return true;
            }
            dragOffset_ = QPoint(-1, -1);
        } else if (event->type() == QEvent::MouseMove && dragOffset_.x() >= 0) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->buttons() & Qt::LeftButton) {
                QPoint to = imageView_->mapToParent(mouse->position().toPoint()) - dragOffset_;
                to.setX(std::clamp(to.x(), 0, std::max(0, width() - imageView_->width())));
                to.setY(std::clamp(to.y(), 0, std::max(0, height() - imageView_->height())));
                imageView_->move(to);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TMask::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (!picture_.isNull())
        ShowPixmap(picture_);
}

}  // namespace entry
