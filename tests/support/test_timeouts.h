#pragma once

#include <QtTest>
#include <stdexcept>

// How long a test waits for something that must happen. On a runner whose cores are all busy a
// reply or a repaint can take many times longer than on an idle machine; a positive wait returns
// as soon as its condition holds, so a generous limit costs nothing on a fast machine and only
// keeps a slow one from failing a sound test. Every test gets these through the shared
// precompiled header, and every wait of tests/support uses this limit unless told otherwise.
inline constexpr int kTestWaitMs = 30000;

#undef QTRY_VERIFY
#undef QTRY_VERIFY2
#undef QTRY_COMPARE
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, kTestWaitMs)
#define QTRY_VERIFY2(expr, messageExpression) QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, kTestWaitMs)
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, kTestWaitMs)

// Raised by a wait that ran out of time deep inside an expression (syncWait), where no QFAIL can
// return from the test function: the failure is recorded first, at the caller's line, and the
// exception only unwinds the function. Every test program's main catches it around each test
// function (TestWaitGuard), so the failed function ends and the next one runs.
class TestWaitTimedOut : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] inline void failTestWait(const QString &message, const char *file, int line)
{
    if (QTest::currentTestFunction())
        QTest::qFail(qPrintable(message), file, line);
    throw TestWaitTimedOut(message.toStdString());
}

// The test object as QTest sees it: its test functions are called through a copy of its meta
// object whose call hook turns a TestWaitTimedOut into the end of that function alone. QtTest 6.4
// ends the whole program at the first exception out of a test function.
template<class T>
class TestWaitGuard : public T
{
public:
    const QMetaObject *metaObject() const override { return &s_guarded; }

private:
    static void call(QObject *object, QMetaObject::Call kind, int index, void **args)
    {
        try {
            T::staticMetaObject.d.static_metacall(object, kind, index, args);
        } catch (const TestWaitTimedOut &) {
            // Recorded as the function's failure already.
        }
    }
    static inline const QMetaObject s_guarded = [] {
        QMetaObject guarded = T::staticMetaObject;
        guarded.d.static_metacall = &TestWaitGuard::call;
        return guarded;
    }();
};

#undef QTEST_MAIN_WRAPPER
#define QTEST_MAIN_WRAPPER(TestObject, ...)                                                                            \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                                             \
        __VA_ARGS__                                                                                                    \
        TestWaitGuard<TestObject> tc;                                                                                  \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }
