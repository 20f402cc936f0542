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

// The services main() starts besides the windows (the wait behind a progress for another
// program's lock, the window reactivation): an executable that links the program's shell
// registers them (ProgramServices.cpp), and the shared main starts them before each test class,
// so tests run the program that ships. A test that means the other configuration says so, sets
// it itself, and calls installProgramServices when it is done.
bool registerProgramServices(std::function<void()> install);
void installProgramServices();

} // namespace testlib

#define POMRITH_TEST(TestClass)                                                                    \
    static const bool pomrithRegistered_##TestClass = testlib::registerTest(                   \
        #TestClass, [] { return std::unique_ptr<QObject>(new TestClass()); });
