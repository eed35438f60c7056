#pragma once
// The about box: product line, version with build number, a short description
// and two links (the web site and a mail to the author) that turn red while
// the mouse is over them and blue again over the panel.

#include <QDialog>
#include <QUrl>
#include <functional>

class QLabel;
class QFrame;

namespace entry {

inline constexpr char AboutWebSite[] = "https://korvane.example.org/";
inline constexpr char AboutMail[] = "mailto:korvane@example.org";

class TAboutBox : public QDialog {
public:
    // Opens a link; the desktop's handler by default.
    using UrlOpener = std::function<void(const QUrl&)>;

    explicit TAboutBox(QWidget* parent = nullptr, UrlOpener opener = {});
    ~TAboutBox() override;

    QLabel* versionLabel() const { return version_; }
    QLabel* webLink() const { return urlLabel_; }
    QLabel* mailLink() const { return mailLabel_; }
    QFrame* panel() const { return panel_; }

    // The version line: "KorvaneEntry " + VersionText + " Beta,  Build:" + BuildText.
    static QString VersionLine();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Retranslate();
    static void SetLinkColour(QLabel* label, Qt::GlobalColor colour);

    UrlOpener opener_;
    QFrame* panel_ = nullptr;
    QLabel* productName_ = nullptr;
    QLabel* version_ = nullptr;
    QLabel* urlLabel_ = nullptr;
    QLabel* mailLabel_ = nullptr;
    int languageHook_ = 0;
};

}  // namespace entry
