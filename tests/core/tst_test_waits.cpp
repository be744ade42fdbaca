#include "sync_wait.h"

#include <QCoroSignal>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

namespace {

// A task that never ends: it waits for a timer nobody starts.
QCoro::Task<int> neverEnds()
{
    QTimer never;
    co_await qCoro(&never, &QTimer::timeout);
    co_return 1;
}

bool isChild()
{
    return qEnvironmentVariableIsSet("BROOKQVALE_WAIT_CHILD");
}

} // namespace

// The waits of tests/support on a machine too slow for them: a wait that runs out of time fails
// its own test function, at the line that waited, and the program goes on to the next function.
class TestTestWaits : public QObject
{
    Q_OBJECT

private slots:
    void timedOutWaitFailsOnlyItsFunction()
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("BROOKQVALE_WAIT_CHILD"), QStringLiteral("1"));
        // A wait that runs out leaves its task behind on purpose (the task may still finish and
        // needs somewhere to put its result), and this child's task never finishes: under the
        // sanitizers its frame would be reported as a leak when the child exits.
        QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
        if (!asan.isEmpty())
            asan += u':';
        env.insert(QStringLiteral("ASAN_OPTIONS"), asan + QStringLiteral("detect_leaks=0"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("childWaitTimesOut"), QStringLiteral("childRunsOn")});
        QVERIFY(child.waitForFinished(kTestWaitMs));
        const QString out = QString::fromUtf8(child.readAll());
        QVERIFY2(out.contains(QStringLiteral(
                     "FAIL!  : TestTestWaits::childWaitTimesOut() syncWait: the task did not finish in 50 ms")),
                 qPrintable(out));
        // Located at the test's own line, not inside the wait.
        QVERIFY2(out.contains(QRegularExpression(QStringLiteral("Loc: \\[[^\\]]*tst_test_waits\\.cpp\\(\\d+\\)\\]"))),
                 qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("PASS   : TestTestWaits::childRunsOn()")), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("PASS   : TestTestWaits::cleanupTestCase()")), qPrintable(out));
        QVERIFY2(!out.contains(QStringLiteral("Caught unhandled exception")), qPrintable(out));
        QCOMPARE(child.exitCode(), 1);
    }

    // Run only by the test above, in a program of their own.
    void childWaitTimesOut()
    {
        if (!isChild())
            return;
        const int value = syncWait(neverEnds(), 50);
        QCOMPARE(value, 1);
    }
    void childRunsOn() {}
};

QTEST_MAIN(TestTestWaits)
#include "tst_test_waits.moc"
