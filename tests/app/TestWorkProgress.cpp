// A long work's progress leaves the activation where the user put it: while the user is in another
// program the progress does not come on screen (a modal window takes the activation as it
// appears), and when the work ends its window is made active again only where the program held
// the activation when the work began and holds it still.
#include "app/WorkProgress.h"
#include "testlib/TestMain.h"
#include "testlib/Windows.h"

#include <QApplication>
#include <QProgressDialog>
#include <QWidget>

class TestWorkProgress : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { WorkProgress::setShowAfterMs(WorkProgress::kShowAfterMs); }

    void theProgressTakesNoActivationFromAnotherProgram_data()
    {
        QTest::addColumn<bool>("userGoes");
        QTest::addColumn<bool>("userComesBack");
        QTest::newRow("the user stays") << false << false;
        QTest::newRow("the user goes before the progress is due") << true << false;
        QTest::newRow("the user goes and comes back") << true << true;
    }

    void theProgressTakesNoActivationFromAnotherProgram()
    {
        QFETCH(bool, userGoes);
        QFETCH(bool, userComesBack);
        QWidget window;
        window.setObjectName(QStringLiteral("WorkWindow"));
        window.resize(300, 200);
        window.show();
        testlib::activate(&window);
        QCOMPARE(QApplication::activeWindow(), &window);

        // The work's first turn: modal, and not yet due on screen.
        WorkProgress::setShowAfterMs(-1);
        WorkProgress progress(&window, QStringLiteral("Working..."), 10);
        QVERIFY(progress.advance(1));
        auto* dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QVERIFY(dialog->testAttribute(Qt::WA_DontShowOnScreen));
        if (userGoes) {
            // What the window system does when another program takes the keyboard.
            QApplication::setActiveWindow(nullptr);
        }

        // The progress is due from now on; the work goes on for a few turns.
        WorkProgress::setShowAfterMs(0);
        int turns = 0;
        QVERIFY(progress.waitUntil([&turns] { return ++turns > 3; }));
        QCOMPARE(dialog->testAttribute(Qt::WA_DontShowOnScreen), userGoes);
        QCOMPARE(QApplication::activeWindow(), userGoes ? nullptr : dialog);

        if (userComesBack) {
            QApplication::setActiveWindow(&window);
            turns = 0;
            QVERIFY(progress.waitUntil([&turns] { return ++turns > 3; }));
            QVERIFY(!dialog->testAttribute(Qt::WA_DontShowOnScreen));
        }
        progress.finish();
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::activeWindow(), userGoes && !userComesBack ? nullptr : &window);
    }
};

POMRITH_TEST(TestWorkProgress)
#include "TestWorkProgress.moc"
