#pragma once
// Checks that a call raises CFNilObjectException naming the given operation and class.

#include "platform/macos/CFException.h"

#include <QTest>

#include <functional>

inline void expectNil(const std::function<void()>& call, const QString& method, const QString& className)
{
    try {
        call();
    } catch (const CFNilObjectException& e) {
        QCOMPARE(e.MethodName, method);
        QCOMPARE(e.ClassName, className);
        QVERIFY(e.message().isEmpty());
        return;
    }
    QFAIL("no CFNilObjectException");
}
