// The single-instance guard with real processes: a second start is refused
// with and without arguments, and its arguments reach the running instance.

#include "entry/app/single_instance.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using entry::SingleInstanceGuard;

namespace {

// Holds what the probe printed and returned; output stays empty and exitCode -1 when it could not
// be started.
struct ProbeResult {
    QString output;
    int exitCode = -1;
};

// Runs the probe while this process keeps answering on its socket.
ProbeResult RunProbe(const QString& folder, const QString& mode, const QStringList& arguments = {})
{
    QProcess probe;
    probe.start(QStringLiteral(PROBE), QStringList{folder, mode} + arguments);
    if (!probe.waitForStarted(5000))
        return {};
    QElapsedTimer timer;
    timer.start();
    // The guard under test lives in this process and reads only when events are processed.
    // Blocking until the probe ends would leave its frame unread, so the probe would give up after
    // its answer timeout and received() would stay empty. After 20 s the loop ends in any case.
    while (probe.state() != QProcess::NotRunning && timer.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        probe.waitForFinished(10);
    }
    return {QString::fromUtf8(probe.readAllStandardOutput()).trimmed(), probe.exitCode()};
}

}  // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT
private slots:
    void bufferHoldsEachArgumentWithAZeroByteAndOneMore_data();
    void bufferHoldsEachArgumentWithAZeroByteAndOneMore();
    void secondStartIsRefusedWithOrWithoutArguments_data();
    void secondStartIsRefusedWithOrWithoutArguments();
    void startAfterTheFirstEndedIsAllowed();
    void leftoversOfACrashedRunDoNotBlockTheNextStart();
    void socketIsForTheUserOnly();
};

void SingleInstanceTest::bufferHoldsEachArgumentWithAZeroByteAndOneMore_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("buffer");
    QTest::newRow("none") << QStringList{} << QByteArray();
    QTest::newRow("one") << QStringList{QStringLiteral("p")} << QByteArray("p\0\0", 3);
    // The length is given because the buffer has zero bytes inside: 3 + 1 for "a b", 1 + 1 for "c"
    // and the last zero make 7.
    QTest::newRow("two with a blank") << QStringList{QStringLiteral("a b"), QStringLiteral("c")}
                                      << QByteArray("a b\0c\0\0", 7);
    // The ü takes two bytes in UTF-8, so 13 characters become 14 bytes, 16 with both zeros. The
    // literal is split because the hex escape would otherwise take the following c as a digit.
    QTest::newRow("utf-8") << QStringList{QStringLiteral("Fundstück.xls")}
                           << QByteArray("Fundst\xc3\xbc" "ck.xls\0\0", 16);
}

void SingleInstanceTest::bufferHoldsEachArgumentWithAZeroByteAndOneMore()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, buffer);
    QCOMPARE(entry::CommandLineBuffer(arguments), buffer);
}

void SingleInstanceTest::secondStartIsRefusedWithOrWithoutArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QList<QByteArray>>("received");
    // Without arguments the probe sends just the follow-up frame, which the guard does not record.
    QTest::newRow("no arguments") << QStringList{} << QList<QByteArray>{};
    QTest::newRow("a workbook") << QStringList{QStringLiteral("/data/job 1.xls")}
                                << QList<QByteArray>{QByteArray("/data/job 1.xls\0\0", 17)};
}

void SingleInstanceTest::secondStartIsRefusedWithOrWithoutArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QList<QByteArray>, received);
    QTemporaryDir folder;
    SingleInstanceGuard running(folder.path());
    QVERIFY(running.StartupAllowed({}));

    const ProbeResult second = RunProbe(folder.path(), QStringLiteral("check"), arguments);
    QCOMPARE(second.output, QStringLiteral("refused"));
    // The probe returns 0 whether allowed or refused, so the output tells the two apart and the
    // code shows only a normal end.
    QCOMPARE(second.exitCode, 0);
    QCOMPARE(running.received(), received);
}

void SingleInstanceTest::startAfterTheFirstEndedIsAllowed()
{
    QTemporaryDir folder;
    {
        // Its scope ends before the probe runs, which closes the socket and releases the lock.
        SingleInstanceGuard first(folder.path());
        QVERIFY(first.StartupAllowed({}));
    }
    QCOMPARE(RunProbe(folder.path(), QStringLiteral("check")).output, QStringLiteral("allowed"));
}

void SingleInstanceTest::leftoversOfACrashedRunDoNotBlockTheNextStart()
{
    QTemporaryDir folder;
    // In this mode the probe leaves through _exit, so no destructor runs and the lock file stays
    // behind.
    QCOMPARE(RunProbe(folder.path(), QStringLiteral("crash")).output, QStringLiteral("allowed"));
    SingleInstanceGuard next(folder.path());
    // Makes sure there is a leftover lock to take over; without one the next check would prove
    // nothing about crashes.
    QVERIFY(QFileInfo::exists(next.socketPath() + QStringLiteral(".lock")));
    QVERIFY(next.StartupAllowed({}));
    // The new instance answers: a further start is refused.
    QCOMPARE(RunProbe(folder.path(), QStringLiteral("check"), {QStringLiteral("x")}).output,
             QStringLiteral("refused"));
    QCOMPARE(next.received().size(), 1);
}

void SingleInstanceTest::socketIsForTheUserOnly()
{
    QTemporaryDir folder;
    SingleInstanceGuard guard(folder.path());
    QVERIFY(guard.StartupAllowed({}));
    QCOMPARE(guard.socketPath(), folder.path() + QStringLiteral("/Vantrel Ltd.KorvaneEntry.Full"));
    const QFileInfo socket(guard.socketPath());
    QVERIFY(socket.exists());
    // Group and others must have no read or write bit; the owner's bits and the execute bits are
    // not looked at.
    QCOMPARE(socket.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
             QFile::Permissions{});
}

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
