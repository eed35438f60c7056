// The mask's form: its controls, their layout and captions, and which of
// them each mode shows.

#include "entry/ui/tmask.h"

#include "entry/mask/edit_mode.h"
#include "entry/mask/mask_texts.h"
#include "entry/ui/mask_captions.h"
#include "entry/ui/path_panel.h"
#include "platform/translation.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <string>

namespace entry {

namespace {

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

}  // namespace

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

}  // namespace entry
