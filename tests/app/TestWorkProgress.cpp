// A long work's progress leaves the activation where the user put it: while the user is in another
// program the progress does not come on screen (a modal window takes the activation as it
// appears), and when the work ends its window is made active again only where the program held
// the activation when the work began and holds it still.
#include "app/WorkProgress.h"
#include "framework/TickClock.h"
#include "testlib/LockWaits.h"
#include "testlib/TestMain.h"
#include "testlib/Windows.h"

#include <QApplication>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>

#include <memory>

class TestWorkProgress : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        WorkProgress::setShowAfterMs(WorkProgress::kShowAfterMs);
        fw::TickClock::useReal();
    }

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

    // Keys the user typed for the window under it (Return that ends an edit, a space in a name)
    // reach the progress once it comes up and takes the keyboard: they never press its Cancel.
    // Escape and a click on Cancel do.
    void onlyEscapeAndAClickCancel_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("cancels");
        QTest::newRow("Return") << int(Qt::Key_Return) << false;
        QTest::newRow("Enter") << int(Qt::Key_Enter) << false;
        QTest::newRow("space") << int(Qt::Key_Space) << false;
        QTest::newRow("a letter") << int(Qt::Key_A) << false;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << true;
        QTest::newRow("a click on Cancel") << 0 << true;
    }

    void onlyEscapeAndAClickCancel()
    {
        QFETCH(int, key);
        QFETCH(bool, cancels);
        QWidget window;
        window.resize(300, 200);
        window.show();
        testlib::activate(&window);
        WorkProgress::setShowAfterMs(0);
        WorkProgress progress(&window, QStringLiteral("Working..."), 10);
        int turns = 0;
        QVERIFY(progress.waitUntil([&turns] { return ++turns > 3; }));
        auto* dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QTRY_COMPARE(QApplication::activeWindow(), dialog);
        if (key == 0)
            testlib::clickCancel(dialog);
        else
            QTest::keyClick(dialog->windowHandle(), Qt::Key(key));
        turns = 0;
        QCOMPARE(progress.waitUntil([&turns] { return ++turns > 3; }), !cancels);
        QCOMPARE(progress.cancelled(), cancels);
    }

    // Other long work goes on in the turns a work hands back, as the list's copies and the rows it
    // lets go do: piece after piece until its turn has run its time, then again a turn later. In
    // a turn the work's own step has held the window for 45 ms, that time is spent already: it
    // does a piece, not its whole time's worth, and the rest in turns of its own. With the clock
    // still, a turn of its own does every piece.
    void otherWorkInTheWorksTurnDoesAPieceAtMost_data()
    {
        QTest::addColumn<bool>("inWork");
        QTest::addColumn<int>("piecesInTheTurn");
        QTest::newRow("in a turn the work hands back") << true << 1;
        QTest::newRow("in a turn of its own") << false << 8;
    }

    void otherWorkInTheWorksTurnDoesAPieceAtMost()
    {
        QFETCH(bool, inWork);
        QFETCH(int, piecesInTheTurn);
        fw::TickClock::useManual();
        QWidget window;
        window.resize(300, 200);
        window.show();
        WorkProgress::setShowAfterMs(-1);

        constexpr int kPieces = 8;
        int done = 0;
        QList<int> turns;
        QTimer otherWork;
        otherWork.setSingleShot(true);
        connect(&otherWork, &QTimer::timeout, &otherWork, [&] {
            const int before = done;
            const bool whole = fw::piecesFor(20, [&done] { return ++done == kPieces; });
            turns.append(done - before);
            if (!whole)
                otherWork.start(0);
        });
        otherWork.start(0);

        auto progress = std::make_unique<WorkProgress>(&window, QStringLiteral("Working..."), 10);
        // The work's step.
        fw::TickClock::advanceMilliseconds(45);
        if (inWork)
            QVERIFY(progress->advance(1));
        else
            QCoreApplication::processEvents();
        QCOMPARE(turns, QList<int>{piecesInTheTurn});

        // Nothing is lost: once the work is over, the rest goes in a turn of its own.
        progress.reset();
        QTRY_COMPARE(done, kPieces);
        QCOMPARE(turns.size(), inWork ? 2 : 1);
    }
};

POMRITH_TEST(TestWorkProgress)
#include "TestWorkProgress.moc"
