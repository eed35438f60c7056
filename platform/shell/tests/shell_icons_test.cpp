// The icons and types of the shell views offscreen, over a folder of many
// entries: only the entries a view shows are looked up, always off the GUI
// thread, and a slow lookup never holds up the view.

#include "platform/shell/icon_lookup.h"
#include "platform/shell/shell_list.h"
#include "platform/shell/shell_model.h"
#include "platform/shell/shell_tree.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QPixmap>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <memory>

using namespace platform::shell;

namespace {

constexpr int kFolders = 300;
constexpr int kFiles = 1700;

// What the provider was asked, counted across threads.
struct Calls {
    QMutex mutex;
    int lookups = 0;
    int onGuiThread = 0;
};

// A provider that counts its lookups of entries and answers its own icon (of
// its colour) and type; with a gate, each lookup off the GUI thread waits for
// the gate first (one on the GUI thread is counted and goes on, so that a
// view that looks up there shows in the count and is not stuck).
class CountingProvider : public QAbstractFileIconProvider {
public:
    CountingProvider(Calls* calls, QSemaphore* gate = nullptr, const QString& type = QStringLiteral("Counted type"),
                     Qt::GlobalColor colour = Qt::red)
        : calls_(calls), gate_(gate), type_(type)
    {
        QPixmap pixmap(16, 16);
        pixmap.fill(colour);
        icon_ = QIcon(pixmap);
    }
    QIcon icon(IconType) const override { return icon_; }
    QIcon icon(const QFileInfo&) const override
    {
        bool onGuiThread = false;
        {
            QMutexLocker lock(&calls_->mutex);
            ++calls_->lookups;
            onGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
            if (onGuiThread)
                ++calls_->onGuiThread;
        }
        if (gate_ != nullptr && !onGuiThread)
            gate_->acquire();
        return icon_;
    }
    QString type(const QFileInfo&) const override { return type_; }
    const QIcon& Icon() const { return icon_; }

private:
    Calls* calls_;
    QSemaphore* gate_;
    QString type_;
    QIcon icon_;
};

// Opens the gate wide when the test ends, however it ends: the lookups
// waiting at it finish and the lookup's end does not wait for them forever.
struct GateOpener {
    QSemaphore& gate;
    ~GateOpener() { gate.release(1 << 20); }
};

enum class Kind { LargeIcons, List, Details, Tree };

// One view of the shell browser over a folder: the file list in a style, or
// the folder tree rooted at the folder.
struct Shown {
    QWidget window;
    ShellList* list = nullptr;
    ShellTree* tree = nullptr;
    ShellItemModel* model = nullptr;
    QAbstractItemView* view = nullptr;

    explicit Shown(Kind kind)
    {
        if (kind == Kind::Tree) {
            tree = new ShellTree(&window);
            model = tree->Model();
            view = tree;
        } else {
            list = new ShellList(&window);
            list->SetViewStyle(kind == Kind::LargeIcons ? ShellList::ViewStyle::LargeIcons
                               : kind == Kind::List     ? ShellList::ViewStyle::List
                                                        : ShellList::ViewStyle::Details);
            model = list->Model();
            view = list->ItemView();
        }
        window.resize(400, 300);
        (tree != nullptr ? static_cast<QWidget*>(tree) : list)->resize(400, 300);
    }

    // Shows the folder, waits until its entries are read and paints the view.
    void Open(const QString& folder, int entries)
    {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (tree != nullptr)
            tree->SetRoot(folder);
        else
            QVERIFY(list->SetPath(folder));
        QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(model->IndexOf(folder)), entries, 30000);
        view->doItemsLayout();
        view->viewport()->repaint();
    }

    // Waits for the answers of the lookups started.
    void WaitForLookups()
    {
        QSignalSpy answers(model->Icons(), &IconLookup::lookedUp);
        while (model->Icons()->Busy())
            QVERIFY(answers.wait());
    }
};

// A folder of kFolders folders and kFiles files.
QString ManyEntries(const QTemporaryDir& dir)
{
    const QString folder = dir.path() + "/many";
    for (int i = 0; i < kFolders; ++i)
        QDir().mkpath(folder + QString("/d%1").arg(i, 4, 10, QChar('0')));
    for (int i = 0; i < kFiles; ++i) {
        QFile file(folder + QString("/f%1.txt").arg(i, 4, 10, QChar('0')));
        if (file.open(QIODevice::WriteOnly))
            file.write("x");
    }
    return folder;
}

}  // namespace

Q_DECLARE_METATYPE(Kind)

class ShellIconsTest : public QObject {
    Q_OBJECT

private slots:
    void onlyTheEntriesShownAreLookedUpOffTheGuiThread_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("entries");  // what the view holds of the folder
        QTest::newRow("list, large icons") << Kind::LargeIcons << kFolders + kFiles;
        QTest::newRow("list") << Kind::List << kFolders + kFiles;
        QTest::newRow("list, details") << Kind::Details << kFolders + kFiles;
        QTest::newRow("folder tree") << Kind::Tree << kFolders;
    }

    void onlyTheEntriesShownAreLookedUpOffTheGuiThread()
    {
        QFETCH(Kind, kind);
        QFETCH(int, entries);
        QTemporaryDir dir;
        const QString folder = ManyEntries(dir);
        Calls calls;
        Shown shown(kind);
        auto provider = std::make_unique<CountingProvider>(&calls);
        const QIcon answered = provider->Icon();
        shown.model->Icons()->SetProvider(std::move(provider));
        shown.Open(folder, entries);
        shown.WaitForLookups();

        QMutexLocker lock(&calls.mutex);
        QVERIFY2(calls.lookups > 0, "the entries shown were not looked up");
        QVERIFY2(calls.lookups < entries / 4, qPrintable(QString("%1 of %2 entries looked up")
                                                              .arg(calls.lookups)
                                                              .arg(entries)));
        QCOMPARE(calls.onGuiThread, 0);
        // The entries looked up show what the lookup answered.
        const QModelIndex parent = shown.model->IndexOf(folder);
        int answeredRows = 0;
        for (int row = 0; row < shown.model->rowCount(parent); ++row) {
            const QModelIndex entry = shown.model->index(row, 0, parent);
            if (shown.model->data(entry, Qt::DecorationRole).value<QIcon>().cacheKey() == answered.cacheKey() &&
                shown.model->data(entry.siblingAtColumn(2), Qt::DisplayRole).toString() == "Counted type")
                ++answeredRows;
        }
        QVERIFY(answeredRows > 0);
        QVERIFY(answeredRows <= calls.lookups);
    }

    void aSlowLookupDoesNotHoldUpTheView()
    {
        QTemporaryDir dir;
        const QString folder = ManyEntries(dir);
        Calls calls;
        QSemaphore gate;
        Shown shown(Kind::Details);
        const GateOpener opener{gate};
        auto provider = std::make_unique<CountingProvider>(&calls, &gate);
        const QIcon answered = provider->Icon();
        shown.model->Icons()->SetProvider(std::move(provider));
        shown.Open(folder, kFolders + kFiles);
        // The lookups wait at the gate, which opens only below; the view has
        // painted and answers with the plain icon and type meanwhile.
        const QModelIndex file = shown.model->IndexOf(folder + "/f0000.txt");
        QVERIFY(file.isValid());
        shown.view->scrollTo(file);
        shown.view->viewport()->repaint();
        QCOMPARE(shown.model->data(file.siblingAtColumn(2), Qt::DisplayRole).toString(), QString("TXT File"));
        QVERIFY(shown.model->data(file, Qt::DecorationRole).value<QIcon>().cacheKey() != answered.cacheKey());
        QVERIFY(shown.model->Icons()->Busy());
        {
            QMutexLocker lock(&calls.mutex);
            QCOMPARE(calls.onGuiThread, 0);
        }
        gate.release(kFolders + kFiles);
        shown.WaitForLookups();
        const QModelIndex looked = shown.model->IndexOf(folder + "/f0000.txt");
        QCOMPARE(shown.model->data(looked.siblingAtColumn(2), Qt::DisplayRole).toString(), QString("Counted type"));
        QCOMPARE(shown.model->data(looked, Qt::DecorationRole).value<QIcon>().cacheKey(), answered.cacheKey());
    }

    // The provider replaced while its lookup waits: that lookup's answer,
    // coming afterwards, is neither kept nor shown as the new provider's.
    void anAnswerOfTheProviderReplacedMeanwhileIsDropped()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + "/find.txt";
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
        file.close();
        const QFileInfo info(path);
        Calls calls;
        QSemaphore gate;
        IconLookup lookup;
        const GateOpener opener{gate};
        auto old = std::make_unique<CountingProvider>(&calls, &gate, QStringLiteral("Old type"), Qt::red);
        const QIcon oldIcon = old->Icon();
        auto replacement = std::make_unique<CountingProvider>(&calls, nullptr, QStringLiteral("New type"), Qt::blue);
        const QIcon newIcon = replacement->Icon();
        lookup.SetProvider(std::move(old));
        lookup.LookUp(info);
        lookup.SetProvider(std::move(replacement));
        lookup.LookUp(info);  // through the new provider, after the old lookup

        QSignalSpy answers(&lookup, &IconLookup::lookedUp);
        gate.release();
        QVERIFY(answers.wait(30000));
        // The first answer given is the new provider's.
        QCOMPARE(lookup.Type(info), QString("New type"));
        QCOMPARE(lookup.Icon(info).cacheKey(), newIcon.cacheKey());
        QTRY_VERIFY_WITH_TIMEOUT(!lookup.Busy(), 30000);
        QCOMPARE(answers.count(), 1);
        QCOMPARE(lookup.Type(info), QString("New type"));
        QVERIFY(lookup.Icon(info).cacheKey() != oldIcon.cacheKey());
    }
};

QTEST_MAIN(ShellIconsTest)
#include "shell_icons_test.moc"
