// The ending on SIGTERM closes every dialog shown once the program is
// ending, also where the end timer does not reach it: one opened by the leave
// step (before the timer starts) or by the end step (after the loop, the
// timer stopped). The probe program, started and sent SIGTERM, must end.

#include <QProcess>
#include <QTest>

#include <csignal>

class TerminationSignalsTest : public QObject {
    Q_OBJECT
private slots:
    void aDialogOpenedOutsideTheEndTimersReachClosesAndTheProgramEnds_data();
    void aDialogOpenedOutsideTheEndTimersReachClosesAndTheProgramEnds();
};

void TerminationSignalsTest::aDialogOpenedOutsideTheEndTimersReachClosesAndTheProgramEnds_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("what");
    QTest::newRow("a dialog opened by the leave step") << "leave" << "dialog";
    QTest::newRow("a message box without escape button opened by the leave step") << "leave" << "message";
    QTest::newRow("a dialog opened by the end step") << "end" << "dialog";
    QTest::newRow("a message box without escape button opened by the end step") << "end" << "message";
    QTest::newRow("a file chooser opened by the end step") << "end" << "chooser";
}

void TerminationSignalsTest::aDialogOpenedOutsideTheEndTimersReachClosesAndTheProgramEnds()
{
    QFETCH(QString, step);
    QFETCH(QString, what);
    QProcess probe;
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(QStringLiteral(TERMINATION_PROBE), {step, what});
    QVERIFY(probe.waitForStarted());
    QByteArray output;
    while (!output.contains("ready\n") && probe.waitForReadyRead(60000))
        output += probe.readAllStandardOutput();
    QVERIFY2(output.contains("ready\n"), output.constData());

    ::kill(static_cast<pid_t>(probe.processId()), SIGTERM);
    // Far above the moment a probe takes; only one that hangs reaches it.
    const bool ended = probe.waitForFinished(20000);
    output += probe.readAllStandardOutput();
    if (!ended) {
        probe.kill();
        probe.waitForFinished();
    }
    QVERIFY2(ended, ("the probe still runs: " + output).constData());
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.exitCode(), 0);
    QVERIFY2(output.contains((what + " closed\nended\n").toUtf8()), output.constData());
}

QTEST_GUILESS_MAIN(TerminationSignalsTest)
#include "termination_signals_test.moc"
