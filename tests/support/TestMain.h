#pragma once
// The main function of every test executable: a temporary home first, then the application
// object, then the framework's test doubles, then the test class.
//
//   POMRITH_TEST_MAIN(TestFoo)       QApplication (widgets, offscreen)
//   POMRITH_TEST_MAIN_CORE(TestFoo)  QCoreApplication

#include "framework/TestDoubles.h"
#include "support/TemporaryHome.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTest>

#define POMRITH_TEST_MAIN_WITH(AppType, TestClass)                                                 \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        testsupport::TemporaryHome home;                                                           \
        AppType app(argc, argv);                                                                   \
        app.setApplicationName(QStringLiteral("PomrithTests"));                                    \
        fw::test::TestDoubles::install();                                                          \
        TestClass tc;                                                                              \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }

#define POMRITH_TEST_MAIN(TestClass) POMRITH_TEST_MAIN_WITH(QApplication, TestClass)
#define POMRITH_TEST_MAIN_CORE(TestClass) POMRITH_TEST_MAIN_WITH(QCoreApplication, TestClass)
