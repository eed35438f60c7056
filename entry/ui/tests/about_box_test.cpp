// The about box: its version line, the links' colours under the mouse and the
// addresses they open.

#include "entry/ui/about_box.h"

#include "core/version_strings.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>

using entry::TAboutBox;

namespace {

void MoveOver(QWidget* widget)
{
    // The event is made by hand, with no button held, and goes to this one widget whatever the
    // real cursor is over. sendEvent returns after the widget has handled it, so the colour can be
    // checked on the next line.
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
}

QColor Colour(const QLabel* label)
{
    return label->palette().color(QPalette::WindowText);
}

}  // namespace

class AboutBoxTest : public QObject {
    Q_OBJECT
private slots:
    void versionLineHasTwoBlanksBeforeBuild();
    void linkTurnsRedUnderTheMouseAndBlueOverThePanel();
    void clickOpensTheLinkAddress_data();
    void clickOpensTheLinkAddress();
    void isAFixedToolWindow();
};

void AboutBoxTest::versionLineHasTwoBlanksBeforeBuild()
{
    // The order counts: SetVersionStrings builds the strings from the source in force, and the box
    // shows the strings as they are when it is made.
    core::SetFileVersionSource([] { return core::FileVersion{5, 3, 3, 6502}; });
    core::SetVersionStrings();
    TAboutBox box;
    QCOMPARE(box.versionLabel()->text(), QStringLiteral("KorvaneEntry 5.3.3 Beta,  Build:6502"));
    // Source and strings are shared by the whole program, so both are set back and later tests do
    // not see 5.3.3.
    core::SetFileVersionSource({});
    core::SetVersionStrings();
}

void AboutBoxTest::linkTurnsRedUnderTheMouseAndBlueOverThePanel()
{
    TAboutBox box;
    box.show();
    QCOMPARE(Colour(box.webLink()), QColor(Qt::blue));
    MoveOver(box.webLink());
    // Going from one link to the other does not turn the first one blue again; only the move over
    // the panel below resets both.
    MoveOver(box.mailLink());
    QCOMPARE(Colour(box.webLink()), QColor(Qt::red));
    QCOMPARE(Colour(box.mailLink()), QColor(Qt::red));
    MoveOver(box.panel());
    QCOMPARE(Colour(box.webLink()), QColor(Qt::blue));
    QCOMPARE(Colour(box.mailLink()), QColor(Qt::blue));
}

void AboutBoxTest::clickOpensTheLinkAddress_data()
{
    QTest::addColumn<bool>("mail");
    QTest::addColumn<QUrl>("url");
    QTest::newRow("web site") << false << QUrl(QString::fromLatin1(entry::AboutWebSite));
    QTest::newRow("mail") << true << QUrl(QString::fromLatin1(entry::AboutMail));
}

void AboutBoxTest::clickOpensTheLinkAddress()
{
    QFETCH(bool, mail);
    QFETCH(QUrl, url);
    QList<QUrl> opened;
    // The opener passed here only notes the address, so no web browser or mail program starts.
    // Comparing the whole list also catches a link that opens twice.
    TAboutBox box(nullptr, [&](const QUrl& link) { opened.append(link); });
    box.show();
    QTest::mouseClick(mail ? box.mailLink() : box.webLink(), Qt::LeftButton);
    QCOMPARE(opened, QList<QUrl>{url});
}

void AboutBoxTest::isAFixedToolWindow()
{
    TAboutBox box;
    QCOMPARE(box.size(), QSize(328, 471));
    QVERIFY(box.windowFlags().testFlag(Qt::Tool));
    QCOMPARE(box.windowTitle(), QStringLiteral("About KorvaneEntry"));
}

QTEST_MAIN(AboutBoxTest)
#include "about_box_test.moc"
