#pragma once
// KorvaneEntryBrowser's about box: the suite's product line and the version
// of the running program.

#include <QDialog>

class QLabel;

namespace browser {

class TAboutBox : public QDialog {
public:
    explicit TAboutBox(QWidget* parent = nullptr);

    QLabel* versionLabel() const { return version_; }
    QLabel* productLabel() const { return product_; }

    // "Version  " + VersionText + " Beta,  Build:" + BuildText.
    static QString VersionLine();

private:
    QLabel* product_ = nullptr;
    QLabel* version_ = nullptr;
};

}  // namespace browser
