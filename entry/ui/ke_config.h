#pragma once
// The configuration dialog: the external programs KorvaneEntry starts (each
// shown in a read-only edit and chosen with its "...." button, stored at
// once), and the interface language (not stored: the next start takes the
// system's again).

#include "entry/dialogs/program_choosers.h"
#include "entry/params/settings.h"
#include "platform/registry.h"

#include <QDialog>

#include <map>

class QLineEdit;
class QRadioButton;
class QTabWidget;

namespace entry {

class TKEConfig : public QDialog {
    Q_OBJECT
public:
    // Chosen programs are written to user.
    TKEConfig(Settings& settings, platform::Registry& user, ProgramDialogs& dialogs, QWidget* parent = nullptr);
    ~TKEConfig() override;

    // The edits show the program settings.
    void FormCreate();

    // The "...." buttons: the chooser, then the edit shows the setting.
    void ImageBrowserButtonClick();
    void PaintshopButtonClick();
    void EditButtonClick();
    void ExcelButtonClick();

    // The interface language: 1 first, so that choosing the active language
    // labels every form again, then `language`.
    void ChangeLanguage(int language);

private:
    void BuildHelpers(QWidget* page);
    void BuildLanguages(QWidget* page);
    void Retranslate();

    Settings& settings_;
    platform::Registry& user_;
    ProgramDialogs& dialogs_;
    QTabWidget* pages_;
    QLineEdit* browserEdit_ = nullptr;
    QLineEdit* paintShopEdit_ = nullptr;
    QLineEdit* editorEdit_ = nullptr;
    QLineEdit* excelEdit_ = nullptr;
    // Every widget with a caption, by its text's id.
    std::map<std::string, QWidget*> captioned_;
    int languageHook_ = 0;
};

}  // namespace entry
