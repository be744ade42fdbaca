#pragma once

#include <QtTest>

// How long a test waits for something that must happen. On a runner whose cores are all busy a
// reply or a repaint can take many times longer than on an idle machine; a positive wait returns
// as soon as its condition holds, so a generous limit costs nothing on a fast machine and only
// keeps a slow one from failing a sound test. Every test gets these through the shared
// precompiled header.
inline constexpr int kTestWaitMs = 30000;

#undef QTRY_VERIFY
#undef QTRY_VERIFY2
#undef QTRY_COMPARE
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, kTestWaitMs)
#define QTRY_VERIFY2(expr, messageExpression) QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, kTestWaitMs)
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, kTestWaitMs)
