/*
 * Runs every registered test class inside one offscreen QApplication. registerTest appends to a
 * function-local static list, so other files can call it during static initialisation, before main
 * starts, in whatever order the language gives. main then builds each class from its factory,
 * reinstalls the test doubles before each one, and sums the failure counts from QTest::qExec.
 */
#include "support/TemporaryHome.h"
#include "support/TestMain.h"

#include <QApplication>

#include <cstdio>
#include <vector>

namespace testsupport {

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

} // namespace testsupport

int main(int argc, char** argv)
{
    // Before the application object exists, so nothing ever sees the real home.
    testsupport::TemporaryHome home;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("PomrithTests"));

    int failures = 0;
    for (const auto& entry : testsupport::registry()) {
        fw::test::TestDoubles::install();
        std::unique_ptr<QObject> test = entry.factory();
        failures += QTest::qExec(test.get(), argc, argv);
    }
    // An empty registry counts as a failure, so a runner with no tests never reports success.
    if (testsupport::registry().empty()) {
        std::fprintf(stderr, "no test classes registered\n");
        return 1;
    }
    return failures;
}
