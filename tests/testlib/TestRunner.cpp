/*
 * Test classes register themselves into a function-local vector from their static initialisers,
 * before main runs, and main runs them in registration order under one offscreen application.
 * Before each class it installs the test doubles and the program services again, so nothing a
 * class recorded or replaced reaches the next.
 */
#include "testlib/TemporaryHome.h"
#include "testlib/TestMain.h"

#include <QApplication>
#include <QStringList>

#include <cstdio>
#include <vector>

namespace testlib {

namespace {
struct Entry {
    const char* name;
    TestFactory factory;
};

std::vector<Entry>& registry()
{
    static std::vector<Entry> entries;
    return entries;
}
} // namespace

bool registerTest(const char* name, TestFactory factory)
{
    registry().push_back({name, std::move(factory)});
    return true;
}

namespace {
std::function<void()>& programServices()
{
    static std::function<void()> install;
    return install;
}
} // namespace

bool registerProgramServices(std::function<void()> install)
{
    programServices() = std::move(install);
    return true;
}

void installProgramServices()
{
    if (programServices())
        programServices()();
}

} // namespace testlib

int main(int argc, char** argv)
{
    // Before the application object exists, so nothing ever sees the real home.
    testlib::TemporaryHome home;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("PomrithTests"));

    // "TestClass::function" runs that function of that class only; other arguments go to every
    // class as Qt Test options.
    QStringList args = app.arguments();
    QString onlyClass;
    for (QString& arg : args) {
        const qsizetype sep = arg.indexOf(QLatin1String("::"));
        // Arguments starting with a dash are options and keep their colons; "TestFoo::testBar"
        // keeps only TestFoo's classes and passes testBar on, and with several such arguments the
        // last class named wins.
        if (sep > 0 && !arg.startsWith(QLatin1Char('-'))) {
            onlyClass = arg.left(sep);
            arg = arg.mid(sep + 2);
        }
    }

    int failures = 0;
    for (const auto& entry : testlib::registry()) {
        if (!onlyClass.isEmpty() && onlyClass != QLatin1String(entry.name))
            continue;
        fw::test::TestDoubles::install();
        testlib::installProgramServices();
        std::unique_ptr<QObject> test = entry.factory();
        // The exit code is the total of failed tests over the classes run.
        failures += QTest::qExec(test.get(), args);
    }
    // Checked after the loop, so an empty registry exits 1 while a class name that matches no
    // registered class runs nothing and exits 0.
    if (testlib::registry().empty()) {
        std::fprintf(stderr, "no test classes registered\n");
        return 1;
    }
    return failures;
}
