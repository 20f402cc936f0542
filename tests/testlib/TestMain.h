#pragma once
// Every test folder builds one executable that runs all the test classes registered in it.
// The shared main (TestRunner.cpp) gives the executable a temporary home first, then makes the
// application object (offscreen), installs the framework's test doubles and runs each class.
//
// At the end of a test file:
//   POMRITH_TEST(TestFoo)
//   #include "TestFoo.moc"

#include "testlib/TestDoubles.h"

#include <QObject>
#include <QTest>

#include <functional>
#include <memory>

namespace testlib {

using TestFactory = std::function<std::unique_ptr<QObject>()>;

// Registers a test class; answers true so it can initialise a static.
bool registerTest(const char* name, TestFactory factory);

} // namespace testlib

#define POMRITH_TEST(TestClass)                                                                    \
    static const bool pomrithRegistered_##TestClass = testlib::registerTest(                   \
        #TestClass, [] { return std::unique_ptr<QObject>(new TestClass()); });
