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
